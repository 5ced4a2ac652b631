#pragma once

#include <cstdint>
#include <vector>

#include "client/textedit/text_edit_string.h"
#include "platform/ui/geometry.h"

class CTextEditDisplayEntryText;

// One wrapped row of a document line: characters first..last of the line
// with their font ids, its laid-out rectangle, its number in the document,
// and one spelling flag per character.
class CTextEditDisplayLine {
public:
    virtual ~CTextEditDisplayLine() = default;

    // Width of characters first..last of its text (last clamped) in their
    // fonts, and the largest character height.
    ui::Size MeasureRange(int32_t first, int32_t last) const;
    // Draws characters first..last at (x, y) with the glyph bottoms on one
    // line, underlining misspelt and repeated characters. False without an
    // owner control or drawing context.
    bool DrawCharacters(int32_t first, int32_t last, int32_t x, int32_t y,
                        bool use_font_colours) const;
    // Display lines of its document line (0 without one).
    int32_t GetLineDisplayCount() const;
    bool IsLastInLine() const;
    // The rectangle, less the vertical scroll offset, lies wholly inside.
    bool IsInside(const ui::Rect& rect) const;
    // A display line that stands for an empty document line.
    bool IsBlank() const { return text.GetLength() == 1 && text.GetCharAt(0) == u' '; }

    bool IsMisspelt(int32_t index) const;
    bool IsRepeated(int32_t index) const;

    CTextEditDisplayEntryText* entry = nullptr;
    CTextEditString text;
    ui::Rect rectangle;
    int32_t index_in_line = 0;
    int32_t number = 0;
    std::vector<uint8_t> misspelt;
    std::vector<uint8_t> repeated;
    int32_t first = 0;
    int32_t last = 0;
    // The single space that stands for an empty document line: it is not
    // part of the line's text when the text is rebuilt.
    bool placeholder = false;
};
