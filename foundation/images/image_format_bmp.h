#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/images/brix_image.h"
#include "foundation/images/image_format.h"

// Windows BMP files: reads uncompressed 1, 4, 8, 24 and 32 bits per pixel
// with a 40-byte info header and positive (bottom-up) height; writes 32 bits
// per pixel. Every header field is checked against the data before use.
class CBrixImageFormatBMP : public CBrixImageFormat {
public:
    CBrixImageFormatBMP() : CBrixImageFormat(kImageKindBMP) {}

    // At least 54 bytes, "BM", info header size 40, width and height of at
    // least 1, bits per pixel 1, 4, 8, 24 or 32, no compression.
    static bool IsBMP(const uint8_t* data, size_t length);

    // 4 for no data; 2 for a bit depth other than 1, 4, 8, 24 or 32; 5 when
    // the decoder refuses the data; else 0. The image is emptied first.
    int32_t LoadFromMemory(const uint8_t* data, size_t length, CBrixImage& image) override;
    bool TestSignature(const uint8_t* data, size_t length) override { return IsBMP(data, length); }
    bool TestFile(const CBrixString& path) override { return TestFileHead(path, 54); }
    // 1 for an invalid image; 2 when the file cannot be created; 3 when the
    // header cannot be written, 5 when the pixels cannot; else 0.
    int32_t SaveFile(const CBrixString& path, const CBrixImage& image) override;

    // The file bytes of image: a 54-byte header and the pixel array. 1 for
    // an invalid image, 5 when memory runs out, else 0.
    int32_t SaveToBuffer(const CBrixImage& image, std::vector<uint8_t>& out);

    // The decoders size the image to the header's width and height and fill
    // it from the bottom row up. False when a header field is out of range or
    // the data ends before the pixels do.
    bool Decode1Bit(const uint8_t* data, size_t length, CBrixImage& image);
    bool Decode4Bit(const uint8_t* data, size_t length, CBrixImage& image);
    bool Decode8Bit(const uint8_t* data, size_t length, CBrixImage& image);
    bool Decode24Or32Bit(const uint8_t* data, size_t length, CBrixImage& image);

    // Bit 0 is the most significant bit of the byte.
    static bool TestBit(const uint8_t* byte, int32_t bit);
    // Palette entry 1 for a set bit, entry 0 for a clear one.
    void GetMonoPixel(const uint8_t* byte, int32_t bit, CBrixImagePixel& pixel) const;

    // False when the palette is full (256 entries).
    bool AddPaletteEntry(uint8_t red, uint8_t green, uint8_t blue);
    const CBrixImagePixel* GetPalette() const { return palette_; }
    int32_t GetPaletteCount() const { return palette_count_; }
    void SetPaletteCount(int32_t count);  // limited to 0-256
    // White for an index outside the count.
    void GetPaletteEntry(CBrixImagePixel& pixel, int32_t index) const;

    static constexpr int32_t kMaxPaletteEntries = 256;

private:
    struct Header;
    // Reads and checks the fields every decoder needs.
    static bool ReadHeader(const uint8_t* data, size_t length, Header& header);
    // Reads count palette entries at offset; false when they lie past the end.
    bool ReadPalette(const uint8_t* data, size_t length, size_t offset, int64_t count);
    bool DecodeIndexed(const uint8_t* data, size_t length, int32_t bits, CBrixImage& image);

    CBrixImagePixel palette_[kMaxPaletteEntries];
    int32_t palette_count_ = 0;
};
