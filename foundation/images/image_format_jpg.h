#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/images/brix_image.h"
#include "foundation/images/image_format.h"

// JPEG streams for CBrixImage: greyscale, colour and CMYK files are read
// (alpha 255); images are written as baseline colour JFIF.
class CBrixImageJPGUtility {
public:
    CBrixImageJPGUtility() = default;
    virtual ~CBrixImageJPGUtility() = default;

    // Sizes image to the stream's picture and fills it; false (image empty)
    // for data that is corrupt, truncated, or of another colour model.
    bool Decode(const uint8_t* data, size_t length, CBrixImage& image);
    // The stream of image at the encoding quality; false for an empty image.
    bool Encode(const CBrixImage& image, std::vector<uint8_t>& out);
    // At least 10 bytes and "JFIF" or "Exif" at offset 6, or the data begins
    // FF D8 FF ED.
    static bool IsJPGSignature(const uint8_t* data, size_t length);
    // Creates path anew and writes the stream; false when the image is empty
    // or the file cannot be written.
    bool EncodeToFile(const CBrixString& path, const CBrixImage& image);
    // The file exists and its first 10 bytes pass IsJPGSignature.
    bool IsJPGFile(const CBrixString& path);

    int32_t GetQuality() const { return quality_; }

private:
    CFileInterface file_;
    int32_t quality_ = 75;
};

class CBrixImageFormatJPG : public CBrixImageFormat {
public:
    CBrixImageFormatJPG() : CBrixImageFormat(kImageKindJPEG) {}

    // 0 when decoded, else 5.
    int32_t LoadFromMemory(const uint8_t* data, size_t length, CBrixImage& image) override;
    bool TestSignature(const uint8_t* data, size_t length) override {
        return CBrixImageJPGUtility::IsJPGSignature(data, length);
    }
    bool TestFile(const CBrixString& path) override { return utility_.IsJPGFile(path); }
    // 1 for an invalid image, 5 when encoding or writing fails, else 0.
    int32_t SaveFile(const CBrixString& path, const CBrixImage& image) override;

    CBrixImageJPGUtility& GetUtility() { return utility_; }

private:
    CBrixImageJPGUtility utility_;
};
