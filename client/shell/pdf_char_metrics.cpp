/*
 * Measures characters for PDF layout by asking the PDF interface for the size of each one set
 * between two W's. Build fixes the font's "WW" width and the ASCII table; Get then answers from
 * the table or from a map that grows on demand. After a font change Build has to run again, as
 * stored measures belong to the font that was current when they were taken.
 */
#include "client/shell/pdf_char_metrics.h"

#include <QString>
#include <algorithm>

#include "desktop/pdf/pdf_interface.h"
#include "platform/ui/text.h"

namespace {

// A character between two W's: the advance is what it adds to "WW", and
// the glyph box of the three gives a height that is never empty for a space.
CBrixString Framed(char32_t character) {
    QString text = "W";
    text += QString::fromUcs4(&character, 1);
    text += "W";
    return ui::FromQString(text);
}

}  // namespace

bool CPDFCharMetrics::Build(CPDFInterface& pdf) {
    if (pdf.GetCurrentFont() == nullptr) {
        return false;
    }
    pdf_ = &pdf;
    // Measures kept from an earlier font would be wrong for the new one.
    others_.clear();
    // Has to precede the loop, because Measure subtracts it: with "WW" 20 wide and "WaW" 25.5, the
    // advance of "a" is 5.5.
    ww_width_ = pdf.MeasureText(CBrixString("WW")).width;
    for (int code = 0; code < kTableSize; ++code) {
        table_[code] = code >= 32 && code < 127 ? Measure(static_cast<char32_t>(code)) : Entry{};
    }
    return true;
}

CPDFCharMetrics::Entry CPDFCharMetrics::Measure(char32_t character) const {
    const platform::PdfTextMeasures measures = pdf_->MeasureText(Framed(character));
    return Entry{measures.width - ww_width_, measures.height};
}

CPDFCharMetrics::Entry CPDFCharMetrics::Get(char32_t character) const {
    if (character < static_cast<char32_t>(kTableSize)) {
        return table_[character];
    }
    if (pdf_ == nullptr) {
        return Entry{};
    }
    auto found = others_.find(character);
    if (found == others_.end()) {
        found = others_.emplace(character, Measure(character)).first;
    }
    return found->second;
}

double CPDFCharMetrics::MaxHeight(const CBrixString& text) const {
    double height = 0.0;
    for (char32_t character : ui::ToQString(text).toStdU32String()) {
        height = std::max(height, Get(character).height);
    }
    return height;
}
