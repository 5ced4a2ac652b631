#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

namespace platform {
class PdfFontFace;
}

// The width and height in points of one character in one PDF font at one
// size.
struct CTextEditPdfCharSize {
    double width = 0.0;
    double height = 0.0;
};

// The character sizes of one font of a document while it is written into a
// PDF: the printable ASCII codes measured when the table is built, every
// other character measured the first time it is asked for. A character is
// measured between two Ws, less the width of "WW", so that its advance
// counts rather than its own glyph box; the height is that of the three.
class CTextEditPdfWidthTable {
public:
    // False when the face measures "WW" as nothing (no usable font).
    bool Build(const platform::PdfFontFace* face, long size);
    // The size of a code point; (0, 0) for ASCII codes isprint rejects.
    const CTextEditPdfCharSize& Get(char32_t c);

private:
    CTextEditPdfCharSize Measure(char32_t c) const;

    const platform::PdfFontFace* face_ = nullptr;
    long size_ = 0;
    double pair_width_ = 0.0;
    std::array<CTextEditPdfCharSize, 128> ascii_{};
    std::unordered_map<char32_t, CTextEditPdfCharSize> others_;
};
