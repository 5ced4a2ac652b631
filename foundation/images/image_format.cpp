/*
 * Chooses an image format by its content and moves whole files between disk and memory for the
 * format classes. A load runs from the free functions through FindDataKind or FindFileKind, which
 * try the formats in a fixed order, to a temporary format object whose LoadFromMemory decodes the
 * bytes. LoadFile in the base class does the disk part once: it reads the file into a buffer, then
 * calls the virtual LoadFromMemory. The base versions of the other virtuals refuse, so a format
 * supports just what it overrides.
 */
#include "foundation/images/image_format.h"

#include <algorithm>
#include <new>

#include "foundation/files/folders.h"

#include "foundation/images/image_format_bmp.h"
#include "foundation/images/image_format_icon.h"
#include "foundation/images/image_format_jpg.h"
#include "foundation/images/image_format_png.h"

namespace {

// No image this library can hold needs a larger file: the biggest, a BMP of
// CBrixImage::kMaxPixelCount pixels, takes 512 MiB and a header.
constexpr int64_t kMaxImageFileSize = int64_t{1} << 30;
// The file layer moves at most a 32-bit count per call.
constexpr size_t kFileChunk = size_t{1} << 28;

}  // namespace

bool ReadImageFile(CFileInterface& file, const CBrixString& path, std::vector<uint8_t>& data) {
    data.clear();
    if (!file.OpenForRead(path)) {
        return false;
    }
    int64_t size = file.GetSize();
    // The size is checked before the buffer is allocated, so a huge file fails here rather than in
    // resize. An empty file fails too.
    bool read = size > 0 && size <= kMaxImageFileSize;
    if (read) {
        try {
            data.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            read = false;
        }
    }
    // Reads in pieces of at most 256 MiB, so that each count fits the int32_t parameter; a file of
    // 1 GiB takes four. The first failed read ends the loop.
    for (size_t done = 0; read && done < data.size();) {
        size_t count = std::min(kFileChunk, data.size() - done);
        read = file.Read(data.data() + done, static_cast<int32_t>(count), nullptr, true);
        done += count;
    }
    // Every path after a successful open comes through here, so the file object can be used again
    // after a failure.
    file.Close();
    if (!read) {
        data.clear();
    }
    return read;
}

int32_t WriteImageFile(CFileInterface& file, const CBrixString& path, const uint8_t* data,
                       size_t length) {
    if (!file.CreateNew(path)) {
        return kImageResultUnsupported;
    }
    bool written = true;
    for (size_t done = 0; written && done < length;) {
        size_t count = std::min(kFileChunk, length - done);
        written = file.Write(data + done, static_cast<int32_t>(count), nullptr);
        done += count;
    }
    // Close stands on the left so that it runs even after a failed write; a failing Close also
    // turns the result into 3.
    written = file.Close() && written;
    return written ? kImageResultOk : kImageResultShort;
}

int32_t CBrixImageFormat::LoadFile(const CBrixString& path, CBrixImage& image) {
    // The path is stored before any check, so GetPath names the last file tried, not the last one
    // loaded.
    path_ = path;
    if (!FileExists(path)) {
        return kImageResultNoData;
    }
    std::vector<uint8_t> data;
    if (!ReadImageFile(file_, path, data)) {
        return kImageResultFailed;
    }
    // A virtual call: the derived class decodes, and its result code is passed on unchanged.
    return LoadFromMemory(data.data(), data.size(), image);
}

int32_t CBrixImageFormat::LoadFromMemory(const uint8_t*, size_t, CBrixImage&) {
    return kImageResultFailed;
}

int32_t CBrixImageFormat::SaveFile(const CBrixString&, const CBrixImage&) {
    return kImageResultFailed;
}

bool CBrixImageFormat::TestSignature(const uint8_t*, size_t) {
    return false;
}

bool CBrixImageFormat::TestFile(const CBrixString&) {
    return false;
}

bool ReadImageFileHead(CFileInterface& file, const CBrixString& path, uint8_t* head,
                       size_t length) {
    if (!FileExists(path) || !file.OpenForRead(path)) {
        return false;
    }
    bool read = file.Read(head, static_cast<int32_t>(length), nullptr, true);
    file.Close();
    return read;
}

bool CBrixImageFormat::TestFileHead(const CBrixString& path, size_t head_length) {
    uint8_t head[64];
    // The length test must come first, since it keeps the read within the 64 bytes of head. A
    // format whose signature needs more would have to enlarge the array; BMP asks for 54.
    return head_length <= sizeof(head) && ReadImageFileHead(file_, path, head, head_length) &&
           TestSignature(head, head_length);
}

namespace {

// The kind whose signature or file test accepts first, or -1.
int32_t FindDataKind(const uint8_t* data, size_t length) {
    // The order matters only for data that more than one test accepts: the earlier format wins.
    // FindFileKind keeps the same order, so change both together.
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

int32_t FindFileKind(const CBrixString& path) {
    if (CBrixImageFormatPNG().TestFile(path)) {
        return kImageKindPNG;
    }
    if (CBrixImageFormatBMP().TestFile(path)) {
        return kImageKindBMP;
    }
    if (CBrixImageFormatIcon().TestFile(path)) {
        return kImageKindIcon;
    }
    if (CBrixImageFormatJPG().TestFile(path)) {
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
        // BMP shares the default branch, so a caller must refuse kind -1 first, or unrecognised
        // data would go to the BMP decoder.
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
    return kind >= 0 ? kind : kImageKindBMP;
}

bool LoadImageFromMemory(CBrixImage& image, const uint8_t* data, size_t length) {
    int32_t kind = FindDataKind(data, length);
    if (data == nullptr || length == 0 || kind < 0) {
        return false;
    }
    return LoadKind(kind, data, length, image) == kImageResultOk;
}

bool IsImageFile(const CBrixString& path) {
    return FindFileKind(path) >= 0;
}

int32_t DetectImageFileKind(const CBrixString& path) {
    int32_t kind = FindFileKind(path);
    return kind >= 0 ? kind : kImageKindBMP;
}

bool LoadImageFromFile(CBrixImage& image, const CBrixString& path) {
    if (!FileExists(path)) {
        return false;
    }
    // Switches on FindFileKind, not DetectImageFileKind, so an unrecognised file arrives as -1 and
    // fails instead of being tried as BMP. The chosen format then opens the file afresh to read it
    // whole.
    switch (FindFileKind(path)) {
        case kImageKindPNG:
            return CBrixImageFormatPNG().LoadFile(path, image) == kImageResultOk;
        case kImageKindBMP:
            return CBrixImageFormatBMP().LoadFile(path, image) == kImageResultOk;
        case kImageKindIcon:
            return CBrixImageFormatIcon().LoadFile(path, image) == kImageResultOk;
        case kImageKindJPEG:
            return CBrixImageFormatJPG().LoadFile(path, image) == kImageResultOk;
        default:
            return false;
    }
}
