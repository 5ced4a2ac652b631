#include "platform/pdf/pdf_font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <climits>

namespace platform {

// Each face has a library of its own: FreeType libraries are not shared
// between threads, and a face lives as long as the document's user wants.
struct PdfFontFace::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~Face() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

PdfFontFace::PdfFontFace(std::string path, std::unique_ptr<Face> face)
    : path_(std::move(path)), face_(std::move(face)) {}

PdfFontFace::~PdfFontFace() = default;

std::unique_ptr<PdfFontFace> PdfFontFace::Open(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
        face->library = nullptr;
        return nullptr;
    }
    if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
        face->face = nullptr;
        return nullptr;
    }
    FT_Face f = face->face;
    // The document embeds the file as a TrueType program, so its outlines
    // must be TrueType ones: an OpenType file with CFF outlines would be
    // embedded under the wrong font file type and misread by viewers.
    FT_ULong glyf_length = 0;
    if (!FT_IS_SFNT(f) || !FT_IS_SCALABLE(f) || f->units_per_EM == 0 ||
        FT_Load_Sfnt_Table(f, TTAG_glyf, 0, nullptr, &glyf_length) != 0) {
        return nullptr;
    }
    return std::unique_ptr<PdfFontFace>(new PdfFontFace(path, std::move(face)));
}

PdfTextMeasures PdfFontFace::MeasureText(const std::string& utf8, long size) const {
    FT_Face f = face_->face;
    long long pen_x = 0;
    long long x_min = LLONG_MAX;
    long long y_min = LLONG_MAX;
    long long x_max = LLONG_MIN;
    long long y_max = LLONG_MIN;
    for (char32_t c : DecodeUtf8(utf8)) {
        FT_UInt glyph_index = FT_Get_Char_Index(f, c);
        if (FT_Load_Glyph(f, glyph_index, FT_LOAD_NO_SCALE) != 0) {
            continue;
        }
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(f->glyph, &glyph) != 0) {
            continue;
        }
        FT_BBox box;
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_UNSCALED, &box);
        FT_Done_Glyph(glyph);
        // A blank's box is the empty one at its pen position, which still
        // counts: a text ending in a blank reaches to where the blank starts.
        x_min = std::min<long long>(x_min, pen_x + box.xMin);
        x_max = std::max<long long>(x_max, pen_x + box.xMax);
        y_min = std::min<long long>(y_min, box.yMin);
        y_max = std::max<long long>(y_max, box.yMax);
        pen_x += f->glyph->advance.x;
    }
    PdfTextMeasures measures;
    if (x_min > x_max) {
        return measures;
    }
    const double scale = static_cast<double>(size) / f->units_per_EM;
    measures.x_min = x_min * scale;
    measures.y_min = y_min * scale;
    measures.x_max = x_max * scale;
    measures.y_max = y_max * scale;
    measures.width = (x_max - x_min) * scale;
    measures.height = (y_max - y_min) * scale;
    return measures;
}

int PdfFontFace::units_per_em() const {
    return face_->face->units_per_EM;
}
int PdfFontFace::height() const {
    return face_->face->height;
}
int PdfFontFace::ascender() const {
    return face_->face->ascender;
}
int PdfFontFace::descender() const {
    return face_->face->descender;
}
int PdfFontFace::underline_position() const {
    return face_->face->underline_position;
}
int PdfFontFace::underline_thickness() const {
    return face_->face->underline_thickness;
}

std::u32string DecodeUtf8(const std::string& utf8) {
    // Per lead byte: the continuation bytes that follow, the payload bits
    // of the lead byte and the least code point of that length.
    struct Form {
        unsigned char mask;
        unsigned char value;
        int extra;
        char32_t least;
    };
    static const Form kForms[] = {
        {0xE0, 0xC0, 1, 0x80}, {0xF0, 0xE0, 2, 0x800}, {0xF8, 0xF0, 3, 0x10000}};
    std::u32string out;
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        const Form* form = nullptr;
        for (const Form& candidate : kForms) {
            if ((lead & candidate.mask) == candidate.value) {
                form = &candidate;
            }
        }
        bool ok = form != nullptr && i + form->extra < n;
        char32_t c = ok ? lead & static_cast<unsigned char>(~form->mask) : 0;
        for (int k = 1; ok && k <= form->extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        if (!ok || c < form->least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += form->extra + 1;
    }
    return out;
}

}  // namespace platform
