/*
 * Converts between JPEG streams and images, leaving compression to the platform codec and moving
 * the pixels here. Decoding spreads a raster of one, three or four samples per pixel over the
 * image, and encoding packs the image into a three-channel raster. The format class does no
 * conversion itself: it turns the utility's true and false into result codes. Pixel data passes
 * through local rasters, so the quality and the file object are what the utility keeps between
 * calls.
 */
#include "foundation/images/image_format_jpg.h"

#include <cstring>
#include <new>

#include "platform/jpeg_codec.h"

namespace {

// The colour of each corner of the CMYK unit cube, indexed by its inks as
// bits (C 1, M 2, Y 4, K 8): printing colours mixed by interpolation.
constexpr uint8_t kCmykCorners[16][3] = {
    {255, 255, 255}, {0, 174, 239}, {236, 0, 140}, {46, 49, 146}, {255, 242, 0}, {0, 166, 81},
    {237, 28, 36},   {54, 54, 57},  {35, 31, 32},  {0, 6, 36},    {41, 0, 3},    {13, 0, 26},
    {24, 26, 0},     {0, 6, 0},     {35, 0, 1},    {3, 0, 0},
};

// Samples arrive inverted, 255 meaning no ink. A corner's weight multiplies the ink where its bit
// is set and one minus the ink where it is clear, so the sixteen weights add up to 1. Samples 204,
// 255, 255, 255 give 0.2 of C: green is 0.8 * 255 + 0.2 * 174 = 238.8, stored as 238.
void CmykToRgb(const uint8_t* samples, CBrixImagePixel& pixel) {
    double inks[4];
    for (int i = 0; i < 4; ++i) {
        inks[i] = (255 - samples[i]) / 255.0;
    }
    double sums[3] = {0.0, 0.0, 0.0};
    for (int corner = 0; corner < 16; ++corner) {
        double weight = 1.0;
        for (int i = 0; i < 4; ++i) {
            weight *= (corner & (1 << i)) != 0 ? inks[i] : 1.0 - inks[i];
        }
        for (int c = 0; c < 3; ++c) {
            sums[c] += weight * kCmykCorners[corner][c];
        }
    }
    uint8_t* channels[3] = {&pixel.red, &pixel.green, &pixel.blue};
    for (int c = 0; c < 3; ++c) {
        int value = static_cast<int>(sums[c]);
        *channels[c] = static_cast<uint8_t>(value > 255 ? 255 : value);
    }
}

}  // namespace

bool CBrixImageJPGUtility::Decode(const uint8_t* data, size_t length, CBrixImage& image) {
    image.Free();
    platform::PixelRaster raster;
    // SetSize runs only after a successful decode, so corrupt data leaves the image as Free left
    // it.
    if (!platform::JpegDecode(data, length, CBrixImage::kMaxPixelCount, &raster) ||
        !image.SetSize(raster.width, raster.height)) {
        return false;
    }
    const uint8_t* from = raster.samples.data();
    CBrixImagePixel pixel;
    for (int32_t y = 0; y < raster.height; ++y) {
        for (int32_t x = 0; x < raster.width; ++x, from += raster.channels) {
            switch (raster.channels) {
                case 1:
                    pixel.red = pixel.green = pixel.blue = from[0];
                    break;
                case 3:
                    pixel.red = from[0];
                    pixel.green = from[1];
                    pixel.blue = from[2];
                    break;
                // CmykToRgb reads four samples, so a raster that has neither one nor three
                // channels must have four.
                default:
                    CmykToRgb(from, pixel);
                    break;
            }
            image.SetPixel(x, y, pixel);
        }
    }
    return true;
}

bool CBrixImageJPGUtility::Encode(const CBrixImage& image, std::vector<uint8_t>& out) {
    out.clear();
    if (!image.IsValid()) {
        return false;
    }
    platform::PixelRaster raster;
    raster.width = image.GetWidth();
    raster.height = image.GetHeight();
    raster.channels = 3;
    try {
        // The cast comes first so that the product is formed in size_t: 30000 x 30000 x 3 is
        // 2700000000, more than an int32_t holds.
        raster.samples.resize(static_cast<size_t>(raster.width) * raster.height * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    CBrixImagePixel pixel;
    uint8_t* to = raster.samples.data();
    for (int32_t y = 0; y < raster.height; ++y) {
        for (int32_t x = 0; x < raster.width; ++x, to += 3) {
            image.GetPixelAt(x, y, pixel);
            to[0] = pixel.red;
            to[1] = pixel.green;
            to[2] = pixel.blue;
        }
    }
    return platform::JpegEncode(raster, quality_, &out);
}

bool CBrixImageJPGUtility::IsJPGSignature(const uint8_t* data, size_t length) {
    if (data == nullptr || length < 10) {
        return false;
    }
    // In a JFIF or Exif file the start marker, the segment marker and the segment length take six
    // bytes, which puts the identifier at bytes 6 to 9 and explains the minimum of 10.
    return std::memcmp(data + 6, "JFIF", 4) == 0 || std::memcmp(data + 6, "Exif", 4) == 0 ||
           (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF && data[3] == 0xED);
}

bool CBrixImageJPGUtility::EncodeToFile(const CBrixString& path, const CBrixImage& image) {
    std::vector<uint8_t> stream;
    // Encoding finishes before the file is touched, so an image that cannot be encoded leaves an
    // existing file alone.
    return Encode(image, stream) &&
           WriteImageFile(file_, path, stream.data(), stream.size()) == kImageResultOk;
}

bool CBrixImageJPGUtility::IsJPGFile(const CBrixString& path) {
    uint8_t head[10];
    return ReadImageFileHead(file_, path, head, sizeof(head)) && IsJPGSignature(head, sizeof(head));
}

int32_t CBrixImageFormatJPG::SaveFile(const CBrixString& path, const CBrixImage& image) {
    path_ = path;
    // Tested here because EncodeToFile returns the same false for an invalid image as for a failed
    // write.
    if (!image.IsValid()) {
        return kImageResultInvalid;
    }
    return utility_.EncodeToFile(path, image) ? kImageResultOk : kImageResultFailed;
}

int32_t CBrixImageFormatJPG::LoadFromMemory(const uint8_t* data, size_t length, CBrixImage& image) {
    return utility_.Decode(data, length, image) ? kImageResultOk : kImageResultFailed;
}
