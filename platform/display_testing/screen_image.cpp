/*
 * Looks up, counts and exports the pixels of a captured picture that is addressed in screen
 * coordinates. The counting goes through the bounds-checked lookup, while the PNG export walks the
 * pixel array directly in its stored row order.
 */
#include "platform/display_testing/screen_image.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/png_codec.h"

namespace platform {

uint32_t ScreenImage::At(int32_t x, int32_t y) const {
    const int32_t column = x - left;
    const int32_t row = y - top;
    if (column < 0 || row < 0 || column >= width || row >= height) return 0;
    // With left 100 and width 50, x = 103 in the third row gives 2 * 50 + 3, index 103.
    return pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
}

int32_t ScreenImage::CountColours(int32_t area_left, int32_t area_top, int32_t area_right,
                                  int32_t area_bottom) const {
    std::set<uint32_t> colours;
    // Clipping keeps the 0 that At returns outside the picture from counting as a colour; an area
    // that misses the picture gives 0.
    for (int32_t y = std::max(area_top, top); y < std::min(area_bottom, top + height); ++y) {
        for (int32_t x = std::max(area_left, left); x < std::min(area_right, left + width); ++x) {
            colours.insert(At(x, y));
        }
    }
    return static_cast<int32_t>(colours.size());
}

bool ScreenImage::SavePng(const std::string& path) const {
    if (IsEmpty()) return false;
    PixelRaster raster;
    raster.width = width;
    raster.height = height;
    raster.channels = 4;
    raster.samples.reserve(pixels.size() * 4);
    for (const uint32_t pixel : pixels) {
        // 0x00123456 becomes 0x12, 0x34, 0x56 and an opaque alpha of 255.
        raster.samples.push_back(static_cast<uint8_t>(pixel >> 16));
        raster.samples.push_back(static_cast<uint8_t>(pixel >> 8));
        raster.samples.push_back(static_cast<uint8_t>(pixel));
        raster.samples.push_back(255);
    }
    std::vector<uint8_t> png;
    if (!PngEncode(raster, &png)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace platform
