/*
 * Converts between PNG streams and images through a four-channel raster, with the platform codec
 * doing the compression. Encode is the common path for output: the file, memory and size methods
 * call it and differ in what they do with the finished stream. The format class checks its input
 * first, so that it can report a wrong signature or an invalid image apart from a codec failure.
 */
#include "foundation/images/image_format_png.h"

#include <cstring>
#include <new>

#include "platform/png_codec.h"

namespace {

// The image as top-down RGBA samples, the order PNG rows have.
bool ToRaster(const CBrixImage& image, platform::PixelRaster& raster) {
    if (!image.IsValid()) {
        return false;
    }
    raster.width = image.GetWidth();
    raster.height = image.GetHeight();
    raster.channels = 4;
    try {
        // Widened to size_t before multiplying, because four bytes per pixel overflow 32 bits well
        // before the sides do: 30000 x 30000 x 4 is 3600000000.
        raster.samples.resize(static_cast<size_t>(raster.width) * raster.height * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    CBrixImagePixel pixel;
    uint8_t* to = raster.samples.data();
    for (int32_t y = 0; y < raster.height; ++y) {
        for (int32_t x = 0; x < raster.width; ++x, to += 4) {
            image.GetPixelAt(x, y, pixel);
            to[0] = pixel.red;
            to[1] = pixel.green;
            to[2] = pixel.blue;
            to[3] = pixel.alpha;
        }
    }
    return true;
}

}  // namespace

bool CBrixImagePNGUtility::Decode(const uint8_t* data, size_t length, CBrixImage& image) {
    image.Free();
    platform::PixelRaster raster;
    if (!platform::PngDecode(data, length, CBrixImage::kMaxPixelCount, &raster) ||
        !image.SetSize(raster.width, raster.height)) {
        return false;
    }
    const uint8_t* from = raster.samples.data();
    CBrixImagePixel pixel;
    for (int32_t y = 0; y < raster.height; ++y) {
        // The step is fixed at four, so the codec must deliver RGBA whatever colour type the
        // stream has.
        for (int32_t x = 0; x < raster.width; ++x, from += 4) {
            pixel.red = from[0];
            pixel.green = from[1];
            pixel.blue = from[2];
            pixel.alpha = from[3];
            image.SetPixel(x, y, pixel);
        }
    }
    return true;
}

bool CBrixImagePNGUtility::Encode(const CBrixImage& image, std::vector<uint8_t>& out) {
    out.clear();
    platform::PixelRaster raster;
    return ToRaster(image, raster) && platform::PngEncode(raster, &out);
}

bool CBrixImagePNGUtility::EncodeToMemory(const CBrixImage& image, uint8_t*& buffer,
                                          int64_t& size) {
    // Cleared first, so that after a failure the caller holds a null pointer and size 0, with
    // nothing to delete.
    buffer = nullptr;
    size = 0;
    std::vector<uint8_t> stream;
    if (!Encode(image, stream)) {
        return false;
    }
    // The size is known only once encoding is done, hence the vector first and an exact copy after
    // it. The nothrow form turns a failed allocation into a false result.
    buffer = new (std::nothrow) uint8_t[stream.size()];
    if (buffer == nullptr) {
        return false;
    }
    std::memcpy(buffer, stream.data(), stream.size());
    size = static_cast<int64_t>(stream.size());
    return true;
}

bool CBrixImagePNGUtility::EncodeToFile(const CBrixString& path, const CBrixImage& image) {
    std::vector<uint8_t> stream;
    return Encode(image, stream) &&
           WriteImageFile(file_, path, stream.data(), stream.size()) == kImageResultOk;
}

bool CBrixImagePNGUtility::IsPNGFile(const CBrixString& path) {
    // Eight bytes is the full length of the PNG signature.
    uint8_t head[8];
    return ReadImageFileHead(file_, path, head, sizeof(head)) && IsPNGSignature(head, sizeof(head));
}

// Does a complete encoding and throws the stream away, so it costs as much as encoding itself; a
// caller that needs the bytes as well should call Encode once.
int64_t CBrixImagePNGUtility::GetEncodedSize(const CBrixImage& image) {
    std::vector<uint8_t> stream;
    return Encode(image, stream) ? static_cast<int64_t>(stream.size()) : 0;
}

bool CBrixImagePNGUtility::IsPNGSignature(const uint8_t* data, size_t length) {
    return platform::PngHasSignature(data, length);
}

int32_t CBrixImageFormatPNG::LoadFromMemory(const uint8_t* data, size_t length, CBrixImage& image) {
    // Both early exits empty the image themselves, since they return before Decode would do it.
    if (data == nullptr || length == 0) {
        image.Free();
        return kImageResultFailed;
    }
    if (!CBrixImagePNGUtility::IsPNGSignature(data, length)) {
        image.Free();
        return kImageResultInvalid;
    }
    return utility_.Decode(data, length, image) ? kImageResultOk : kImageResultFailed;
}

int32_t CBrixImageFormatPNG::SaveFile(const CBrixString& path, const CBrixImage& image) {
    path_ = path;
    if (!image.IsValid()) {
        return kImageResultInvalid;
    }
    return utility_.EncodeToFile(path, image) ? kImageResultOk : kImageResultFailed;
}

bool CBrixImageFormatPNG::SaveToMemory(const CBrixImage& image, uint8_t*& buffer, int64_t& size) {
    // An invalid image ends the expression below before EncodeToMemory can clear the outputs, so
    // they are cleared here too.
    buffer = nullptr;
    size = 0;
    return image.IsValid() && utility_.EncodeToMemory(image, buffer, size);
}
