#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_raster.h"

// JPEG streams in memory through libjpeg. Library errors end in false; the
// library's long jumps never leave this layer and it prints nothing.

namespace platform {

// Decodes a JPEG stream with the accurate integer transform and fancy
// upsampling. The raster has 1 channel for greyscale, 3 for colour (RGB) and
// 4 for CMYK/YCCK files (the CMYK samples as stored). False for a stream that
// is corrupt, ends before its last scanline, has another colour model, or
// whose width x height exceeds max_pixels (checked before decompression
// starts).
bool JpegDecode(const uint8_t* data, size_t length, uint64_t max_pixels, PixelRaster* out);

// Encodes a 3-channel RGB raster as a baseline JFIF stream at the given
// quality (1-100) into *out. False for an empty or malformed raster.
bool JpegEncode(const PixelRaster& raster, int quality, std::vector<uint8_t>* out);

}  // namespace platform
