/*
 * Measures and draws one wrapped row of a document line, and answers questions about its place in
 * that line and its spelling flags. Measuring and drawing walk the characters the same way, each
 * handing the font before to SelectFontById and taking the extent from MeasureCharacter, so
 * measured widths agree with drawn positions. The control is reached through entry; without it,
 * measuring gives a zero size and drawing returns false. The flag tests feed the underlines that
 * drawing adds beneath single characters.
 */
#include "client/textedit/text_edit_display_line.h"

#include <algorithm>
#include <cstdlib>

#include "client/textedit/text_edit_control.h"
#include "client/textedit/text_edit_display_entry_text.h"

namespace {

CTextEditControl* OwnerOf(const CTextEditDisplayEntryText* entry) {
    return entry != nullptr ? entry->owner : nullptr;
}

}  // namespace

ui::Size CTextEditDisplayLine::MeasureRange(int32_t from, int32_t to) const {
    CTextEditControl* control = OwnerOf(entry);
    ui::Size size{0, 0};
    if (control == nullptr) {
        return size;
    }
    // For a text of 5 characters, 0..99 becomes 0..4. An empty text or a reversed range leaves the
    // loop unentered and the size 0.
    to = std::min(to, text.GetLength() - 1);
    const CTextFontDefinitionEntry* font = control->GetMeasuringFont();
    for (int32_t i = std::max(from, 0); i <= to; ++i) {
        font = control->SelectFontById(text.GetFontId(i), font, false);
        const ui::Size extent = control->MeasureCharacter(text, i, font);
        size.cx += extent.cx;
        size.cy = std::max(size.cy, extent.cy);
    }
    return size;
}

bool CTextEditDisplayLine::DrawCharacters(int32_t from, int32_t to, int32_t x, int32_t y,
                                          bool use_font_colours) const {
    CTextEditControl* control = OwnerOf(entry);
    ui::DC* dc = control != nullptr ? control->GetPaintDC() : nullptr;
    if (dc == nullptr) {
        return false;
    }
    to = std::min(to, text.GetLength() - 1);
    const CTextFontDefinitionEntry* font = control->GetMeasuringFont();
    control->SelectDrawingFont(font);
    if (use_font_colours && font != nullptr) {
        dc->SetTextColor(font->colour);
    }
    // With y 100 and line height 30, a size of 12 is drawn at 111 and a size of 20 at 103; either
    // way position plus size is 123.
    const int32_t line_height = rectangle.bottom - rectangle.top;
    for (int32_t i = std::max(from, 0); i <= to; ++i) {
        font = control->SelectFontById(text.GetFontId(i), font, use_font_colours);
        const ui::Size extent = control->MeasureCharacter(text, i, font);
        const int32_t size = font != nullptr ? std::abs(font->size) : 0;
        // Characters of different sizes share one bottom line.
        const int32_t glyph_y = y + line_height - size - 7;
        const char16_t c = text.GetCharAt(i);
        // A pair goes out as one string at its first half. The second half draws no text but still
        // passes through the width and underline steps below.
        if (text.IsPairStart(i)) {
            const char16_t pair[3] = {c, text.GetCharAt(i + 1), 0};
            dc->TextOut(x, glyph_y, CBrixString(pair));
        } else if (!(c >= 0xDC00 && c <= 0xDFFF && text.IsPairStart(i - 1))) {
            const char16_t single[2] = {c, 0};
            dc->TextOut(x, glyph_y, CBrixString(single));
        }
        const int32_t after = x + extent.cx;
        const bool misspelt_here = IsMisspelt(i);
        // A character flagged both ways gets one underline, in the misspelt colour.
        if (misspelt_here || IsRepeated(i)) {
            const int32_t underline_y = glyph_y + extent.cy;
            entry->DrawStraightLine(x, underline_y, after, underline_y, 1,
                                    misspelt_here ? CTextEditControl::kMisspeltColour
                                                  : CTextEditControl::kRepeatedColour);
        }
        x = after;
    }
    return true;
}

int32_t CTextEditDisplayLine::GetLineDisplayCount() const {
    return entry != nullptr ? entry->GetDisplayLineCount() : 0;
}

bool CTextEditDisplayLine::IsLastInLine() const {
    // Identity is compared, not content, so a copy of the last display line does not count as
    // last.
    return entry != nullptr && !entry->display_lines.empty() &&
           entry->display_lines.back().get() == this;
}

bool CTextEditDisplayLine::IsInside(const ui::Rect& rect) const {
    // The rectangle is kept in document coordinates: a top of 500 with a scroll of 450 is tested
    // as 50. Only the vertical offset is taken off.
    const int32_t scroll = entry != nullptr ? entry->GetScrollOffset().y : 0;
    return rectangle.left >= rect.left && rectangle.right <= rect.right &&
           rectangle.top - scroll >= rect.top && rectangle.bottom - scroll <= rect.bottom;
}

bool CTextEditDisplayLine::IsMisspelt(int32_t index) const {
    // The flags may be fewer than the characters, or absent; an index beyond them counts as not
    // misspelt.
    return index >= 0 && index < static_cast<int32_t>(misspelt.size()) && misspelt[index] != 0;
}

bool CTextEditDisplayLine::IsRepeated(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(repeated.size()) && repeated[index] != 0;
}
