/*
 * Converts between BMP bytes and CBrixImage pixels. LoadFromMemory picks a decoder by bit depth;
 * each decoder takes the checked fields from ReadHeader, proves that all the rows lie inside the
 * data, sizes the image and only then copies pixels. The depths up to 8 bits first fill the
 * object's palette, which stays in place after the load and is replaced by the next one. Rows keep
 * their file order in both directions, so row 0 of the image is the bottom row of the picture.
 */
#include "foundation/images/image_format_bmp.h"

#include <new>

namespace {

constexpr size_t kHeaderSize = 54;  // file header 14 + info header 40

}  // namespace

struct CBrixImageFormatBMP::Header {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
    uint32_t file_size = 0;
    // 0 means not stated. DecodeIndexed then computes the size, while Decode1Bit treats the bitmap
    // as a single plane.
    uint32_t image_size = 0;
    uint32_t colours_used = 0;
    uint64_t row_length = 0;  // bytes per row in the file, padded to 4
};

bool CBrixImageFormatBMP::IsBMP(const uint8_t* data, size_t length) {
    // The length test precedes all field reads; the last field read below ends at byte 34, well
    // inside the 54.
    if (data == nullptr || length < kHeaderSize || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    uint16_t bits = DecodeFixed16(data + 28);
    // Width and height are read as signed numbers, so a top-down bitmap, which has a negative
    // height, is refused here.
    return DecodeFixed32(data + 14) == 40 && DecodeInt32(data + 18) >= 1 &&
           DecodeInt32(data + 22) >= 1 &&
           (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) &&
           DecodeFixed32(data + 30) == 0;
}

int32_t CBrixImageFormatBMP::LoadFromMemory(const uint8_t* data, size_t length, CBrixImage& image) {
    image.Free();
    if (data == nullptr || length == 0) {
        return kImageResultNoData;
    }
    // The depth at offset 28 can be read only once the data is known to hold both headers.
    if (length < kHeaderSize) {
        return kImageResultFailed;
    }
    bool decoded = false;
    switch (DecodeFixed16(data + 28)) {
        case 1:
            decoded = Decode1Bit(data, length, image);
            break;
        case 4:
            decoded = Decode4Bit(data, length, image);
            break;
        case 8:
            decoded = Decode8Bit(data, length, image);
            break;
        case 24:
        case 32:
            decoded = Decode24Or32Bit(data, length, image);
            break;
        default:
            return kImageResultUnsupported;
    }
    if (!decoded) {
        // A refused load leaves the image empty, never with the pixels it had before the call.
        image.Free();
        return kImageResultFailed;
    }
    return kImageResultOk;
}

int32_t CBrixImageFormatBMP::SaveToBuffer(const CBrixImage& image, std::vector<uint8_t>& out) {
    out.clear();
    if (!image.IsValid()) {
        return kImageResultInvalid;
    }
    size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    uint32_t pixel_bytes = static_cast<uint32_t>(image.GetByteSize());
    try {
        // Zero filling supplies the header fields not written below, among them compression 0 and
        // a palette count of 0.
        out.assign(kHeaderSize + pixel_bytes, 0);
    } catch (const std::bad_alloc&) {
        return kImageResultFailed;
    }
    uint8_t* header = out.data();
    header[0] = 'B';
    header[1] = 'M';
    // The file size covers headers and pixels: a 2 x 2 image has 16 pixel bytes and gives 70. The
    // pixel offset after it is 54 because no palette is written.
    EncodeFixed32(header + 2, pixel_bytes + static_cast<uint32_t>(kHeaderSize));
    EncodeFixed32(header + 10, kHeaderSize);
    EncodeFixed32(header + 14, 40);
    EncodeFixed32(header + 18, static_cast<uint32_t>(image.GetWidth()));
    EncodeFixed32(header + 22, static_cast<uint32_t>(image.GetHeight()));
    EncodeFixed16(header + 26, 1);
    EncodeFixed16(header + 28, 32);
    EncodeFixed32(header + 34, pixel_bytes);
    const uint32_t* pixels = image.GetPixels();
    // Writes count * 4 bytes with no padding, since rows of 32-bit pixels are already multiples of
    // 4 bytes. The buffer was sized by GetByteSize, so the two must agree.
    for (size_t i = 0; i < count; ++i) {
        EncodeFixed32(header + kHeaderSize + i * 4, pixels[i]);
    }
    return kImageResultOk;
}

int32_t CBrixImageFormatBMP::SaveFile(const CBrixString& path, const CBrixImage& image) {
    path_ = path;
    std::vector<uint8_t> bytes;
    // Encoding comes before the file is created, so an image that cannot be encoded leaves the
    // disk untouched.
    int32_t result = SaveToBuffer(image, bytes);
    if (result != kImageResultOk) {
        return result;
    }
    if (!file_.CreateNew(path)) {
        return kImageResultUnsupported;
    }
    // Header and pixels are written separately because their failures have different codes: 3 for
    // the header, 5 for the pixels or the closing.
    bool header = file_.Write(bytes.data(), static_cast<int32_t>(kHeaderSize), nullptr);
    bool pixels = header && file_.Write(bytes.data() + kHeaderSize,
                                        static_cast<int32_t>(bytes.size() - kHeaderSize), nullptr);
    bool closed = file_.Close();
    if (!header) {
        return kImageResultShort;
    }
    return pixels && closed ? kImageResultOk : kImageResultFailed;
}

bool CBrixImageFormatBMP::ReadHeader(const uint8_t* data, size_t length, Header& header) {
    if (data == nullptr || length < kHeaderSize) {
        return false;
    }
    header.width = DecodeInt32(data + 18);
    header.height = DecodeInt32(data + 22);
    header.bits = DecodeFixed16(data + 28);
    header.file_size = DecodeFixed32(data + 2);
    header.image_size = DecodeFixed32(data + 34);
    header.colours_used = DecodeFixed32(data + 46);
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // limit. The decoders rely on this limit when they compute sizes from these fields.
    if (header.width < 1 || header.height < 1 ||
        int64_t{header.width} * header.height > CBrixImage::kMaxPixelCount) {
        return false;
    }
    // Rounds the row's bits up to whole 32-bit words. A 24-bit row of 3 pixels has 72 bits: (72 +
    // 31) / 32 = 3 words, so 12 bytes, of which 9 are used.
    header.row_length = (static_cast<uint64_t>(header.bits) * header.width + 31) / 32 * 4;
    return true;
}

bool CBrixImageFormatBMP::ReadPalette(const uint8_t* data, size_t length, size_t offset,
                                      int64_t count) {
    // AddPaletteEntry appends, so without this reset a second load on the same object would add
    // its colours behind the old ones. It also leaves the palette empty when the check below
    // fails.
    SetPaletteCount(0);
    if (count < 0 || count > kMaxPaletteEntries ||
        static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * 4 > length) {
        return false;
    }
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + offset + i * 4;
        // The file stores blue, green, red and a fourth byte, which is ignored; palette colours
        // are always opaque.
        AddPaletteEntry(entry[2], entry[1], entry[0]);
    }
    return true;
}

bool CBrixImageFormatBMP::Decode24Or32Bit(const uint8_t* data, size_t length, CBrixImage& image) {
    Header header;
    if (!ReadHeader(data, length, header) || (header.bits != 24 && header.bits != 32)) {
        return false;
    }
    // The data must hold every row, padding included, before the image is allocated, so a short
    // file claiming large dimensions costs no memory.
    if (kHeaderSize + header.row_length * header.height > length ||
        !image.SetSize(header.width, header.height)) {
        return false;
    }
    uint32_t* pixels = image.GetPixels();
    size_t bytes_per_pixel = static_cast<size_t>(header.bits / 8);
    for (int32_t row = 0; row < header.height; ++row) {
        // Each row starts from its own offset, because the inner loop stops at the last pixel and
        // does not step over the padding.
        const uint8_t* from = data + kHeaderSize + header.row_length * row;
        uint32_t* to = pixels + static_cast<size_t>(header.width) * row;
        for (int32_t x = 0; x < header.width; ++x, from += bytes_per_pixel) {
            // 24-bit pixels become opaque. 32-bit pixels keep the fourth byte as alpha, so a file
            // that leaves it 0 loads as fully transparent.
            uint32_t alpha = bytes_per_pixel == 4 ? from[3] : 255;
            to[x] = (alpha << 24) | (static_cast<uint32_t>(from[2]) << 16) |
                    (static_cast<uint32_t>(from[1]) << 8) | from[0];
        }
    }
    return true;
}

bool CBrixImageFormatBMP::Decode8Bit(const uint8_t* data, size_t length, CBrixImage& image) {
    return DecodeIndexed(data, length, 8, image);
}

bool CBrixImageFormatBMP::Decode4Bit(const uint8_t* data, size_t length, CBrixImage& image) {
    return DecodeIndexed(data, length, 4, image);
}

bool CBrixImageFormatBMP::DecodeIndexed(const uint8_t* data, size_t length, int32_t bits,
                                        CBrixImage& image) {
    Header header;
    if (!ReadHeader(data, length, header) || header.bits != bits) {
        return false;
    }
    uint64_t image_size =
        header.image_size != 0 ? header.image_size : header.row_length * header.height;
    // The palette fills the space the header leaves between itself and the
    // pixels.
    int64_t palette_bytes = int64_t{header.file_size} - static_cast<int64_t>(image_size) -
                            static_cast<int64_t>(kHeaderSize);
    // The subtraction is signed so that sizes that contradict each other show up as a negative
    // space. For a 10 x 10 image at 8 bits, rows take 12 bytes and the pixels 120; a file size of
    // 1198 leaves 1198 - 120 - 54 = 1024 bytes, or 256 entries.
    if (palette_bytes < 0) {
        return false;
    }
    int64_t count = palette_bytes / 4;
    if (bits == 8 && header.colours_used != 0) {
        // A stated count must fit the palette's space and an 8-bit index.
        if (header.colours_used > kMaxPaletteEntries ||
            int64_t{header.colours_used} * 4 > palette_bytes) {
            return false;
        }
        count = header.colours_used;
    }
    // With no stated count the space may hold more than 256 entries; the surplus is not read, but
    // pixel_start still steps over it.
    if (count > kMaxPaletteEntries) {
        count = kMaxPaletteEntries;
    }
    // Pixels follow the whole palette space, not the entries used: with 1024 bytes of space and a
    // stated count of 16 they still start at 1078.
    uint64_t pixel_start = kHeaderSize + static_cast<uint64_t>(palette_bytes / 4 * 4);
    if (!ReadPalette(data, length, kHeaderSize, count) ||
        pixel_start + header.row_length * header.height > length ||
        !image.SetSize(header.width, header.height)) {
        return false;
    }
    uint32_t* pixels = image.GetPixels();
    CBrixImagePixel pixel;
    for (int32_t row = 0; row < header.height; ++row) {
        const uint8_t* from = data + pixel_start + header.row_length * row;
        uint32_t* to = pixels + static_cast<size_t>(header.width) * row;
        for (int32_t x = 0; x < header.width; ++x) {
            // At 4 bits the high half of a byte is the left pixel: 0x3A gives index 3 for x = 0
            // and 10 for x = 1. An index past the palette becomes white in GetPaletteEntry, so
            // pixel values need no check here.
            int32_t index =
                bits == 8 ? from[x] : (x % 2 == 0 ? from[x / 2] >> 4 : from[x / 2] & 15);
            GetPaletteEntry(pixel, index);
            to[x] = pixel.GetValue();
        }
    }
    return true;
}

bool CBrixImageFormatBMP::Decode1Bit(const uint8_t* data, size_t length, CBrixImage& image) {
    Header header;
    if (!ReadHeader(data, length, header) || header.bits != 1 ||
        !ReadPalette(data, length, kHeaderSize, 2)) {
        return false;
    }
    // A 1-bit bitmap is taken to have exactly two palette entries, so its pixels start at byte 62.
    constexpr uint64_t kPixelStart = kHeaderSize + 8;
    uint64_t plane_size = header.row_length * header.height;
    // Icon style: a colour bitmap followed by a mask of the same size. A
    // lone bitmap plays the part of the mask.
    bool has_colour = header.image_size == 2 * plane_size;
    // An 8 x 8 bitmap has 4-byte rows and a plane of 32 bytes. An image size of 64 puts the colour
    // plane at 62 and the mask at 94; any other size puts a lone mask at 62.
    uint64_t mask_start = has_colour ? kPixelStart + plane_size : kPixelStart;
    if (mask_start + plane_size > length || !image.SetSize(header.width, header.height)) {
        return false;
    }
    CBrixImagePixel background;
    CBrixImagePixel foreground;
    GetPaletteEntry(background, 0);
    GetPaletteEntry(foreground, 1);
    // Transparent pixels keep the foreground's colour and differ from it only in alpha.
    CBrixImagePixel transparent = foreground;
    transparent.alpha = 0;
    uint32_t* pixels = image.GetPixels();
    for (int32_t row = 0; row < header.height; ++row) {
        const uint8_t* mask = data + mask_start + header.row_length * row;
        const uint8_t* colour = has_colour ? data + kPixelStart + header.row_length * row : nullptr;
        uint32_t* to = pixels + static_cast<size_t>(header.width) * row;
        for (int32_t x = 0; x < header.width; ++x) {
            bool m = TestBit(mask + x / 8, x % 8);
            bool c = colour != nullptr && TestBit(colour + x / 8, x % 8);
            // A set colour bit wins over the mask. Where it is clear, or there is no colour plane,
            // a set mask bit gives transparent and a clear one background.
            const CBrixImagePixel& result = c ? foreground : (m ? transparent : background);
            to[x] = result.GetValue();
        }
    }
    return true;
}

bool CBrixImageFormatBMP::TestBit(const uint8_t* byte, int32_t bit) {
    if (byte == nullptr || bit < 0 || bit > 7) {
        return false;
    }
    // Bit 0 selects 0x80 and bit 7 selects 0x01, so x % 8 counts pixels from left to right within
    // a byte.
    return (*byte & (0x80 >> bit)) != 0;
}

void CBrixImageFormatBMP::GetMonoPixel(const uint8_t* byte, int32_t bit,
                                       CBrixImagePixel& pixel) const {
    // Depends on the palette already loaded or added; with an empty one both bit values give
    // white.
    GetPaletteEntry(pixel, TestBit(byte, bit) ? 1 : 0);
}

bool CBrixImageFormatBMP::AddPaletteEntry(uint8_t red, uint8_t green, uint8_t blue) {
    if (palette_count_ >= kMaxPaletteEntries) {
        return false;
    }
    CBrixImagePixel& entry = palette_[palette_count_++];
    entry.red = red;
    entry.green = green;
    entry.blue = blue;
    entry.alpha = 255;
    return true;
}

void CBrixImageFormatBMP::SetPaletteCount(int32_t count) {
    // Changes only the count. Entries stay in the array, so raising the count brings back whatever
    // they last held.
    palette_count_ = count < 0 ? 0 : (count > kMaxPaletteEntries ? kMaxPaletteEntries : count);
}

void CBrixImageFormatBMP::GetPaletteEntry(CBrixImagePixel& pixel, int32_t index) const {
    if (index < 0 || index >= palette_count_) {
        pixel.SetWhite();
        return;
    }
    pixel = palette_[index];
}
