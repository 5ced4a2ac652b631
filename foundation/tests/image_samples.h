/*
 * Builds test pictures from formulas alone, so each run sees the same pixels, and measures how far
 * two images lie apart. Exact equality suits lossless formats, while the largest and mean channel
 * errors suit lossy ones. The comparisons only read their two images.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/images/brix_image.h"

// Pictures and checks shared by the image format tests.

// A smooth opaque gradient (JPEG-friendly) whose corners differ.
inline CBrixImage MakeGradient(int32_t width, int32_t height) {
    CBrixImage image;
    image.SetSize(width, height);
    CBrixImagePixel pixel;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The divisor is the last column's index, so red runs from 0 to exactly 255. A width
            // of 1 divides by 1 instead of 0.
            pixel.red = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            pixel.green = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            // Blue stays near 128: a 64 by 48 picture spans 117 to 143.
            pixel.blue = static_cast<uint8_t>(128 + (x - y) / 4);
            pixel.alpha = 255;
            image.SetPixel(x, y, pixel);
        }
    }
    return image;
}

// Distinct colours and alphas everywhere, including fully transparent black.
inline CBrixImage MakeTranslucent(int32_t width, int32_t height) {
    CBrixImage image;
    image.SetSize(width, height);
    CBrixImagePixel pixel;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t n = static_cast<uint32_t>(x * 7 + y * 131);
            // The multiplier scatters neighbouring n over the 24 colour bits, and the top byte
            // takes n % 256 as alpha. At x = 91, y = 1, n is 768, which gives alpha 0 over a
            // colour that is not black.
            pixel.SetValue(((n * 2654435761u) & 0x00FFFFFFu) | ((n % 256) << 24));
            if ((x + y) % 5 == 0) {
                pixel.SetValue(0);
            }
            image.SetPixel(x, y, pixel);
        }
    }
    return image;
}

inline bool SamePixels(const CBrixImage& a, const CBrixImage& b) {
    // An invalid a never matches, not even an image of equal size.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || !a.IsValid()) {
        return false;
    }
    for (int32_t i = 0; i < a.GetWidth() * a.GetHeight(); ++i) {
        if (a.GetPixels()[i] != b.GetPixels()[i]) {
            return false;
        }
    }
    return true;
}

// The largest difference of any colour channel, and the mean difference.
struct ColourError {
    int max = 0;
    double mean = 0.0;
};

// The loops follow a's size, so b must have the same size. Alpha is not compared. One pixel with
// differences 3, 0 and 6 gives max 6 and mean 3.
inline ColourError CompareColours(const CBrixImage& a, const CBrixImage& b) {
    ColourError error;
    int64_t sum = 0;
    int64_t count = 0;
    CBrixImagePixel p;
    CBrixImagePixel q;
    for (int32_t y = 0; y < a.GetHeight(); ++y) {
        for (int32_t x = 0; x < a.GetWidth(); ++x) {
            a.GetPixelAt(x, y, p);
            b.GetPixelAt(x, y, q);
            for (int d : {p.red - q.red, p.green - q.green, p.blue - q.blue}) {
                error.max = std::max(error.max, std::abs(d));
                sum += std::abs(d);
                ++count;
            }
        }
    }
    error.mean = count > 0 ? static_cast<double>(sum) / count : 0.0;
    return error;
}
