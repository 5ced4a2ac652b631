#pragma once

#include <map>

#include "foundation/text/brix_string.h"

class CPDFInterface;

// The advance width and height of characters in a publication's current PDF
// font: a table for the codes below 128, filled when the font is chosen, and
// every other character measured the first time it is met, so that names
// with accents or in other scripts are measured as they are written.
class CPDFCharMetrics {
public:
    static constexpr int kTableSize = 128;

    struct Entry {
        double width = 0.0;
        double height = 0.0;
    };

    // Fills the table from the interface's current font and keeps the
    // interface for the characters met later; false without a font.
    bool Build(CPDFInterface& pdf);

    // The measures of one character (a Unicode code point); zeros for the
    // control codes and when nothing was built.
    Entry Get(char32_t character) const;
    // The largest height of the text's characters; 0 for an empty text.
    double MaxHeight(const CBrixString& text) const;

private:
    Entry Measure(char32_t character) const;

    Entry table_[kTableSize];
    CPDFInterface* pdf_ = nullptr;
    double ww_width_ = 0.0;
    mutable std::map<char32_t, Entry> others_;
};
