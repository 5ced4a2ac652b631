#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_raster.h"

// PNG streams in memory through libpng. Library errors end in false; nothing
// escapes as an exception or a long jump.

namespace platform {

// True when data holds more than 7 bytes and begins with the PNG signature.
bool PngHasSignature(const uint8_t* data, size_t length);

// Decodes a whole PNG stream into 4-channel RGBA. Palette, grey, low bit
// depths, 16-bit samples and transparency chunks are converted; RGB without
// alpha gets alpha 255. False for a stream that is truncated or corrupt, or
// whose width x height exceeds max_pixels (checked before any pixel memory is
// taken).
bool PngDecode(const uint8_t* data, size_t length, uint64_t max_pixels, PixelRaster* out);

// Encodes a 4-channel RGBA raster as an 8-bit RGBA PNG (no interlacing,
// default compression and filters) into *out. False for an empty raster.
bool PngEncode(const PixelRaster& raster, std::vector<uint8_t>* out);

}  // namespace platform
