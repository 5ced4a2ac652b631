/*
 * Holds 32-bit pictures in memory and draws, copies and mixes their pixels. An image must be given
 * a size before anything can be drawn on it. Line drawing passes its colour through BlendColorAt
 * and BlendPixelAt to CBrixImagePixel::MixWith, while CopyRect and assignment move stored values
 * unchanged. The image owns its pixel array, and the pointer, the sizes and the byte count are
 * kept in step: set together once an allocation succeeds, otherwise all zero. The free functions
 * at the end work directly on stored pixel values.
 */
#include "foundation/images/brix_image.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kWhiteValue = 0xFFFFFFFFu;

// The two weights add up to 1, so the sum stays within 0 to 255 and fits the byte; the casts drop
// fractions. With a = 0.2 and channel 100 it gives 20 + 204 = 224.
uint8_t BlendChannelOverWhite(double a, uint8_t channel) {
    return static_cast<uint8_t>(static_cast<int>(a * channel) +
                                static_cast<int>((1.0 - a) * 255.0));
}

}  // namespace

// ---- CBrixImagePixel ----

void CBrixImagePixel::SetWhite() {
    red = green = blue = alpha = 255;
}

uint32_t CBrixImagePixel::GetValue() const {
    // The casts come before the shifts because a uint8_t is promoted to signed int, where a large
    // alpha shifted by 24 would not fit.
    return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(red) << 16) |
           (static_cast<uint32_t>(green) << 8) | blue;
}

void CBrixImagePixel::SetValue(uint32_t value) {
    alpha = static_cast<uint8_t>(value >> 24);
    red = static_cast<uint8_t>(value >> 16);
    green = static_cast<uint8_t>(value >> 8);
    blue = static_cast<uint8_t>(value);
}

void CBrixImagePixel::SetFromValue(uint32_t colour_reference) {
    red = static_cast<uint8_t>(colour_reference);
    green = static_cast<uint8_t>(colour_reference >> 8);
    blue = static_cast<uint8_t>(colour_reference >> 16);
    // The top byte counts transparency, so it is inverted: 0x000000FF becomes opaque red, stored
    // as 0xFFFF0000.
    alpha = static_cast<uint8_t>(255 - (colour_reference >> 24));
}

bool CBrixImagePixel::BlendOverWhite() {
    if (alpha == 0 || alpha == 255) {
        return false;
    }
    double a = alpha / 255.0;
    red = BlendChannelOverWhite(a, red);
    green = BlendChannelOverWhite(a, green);
    blue = BlendChannelOverWhite(a, blue);
    return true;
}

void CBrixImagePixel::MixWith(const CBrixImagePixel& other) {
    if (other.alpha == 255) {
        *this = other;
        return;
    }
    if (other.alpha == 0) {
        return;
    }
    // Works on a copy because other is const. Both colours then count half, whatever their alpha:
    // an opaque target with red 0 and an other with red 100 and alpha 51 (224 over white) give (0
    // + 224) >> 1 = 112.
    CBrixImagePixel top = other;
    top.BlendOverWhite();
    BlendOverWhite();
    red = static_cast<uint8_t>((red + top.red) >> 1);
    green = static_cast<uint8_t>((green + top.green) >> 1);
    blue = static_cast<uint8_t>((blue + top.blue) >> 1);
    alpha = 255;
}

// ---- CBrixImage ----

CBrixImage::CBrixImage(const CBrixImage& other) {
    *this = other;
}

CBrixImage::~CBrixImage() {
    delete[] pixels_;
}

bool CBrixImage::Create(int32_t width, int32_t height) {
    Free();
    // The product is taken in 64 bits, since two large int32 sizes would overflow before the limit
    // could be checked.
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixelCount) {
        return false;
    }
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The nothrow form returns null when memory runs out, which the next test turns into false;
    // the sizes are still 0 then.
    pixels_ = new (std::nothrow) uint32_t[count];
    if (pixels_ == nullptr) {
        return false;
    }
    width_ = width;
    height_ = height;
    // Fits int32_t because of the pixel limit: at most 2^27 * 4 = 2^29 bytes.
    byte_size_ = static_cast<int32_t>(count * 4);
    return true;
}

bool CBrixImage::Free() {
    bool had_pixels = pixels_ != nullptr;
    delete[] pixels_;
    // Clearing the pointer makes a second Free, or the destructor after it, harmless.
    pixels_ = nullptr;
    width_ = height_ = byte_size_ = 0;
    return had_pixels;
}

bool CBrixImage::Resize(int32_t width, int32_t height, const CBrixImagePixel& fill) {
    bits_per_pixel_ = 32;
    if (!IsValid()) {
        return Create(width, height) && Fill(fill);
    }
    // With an unchanged size the picture stays as it is and fill is not used.
    if (width == width_ && height == height_) {
        return true;
    }
    // Keep the old pixels aside while the new array is made.
    uint32_t* old_pixels = pixels_;
    int32_t old_width = width_;
    int32_t old_height = height_;
    // Create starts with Free, so the member must let go of the old array here or the pixels still
    // to be copied would be deleted.
    pixels_ = nullptr;
    width_ = height_ = byte_size_ = 0;
    if (!Create(width, height)) {
        delete[] old_pixels;
        return false;
    }
    // Create leaves the contents undefined, so the whole array is filled before the overlap is
    // copied over it.
    Fill(fill);
    int32_t copy_width = std::min(width, old_width);
    int32_t copy_height = std::min(height, old_height);
    for (int32_t y = 0; y < copy_height; ++y) {
        // Rows are stored bottom-up, so the start of a row depends on the height and differs
        // between the arrays. Growing 3 x 2 to 4 x 3 moves the top row from index 3 * (2 - 0 - 1)
        // = 3 to 4 * (3 - 0 - 1) = 8.
        const uint32_t* from = old_pixels + static_cast<size_t>(old_width) * (old_height - y - 1);
        std::memcpy(pixels_ + GetIndex(0, y), from, static_cast<size_t>(copy_width) * 4);
    }
    delete[] old_pixels;
    return true;
}

bool CBrixImage::SetSize(int32_t width, int32_t height) {
    return Resize(width, height, CBrixImagePixel());
}

CBrixImage& CBrixImage::operator=(const CBrixImage& other) {
    if (this == &other) {
        return *this;
    }
    if (!other.IsValid()) {
        // Resizing to a size of 0 empties the image.
        Free();
        return *this;
    }
    // If the memory cannot be had, this image ends up empty. The operator cannot report that, so a
    // caller who needs to know checks IsValid afterwards.
    if (SetSize(other.width_, other.height_) && byte_size_ == other.byte_size_) {
        std::memcpy(pixels_, other.pixels_, static_cast<size_t>(byte_size_));
    }
    return *this;
}

bool CBrixImage::Fill(const CBrixImagePixel& pixel) {
    if (!IsValid()) {
        return false;
    }
    std::fill(pixels_, pixels_ + static_cast<size_t>(width_) * height_, pixel.GetValue());
    return true;
}

int32_t CBrixImage::GetIndex(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return -1;
    }
    // In a 4 x 3 image the top-left pixel has index 8 and the bottom-right one index 3.
    return x + width_ * (height_ - y - 1);
}

bool CBrixImage::GetPixelAt(int32_t x, int32_t y, CBrixImagePixel& pixel) const {
    // A position outside the image becomes index -1, which GetPixel rejects, leaving pixel
    // untouched.
    return GetPixel(GetIndex(x, y), pixel);
}

bool CBrixImage::SetPixel(int32_t x, int32_t y, const CBrixImagePixel& pixel) {
    return SetPixelAt(GetIndex(x, y), pixel);
}

bool CBrixImage::GetPixel(int32_t index, CBrixImagePixel& pixel) const {
    if (!IsValid() || index < 0 || int64_t{index} >= int64_t{width_} * height_) {
        return false;
    }
    pixel.SetValue(pixels_[index]);
    return true;
}

bool CBrixImage::SetPixelAt(int32_t index, const CBrixImagePixel& pixel) {
    if (!IsValid() || index < 0 || int64_t{index} >= int64_t{width_} * height_) {
        return false;
    }
    pixels_[index] = pixel.GetValue();
    return true;
}

bool CBrixImage::BlendPixelAt(int32_t x, int32_t y, const CBrixImagePixel& pixel) {
    CBrixImagePixel target;
    if (!GetPixelAt(x, y, target)) {
        return false;
    }
    target.MixWith(pixel);
    return SetPixel(x, y, target);
}

bool CBrixImage::BlendColorAt(int32_t x, int32_t y, uint32_t colour_reference) {
    CBrixImagePixel pixel;
    pixel.SetFromValue(colour_reference);
    return BlendPixelAt(x, y, pixel);
}

bool CBrixImage::CopyRect(const CBrixImage& source, int32_t source_x, int32_t source_y,
                          int32_t width, int32_t height, int32_t target_x, int32_t target_y) {
    // The right and bottom edges are added in 64 bits so that a huge width or height cannot wrap
    // round and pass the test.
    if (!IsValid() || !source.IsValid() || source_x < 0 || source_y < 0 || target_x < 0 ||
        target_y < 0 || width <= 0 || height <= 0 || int64_t{source_x} + width > source.width_ ||
        int64_t{source_y} + height > source.height_) {
        return false;
    }
    if (target_x >= width_ || target_y >= height_) {
        return true;  // wholly clipped
    }
    // Only the target side is clipped; the source rectangle has already been checked to lie inside
    // its image.
    int32_t copy_width = static_cast<int32_t>(std::min<int64_t>(width, width_ - target_x));
    int32_t copy_height = static_cast<int32_t>(std::min<int64_t>(height, height_ - target_y));
    for (int32_t row = 0; row < copy_height; ++row) {
        const uint32_t* from = source.pixels_ + source.GetIndex(source_x, source_y + row);
        // memmove: source may be this image.
        std::memmove(pixels_ + GetIndex(target_x, target_y + row), from,
                     static_cast<size_t>(copy_width) * 4);
    }
    return true;
}

bool CBrixImage::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          uint32_t colour_reference) {
    if (!IsValid() || x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0) {
        return false;
    }
    // Drawing runs from left to right, so the end points are swapped as pairs; the column loop
    // below relies on x1 being the smaller.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    bool any = false;
    // Sets the pixels of one column from row a to row b, either order. Rows
    // outside the image can take nothing, so only the visible part is walked
    // (coordinates may be as large as int32 goes).
    auto column_run = [&](int32_t x, int32_t a, int32_t b) {
        int32_t from = std::max(std::min(a, b), 0);
        int32_t to = std::min(std::max(a, b), height_ - 1);
        for (int32_t y = from; y <= to; ++y) {
            // The blend stands before the || so that it runs for each row; the other way round,
            // drawing would stop after the first pixel set.
            any = BlendColorAt(x, y, colour_reference) || any;
        }
    };
    // A vertical line has no slope, and the division below would be by zero.
    if (x1 == x2) {
        column_run(x1, y1, y2);
        return any;
    }
    double slope = static_cast<double>(y2 - y1) / (x2 - x1);
    double low_y = std::min(y1, y2);
    double high_y = std::max(y1, y2);
    // The row lies between y1 and y2; the clamp only keeps rounding from
    // stepping past them.
    auto row_at = [&](int32_t x) {
        return static_cast<int32_t>(std::clamp(slope * x + y1 - slope * x1, low_y, high_y));
    };
    int32_t previous = row_at(x1);
    column_run(x1, previous, previous);
    // Past column `width` nothing can be set, not even half a gap in the
    // column before.
    int32_t last = std::min(x2, width_);
    for (int32_t x = x1 + 1; x <= last; ++x) {
        int32_t row = row_at(x);
        int32_t low = std::min(previous, row);
        int32_t high = std::max(previous, row);
        if (high - low <= 1) {
            column_run(x, row, row);
        } else {
            // A steep step: half the gap in the previous column, half here.
            int32_t middle = low + (high - low) / 2;
            // Splitting the gap keeps steep lines unbroken. From (0, 0) to (2, 10) the slope is 5:
            // at x = 1 the row goes from 0 to 5 with middle 2, so column 0 gets rows 0 to 2 and
            // column 1 rows 2 to 5.
            column_run(x - 1, previous, middle);
            column_run(x, middle, row);
        }
        previous = row;
    }
    return any;
}

bool CBrixImage::DrawRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom,
                               uint32_t colour_reference) {
    if (!IsValid()) {
        return false;
    }
    bool any = DrawLine(left, top, right, top, colour_reference);
    // Each side is drawn before the || is evaluated, so one side that sets pixels does not
    // suppress the next.
    any = DrawLine(left, top, left, bottom, colour_reference) || any;
    any = DrawLine(right, top, right, bottom, colour_reference) || any;
    any = DrawLine(left, bottom, right, bottom, colour_reference) || any;
    return any;
}

// ---- Free functions ----

bool CompositeOverWhite(uint32_t source, uint32_t* target) {
    uint32_t alpha = source >> 24;
    if (alpha == 0) {
        *target = 0x00FFFFFFu;
        return true;
    }
    if (alpha == 255) {
        *target = source;
        return false;
    }
    double a = alpha / 255.0;
    auto channel = [&](int shift) {
        uint32_t value = (source >> shift) & 0xFF;
        // Weights the channel against white, cuts off the fraction once, and shifts the result
        // back to its place: alpha 51 and value 100 give 204 + 20 = 224.
        return static_cast<uint32_t>(static_cast<int>((1.0 - a) * 255.0 + a * value)) << shift;
    };
    *target = 0xFF000000u | channel(16) | channel(8) | channel(0);
    return true;
}

bool BlendImage(const CBrixImage& first, const CBrixImage& second, CBrixImage& output,
                int32_t weight1, int32_t weight2) {
    if (!first.IsValid() && !second.IsValid()) {
        return false;
    }
    CBrixImagePixel white;
    // This overwrites output before the inputs are read, so output must be a different image from
    // first and second.
    output.Fill(white);
    int32_t width = std::max(first.GetWidth(), second.GetWidth());
    int32_t height = std::max(first.GetHeight(), second.GetHeight());
    double factor1 = weight1 / 255.0;
    double factor2 = weight2 / 255.0;
    auto over_white = [](const CBrixImage& image, int32_t x, int32_t y) {
        int32_t index = image.GetIndex(x, y);
        // Stays white where the image has no pixel at (x, y), which also covers an empty input.
        uint32_t value = kWhiteValue;
        if (index >= 0) {
            CompositeOverWhite(image.GetPixels()[index], &value);
        }
        return value;
    };
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            int32_t target = output.GetIndex(x, y);
            // Positions that an output smaller than the inputs lacks are skipped.
            if (target < 0) {
                continue;
            }
            uint32_t a = over_white(first, x, y);
            uint32_t b = over_white(second, x, y);
            uint32_t result = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                // With weights 51 and 204, channels 100 and 200 give 20 + 160 = 180. Non-negative
                // weights totalling at most 255 keep the sum within a byte; the mask stops other
                // sums from spilling into the next channel.
                int sum = static_cast<int>(factor1 * ((a >> shift) & 0xFF)) +
                          static_cast<int>(factor2 * ((b >> shift) & 0xFF));
                result |= static_cast<uint32_t>(sum & 0xFF) << shift;
            }
            output.GetPixels()[target] = result;
        }
    }
    return true;
}
