/*
 * Turns PNG bytes held in memory into RGBA rasters and back, with libpng doing the format work.
 * PngDecode and PngEncode check their input, create the libpng structures, attach the memory
 * callbacks and then hand over to ReadPng or WritePng, which make the libpng calls that depend on
 * the jump point. A callback that cannot go on raises a libpng error, which lands in that setjmp
 * and comes back as false. The outer function then destroys the structures and empties its output,
 * so a failed call leaves no partial result.
 */
#include "platform/png_codec.h"

#include <png.h>

#include <cstring>
#include <new>

// libpng reports errors by long-jumping to the setjmp of the call that is
// running. Each function below that sets the jump point keeps only trivially
// destructible locals; the vectors it fills live in the caller's frame, so a
// jump skips no destructor.

namespace platform {
namespace {

// The input cursor ReadFromMemory advances. The bytes are borrowed, so they must outlive the
// decode, and position stays at or below length.
struct MemoryReader {
    const uint8_t* data = nullptr;
    size_t length = 0;
    size_t position = 0;
};

struct MemoryWriter {
    std::vector<uint8_t>* out = nullptr;
};

// libpng requires that an error handler does not return, so this one jumps to the setjmp in
// ReadPng or WritePng. The message is dropped.
void RaiseError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep target, size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // A stream that ends early is an error, never a partial image built
    // from bytes that were not there.
    if (count > reader->length - reader->position) {
        png_error(png, "truncated");
    }
    std::memcpy(target, reader->data + reader->position, count);
    reader->position += count;
}

void WriteToVector(png_structp png, png_bytep data, size_t count) {
    auto* writer = static_cast<MemoryWriter*>(png_get_io_ptr(png));
    // The failure is noted in a flag and raised after the catch block, so no C++ exception passes
    // through libpng's C frames and the long jump does not leave an active handler.
    bool stored = true;
    try {
        writer->out->insert(writer->out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) {
        png_error(png, "out of memory");
    }
}

void FlushNothing(png_structp) {}

// Reports a lack of memory as false, so that the codec's callers see no exception from the
// allocation.
bool Resize(std::vector<uint8_t>* block, size_t size) {
    try {
        block->assign(size, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool Resize(std::vector<png_bytep>* rows, size_t size) {
    try {
        rows->assign(size, nullptr);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ReadPng(png_structp png, png_infop info, uint64_t max_pixels, PixelRaster* out,
             std::vector<png_bytep>* rows) {
    // setjmp gives 0 when first called. A libpng error further down returns here a second time
    // with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    png_get_IHDR(png, info, &width, &height, &bit_depth, &colour_type, nullptr, nullptr, nullptr);
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and slip under the
    // limit.
    if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > max_pixels) {
        return false;
    }

    // Tracks whether the converted pixels will carry alpha already, so that the opaque filler is
    // added just where there is none. A 4-bit grey picture without transparency is expanded to 8
    // bits, turned into RGB and given alpha 255.
    bool has_alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0;
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        has_alpha = true;
    }
    if (bit_depth == 16) {
        png_set_strip_16(png);
    }
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (!has_alpha) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // Applies the requested conversions to info. It must follow the png_set calls and precede the
    // layout queries, which would otherwise describe the stored format.
    png_read_update_info(png, info);

    size_t row_bytes = png_get_rowbytes(png, info);
    // The row pointers below assume exactly four bytes per pixel, so a picture 10 wide must give
    // rows of 40 bytes.
    if (png_get_channels(png, info) != 4 || png_get_bit_depth(png, info) != 8 ||
        row_bytes != static_cast<size_t>(width) * 4) {
        return false;
    }
    if (!Resize(&out->samples, row_bytes * height) || !Resize(rows, height)) {
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        (*rows)[y] = out->samples.data() + row_bytes * y;
    }
    png_read_image(png, rows->data());
    // Reads on to the end chunk, so a stream cut off after its pixels still fails.
    png_read_end(png, nullptr);
    out->width = static_cast<int32_t>(width);
    out->height = static_cast<int32_t>(height);
    out->channels = 4;
    return true;
}

bool WritePng(png_structp png, png_infop info, const PixelRaster& raster,
              std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width),
                 static_cast<png_uint_32>(raster.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows->data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

bool PngHasSignature(const uint8_t* data, size_t length) {
    return data != nullptr && length > 7 && png_sig_cmp(data, 0, 8) == 0;
}

bool PngDecode(const uint8_t* data, size_t length, uint64_t max_pixels, PixelRaster* out) {
    *out = PixelRaster();
    if (!PngHasSignature(data, length)) {
        return false;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseError, IgnoreWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader;
    reader.data = data;
    reader.length = length;
    // The signature was checked above, so reading starts behind it. This must agree with the count
    // given to png_set_sig_bytes, or libpng would look for the signature in the wrong place.
    reader.position = 8;
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_set_sig_bytes(png, 8);

    // Kept in this frame, outside the function that sets the jump point, so it is destroyed
    // normally after an error.
    std::vector<png_bytep> rows;
    bool decoded = ReadPng(png, info, max_pixels, out, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        *out = PixelRaster();
    }
    return decoded;
}

bool PngEncode(const PixelRaster& raster, std::vector<uint8_t>* out) {
    out->clear();
    // The sample count must match the dimensions exactly, since the row pointers are computed from
    // them: 2 x 3 pixels need 24 bytes.
    if (raster.width <= 0 || raster.height <= 0 || raster.channels != 4 ||
        raster.samples.size() != static_cast<size_t>(raster.width) * raster.height * 4) {
        return false;
    }
    std::vector<png_bytep> rows;
    if (!Resize(&rows, static_cast<size_t>(raster.height))) {
        return false;
    }
    size_t row_bytes = static_cast<size_t>(raster.width) * 4;
    for (int32_t y = 0; y < raster.height; ++y) {
        // libpng only reads the rows it is given for writing.
        rows[y] = const_cast<png_bytep>(raster.samples.data() + row_bytes * y);
    }
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseError, IgnoreWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    MemoryWriter writer;
    writer.out = out;
    png_set_write_fn(png, &writer, WriteToVector, FlushNothing);
    bool encoded = WritePng(png, info, raster, &rows);
    png_destroy_write_struct(&png, &info);
    if (!encoded) {
        out->clear();
    }
    return encoded;
}

}  // namespace platform
