/*
 * Recognises the format of an image held in memory and hands the data to the matching decoder.
 * FindDataKind is the shared first step: it runs the signature tests, and the three public
 * functions turn its result into a yes or no, a kind, or a decoded image through LoadKind.
 */
#include "foundation/image_format.h"

#include "foundation/image_format_bmp.h"
#include "foundation/image_format_icon.h"
#include "foundation/image_format_jpg.h"
#include "foundation/image_format_png.h"

// The base class can decode nothing, so it reports failure and leaves the image alone.
int32_t CBrixImageFormat::LoadFromMemory(const uint8_t*, size_t, CBrixImage&) {
    return kImageResultFailed;
}

bool CBrixImageFormat::TestSignature(const uint8_t*, size_t) {
    return false;
}

namespace {

// The kind whose signature test accepts data first, or -1.
int32_t FindDataKind(const uint8_t* data, size_t length) {
    // The first test that accepts wins, so the order matters if two tests could accept the same
    // bytes.
    if (CBrixImagePNGUtility::IsPNGSignature(data, length)) {
        return kImageKindPNG;
    }
    if (CBrixImageFormatBMP::IsBMP(data, length)) {
        return kImageKindBMP;
    }
    if (CBrixImageFormatIcon::IsIcon(data, length)) {
        return kImageKindIcon;
    }
    if (CBrixImageJPGUtility::IsJPGSignature(data, length)) {
        return kImageKindJPEG;
    }
    return -1;
}

int32_t LoadKind(int32_t kind, const uint8_t* data, size_t length, CBrixImage& image) {
    switch (kind) {
        case kImageKindPNG:
            return CBrixImageFormatPNG().LoadFromMemory(data, length, image);
        case kImageKindJPEG:
            return CBrixImageFormatJPG().LoadFromMemory(data, length, image);
        case kImageKindIcon:
            return CBrixImageFormatIcon().LoadFromMemory(data, length, image);
        // BMP has no case of its own and arrives here.
        default:
            return CBrixImageFormatBMP().LoadFromMemory(data, length, image);
    }
}

}  // namespace

bool IsImageData(const uint8_t* data, size_t length) {
    return FindDataKind(data, length) >= 0;
}

int32_t DetectImageDataKind(const uint8_t* data, size_t length) {
    int32_t kind = FindDataKind(data, length);
    // Unrecognised data is reported as BMP too; call IsImageData to tell the two apart.
    return kind >= 0 ? kind : kImageKindBMP;
}

bool LoadImageFromMemory(CBrixImage& image, const uint8_t* data, size_t length) {
    int32_t kind = FindDataKind(data, length);
    if (data == nullptr || length == 0 || kind < 0) {
        return false;
    }
    return LoadKind(kind, data, length, image) == kImageResultOk;
}
