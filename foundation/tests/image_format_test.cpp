/*
 * Tests the image formats on byte buffers: round trips first, then files built by hand in layouts
 * the writers do not produce, then damaged input. MakeBmp and MakeIndexedIcon lay out such files
 * field by field, and the encoders supply good PNG and JPEG streams to be edited. Each damaged
 * case changes one thing in a good file and keeps the surrounding sizes and checksums consistent
 * where needed, so that the intended check is the one that refuses it. ExpectRefused runs those
 * cases through both the format's own loader and the detecting one.
 */
#include "foundation/images/image_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/images/image_format_bmp.h"
#include "foundation/images/image_format_icon.h"
#include "foundation/images/image_format_jpg.h"
#include "foundation/images/image_format_png.h"
#include "foundation/storage/checksum.h"
#include "foundation/storage/coding.h"
#include "foundation/tests/image_samples.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A BMP file as other programs write them: rows given bottom first and
// unpadded, padded here to 4 bytes; palette entries as 0xRRGGBB.
struct BmpLayout {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    // Written out in full whatever colours_used says, so the header's count can disagree with the
    // entries really present.
    std::vector<uint32_t> palette;
    std::vector<Bytes> rows;
    uint32_t colours_used = 0;
    int64_t image_size = -1;  // -1: the padded rows' size
};

// The sizes follow rows.size(), not height, so a layout may carry more rows than its header
// admits; the one-bit test uses this to append a mask. No row may be longer than the padded row
// length, since it is copied without a check.
Bytes MakeBmp(const BmpLayout& layout) {
    // Rounds the row up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, hence 12 bytes.
    size_t row_length = (layout.bits * static_cast<size_t>(layout.width) + 31) / 32 * 4;
    size_t pixel_bytes = row_length * layout.rows.size();
    // Starting from zeros supplies the row padding and the header fields that are not set below.
    Bytes file(54 + layout.palette.size() * 4 + pixel_bytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    EncodeFixed32(file.data() + 2, static_cast<uint32_t>(file.size()));
    // Pixels start right after the palette: with three entries at 54 + 12 = 66.
    EncodeFixed32(file.data() + 10, static_cast<uint32_t>(54 + layout.palette.size() * 4));
    EncodeFixed32(file.data() + 14, 40);
    EncodeFixed32(file.data() + 18, static_cast<uint32_t>(layout.width));
    EncodeFixed32(file.data() + 22, static_cast<uint32_t>(layout.height));
    EncodeFixed16(file.data() + 26, 1);
    EncodeFixed16(file.data() + 28, layout.bits);
    EncodeFixed32(file.data() + 34,
                  static_cast<uint32_t>(layout.image_size < 0 ? pixel_bytes : layout.image_size));
    EncodeFixed32(file.data() + 46, layout.colours_used);
    size_t at = 54;
    for (uint32_t rgb : layout.palette) {
        // Palette entries are stored blue first, so 0x102030 becomes 30 20 10 00.
        file[at++] = static_cast<uint8_t>(rgb);
        file[at++] = static_cast<uint8_t>(rgb >> 8);
        file[at++] = static_cast<uint8_t>(rgb >> 16);
        file[at++] = 0;
    }
    for (const Bytes& row : layout.rows) {
        std::memcpy(file.data() + at, row.data(), row.size());
        // Steps by the padded length, not by row.size(), which leaves the padding at zero.
        at += row_length;
    }
    return file;
}

// Returns alpha, red, green and blue from the highest byte down; y = 0 is the top row, although
// files and the pixel array begin with the bottom one.
uint32_t PixelValueAt(const CBrixImage& image, int x, int y) {
    CBrixImagePixel pixel;
    EXPECT_TRUE(image.GetPixelAt(x, y, pixel)) << x << "," << y;
    return pixel.GetValue();
}

Bytes EncodePng(const CBrixImage& image) {
    Bytes out;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(CBrixImagePNGUtility().Encode(image, out));
    return out;
}

Bytes EncodeJpeg(const CBrixImage& image) {
    Bytes out;
    EXPECT_TRUE(CBrixImageJPGUtility().Encode(image, out));
    return out;
}

// Rewrites the CRC of the PNG chunk starting at `at` after an edit.
void FixPngCrc(Bytes& png, size_t at) {
    uint32_t length =
        static_cast<uint32_t>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
    // `at` points to the chunk's length field. The checksum covers the 4-byte type and the data
    // but not the length, hence the start at + 4 and the size length + 4.
    uint32_t crc = Crc32(png.data() + at + 4, length + 4, 0xFFFFFFFFu, false);
    // Length and type take 8 bytes before the data; for the header chunk at 8 with its 13 data
    // bytes, the checksum lies at 29.
    size_t crc_at = at + 8 + length;
    for (int i = 0; i < 4; ++i) {
        png[crc_at + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
}

// Returns data.size() when the text is not found, so a caller can compare the result with the size
// before using it.
size_t FindBytes(const Bytes& data, const std::string& text) {
    Bytes needle(text.begin(), text.end());
    auto it = std::search(data.begin(), data.end(), needle.begin(), needle.end());
    return static_cast<size_t>(it - data.begin());
}

TEST(ImageFormatBMP, WriteThenReadKeepsEveryPixelAndAlpha) {
    CBrixImage image = MakeTranslucent(5, 3);
    Bytes file;
    CBrixImageFormatBMP bmp;
    ASSERT_EQ(bmp.SaveToBuffer(image, file), kImageResultOk);
    ASSERT_EQ(file.size(), 54u + 5 * 3 * 4);
    EXPECT_EQ(DecodeFixed32(file.data() + 2), file.size());
    EXPECT_EQ(DecodeFixed32(file.data() + 10), 54u);
    EXPECT_EQ(DecodeFixed32(file.data() + 34), 60u);
    // The array goes out unchanged: bottom row first, blue green red alpha.
    EXPECT_EQ(DecodeFixed32(file.data() + 54), image.GetPixels()[0]);
    EXPECT_TRUE(CBrixImageFormatBMP::IsBMP(file.data(), file.size()));

    CBrixImage read;
    ASSERT_EQ(bmp.LoadFromMemory(file.data(), file.size(), read), kImageResultOk);
    EXPECT_TRUE(SamePixels(image, read));
    EXPECT_EQ(bmp.SaveToBuffer(CBrixImage(), file), kImageResultInvalid);
}

TEST(ImageFormatBMP, ReadsPaddedRowsOfEveryDepth) {
    CBrixImageFormatBMP bmp;
    CBrixImage image;

    // 3 x 2 at 24 bits: rows of 9 pixel bytes and 3 of padding.
    BmpLayout rgb;
    rgb.width = 3;
    rgb.height = 2;
    rgb.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}};
    Bytes file = MakeBmp(rgb);
    ASSERT_EQ(file.size(), 54u + 24);
    ASSERT_EQ(bmp.LoadFromMemory(file.data(), file.size(), image), kImageResultOk);
    EXPECT_EQ(PixelValueAt(image, 0, 0), 0xFF0C0B0Au);  // top row is the file's second
    // The bottom right pixel comes from bytes 7, 8, 9 of the file's first row, stored blue first,
    // and gets full alpha because 24-bit data has none.
    EXPECT_EQ(PixelValueAt(image, 2, 1), 0xFF090807u);

    BmpLayout indexed;
    indexed.width = 3;
    indexed.height = 1;
    indexed.bits = 8;
    indexed.palette = {0x102030, 0x405060, 0x708090};
    indexed.colours_used = 3;
    indexed.rows = {{2, 0, 7}};  // 7 lies beyond the palette: white
    file = MakeBmp(indexed);
    ASSERT_EQ(bmp.LoadFromMemory(file.data(), file.size(), image), kImageResultOk);
    EXPECT_EQ(PixelValueAt(image, 0, 0), 0xFF708090u);
    EXPECT_EQ(PixelValueAt(image, 1, 0), 0xFF102030u);
    EXPECT_EQ(PixelValueAt(image, 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bmp.GetPaletteCount(), 3);

    indexed.bits = 4;
    // With 0 as the count, the file still holds just three entries although four bits could
    // address sixteen.
    indexed.colours_used = 0;
    indexed.image_size = 0;  // taken as row length x height
    indexed.rows = {{0x21, 0x00}};
    file = MakeBmp(indexed);
    ASSERT_EQ(bmp.LoadFromMemory(file.data(), file.size(), image), kImageResultOk);
    EXPECT_EQ(PixelValueAt(image, 0, 0), 0xFF708090u);  // high nibble first
    EXPECT_EQ(PixelValueAt(image, 1, 0), 0xFF405060u);
    EXPECT_EQ(PixelValueAt(image, 2, 0), 0xFF102030u);
}

TEST(ImageFormatBMP, OneBitColourAndMask) {
    CBrixImageFormatBMP bmp;
    CBrixImage image;
    BmpLayout mono;
    mono.width = 4;
    mono.height = 1;
    mono.bits = 1;
    mono.palette = {0x000000, 0xFF0000};
    // Alone, the bitmap is the mask: set bits are entry 1's colour, clear.
    mono.rows = {{0b10100000}};
    Bytes file = MakeBmp(mono);
    ASSERT_EQ(bmp.LoadFromMemory(file.data(), file.size(), image), kImageResultOk);
    // The highest bit is the leftmost pixel. A set bit has alpha 0 and a clear one is opaque, so
    // the picture reads 1010 as clear, opaque, clear, opaque.
    EXPECT_EQ(PixelValueAt(image, 0, 0), 0x00FF0000u);
    EXPECT_EQ(PixelValueAt(image, 1, 0), 0xFF000000u);

    // Icon style: colour bitmap C then mask M; the four combinations.
    mono.rows = {{0b10100000}, {0b11000000}};  // C = 1010, M = 1100
    // Two bitmaps of one 4-byte row each. The size is twice what width and height call for, which
    // is what shows that a mask follows.
    mono.image_size = 8;
    file = MakeBmp(mono);
    ASSERT_EQ(bmp.LoadFromMemory(file.data(), file.size(), image), kImageResultOk);
    EXPECT_EQ(PixelValueAt(image, 0, 0), 0xFFFF0000u);  // M1 C1
    // The one transparent combination: mask set and colour bit clear. It takes entry 1's colour,
    // not the black of entry 0.
    EXPECT_EQ(PixelValueAt(image, 1, 0), 0x00FF0000u);  // M1 C0
    EXPECT_EQ(PixelValueAt(image, 2, 0), 0xFFFF0000u);  // M0 C1
    EXPECT_EQ(PixelValueAt(image, 3, 0), 0xFF000000u);  // M0 C0
}

TEST(ImageFormatBMP, SixteenBitIsRefused) {
    BmpLayout layout;
    layout.bits = 16;
    layout.rows = {{0, 0}};
    Bytes file = MakeBmp(layout);
    // The depth is part of recognition, so the loader answers Unsupported and not Failed, and
    // general detection finds no other format to try.
    EXPECT_FALSE(CBrixImageFormatBMP::IsBMP(file.data(), file.size()));
    CBrixImage image;
    EXPECT_EQ(CBrixImageFormatBMP().LoadFromMemory(file.data(), file.size(), image),
              kImageResultUnsupported);
    EXPECT_FALSE(LoadImageFromMemory(image, file.data(), file.size()));
}

TEST(ImageFormatPNG, WriteThenReadKeepsAlpha) {
    CBrixImage image = MakeTranslucent(17, 9);
    CBrixImageFormatPNG png;
    uint8_t* buffer = nullptr;
    int64_t size = 0;
    ASSERT_TRUE(png.SaveToMemory(image, buffer, size));
    Bytes stream(buffer, buffer + size);
    // SaveToMemory allocates the buffer with new[] and the caller must release it with delete[].
    delete[] buffer;
    EXPECT_EQ(png.GetUtility().GetEncodedSize(image), size);
    // Byte 25 is 8 bytes of signature, 8 of chunk length and type, then width, height and bit
    // depth, 9 bytes in all.
    EXPECT_EQ(stream[25], 6);  // colour type RGBA

    CBrixImage read;
    ASSERT_EQ(png.LoadFromMemory(stream.data(), stream.size(), read), kImageResultOk);
    EXPECT_TRUE(SamePixels(image, read));
    EXPECT_EQ(PixelValueAt(read, 0, 0), 0u);  // transparent black stays so

    EXPECT_FALSE(png.SaveToMemory(CBrixImage(), buffer, size));
    // buffer still held the released address, so this shows that a failed save resets the pointer
    // and a caller cannot free it twice.
    EXPECT_EQ(buffer, nullptr);
}

TEST(ImageFormatJPG, WriteThenReadWithinQualityBound) {
    CBrixImage image = MakeGradient(64, 40);
    Bytes stream = EncodeJpeg(image);
    ASSERT_TRUE(CBrixImageJPGUtility::IsJPGSignature(stream.data(), stream.size()));
    CBrixImage read;
    ASSERT_EQ(CBrixImageFormatJPG().LoadFromMemory(stream.data(), stream.size(), read),
              kImageResultOk);
    ASSERT_EQ(read.GetWidth(), 64);
    ASSERT_EQ(read.GetHeight(), 40);
    ColourError error = CompareColours(image, read);
    EXPECT_LT(error.mean, 2.0);
    EXPECT_LT(error.max, 24);
    CBrixImagePixel pixel;
    read.GetPixelAt(63, 39, pixel);
    // JPEG stores no alpha, so pixels come back opaque.
    EXPECT_EQ(pixel.alpha, 255);

    // A tiny picture still makes a whole stream (tables outweigh pixels).
    CBrixImage dot = MakeGradient(1, 1);
    Bytes small = EncodeJpeg(dot);
    EXPECT_GT(small.size(), 3u);
    EXPECT_TRUE(LoadImageFromMemory(read, small.data(), small.size()));
}

TEST(ImageFormatJPG, SignatureNeedsMarkerText) {
    Bytes jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
    EXPECT_TRUE(CBrixImageJPGUtility::IsJPGSignature(jfif.data(), jfif.size()));
    Bytes exif = {0xFF, 0xD8, 0xFF, 0xE1, 0, 16, 'E', 'x', 'i', 'f', 0};
    EXPECT_TRUE(CBrixImageJPGUtility::IsJPGSignature(exif.data(), exif.size()));
    Bytes photoshop = {0xFF, 0xD8, 0xFF, 0xED, 0, 16, 'P', 'h', 'o', 't'};
    EXPECT_TRUE(CBrixImageJPGUtility::IsJPGSignature(photoshop.data(), photoshop.size()));
    // A valid start of a JPEG, but a quantisation table follows directly and there is no
    // identifying text, so it is not recognised. Nine bytes of the JFIF head also fail, since the
    // text at offset 6 needs four bytes.
    Bytes bare = {0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0, 1, 2, 3, 4};
    EXPECT_FALSE(CBrixImageJPGUtility::IsJPGSignature(bare.data(), bare.size()));
    EXPECT_FALSE(CBrixImageJPGUtility::IsJPGSignature(jfif.data(), 9));
}

TEST(ImageFormatIcon, BitmapAndPngEntriesRoundTrip) {
    for (int32_t entry : {CBrixImageFormatIcon::kEntryBitmap, CBrixImageFormatIcon::kEntryPNG}) {
        SCOPED_TRACE(entry);
        CBrixImage image = MakeTranslucent(16, 12);
        CBrixImageFormatIcon writer;
        writer.SetEntryKind(entry);
        Bytes file;
        ASSERT_EQ(writer.SaveToBuffer(image, file), kImageResultOk);
        // The entry begins after the 6-byte directory head and one 16-byte directory record, 22
        // bytes in all; the size at offset 14 covers the rest of the file.
        EXPECT_EQ(DecodeFixed32(file.data() + 18), 22u);
        EXPECT_EQ(DecodeFixed32(file.data() + 14), file.size() - 22);
        if (entry == CBrixImageFormatIcon::kEntryBitmap) {
            // 22 bytes of directory and a 40-byte info header make 62, followed by 4 bytes for
            // each pixel. There is no BMP file header inside an icon.
            EXPECT_EQ(file.size(), 62u + 16 * 12 * 4);            // no AND mask
            // The info header counts colour rows and mask rows together, so 12 is written as 24
            // even though no mask is stored.
            EXPECT_EQ(DecodeFixed32(file.data() + 22 + 8), 24u);  // twice the height
        }
        EXPECT_TRUE(CBrixImageFormatIcon::IsIcon(file.data(), file.size()));

        CBrixImageFormatIcon reader;
        CBrixImage read;
        ASSERT_EQ(reader.LoadFromMemory(file.data(), file.size(), read), kImageResultOk);
        EXPECT_TRUE(SamePixels(image, read));
        // The reader was not told the kind; it has to find it in the data and remember it.
        EXPECT_EQ(reader.GetEntryKind(), entry);
        EXPECT_EQ(DetectImageDataKind(file.data(), file.size()), kImageKindIcon);
    }
}

TEST(ImageFormatIcon, SizeRule) {
    CBrixImageFormatIcon icon;
    Bytes file;
    // 256 is written as 0 and read back as 256.
    CBrixImage large = MakeTranslucent(256, 256);
    ASSERT_EQ(icon.SaveToBuffer(large, file), kImageResultOk);
    // Width and height have one byte each in the directory, which cannot hold 256.
    EXPECT_EQ(file[6], 0);
    EXPECT_EQ(file[7], 0);
    CBrixImage read;
    ASSERT_EQ(icon.LoadFromMemory(file.data(), file.size(), read), kImageResultOk);
    EXPECT_TRUE(SamePixels(large, read));

    // One side over the limit is enough for a refusal, even when it is over by a single pixel.
    for (auto [w, h] : {std::pair{300, 20}, {20, 257}}) {
        CBrixImage image = MakeGradient(w, h);
        EXPECT_EQ(icon.SaveToBuffer(image, file), kImageResultNoData) << w << "x" << h;
    }
    EXPECT_EQ(icon.SaveToBuffer(CBrixImage(), file), kImageResultInvalid);
}

TEST(ImageFormatIcon, CursorKeepsItsHotspot) {
    CBrixImageFormatIcon writer;
    writer.SetResourceType(CBrixImageFormatIcon::kResourceCursor);
    writer.SetHotspot(5, 9);
    Bytes file;
    ASSERT_EQ(writer.SaveToBuffer(MakeGradient(32, 32), file), kImageResultOk);
    // Type 2 marks a cursor. In the directory record the hotspot then takes the place of the plane
    // count and bit depth.
    EXPECT_EQ(file[2], 2);
    CBrixImageFormatIcon reader;
    CBrixImage read;
    ASSERT_EQ(reader.LoadFromMemory(file.data(), file.size(), read), kImageResultOk);
    EXPECT_EQ(reader.GetResourceType(), CBrixImageFormatIcon::kResourceCursor);
    EXPECT_EQ(reader.GetHotspotX(), 5);
    EXPECT_EQ(reader.GetHotspotY(), 9);
}

TEST(ImageFormatIcon, TwoImagesAreNotRecognised) {
    Bytes file;
    ASSERT_EQ(CBrixImageFormatIcon().SaveToBuffer(MakeGradient(4, 4), file), kImageResultOk);
    // Just the count at offset 4 changes; the single image behind it is still good, yet the file
    // is refused as a whole.
    EncodeFixed16(file.data() + 4, 2);
    EXPECT_FALSE(CBrixImageFormatIcon::IsIcon(file.data(), file.size()));
    CBrixImage image;
    EXPECT_EQ(CBrixImageFormatIcon().LoadFromMemory(file.data(), file.size(), image),
              kImageResultUnsupported);
}

TEST(ImageFormat, DetectionOrderAndUnknownData) {
    CBrixImage image = MakeGradient(8, 8);
    Bytes bmp;
    CBrixImageFormatBMP().SaveToBuffer(image, bmp);
    Bytes png = EncodePng(image);
    Bytes jpeg = EncodeJpeg(image);
    EXPECT_EQ(DetectImageDataKind(bmp.data(), bmp.size()), kImageKindBMP);
    EXPECT_EQ(DetectImageDataKind(png.data(), png.size()), kImageKindPNG);
    EXPECT_EQ(DetectImageDataKind(jpeg.data(), jpeg.size()), kImageKindJPEG);
    for (const Bytes* data : {&bmp, &png, &jpeg}) {
        CBrixImage read;
        EXPECT_TRUE(IsImageData(data->data(), data->size()));
        EXPECT_TRUE(LoadImageFromMemory(read, data->data(), data->size()));
        EXPECT_EQ(read.GetWidth(), 8);
    }

    Bytes junk(100, 0x42);
    EXPECT_FALSE(IsImageData(junk.data(), junk.size()));
    // BMP is also the answer for data nobody recognises, so the kind means something only after
    // IsImageData has said yes.
    EXPECT_EQ(DetectImageDataKind(junk.data(), junk.size()), kImageKindBMP);
    CBrixImage read;
    EXPECT_FALSE(LoadImageFromMemory(read, junk.data(), junk.size()));
    EXPECT_FALSE(LoadImageFromMemory(read, nullptr, 10));
    EXPECT_FALSE(LoadImageFromMemory(read, png.data(), 0));
}

// ---- Malformed input ----

struct Malformed {
    const char* name;
    Bytes data;
    int32_t expected;  // result of the format's own load
};

// Each format's load result; LoadImageFromMemory must refuse them all too.
void ExpectRefused(CBrixImageFormat& format, const std::vector<Malformed>& cases) {
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a valid picture, so the check below proves that a failed load clears the old
        // image and does not leave it to be taken for the new one.
        CBrixImage image = MakeGradient(2, 2);
        EXPECT_EQ(format.LoadFromMemory(c.data.data(), c.data.size(), image), c.expected);
        EXPECT_FALSE(image.IsValid());
        CBrixImage any;
        EXPECT_FALSE(LoadImageFromMemory(any, c.data.data(), c.data.size()));
    }
}

TEST(ImageFormatMalformed, BmpHeadersAreCheckedBeforeUse) {
    BmpLayout rgb;
    rgb.width = 3;
    rgb.height = 2;
    rgb.rows = {Bytes(9, 1), Bytes(9, 2)};
    Bytes good = MakeBmp(rgb);

    // Works on a copy, so the good file can serve many cases, and calls can be nested to change
    // two fields, as for the huge dimensions.
    auto edit = [&](const Bytes& base, size_t at, uint32_t value) {
        Bytes b = base;
        EncodeFixed32(b.data() + at, value);
        return b;
    };
    BmpLayout indexed;
    indexed.width = 2;
    indexed.height = 2;
    indexed.bits = 8;
    indexed.palette = {0x111111, 0x222222};
    indexed.colours_used = 2;
    indexed.rows = {{0, 1}, {1, 0}};
    Bytes good8 = MakeBmp(indexed);
    BmpLayout mono;
    mono.bits = 1;
    mono.palette = {0, 0xFFFFFF};
    mono.rows = {{0x80}};
    Bytes good1 = MakeBmp(mono);

    // Offsets edited: 2 file size, 18 width, 22 height, 34 image size, 46 palette count. 100000 x
    // 100000 at 24 bits would need 30 GB of pixels, so the size has to be compared with the data
    // before memory is taken. 0x7FFFFFFF x 24 bits overflows 32 bits and could pass as a small
    // row. 200 palette entries need 800 bytes where the whole file has 70.
    std::vector<Malformed> cases = {
        {"header cut short", Bytes(good.begin(), good.begin() + 40), kImageResultFailed},
        {"pixels cut short", Bytes(good.begin(), good.end() - 1), kImageResultFailed},
        {"width zero", edit(good, 18, 0), kImageResultFailed},
        {"height negative (top-down)", edit(good, 22, static_cast<uint32_t>(-2)),
         kImageResultFailed},
        {"huge dimensions, tiny file", edit(edit(good, 18, 100000), 22, 100000),
         kImageResultFailed},
        {"row length overflow", edit(edit(good, 18, 0x7FFFFFFF), 22, 1), kImageResultFailed},
        {"palette count above 256", edit(good8, 46, 257), kImageResultFailed},
        {"palette count beyond its space", edit(good8, 46, 200), kImageResultFailed},
        {"file size below the image size", edit(good8, 2, 20), kImageResultFailed},
        {"palette space past the end", edit(good8, 2, 0xFFFFFF00u), kImageResultFailed},
        {"image size claims the whole file", edit(good8, 34, 0xFFFFFFF0u), kImageResultFailed},
        {"one-bit palette cut short", Bytes(good1.begin(), good1.begin() + 60), kImageResultFailed},
        {"one-bit mask past the end", edit(good1, 34, 8), kImageResultFailed},
    };
    CBrixImageFormatBMP bmp;
    ExpectRefused(bmp, cases);
    CBrixImage image;
    // No data at all has its own code here; the PNG loader answers the same call with Failed.
    EXPECT_EQ(bmp.LoadFromMemory(nullptr, 0, image), kImageResultNoData);
}

// A 2 x 2 icon of 8-bit palette pixels followed by its AND mask, as other
// programs write small icons.
Bytes MakeIndexedIcon() {
    BmpLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.bits = 8;
    layout.palette = {0x112233, 0x445566};
    layout.colours_used = 2;
    layout.rows = {{0, 1}, {1, 1}};
    Bytes bmp = MakeBmp(layout);
    // Icon entries begin with the info header, so the 14-byte file header is dropped and BMP
    // offsets shrink by 14: the height moves from 22 to 8.
    Bytes entry(bmp.begin() + 14, bmp.end());
    EncodeFixed32(entry.data() + 8, 4);  // twice the height
    // A mask of zeros keeps each pixel opaque, and it must not be read as further pixel rows.
    entry.insert(entry.end(), 8, 0);     // AND mask: 2 rows of 4 bytes
    Bytes icon(22, 0);
    EncodeFixed16(icon.data() + 2, 1);
    EncodeFixed16(icon.data() + 4, 1);
    icon[6] = 2;
    icon[7] = 2;
    EncodeFixed16(icon.data() + 10, 1);
    EncodeFixed16(icon.data() + 12, 8);
    EncodeFixed32(icon.data() + 14, static_cast<uint32_t>(entry.size()));
    EncodeFixed32(icon.data() + 18, 22);
    icon.insert(icon.end(), entry.begin(), entry.end());
    return icon;
}

TEST(ImageFormatIcon, PalettePixelsAndMaskAreTakenApart) {
    Bytes file = MakeIndexedIcon();
    CBrixImage image;
    ASSERT_TRUE(LoadImageFromMemory(image, file.data(), file.size()));
    // The top row is the second one stored, {1, 1}, so it shows entry 1; entry 0 appears at the
    // left of the bottom row.
    EXPECT_EQ(PixelValueAt(image, 0, 0), 0xFF445566u);
    EXPECT_EQ(PixelValueAt(image, 0, 1), 0xFF112233u);
    EXPECT_EQ(PixelValueAt(image, 1, 1), 0xFF445566u);
}

TEST(ImageFormatMalformed, IconDirectoryAndEntryAreChecked) {
    Bytes good;
    ASSERT_EQ(CBrixImageFormatIcon().SaveToBuffer(MakeGradient(4, 4), good), kImageResultOk);
    Bytes png_entry;
    CBrixImageFormatIcon png_writer;
    png_writer.SetEntryKind(CBrixImageFormatIcon::kEntryPNG);
    ASSERT_EQ(png_writer.SaveToBuffer(MakeGradient(4, 4), png_entry), kImageResultOk);

    auto edit = [](Bytes b, size_t at, uint32_t value) {
        EncodeFixed32(b.data() + at, value);
        return b;
    };
    Bytes sixteen_bit = good;
    // The bit depth is at offset 14 of the info header, which itself starts at 22.
    EncodeFixed16(sixteen_bit.data() + 22 + 14, 16);
    // The directory's size field is lowered to 20 along with the data, so the entry fits the file
    // and the refusal must come from the info header check.
    Bytes short_entry = edit(Bytes(good.begin(), good.begin() + 22 + 20), 14, 20);
    Bytes indexed = MakeIndexedIcon();
    // Without its mask and one pixel row, the entry cannot hold what it says.
    Bytes indexed_short = edit(Bytes(indexed.begin(), indexed.end() - 12), 14,
                               static_cast<uint32_t>(indexed.size() - 12 - 22));

    // Damage to the directory gives Short, damage inside the entry gives Failed. The truncated PNG
    // loses 20 bytes, so its entry size becomes the file size less 20 and the 22 bytes of
    // directory, which is the 42 below; otherwise the directory check would stop it first.
    std::vector<Malformed> cases = {
        {"directory cut short", Bytes(good.begin(), good.begin() + 21), kImageResultShort},
        {"entry past the end", Bytes(good.begin(), good.end() - 1), kImageResultShort},
        {"entry size huge", edit(good, 14, 0xFFFFFFFFu), kImageResultShort},
        {"entry offset huge", edit(good, 18, 0xFFFFFFF0u), kImageResultShort},
        {"info header cut short", short_entry, kImageResultFailed},
        {"unsupported bitmap depth", sixteen_bit, kImageResultFailed},
        {"bitmap width zero", edit(good, 22 + 4, 0), kImageResultFailed},
        {"palette count above 256", edit(indexed, 22 + 32, 300), kImageResultFailed},
        {"palette and pixels past the entry", indexed_short, kImageResultFailed},
        {"PNG entry truncated",
         edit(Bytes(png_entry.begin(), png_entry.end() - 20), 14,
              static_cast<uint32_t>(png_entry.size() - 42)),
         kImageResultFailed},
    };
    CBrixImageFormatIcon icon;
    ExpectRefused(icon, cases);
}

TEST(ImageFormatMalformed, CorruptPngStreams) {
    Bytes good = EncodePng(MakeGradient(40, 30));
    // Width and height are big-endian at 16 and 20. The checksum is renewed, so the values
    // themselves have to be judged.
    auto ihdr = [&](uint32_t width, uint32_t height) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) {
            b[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
            b[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
        }
        FixPngCrc(b, 8);
        return b;
    };
    // Steps back over the 4-byte length, because FixPngCrc expects the start of the chunk and not
    // its type.
    size_t idat = FindBytes(good, "IDAT") - 4;
    Bytes bad_deflate = good;
    bad_deflate[idat + 8] ^= 0xFF;  // zlib header
    bad_deflate[idat + 12] ^= 0x55;
    // With a correct checksum the damage gets past the chunk check and reaches the decompressor.
    FixPngCrc(bad_deflate, idat);
    Bytes bad_crc = good;
    // The one edit that leaves the checksum stale on purpose.
    bad_crc[20] ^= 1;
    Bytes bad_colour_type = good;
    bad_colour_type[25] = 5;
    FixPngCrc(bad_colour_type, 8);

    // The end chunk has no data and is 12 bytes long: length, type and checksum. Its absence is an
    // error even though all pixels are present. 30000 x 30000 is 900 million pixels, 3.6 GB at
    // four bytes each.
    std::vector<Malformed> cases = {
        {"signature only", Bytes(good.begin(), good.begin() + 8), kImageResultFailed},
        {"cut inside the pixel data", Bytes(good.begin(), good.begin() + idat + 20),
         kImageResultFailed},
        {"end chunk missing", Bytes(good.begin(), good.end() - 12), kImageResultFailed},
        {"header checksum wrong", bad_crc, kImageResultFailed},
        {"width zero", ihdr(0, 30), kImageResultFailed},
        {"huge dimensions", ihdr(30000, 30000), kImageResultFailed},
        {"colour type invalid", bad_colour_type, kImageResultFailed},
        {"compressed data corrupt", bad_deflate, kImageResultFailed},
    };
    CBrixImageFormatPNG png;
    ExpectRefused(png, cases);
    CBrixImage image;
    Bytes not_png = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(png.LoadFromMemory(not_png.data(), not_png.size(), image), kImageResultInvalid);
    EXPECT_EQ(png.LoadFromMemory(nullptr, 0, image), kImageResultFailed);
}

TEST(ImageFormatMalformed, CorruptJpegStreams) {
    Bytes good = EncodeJpeg(MakeGradient(48, 32));
    size_t sof = FindBytes(good, "\xFF\xC0");
    ASSERT_LT(sof, good.size());
    // Counted from the marker: precision is at 4, height at 5 and 6, width at 7 and 8. The picture
    // is 32 high, so its high byte is already 0 and clearing byte 6 makes the height zero.
    auto sof_edit = [&](size_t offset, uint8_t value) {
        Bytes b = good;
        b[sof + offset] = value;
        return b;
    };
    Bytes huge = good;
    huge[sof + 5] = 0xEA;  // height 60000
    huge[sof + 6] = 0x60;
    huge[sof + 7] = 0xEA;  // width 60000
    huge[sof + 8] = 0x60;
    size_t dht = FindBytes(good, "\xFF\xC4");
    Bytes bad_table = good;
    // The code counts start after marker, length and table number, 5 bytes in. This claims 255
    // codes of one bit, where at most two can exist.
    bad_table[dht + 5] = 0xFF;  // code counts that overflow the table
    // Four bytes of the scan, then the end marker.
    size_t sos = FindBytes(good, "\xFF\xDA");
    ASSERT_LT(sos, good.size());
    // The scan data follows the segment's header, whose big-endian length includes its own two
    // bytes but not the marker, hence the extra 2.
    const size_t scan = sos + 2 + (size_t{good[sos + 2]} << 8 | good[sos + 3]);
    Bytes cut_at_marker(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(scan + 4));
    cut_at_marker.push_back(0xFF);
    cut_at_marker.push_back(0xD9);

    std::vector<Malformed> cases = {
        {"markers only", Bytes(good.begin(), good.begin() + 20), kImageResultFailed},
        {"cut inside the scan", Bytes(good.begin(), good.begin() + good.size() / 2),
         kImageResultFailed},
        // The decoder would make up the missing blocks and accept it.
        {"scan broken off by the end marker", cut_at_marker, kImageResultFailed},
        {"height zero", sof_edit(6, 0), kImageResultFailed},
        {"precision twelve", sof_edit(4, 12), kImageResultFailed},
        {"huge dimensions", huge, kImageResultFailed},
        {"huffman table corrupt", bad_table, kImageResultFailed},
    };
    CBrixImageFormatJPG jpeg;
    ExpectRefused(jpeg, cases);
}

}  // namespace
