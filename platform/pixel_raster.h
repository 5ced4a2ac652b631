#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Decoded or to-be-encoded pixels as the outside image libraries see them:
// 8-bit samples, rows from the top of the picture down, no row padding.
// channels: 1 grey, 3 RGB, 4 RGBA (PNG) or CMYK (JPEG, see JpegDecode).
struct PixelRaster {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    std::vector<uint8_t> samples;  // width * height * channels
};

}  // namespace platform
