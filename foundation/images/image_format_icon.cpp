/*
 * Reads and writes icon and cursor data holding a single image, either a PNG or a bitmap without
 * its file header. Loading rebuilds a complete BMP file in memory around a bitmap entry and hands
 * it to CBrixImageFormatBMP, while a PNG entry goes straight to the PNG decoder. Loading also
 * records the resource type, the entry kind and, for a cursor, the hotspot in the object.
 * SaveToBuffer reads these fields, so saving with the same object keeps the form of what was last
 * loaded.
 */
#include "foundation/images/image_format_icon.h"

#include <cstring>
#include <new>

#include "foundation/images/image_format_bmp.h"
#include "foundation/images/image_format_png.h"

namespace {

constexpr size_t kDirectorySize = 22;  // header 6 + one entry 16
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kFileHeaderSize = 14;

}  // namespace

bool CBrixImageFormatIcon::IsIcon(const uint8_t* data, size_t length) {
    // The length test guards all the reads below, which end at byte 22. The count at offset 4 must
    // be 1, and the entry's colour count byte at offset 8 must be 0.
    if (data == nullptr || length < kDirectorySize || DecodeFixed16(data) != 0 ||
        DecodeFixed16(data + 4) != 1 || data[8] != 0) {
        return false;
    }
    uint16_t type = DecodeFixed16(data + 2);
    uint16_t planes_or_x = DecodeFixed16(data + 10);
    uint16_t bits_or_y = DecodeFixed16(data + 12);
    // Offsets 10 and 12 depend on the type: colour planes and bit depth for an icon, hotspot x and
    // y for a cursor.
    if (type == 1) {
        if (planes_or_x > 1) {
            return false;
        }
    } else if (type == 2) {
        if (planes_or_x > 255 || bits_or_y > 255) {
            return false;
        }
    } else {
        return false;
    }
    // The entry must not be empty and must start at 22 or later, behind the directory.
    return DecodeFixed32(data + 14) > 0 && DecodeFixed32(data + 18) > 21;
}

int32_t CBrixImageFormatIcon::LoadFromMemory(const uint8_t* data, size_t length,
                                             CBrixImage& image) {
    image.Free();
    if (data == nullptr || length == 0) {
        return kImageResultNoData;
    }
    if (length < kDirectorySize) {
        return kImageResultShort;
    }
    if (DecodeFixed16(data + 4) != 1) {
        return kImageResultUnsupported;
    }
    if (DecodeFixed16(data + 2) == 2) {
        resource_type_ = kResourceCursor;
        hotspot_x_ = DecodeFixed16(data + 10);
        hotspot_y_ = DecodeFixed16(data + 12);
    } else {
        // The hotspot fields are left alone for an icon; SaveToBuffer uses them only for a cursor.
        resource_type_ = kResourceIcon;
    }
    uint64_t size = DecodeFixed32(data + 14);
    uint64_t offset = DecodeFixed32(data + 18);
    // Both values are widened to 64 bits, so two large 32-bit fields cannot wrap to a small sum
    // and pass.
    if (offset + size > length) {
        return kImageResultShort;
    }
    const uint8_t* entry = data + offset;
    if (CBrixImagePNGUtility::IsPNGSignature(entry, size)) {
        entry_kind_ = kEntryPNG;
        CBrixImagePNGUtility png;
        return png.Decode(entry, size, image) ? kImageResultOk : kImageResultFailed;
    }
    // The copied entry must contain the whole info header, because the fields patched and read
    // below lie in it.
    if (size < kInfoHeaderSize) {
        return kImageResultFailed;
    }
    // Give the bitmap a file header so the BMP decoders can read it, and its
    // real height: the info header counts the mask rows as well. A height
    // byte of 0 stands for 256.
    std::vector<uint8_t> file;
    try {
        file.resize(kFileHeaderSize + size);
    } catch (const std::bad_alloc&) {
        return kImageResultFailed;
    }
    file[0] = 'B';
    file[1] = 'M';
    EncodeFixed32(file.data() + 2, static_cast<uint32_t>(size + kFileHeaderSize));
    EncodeFixed32(file.data() + 10, kFileHeaderSize + kInfoHeaderSize);
    std::memcpy(file.data() + kFileHeaderSize, entry, size);
    // Takes the height from the directory: a 32 x 32 icon has 32 here but 64 in its info header.
    // It replaces the field at offset 8 of the info header, which is offset 22 of the rebuilt
    // file.
    uint32_t height = data[7] == 0 ? 256 : data[7];
    EncodeFixed32(file.data() + kFileHeaderSize + 8, height);
    if (!CBrixImageFormatBMP::IsBMP(file.data(), file.size())) {
        return kImageResultFailed;
    }
    // Only 4 and 8 bits need new sizes. The 24 and 32-bit decoder ignores them, and Decode1Bit
    // compares the stated image size with two planes to find the mask.
    uint16_t bits = DecodeFixed16(file.data() + 28);
    if (bits == 4 || bits == 8) {
        // The decoders place the palette by the file and image sizes, but an
        // icon's entry holds the AND mask after the pixels as well: state
        // the sizes of the palette and pixels alone.
        uint64_t colours = DecodeFixed32(file.data() + 46);
        if (colours == 0) {
            colours = uint64_t{1} << bits;
        }
        uint64_t row_length = (uint64_t{bits} * DecodeFixed32(file.data() + 18) + 31) / 32 * 4;
        uint64_t pixel_bytes = row_length * height;
        // For 32 x 32 at 4 bits: 16 colours take 64 bytes, rows of 16 bytes make 512, and used is
        // 54 + 64 + 512 = 630. DecodeIndexed then finds 630 - 512 - 54 = 64 bytes of palette, the
        // right 16 entries.
        uint64_t used = kFileHeaderSize + kInfoHeaderSize + colours * 4 + pixel_bytes;
        if (colours > 256 || used > file.size()) {
            return kImageResultFailed;
        }
        EncodeFixed32(file.data() + 2, static_cast<uint32_t>(used));
        EncodeFixed32(file.data() + 34, static_cast<uint32_t>(pixel_bytes));
    }
    entry_kind_ = kEntryBitmap;
    CBrixImageFormatBMP bmp;
    // The BMP decoder's own codes are folded into a single failure code.
    return bmp.LoadFromMemory(file.data(), file.size(), image) == kImageResultOk
               ? kImageResultOk
               : kImageResultFailed;
}

int32_t CBrixImageFormatIcon::SaveFile(const CBrixString& path, const CBrixImage& image) {
    path_ = path;
    std::vector<uint8_t> bytes;
    int32_t result = SaveToBuffer(image, bytes);
    if (result != kImageResultOk) {
        return result;
    }
    return WriteImageFile(file_, path, bytes.data(), bytes.size());
}

int32_t CBrixImageFormatIcon::SaveToBuffer(const CBrixImage& image, std::vector<uint8_t>& out) {
    out.clear();
    if (!image.IsValid()) {
        return kImageResultInvalid;
    }
    int32_t width = image.GetWidth();
    int32_t height = image.GetHeight();
    if (width > kMaxSide || height > kMaxSide) {
        return kImageResultNoData;
    }
    std::vector<uint8_t> png;
    // The PNG is encoded first because the directory must state its length.
    if (entry_kind_ == kEntryPNG) {
        CBrixImagePNGUtility utility;
        if (!utility.Encode(image, png)) {
            return kImageResultFailed;
        }
    }
    uint32_t pixel_bytes = static_cast<uint32_t>(image.GetByteSize());
    uint32_t entry_size = entry_kind_ == kEntryPNG ? static_cast<uint32_t>(png.size())
                                                   : pixel_bytes + kInfoHeaderSize;
    try {
        // Zero filling sets the reserved fields and the colour count byte, which IsIcon requires
        // to be 0.
        out.assign(kDirectorySize + entry_size, 0);
    } catch (const std::bad_alloc&) {
        return kImageResultFailed;
    }
    uint8_t* at = out.data();
    bool cursor = resource_type_ == kResourceCursor;
    EncodeFixed16(at + 2, cursor ? 2 : 1);
    EncodeFixed16(at + 4, 1);
    // The cast keeps the low 8 bits; when loading a bitmap entry, a height byte of 0 is read back
    // as 256.
    at[6] = static_cast<uint8_t>(width);  // 256 becomes 0
    at[7] = static_cast<uint8_t>(height);
    EncodeFixed16(at + 10, static_cast<uint16_t>(cursor ? hotspot_x_ : 1));
    EncodeFixed16(at + 12, static_cast<uint16_t>(cursor ? hotspot_y_ : image.GetBitsPerPixel()));
    EncodeFixed32(at + 14, entry_size);
    // The image data follows the directory directly, at offset 22, the lowest IsIcon accepts.
    EncodeFixed32(at + 18, kDirectorySize);
    at += kDirectorySize;
    if (entry_kind_ == kEntryPNG) {
        std::memcpy(at, png.data(), png.size());
        return kImageResultOk;
    }
    // A bitmap entry starts with the info header; the 14-byte file header is left out, and
    // LoadFromMemory puts it back.
    EncodeFixed32(at, kInfoHeaderSize);
    EncodeFixed32(at + 4, static_cast<uint32_t>(width));
    EncodeFixed32(at + 8, static_cast<uint32_t>(height) * 2);
    EncodeFixed16(at + 12, 1);
    EncodeFixed16(at + 14, 32);
    EncodeFixed32(at + 20, pixel_bytes);
    const uint32_t* pixels = image.GetPixels();
    size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) {
        EncodeFixed32(at + kInfoHeaderSize + i * 4, pixels[i]);
    }
    return kImageResultOk;
}
