#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pdf/pdf_geometry.h"

// One font file (face index 0) as a PDF document uses it: measured here with
// FreeType and embedded by the document the first time text is written in it
// (pdf_document.h). Only fonts with TrueType outlines are taken (".ttf",
// and ".otf" files that hold TrueType outlines rather than CFF ones).

namespace platform {

class PdfFontFace {
public:
    // Null when the file is missing, cannot be read, or is not a font with
    // TrueType outlines.
    static std::unique_ptr<PdfFontFace> Open(const std::string& path);
    ~PdfFontFace();

    PdfFontFace(const PdfFontFace&) = delete;
    PdfFontFace& operator=(const PdfFontFace&) = delete;

    const std::string& path() const { return path_; }

    // The glyph box of a UTF-8 text at a whole-point size. Characters the
    // font has no glyph for are measured as its missing-glyph box; bytes
    // that are not UTF-8 count as U+FFFD.
    PdfTextMeasures MeasureText(const std::string& utf8, long size) const;

    // Metrics in font units, as the file states them.
    int units_per_em() const;
    int height() const;  // baseline-to-baseline distance
    int ascender() const;
    int descender() const;           // negative below the baseline
    int underline_position() const;  // negative below the baseline
    int underline_thickness() const;

private:
    struct Face;
    PdfFontFace(std::string path, std::unique_ptr<Face> face);

    std::string path_;
    std::unique_ptr<Face> face_;
};

// The Unicode code points of a UTF-8 text; a malformed sequence gives one
// U+FFFD and decoding goes on after its first byte.
std::u32string DecodeUtf8(const std::string& utf8);

}  // namespace platform
