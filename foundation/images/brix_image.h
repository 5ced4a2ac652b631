#pragma once

#include <cstdint>

// One colour with alpha. A new pixel is opaque white.
//
// Two 32-bit forms exist:
//   - the pixel value, as an image stores it: 0xAARRGGBB (in memory the
//     bytes are blue, green, red, alpha, as in a 32-bit DIB);
//   - the colour reference callers pass: red in bits 0-7, green in 8-15,
//     blue in 16-23 and a transparency in 24-31 (alpha = 255 - that byte, so
//     an ordinary colour reference is opaque).
class CBrixImagePixel {
public:
    CBrixImagePixel() = default;
    CBrixImagePixel(const CBrixImagePixel& other) = default;
    virtual ~CBrixImagePixel() = default;

    CBrixImagePixel& operator=(const CBrixImagePixel& other) = default;

    void SetWhite();
    uint32_t GetValue() const;
    void SetValue(uint32_t value);  // from a pixel value (0xAARRGGBB)
    void SetFromValue(uint32_t colour_reference);

    // For an alpha strictly between 0 and 255, composites the colour over
    // white (alpha is kept). False, and nothing changes, for alpha 0 or 255.
    bool BlendOverWhite();

    // Mixes other into this pixel: an opaque other replaces it, a fully
    // transparent one changes nothing; otherwise both are blended over white
    // and averaged, giving an opaque pixel.
    void MixWith(const CBrixImagePixel& other);

    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
    uint8_t alpha = 255;
};

// A 32-bit image in the layout of a bottom-up device-independent bitmap:
// the pixel at column x and row y (row 0 at the top) has the linear index
// x + width * (height - y - 1), so the array goes to a BMP file or a bitmap
// without reordering. Every access is bounds-checked and reports false.
class CBrixImage {
public:
    // The largest pixel count an image may hold (512 MiB of pixels). Decoders
    // refuse larger headers before they allocate anything.
    static constexpr int64_t kMaxPixelCount = int64_t{1} << 27;

    CBrixImage() = default;
    CBrixImage(const CBrixImage& other);
    virtual ~CBrixImage();

    // Frees any pixels first. False for a width or height of 0 or less, a size
    // above kMaxPixelCount, or when memory runs out (the image stays empty).
    // The new pixels' contents are undefined.
    bool Create(int32_t width, int32_t height);
    // True when there were pixels to free; the sizes become 0.
    bool Free();
    bool IsValid() const { return pixels_ != nullptr && width_ > 0 && height_ > 0; }

    // Resizes to width x height, filling new area with fill and keeping the
    // overlapping top-left part of the old picture. False when the new size
    // cannot be made (the image is then empty).
    bool Resize(int32_t width, int32_t height, const CBrixImagePixel& fill);
    bool SetSize(int32_t width, int32_t height);  // white fill

    // Takes the other's size (white) and copies its pixels.
    CBrixImage& operator=(const CBrixImage& other);

    bool Fill(const CBrixImagePixel& pixel);

    // The linear index of (x, y), or -1 outside the image.
    int32_t GetIndex(int32_t x, int32_t y) const;
    bool GetPixelAt(int32_t x, int32_t y, CBrixImagePixel& pixel) const;
    bool SetPixel(int32_t x, int32_t y, const CBrixImagePixel& pixel);
    bool GetPixel(int32_t index, CBrixImagePixel& pixel) const;
    bool SetPixelAt(int32_t index, const CBrixImagePixel& pixel);

    // Mixes pixel into the one at (x, y) (CBrixImagePixel::MixWith).
    bool BlendPixelAt(int32_t x, int32_t y, const CBrixImagePixel& pixel);
    bool BlendColorAt(int32_t x, int32_t y, uint32_t colour_reference);

    // Copies a rectangle of source, which must lie wholly inside source, to
    // (target_x, target_y); pixels falling outside this image are skipped.
    bool CopyRect(const CBrixImage& source, int32_t source_x, int32_t source_y, int32_t width,
                  int32_t height, int32_t target_x, int32_t target_y);

    // True when at least one pixel was set; false for an invalid image or a
    // negative coordinate.
    bool DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour_reference);
    bool DrawRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom,
                       uint32_t colour_reference);

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetBitsPerPixel() const { return bits_per_pixel_; }
    int32_t GetByteSize() const { return byte_size_; }
    // width * height pixel values in bottom-up order; null when empty.
    uint32_t* GetPixels() { return pixels_; }
    const uint32_t* GetPixels() const { return pixels_; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bits_per_pixel_ = 32;
    uint32_t* pixels_ = nullptr;
    int32_t byte_size_ = 0;
};

// Composites a 32-bit pixel value over white into *target: alpha 0 gives
// white with alpha 0, alpha 255 copies the pixel (and returns false), any
// other alpha gives the blended colour with alpha 255.
bool CompositeOverWhite(uint32_t source, uint32_t* target);

// Mixes first and second into output, which the caller has sized to the
// larger width and height of the two: each colour channel is
// weight1 / 255 * first's + weight2 / 255 * second's (each over white, white
// outside an input), alpha 255. False when both inputs are empty.
bool BlendImage(const CBrixImage& first, const CBrixImage& second, CBrixImage& output,
                int32_t weight1, int32_t weight2);
