/*
 * Breaks a document line into display lines that fit the control's width, then places and paints
 * them. Wrap measures the characters, keeps running width sums and cuts the text through
 * AddWrappedLines and AddDisplayLine; Layout stacks the resulting lines, and Draw paints bullet,
 * text and selection. The order matters: Layout works on the lines left by the last Wrap, and Draw
 * on the rectangles set by Layout. A new Wrap destroys the old lines, so pointers from
 * GetDisplayLine or FindDisplayLineAt do not outlive it.
 */
#include "client/textedit/text_edit_display_entry_text.h"

#include <algorithm>
#include <cstdio>

#include "client/textedit/text_edit_control.h"
#include "platform/ui/text_case.h"

namespace {

// Margin the wrap keeps free beside the text.
constexpr int32_t kWrapMargin = 10;

// An empty a is replaced rather than merged, since its corner at (0, 0) would stretch the result
// to the document's origin.
ui::Rect Union(const ui::Rect& a, const ui::Rect& b) {
    if (a.IsEmpty()) {
        return b;
    }
    return ui::Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
}

}  // namespace

// Even levels count in digits and odd ones in letters, so 3 gives "3." or "c.". Past 26 there are
// two letters: for 28, first is 27 / 26 = 1 and second is 27 % 26 + 1 = 2, hence "ab.". The clamps
// keep the characters letters: numbers below 1 give "a.", and the first of two letters stops at z.
CBrixString FormatListLabel(int32_t number, int32_t level) {
    char label[32];
    if (level % 2 == 0) {
        std::snprintf(label, sizeof label, "%ld.", static_cast<long>(number));
    } else if (number <= 26) {
        std::snprintf(label, sizeof label, "%c.", static_cast<char>('a' + std::max(number, 1) - 1));
    } else {
        const int32_t first = (number - 1) / 26;
        const int32_t second = (number - 1) % 26 + 1;
        std::snprintf(label, sizeof label, "%c%c.", static_cast<char>('a' + std::min(first, 26) - 1),
                      static_cast<char>('a' + second - 1));
    }
    return CBrixString(label);
}

// ---- Wrapping ----

double CTextEditDisplayEntryText::SumWidths(int32_t a, int32_t b) const {
    // width_sums_ has one entry more than there are characters, or none at all before the first
    // Wrap. Both ends are inclusive and clamped, and an inverted range gives 0.
    const int32_t count = static_cast<int32_t>(width_sums_.size()) - 1;
    a = std::max(a, 0);
    b = std::min(b, count - 1);
    if (count <= 0 || b < a) {
        return 0;
    }
    return width_sums_[static_cast<size_t>(b) + 1] - width_sums_[static_cast<size_t>(a)];
}

// Strict leaves out an exact fit: a sum of 350 does not fit a room of 350.
bool CTextEditDisplayEntryText::Fits(int32_t a, int32_t b, double room, bool strict) const {
    const double sum = SumWidths(a, b);
    return strict ? sum < room : sum <= room;
}

int32_t CTextEditDisplayEntryText::LastFitting(int32_t start, double room, bool strict) const {
    // Widths are never negative, so the fitting ends form one run from
    // start: the last of them is found by growing the end once.
    const int32_t length = text.GetLength();
    int32_t last = start - 1;
    for (int32_t i = start; i < length && Fits(start, i, room, strict); ++i) {
        last = i;
    }
    // When not even one character fits, the line still takes one, so
    // that wrapping always ends.
    last = std::max(last, start);
    // A surrogate pair stays on one display line.
    if (text.IsPairStart(last)) {
        ++last;
    }
    return last;
}

// Entry i holds the width of the characters before i, so any range costs one subtraction. Widths
// 7, 5 and 6 give 0, 7, 12, 18, and characters 1 to 2 measure 18 - 7 = 11.
void CTextEditDisplayEntryText::SetWidthSums(const std::vector<double>& widths) {
    width_sums_.assign(1, 0);
    for (const double width : widths) {
        width_sums_.push_back(width_sums_.back() + width);
    }
}

// Cuts greedily, keeping the break character at the end of its line. With "ab cd ef", 10 per
// character, a room of 55 and the space as a break: all 80 do not fit, the break at 2 fits with
// 30, the one at 5 needs 60, so the first line is 0 to 2. The next starts at 3, and its remaining
// 50 fit.
void CTextEditDisplayEntryText::AddWrappedLines(double room, bool strict) {
    const int32_t length = text.GetLength();
    int32_t start = 0;
    while (start < length) {
        if (Fits(start, length - 1, room, strict)) {
            AddDisplayLine(start, length - 1);
            break;
        }
        int32_t end = start;
        int32_t good = start;  // the last break found to fit
        int32_t from = start;
        while (true) {
            int32_t breaker = -1;
            for (int32_t i = from; i < length; ++i) {
                if (owner->IsWordBreakWide(text.GetCharAt(i))) {
                    breaker = i;
                    break;
                }
            }
            if (breaker < 0) {
                end = LastFitting(start, room, strict);
                break;
            }
            if (Fits(start, breaker, room, strict)) {
                good = breaker;
                // The search goes on behind the break that fitted, while the width is still
                // measured from start.
                from = breaker + 1;
                continue;
            }
            // A good still equal to start is taken as no break found, so a word wider than the
            // room is cut between characters.
            end = good == start ? LastFitting(start, room, strict) : good;
            break;
        }
        AddDisplayLine(start, end);
        start = end + 1;
    }
}

// The sizes and sums index the same text as the lines, so all three are dropped together.
void CTextEditDisplayEntryText::ClearDisplayLines() {
    display_lines.clear();
    character_sizes.clear();
    width_sums_.clear();
}

void CTextEditDisplayEntryText::CapitalizeFirstLetter() {
    // Unicode's simple mapping, one unit to one unit (letters beyond the
    // first plane keep their case).
    const char16_t c = text.GetCharAt(0);
    if (c != 0 && (c < 0xD800 || c > 0xDFFF)) {
        const char32_t upper = ui::ToUpperChar(c);
        if (upper != c && upper <= 0xFFFF) {
            text.SetCharAt(0, static_cast<char16_t>(upper));
        }
    }
}

// Counts backwards over the numbered lines above. Deeper ones are passed over without counting; a
// shallower or unnumbered line ends the list. Levels 0, 1, 1, 0 thus get 1, 1, 2, 2. The result is
// stored, so a change further up shows here only after another run.
void CTextEditDisplayEntryText::ComputeListNumber() {
    if (!bullet.on || bullet.type != CTextEditBulletInfo::kTypeNumber || owner == nullptr) {
        return;
    }
    bullet.number = 1;
    for (int32_t n = line_number - 1; n >= 0; --n) {
        const CTextEditDisplayEntryText* before = owner->GetLine(n);
        if (before == nullptr || !before->bullet.on ||
            before->bullet.type != CTextEditBulletInfo::kTypeNumber ||
            before->bullet.level < bullet.level) {
            break;
        }
        if (before->bullet.level == bullet.level) {
            ++bullet.number;
        }
    }
}

bool CTextEditDisplayEntryText::Wrap() {
    ClearDisplayLines();
    if (owner == nullptr) {
        return false;
    }
    if (bullet.on) {
        // Comes before measuring because it changes the text: the widths must be those of the
        // capital letter.
        CapitalizeFirstLetter();
        ComputeListNumber();
    }
    const int32_t length = text.GetLength();
    const CTextFontDefinitionEntry* font = owner->GetMeasuringFont();
    character_sizes.reserve(static_cast<size_t>(std::max(length, 0)));
    for (int32_t i = 0; i < length; ++i) {
        // The font of the preceding character is handed on in each round, starting from the
        // measuring font.
        font = owner->SelectFontById(text.GetFontId(i), font, false);
        character_sizes.push_back(owner->MeasureCharacter(text, i, font));
    }
    std::vector<double> widths;
    widths.reserve(character_sizes.size());
    for (const ui::Size& size : character_sizes) {
        widths.push_back(size.cx);
    }
    SetWidthSums(widths);
    if (length == 0) {
        // An empty line still needs one display line, otherwise Layout would give it no height.
        AddDisplayLine(0, 0);
        owner->MarkRepeatedWords(this);
        return true;
    }
    const int32_t inner_width = owner->GetInnerRect().Width();
    // An inner width of 400 with an indent of 40 leaves a room of 350, and a line must stay below
    // that.
    AddWrappedLines(inner_width - bullet.GetIndent() - kWrapMargin, true);
    owner->MarkRepeatedWords(this);
    return true;
}

// first and last are inclusive indices into the entry's text. The rectangle is left for Layout to
// set.
bool CTextEditDisplayEntryText::AddDisplayLine(int32_t first, int32_t last) {
    if (last < first) {
        return false;
    }
    auto display_line = std::make_unique<CTextEditDisplayLine>();
    display_line->entry = this;
    display_line->index_in_line = GetDisplayLineCount();
    display_line->text = text.MidStyled(first, last);
    if (display_line->text.IsEmpty()) {
        // A single space gives the line a character with a font to measure. The placeholder flag
        // lets JoinDisplayLines leave it out, so it never enters the document text.
        display_line->text = CTextEditString(u" ");
        int64_t id = owner != nullptr ? owner->GetFonts().GetDefaultFontId() : -1;
        if (owner != nullptr && owner->GetFonts().GetDefaultFont() == nullptr) {
            id = owner->GetFonts().GetCurrentFontId();
        }
        display_line->text.SetFontId(0, id);
        display_line->placeholder = true;
    }
    display_line->first = first;
    display_line->last = last;
    const size_t count = static_cast<size_t>(display_line->text.GetLength());
    // The marks run parallel to the line's characters, so they are sized after a possible
    // placeholder has been put in and before MarkMisspellings gets the line.
    display_line->misspelt.assign(count, 0);
    display_line->repeated.assign(count, 0);
    if (owner != nullptr) {
        owner->MarkMisspellings(display_line.get());
    }
    display_lines.push_back(std::move(display_line));
    return true;
}

// Reverses the split, so that text changed in a display line reaches the entry. The sizes, the
// width sums and each line's first and last still describe the former text until the next Wrap.
// Without display lines the text is left alone.
bool CTextEditDisplayEntryText::JoinDisplayLines() {
    if (display_lines.empty()) {
        return false;
    }
    CTextEditString joined(u"");
    for (const auto& display_line : display_lines) {
        if (!display_line->placeholder) {
            joined.AppendStyled(display_line->text);
        }
    }
    text = joined;
    return true;
}

CTextEditDisplayLine* CTextEditDisplayEntryText::GetDisplayLine(int32_t index) const {
    if (index < 0 || index >= GetDisplayLineCount()) {
        return nullptr;
    }
    return display_lines[static_cast<size_t>(index)].get();
}

// An index out of range gives the offset of the entry's own start.
int32_t CTextEditDisplayEntryText::GetDisplayLineOffset(int32_t index) const {
    const CTextEditDisplayLine* display_line = GetDisplayLine(index);
    return display_line != nullptr ? first_offset + display_line->first : first_offset;
}

int32_t CTextEditDisplayEntryText::FirstVisibleDisplayLine(const ui::Rect& rect) const {
    for (int32_t i = 0; i < GetDisplayLineCount(); ++i) {
        if (display_lines[static_cast<size_t>(i)]->IsInside(rect)) {
            return i;
        }
    }
    // Also the answer when no line is inside, so 0 does not prove that the first line is visible.
    return 0;
}

// Only y decides; points left or right of the text match too. With a rectangle from 100 to 120 and
// a scroll of 30, y from 70 to 89 hits. The lower edge belongs to the next line, so adjoining
// lines never both match.
CTextEditDisplayLine* CTextEditDisplayEntryText::FindDisplayLineAt(ui::Point point) const {
    const int32_t scroll = GetScrollOffset().y;
    for (const auto& display_line : display_lines) {
        if (point.y >= display_line->rectangle.top - scroll &&
            point.y < display_line->rectangle.bottom - scroll) {
            return display_line.get();
        }
    }
    return nullptr;
}

// ---- Layout and drawing ----

bool CTextEditDisplayEntryText::Layout(int32_t* y) {
    // Cleared first, so an entry with nothing placed stays empty and IsVisible rejects it.
    rectangle = ui::Rect{};
    if (owner == nullptr) {
        return false;
    }
    bool placed = false;
    for (const auto& display_line : display_lines) {
        ui::Size size = display_line->MeasureRange(0, display_line->text.GetLength() - 1);
        if (display_line->text.IsEmpty()) {
            size = ui::Size{0, owner->MeasureText(CBrixString("I")).cy};
        }
        // Each line takes its text height plus 2: from y = 40, two lines of height 15 occupy 40 to
        // 57 and 57 to 74. The bullet's indent is not part of the rectangle; Draw adds it.
        if (size.cy > 0) {
            display_line->rectangle = ui::Rect{CTextEditControl::kLeftMargin, *y,
                                               size.cx + CTextEditControl::kLeftMargin,
                                               *y + size.cy + 2};
            *y = display_line->rectangle.bottom;
            rectangle = Union(rectangle, display_line->rectangle);
            placed = true;
        }
    }
    return placed;
}

bool CTextEditDisplayEntryText::Draw() {
    ui::DC* dc = owner != nullptr ? owner->GetPaintDC() : nullptr;
    if (dc == nullptr || display_lines.empty()) {
        return false;
    }
    // Characters must not fill their background, or those drawn again by DrawSelection would cover
    // the highlight beneath them.
    dc->SetBkMode(ui::TRANSPARENT);
    const ui::Point origin = GetOrigin();
    const ui::Point scroll = GetScrollOffset();
    if (line.on) {
        // A thick line is moved up by half its width to stay centred: between 40 and 58 with width
        // 4 it is drawn at 49 - 2 = 47, before origin and scroll.
        const int32_t middle = rectangle.top + (rectangle.bottom - rectangle.top) / 2 -
                               (line.width >= 2 ? line.width / 2 : 0) + origin.y - scroll.y;
        return DrawStraightLine(rectangle.left, middle, owner->GetInnerRect().right - 5, middle,
                                line.width, line.colour);
    }
    for (const auto& display_line : display_lines) {
        int32_t x = display_line->rectangle.left + origin.x;
        const int32_t y = display_line->rectangle.top + origin.y - scroll.y;
        if (bullet.on) {
            // Only the first display line carries the bullet; wrapped ones get the same indent, so
            // their text lines up.
            if (display_line->index_in_line == 0) {
                DrawBullet(display_line.get(), x, y);
            }
            x += bullet.GetIndent();
        }
        // A painted_first of -1 stands for none yet, so entries drawn later leave it alone while
        // painted_last keeps advancing. Blank lines count as well, as this comes before they are
        // skipped.
        if (owner->painted_first == -1) {
            owner->painted_first = display_line->number;
        }
        owner->painted_last = display_line->number;
        if (display_line->IsBlank()) {
            continue;
        }
        const int32_t last = display_line->text.GetLength() - 1;
        display_line->DrawCharacters(0, last, x, y, true);
        DrawSelection(display_line.get(), x, y, 0, last);
    }
    return true;
}

// Paints over characters already drawn: the highlight hides them, so the selected range is drawn
// once more on top, offset by the width of what stands before it.
bool CTextEditDisplayEntryText::DrawSelection(const CTextEditDisplayLine* display_line, int32_t x,
                                              int32_t y, int32_t first, int32_t last) {
    ui::DC* dc = owner != nullptr ? owner->GetPaintDC() : nullptr;
    if (dc == nullptr || display_line == nullptr) {
        return false;
    }
    const CTextEditSelectionManager& selection = owner->GetSelection();
    const int32_t length = display_line->text.GetLength();
    int32_t from = 0;
    int32_t to = 0;
    if (!selection.GetRangeInLine(display_line->number, length, &from, &to)) {
        return false;
    }
    // Clamping cuts a range reaching beyond the line: 3 to 20 in a line of 10 becomes 3 to 9. The
    // text needs at least one character, since the upper bound length - 1 must not fall below 0;
    // AddDisplayLine provides for that with its placeholder.
    from = std::clamp(std::max(from, first), 0, length - 1);
    to = std::max(std::clamp(std::min(to, last), 0, length - 1), from);
    const int32_t before = from > 0 ? display_line->MeasureRange(0, from - 1).cx : 0;
    const int32_t width = display_line->MeasureRange(from, to).cx;
    const int32_t height =
        display_line->rectangle.bottom - display_line->rectangle.top - 7;
    if (width <= 0 || height <= 0) {
        return false;
    }
    dc->FillSolidRect(x + before, y, width, height, owner->highlight_colour);
    dc->SetTextColor(owner->text_colour);
    return display_line->DrawCharacters(from, to, x + before, y, false);
}

// List numbers take face and size from the default font without any styles, and only the colour
// from the line's first character. Without a default font nothing is selected and DrawBullet draws
// no label.
bool CTextEditDisplayEntryText::SelectNumberFont(const CTextEditDisplayLine* display_line) {
    if (owner == nullptr || display_line == nullptr) {
        return false;
    }
    CTextFontManager& fonts = owner->GetFonts();
    const CTextFontDefinitionEntry* base = fonts.GetDefaultFont();
    if (base == nullptr) {
        return false;
    }
    const CTextFontDefinitionEntry* first_font = fonts.GetFont(display_line->text.GetFontId(0));
    const ui::COLORREF colour = first_font != nullptr ? first_font->colour : base->colour;
    const CBrixString face = base->face_name;
    const CTextFontDefinitionEntry* number_font =
        fonts.FindOrAddFont(face, base->size, false, false, false, false, colour);
    if (!owner->SelectDrawingFont(number_font)) {
        return false;
    }
    owner->GetPaintDC()->SetTextColor(colour);
    return true;
}

bool CTextEditDisplayEntryText::DrawBullet(const CTextEditDisplayLine* display_line, int32_t,
                                           int32_t y) {
    ui::DC* dc = owner != nullptr ? owner->GetPaintDC() : nullptr;
    if (dc == nullptr || display_line == nullptr) {
        return false;
    }
    // Layout adds 2 below the text, so h is the text height less 3. For a rectangle 20 high, h is
    // 15 and the centre y + 7, which puts the 8 pixel circle at y + 3.
    const int32_t h = display_line->rectangle.bottom - display_line->rectangle.top - 5;
    const int32_t left = bullet.GetIndent() - 16;
    const int32_t centre = y + h / 2;
    if (bullet.type == CTextEditBulletInfo::kTypeBullet) {
        const int32_t top = h > 0 ? centre - 4 : y + 4;
        const ui::Pen old_pen = dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, ui::RGB(0, 0, 0)});
        // Filled and hollow circles alternate with the level.
        const ui::Brush old_brush = dc->SelectBrush(
            bullet.level % 2 == 0 ? ui::Brush::Solid(CTextEditControl::kBulletFill)
                                  : ui::Brush::Hollow());
        dc->Ellipse(ui::Rect{left, top, left + 8, top + 8});
        // The former pen and brush go back in, so that later drawing on the shared DC is not
        // affected.
        dc->SelectPen(old_pen);
        dc->SelectBrush(old_brush);
        return true;
    }
    if (!SelectNumberFont(display_line)) {
        return false;
    }
    const CBrixString label = FormatListLabel(bullet.number, bullet.level);
    // Measured only after SelectNumberFont, because the extent depends on the font selected in the
    // DC.
    const int32_t height = dc->GetTextExtent(label).cy;
    dc->TextOut(left, h > 0 ? centre - height / 2 : centre, label);
    return true;
}

// Takes coordinates as they are drawn; Draw has already applied the vertical scroll and origin.
// The former pen is put back afterwards.
bool CTextEditDisplayEntryText::DrawStraightLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                                 int32_t pen_width, ui::COLORREF colour) {
    ui::DC* dc = owner != nullptr ? owner->GetPaintDC() : nullptr;
    if (dc == nullptr) {
        return false;
    }
    const ui::Pen old_pen = dc->SelectPen(ui::Pen{ui::PS_SOLID, pen_width, colour});
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectPen(old_pen);
    return true;
}
