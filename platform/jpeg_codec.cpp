#include "platform/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports errors through error_exit, which must not return; ours
// long-jumps back to the setjmp of the call that is running. As with PNG, the
// functions that set the jump point keep only trivially destructible locals.

namespace platform {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void ExitWithError(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings and traces would go to stderr; a library prints nothing.
void PrintNothing(j_common_ptr) {}

// Compressed data that breaks off at a marker would have the rest of the
// picture made up as blank blocks: a few hundred bytes could announce a
// picture of many millions of pixels and be decoded whole. Like data cut off
// at its end, it is refused; other warnings are counted as usual.
void RefuseBrokenData(j_common_ptr cinfo, int msg_level) {
    if (msg_level < 0) {
        const int code = cinfo->err->msg_code;
        if (code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC) {
            cinfo->err->error_exit(cinfo);
        }
        ++cinfo->err->num_warnings;
    }
}

struct MemorySource {
    jpeg_source_mgr base;
    // Set once every scanline has been read: from then on a missing end
    // marker is forgiven, before that the end of the data is an error.
    bool all_lines_read = false;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* source = reinterpret_cast<MemorySource*>(cinfo->src);
    if (!source->all_lines_read) {
        cinfo->err->msg_code = JERR_INPUT_EOF;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    source->base.next_input_byte = kEndOfImage;
    source->base.bytes_in_buffer = sizeof(kEndOfImage);
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0) {
        return;
    }
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
        // Past the end: the next read asks FillInputBuffer, which decides.
        source->next_input_byte += source->bytes_in_buffer;
        source->bytes_in_buffer = 0;
        return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

constexpr size_t kDestinationChunk = 16384;

struct VectorDestination {
    jpeg_destination_mgr base;
    std::vector<uint8_t>* out = nullptr;
    JOCTET chunk[kDestinationChunk];
};

// Appends the first count bytes of the chunk; false when memory runs out.
bool AppendChunk(VectorDestination* destination, size_t count) {
    try {
        destination->out->insert(destination->out->end(), destination->chunk,
                                 destination->chunk + count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void InitDestination(j_compress_ptr cinfo) {
    auto* destination = reinterpret_cast<VectorDestination*>(cinfo->dest);
    destination->base.next_output_byte = destination->chunk;
    destination->base.free_in_buffer = kDestinationChunk;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* destination = reinterpret_cast<VectorDestination*>(cinfo->dest);
    if (!AppendChunk(destination, kDestinationChunk)) {
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    destination->base.next_output_byte = destination->chunk;
    destination->base.free_in_buffer = kDestinationChunk;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* destination = reinterpret_cast<VectorDestination*>(cinfo->dest);
    if (!AppendChunk(destination, kDestinationChunk - destination->base.free_in_buffer)) {
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
}

bool Allocate(std::vector<uint8_t>* block, size_t size) {
    try {
        block->assign(size, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ReadJpeg(jpeg_decompress_struct* cinfo, ErrorManager* errors, MemorySource* source,
              uint64_t max_pixels, PixelRaster* out) {
    if (setjmp(errors->jump)) {
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->src = &source->base;
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    if (cinfo->image_width == 0 || cinfo->image_height == 0 ||
        static_cast<uint64_t>(cinfo->image_width) * cinfo->image_height > max_pixels) {
        return false;
    }
    if (cinfo->out_color_space != JCS_GRAYSCALE && cinfo->out_color_space != JCS_RGB &&
        cinfo->out_color_space != JCS_CMYK) {
        return false;
    }
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
    cinfo->output_gamma = 1.0;
    cinfo->buffered_image = FALSE;
    cinfo->raw_data_out = FALSE;
    cinfo->dct_method = JDCT_ISLOW;
    cinfo->do_fancy_upsampling = TRUE;
    cinfo->do_block_smoothing = TRUE;
    cinfo->quantize_colors = FALSE;
    if (!jpeg_start_decompress(cinfo)) {
        return false;
    }
    int channels = cinfo->output_components;
    if ((channels != 1 && channels != 3 && channels != 4) ||
        cinfo->output_width != cinfo->image_width || cinfo->output_height != cinfo->image_height) {
        return false;
    }
    size_t stride = static_cast<size_t>(cinfo->output_width) * channels;
    if (!Allocate(&out->samples, stride * cinfo->output_height)) {
        return false;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->samples.data() + stride * cinfo->output_scanline;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            return false;
        }
    }
    source->all_lines_read = true;
    jpeg_finish_decompress(cinfo);
    out->width = static_cast<int32_t>(cinfo->output_width);
    out->height = static_cast<int32_t>(cinfo->output_height);
    out->channels = channels;
    return true;
}

bool WriteJpeg(jpeg_compress_struct* cinfo, ErrorManager* errors, VectorDestination* destination,
               const PixelRaster& raster, int quality) {
    if (setjmp(errors->jump)) {
        return false;
    }
    jpeg_create_compress(cinfo);
    cinfo->dest = &destination->base;
    cinfo->image_width = static_cast<JDIMENSION>(raster.width);
    cinfo->image_height = static_cast<JDIMENSION>(raster.height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    size_t stride = static_cast<size_t>(raster.width) * 3;
    while (cinfo->next_scanline < cinfo->image_height) {
        // libjpeg only reads the rows it is given for compression.
        JSAMPROW row = const_cast<JSAMPROW>(raster.samples.data() + stride * cinfo->next_scanline);
        if (jpeg_write_scanlines(cinfo, &row, 1) != 1) {
            return false;
        }
    }
    jpeg_finish_compress(cinfo);
    return true;
}

}  // namespace

bool JpegDecode(const uint8_t* data, size_t length, uint64_t max_pixels, PixelRaster* out) {
    *out = PixelRaster();
    if (data == nullptr || length == 0) {
        return false;
    }
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof(cinfo));
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ExitWithError;
    errors.base.output_message = PrintNothing;
    errors.base.emit_message = RefuseBrokenData;
    MemorySource source;
    source.base.next_input_byte = data;
    source.base.bytes_in_buffer = length;
    source.base.init_source = InitSource;
    source.base.fill_input_buffer = FillInputBuffer;
    source.base.skip_input_data = SkipInputData;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = TermSource;

    bool decoded = ReadJpeg(&cinfo, &errors, &source, max_pixels, out);
    jpeg_destroy_decompress(&cinfo);
    if (!decoded) {
        *out = PixelRaster();
    }
    return decoded;
}

bool JpegEncode(const PixelRaster& raster, int quality, std::vector<uint8_t>* out) {
    out->clear();
    if (raster.width <= 0 || raster.height <= 0 || raster.channels != 3 ||
        raster.samples.size() != static_cast<size_t>(raster.width) * raster.height * 3) {
        return false;
    }
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof(cinfo));
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ExitWithError;
    errors.base.output_message = PrintNothing;
    auto* destination = new (std::nothrow) VectorDestination;
    if (destination == nullptr) {
        return false;
    }
    destination->out = out;
    destination->base.init_destination = InitDestination;
    destination->base.empty_output_buffer = EmptyOutputBuffer;
    destination->base.term_destination = TermDestination;

    bool encoded = WriteJpeg(&cinfo, &errors, destination, raster, quality);
    jpeg_destroy_compress(&cinfo);
    delete destination;
    if (!encoded) {
        out->clear();
    }
    return encoded;
}

}  // namespace platform
