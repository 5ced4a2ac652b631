#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/images/brix_image.h"
#include "foundation/images/image_format.h"

// PNG streams for CBrixImage. Images are written as 8-bit RGBA with the top
// row first; palette, grey, 16-bit and transparency variants are read.
class CBrixImagePNGUtility {
public:
    CBrixImagePNGUtility() = default;
    virtual ~CBrixImagePNGUtility() = default;

    // Sizes image to the stream's picture and fills it; false (image empty)
    // for data that is not a complete, valid PNG stream.
    bool Decode(const uint8_t* data, size_t length, CBrixImage& image);
    // A new block (array new; the caller deletes it with delete[]) holding
    // the stream, and its size. False for an empty image.
    bool EncodeToMemory(const CBrixImage& image, uint8_t*& buffer, int64_t& size);
    // The stream of image in out; false for an empty image.
    bool Encode(const CBrixImage& image, std::vector<uint8_t>& out);
    // Creates path anew and writes the stream; false when the image is empty
    // or the file cannot be written.
    bool EncodeToFile(const CBrixString& path, const CBrixImage& image);
    // The length of the stream EncodeToMemory would make; 0 on failure.
    int64_t GetEncodedSize(const CBrixImage& image);
    static bool IsPNGSignature(const uint8_t* data, size_t length);
    // The file exists and its first 8 bytes are the signature.
    bool IsPNGFile(const CBrixString& path);

private:
    CFileInterface file_;
};

class CBrixImageFormatPNG : public CBrixImageFormat {
public:
    CBrixImageFormatPNG() : CBrixImageFormat(kImageKindPNG) {}

    // 5 without data, 1 when the signature does not match, 5 when decoding
    // fails, else 0.
    int32_t LoadFromMemory(const uint8_t* data, size_t length, CBrixImage& image) override;
    bool TestSignature(const uint8_t* data, size_t length) override {
        return CBrixImagePNGUtility::IsPNGSignature(data, length);
    }
    bool TestFile(const CBrixString& path) override { return utility_.IsPNGFile(path); }
    // 1 for an invalid image, 5 when encoding or writing fails, else 0.
    int32_t SaveFile(const CBrixString& path, const CBrixImage& image) override;
    // True when the image is valid and was encoded into a new block
    // (array new; the caller deletes it).
    bool SaveToMemory(const CBrixImage& image, uint8_t*& buffer, int64_t& size);

    CBrixImagePNGUtility& GetUtility() { return utility_; }

private:
    CBrixImagePNGUtility utility_;
};
