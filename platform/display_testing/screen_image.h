#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A picture of (part of) the screen as the X server shows it, 0x00RRGGBB a
// pixel, rows top to bottom.
struct ScreenImage {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // The pixel at screen coordinates (x, y); 0 outside the picture.
    uint32_t At(int32_t x, int32_t y) const;
    // How many different colours the area (screen coordinates, right and
    // bottom excluded) holds, clipped to the picture.
    int32_t CountColours(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    // As a PNG file; false when it cannot be written.
    bool SavePng(const std::string& path) const;
};

}  // namespace platform
