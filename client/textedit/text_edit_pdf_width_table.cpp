/*
 * Measures the characters of one font at one size and keeps the results for PDF wrapping. Build
 * has to come first: it stores the face and size and fills the ASCII array, after which Get
 * answers from the array or from a map that grows with each new character.
 */
#include "client/textedit/text_edit_pdf_width_table.h"

#include <cctype>
#include <string>

#include "foundation/text/utf8.h"
#include "platform/pdf/pdf_font_face.h"

namespace {

// A code point as UTF-8 (a surrogate alone becomes U+FFFD).
std::string Utf8Of(char32_t c) {
    char16_t units[2];
    size_t count = 1;
    // Beyond 0xFFFF a code point needs two units: U+1F600 becomes 0xD83D and 0xDE00.
    if (c >= 0x10000) {
        units[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<char16_t>(c);
    }
    char bytes[8];
    return std::string(bytes, EncodeUtf8(units, count, bytes));
}

}  // namespace

bool CTextEditPdfWidthTable::Build(const platform::PdfFontFace* face, long size) {
    face_ = face;
    size_ = size;
    ascii_.fill(CTextEditPdfCharSize{});
    others_.clear();
    if (face_ == nullptr || size_ <= 0) {
        return false;
    }
    pair_width_ = face_->MeasureText("WW", size_).width;
    if (pair_width_ <= 0.0) {
        // Without a face, Measure gives zero sizes, so a later Get stays harmless.
        face_ = nullptr;
        return false;
    }
    for (char32_t c = 0; c < ascii_.size(); ++c) {
        if (std::isprint(static_cast<int>(c))) {
            ascii_[c] = Measure(c);
        }
    }
    return true;
}

const CTextEditPdfCharSize& CTextEditPdfWidthTable::Get(char32_t c) {
    if (c < ascii_.size()) {
        return ascii_[c];
    }
    auto found = others_.find(c);
    if (found == others_.end()) {
        found = others_.emplace(c, Measure(c)).first;
    }
    return found->second;
}

CTextEditPdfCharSize CTextEditPdfWidthTable::Measure(char32_t c) const {
    if (face_ == nullptr) {
        return CTextEditPdfCharSize{};
    }
    std::string text = "W";
    text += Utf8Of(c);
    text += 'W';
    const platform::PdfTextMeasures measures = face_->MeasureText(text, size_);
    // If "WW" is 20 points wide and the three characters 25.5, the middle one advances 5.5.
    return CTextEditPdfCharSize{measures.width - pair_width_, measures.height};
}
