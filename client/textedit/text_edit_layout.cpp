// Wrapping, placing and measuring the document of a rich text edit control,
// and hit tests from points to positions.

#include <algorithm>
#include <cmath>
#include <mutex>

#include "client/textedit/text_edit_control.h"
#include "platform/ui/messages.h"
#include "platform/ui/text.h"

namespace {

// Line and page scrolling share this step in ScrollBy.
constexpr int32_t kScrollStep = 50;
constexpr int32_t kWheelStep = 25;
// Kept free at the right of the display when GetDocumentExtent limits the width of text.
constexpr int32_t kScrollBarAllowance = 17;

}  // namespace

ui::Rect CTextEditControl::GetDisplayRect() {
    // Without a window the page rectangle stands in for the client area, so the document can still
    // be measured and laid out.
    return IsWindow() ? GetClientRect() : page_rectangle_;
}

ui::Rect CTextEditControl::GetInnerRect() {
    const ui::Rect display = GetDisplayRect();
    // A display of 400 by 300 from the origin gives 4, 4, 395, 295. ScrollLineIntoView repeats the
    // bottom margin of 5, so the two have to change together.
    return ui::Rect{display.left + 4, display.top + 4, display.right - 5, display.bottom - 5};
}

const CTextFontDefinitionEntry* CTextEditControl::GetMeasuringFont() {
    // Can still be null if there is no default font either, which the measuring methods below
    // check for.
    const CTextFontDefinitionEntry* font = fonts_.GetCurrentFont();
    return font != nullptr ? font : fonts_.GetDefaultFont();
}

const CTextFontDefinitionEntry* CTextEditControl::SelectFontById(
    int64_t font_id, const CTextFontDefinitionEntry* previous, bool set_colour) {
    // Built for loops that carry the font from one character to the next: an id of -1, an unknown
    // id or the same id returns the previous font, and the drawing context is touched only when
    // the font changes. The colour follows just when asked for, so measuring does not alter it.
    if (font_id == -1 || (previous != nullptr && previous->id == font_id)) {
        return previous;
    }
    const CTextFontDefinitionEntry* font = fonts_.GetFont(font_id);
    if (font == nullptr) {
        return previous;
    }
    SelectDrawingFont(font);
    if (set_colour && paint_dc_ != nullptr) {
        paint_dc_->SetTextColor(font->colour);
    }
    return font;
}

bool CTextEditControl::SelectDrawingFont(const CTextFontDefinitionEntry* font) {
    // Outside painting there is no drawing context, and false is returned. SelectFontById ignores
    // that result, which is why text can be measured at such times too.
    if (paint_dc_ == nullptr || font == nullptr) {
        return false;
    }
    paint_dc_->SelectFont(font->font);
    paint_dc_->SetBkMode(ui::TRANSPARENT);
    return true;
}

bool CTextEditControl::SelectCurrentFont() {
    return SelectDrawingFont(fonts_.GetCurrentFont());
}

bool CTextEditControl::SetCurrentTextColor() {
    const CTextFontDefinitionEntry* font = fonts_.GetCurrentFont();
    // Success here also proves that the font and the drawing context are not null, which the line
    // below relies on.
    if (!SelectDrawingFont(font)) {
        return false;
    }
    paint_dc_->SetTextColor(font->colour);
    return true;
}

ui::Size CTextEditControl::MeasureCharacter(const CTextEditString& text, int32_t index,
                                            const CTextFontDefinitionEntry* font) const {
    if (font == nullptr || font->font.IsNull()) {
        return ui::Size{0, 0};
    }
    const int32_t height = font->font.GetMetrics().height;
    const char16_t c = text.GetCharAt(index);
    // The second half of a pair has no width of its own, because the first half was measured with
    // both. Sums over a line therefore count the pair once, and the height still agrees with its
    // neighbour's.
    if (c >= 0xDC00 && c <= 0xDFFF && text.IsPairStart(index - 1)) {
        return ui::Size{0, height};  // measured with its first half
    }
    QString characters{QChar(c)};
    if (text.IsPairStart(index)) {
        characters.append(QChar(text.GetCharAt(index + 1)));
    }
    return ui::Size{font->font.GetTextWidth(characters), height};
}

ui::Size CTextEditControl::MeasureText(const CBrixString& text) {
    const CTextFontDefinitionEntry* font = GetMeasuringFont();
    if (font == nullptr) {
        return ui::Size{0, 0};
    }
    return ui::Size{font->font.GetTextWidth(ui::ToQString(text)), font->font.GetMetrics().height};
}

ui::Size CTextEditControl::MeasureStyledText(const CTextEditString& text) {
    ui::Size size{0, 0};
    const CTextFontDefinitionEntry* font = GetMeasuringFont();
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        // A character without a font id of its own keeps the font of the one before it, starting
        // from the measuring font. The width is the sum and the height the greatest of the
        // characters; empty text gives 0 by 0.
        font = SelectFontById(text.GetFontId(i), font, false);
        const ui::Size extent = MeasureCharacter(text, i, font);
        size.cx += extent.cx;
        size.cy = std::max(size.cy, extent.cy);
    }
    return size;
}

int32_t CTextEditControl::MeasureDisplayLinePrefix(const CTextEditDisplayLine* display_line,
                                                   int32_t first, int32_t last) {
    return display_line != nullptr ? display_line->MeasureRange(first, last).cx : 0;
}

bool CTextEditControl::RebuildLineEntries(int32_t display_line) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    RefreshLineOffsets();
    if (display_line >= 0) {
        // With a line number, wrapping that one line is tried first. If the line is not found or
        // its wrap reports false, the loop below wraps the whole text. A negative number goes
        // straight to the loop.
        if (CTextEditDisplayEntryText* line = FindLineOfDisplayLine(display_line)) {
            if (line->Wrap()) {
                return true;
            }
        }
    }
    bool all = true;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind == CTextEditDisplayEntryBase::kTextKind) {
            // The & form does not stop early, so the remaining entries are wrapped even after one
            // has failed.
            all &= static_cast<CTextEditDisplayEntryText*>(entry)->Wrap();
        }
    }
    return all;
}

bool CTextEditControl::LayoutDocument() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    bool any = false;
    if (first_entry_ != nullptr) {
        int32_t y = kTopMargin;
        for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
            // One y runs through the list: an entry places itself there and moves it on for the
            // next, so the order of the list is the order down the page. The | form keeps laying
            // out after the first true.
            any |= entry->Layout(&y);
        }
        // Numbers follow the finished layout, since HitTest returns them as positions. The caret's
        // rectangle and the owner's ranges come after that because they are taken from the new
        // places.
        NumberLines();
    }
    cursor_.InvalidateBackground();
    cursor_.UpdateCaretRect();
    UpdateOwnerScrollRanges();
    return any;
}

ui::Size CTextEditControl::GetDocumentExtent() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    ui::Size extent{0, 0};
    // Text counts at most up to this limit, so it cannot widen the document beyond the display;
    // other entries count in full. In a display 400 wide, text reaching 395 counts as 383.
    const int32_t right_limit = GetDisplayRect().right - kScrollBarAllowance;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        const int32_t right = entry->kind == CTextEditDisplayEntryBase::kTextKind
                                  ? std::min(entry->rectangle.right, right_limit)
                                  : entry->rectangle.right;
        extent.cx = std::max(extent.cx, right);
        extent.cy = std::max(extent.cy, entry->rectangle.bottom);
    }
    return extent;
}

bool CTextEditControl::MeasureLargestPicture() {
    largest_picture = ui::Size{0, 0};
    for (CTextEditDisplayEntryImage* picture : picture_index_) {
        if (picture->shown) {
            largest_picture.cx = std::max(largest_picture.cx, picture->rectangle.Width());
            largest_picture.cy = std::max(largest_picture.cy, picture->rectangle.Height());
        }
    }
    return true;
}

int32_t CTextEditControl::GetWidestPictureExtent() {
    int32_t widest = 0;
    for (CTextEditDisplayEntryImage* picture : picture_index_) {
        if (picture->shown) {
            // The offset is added because a picture dragged to the right needs that much more
            // room, unlike in MeasureLargestPicture, which compares sizes alone.
            widest = std::max(widest,
                              picture->rectangle.Width() + picture->layout.horizontal_offset);
        }
    }
    return widest;
}

void CTextEditControl::UpdateOwnerScrollPositions() {
    if (owner_editor_ != nullptr) {
        owner_editor_->UpdateScrollPositions();
    }
}

void CTextEditControl::UpdateOwnerScrollRanges() {
    if (owner_editor_ != nullptr) {
        owner_editor_->UpdateScrollRanges();
    }
}

bool CTextEditControl::IsDisplayLineVisible(int32_t display_line) {
    const CTextEditDisplayLine* found = FindDisplayLine(display_line);
    return found != nullptr && found->IsInside(GetInnerRect());
}

CTextEditDisplayEntryImage* CTextEditControl::FindPictureAt(ui::Point point) const {
    for (CTextEditDisplayEntryImage* picture : picture_index_) {
        const ui::Rect& r = picture->rectangle;
        // Only the height is compared, so a point beside a picture counts as on it. The top
        // belongs to the picture and the bottom does not, so two pictures that touch cannot both
        // match.
        if (picture->shown && !r.IsEmpty() && point.y >= r.top - scroll_offset.y &&
            point.y < r.bottom - scroll_offset.y) {
            return picture;
        }
    }
    return nullptr;
}

// The position is 0, 0 whenever this returns false, so a caller has to test the result and not the
// position. Entries other than text are passed over, and the line number is the one from the last
// layout.
bool CTextEditControl::HitTest(ui::Point point, TextEditPosition* position) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    *position = TextEditPosition{0, 0};
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind != CTextEditDisplayEntryBase::kTextKind ||
            point.y < entry->rectangle.top - scroll_offset.y ||
            point.y >= entry->rectangle.bottom - scroll_offset.y) {
            continue;
        }
        const auto* line = static_cast<CTextEditDisplayEntryText*>(entry);
        const CTextEditDisplayLine* display_line = line->FindDisplayLineAt(point);
        if (display_line == nullptr) {
            return false;
        }
        *position = TextEditPosition{display_line->number,
                                     HitTestInDisplayLine(display_line, point, false)};
        return true;
    }
    return false;
}

int32_t CTextEditControl::HitTestInDisplayLine(const CTextEditDisplayLine* display_line,
                                               ui::Point point, bool stop_at_end) {
    if (display_line == nullptr || display_line->entry == nullptr) {
        return 0;
    }
    // Measured from where the text starts, after the bullet's indent; a point left of that gives
    // index 0.
    int32_t x = point.x - display_line->rectangle.left - display_line->entry->bullet.GetIndent();
    if (x < 0) {
        return 0;
    }
    const CTextEditString& text = display_line->text;
    const CTextFontDefinitionEntry* font = GetMeasuringFont();
    int32_t index = 0;
    for (; index < text.GetLength(); ++index) {
        font = SelectFontById(text.GetFontId(index), font, false);
        x -= MeasureCharacter(text, index, font).cx;
        // Widths are taken off until the point is used up. With two characters 10 wide, x 15
        // leaves 5 and then -5, so the answer is 1; x 20 leaves exactly 0 at the second
        // character's right edge, and the answer is the place after it, 2.
        if (x < 1) {
            return x < 0 ? std::max(index, 0) : index + 1;
        }
    }
    if (stop_at_end || text.IsEmpty()) {
        return text.GetLength();
    }
    if (font != nullptr) {
        // A hit past the end changes the current font to the line's last one. GetCaretRectangle
        // measures its spaces with the current font, so the caret is then drawn with the same
        // space width as is used here.
        fonts_.SetCurrentFont(font);
    }
    const int32_t space = font != nullptr ? font->font.GetTextWidth(QStringLiteral(" ")) : 0;
    // Guards the division below against a font that is missing or has no width for a space.
    if (space <= 0) {
        return text.GetLength();
    }
    // Past the end the caret may stand in empty space, counted in spaces and rounded up. With
    // length 5, a space 4 wide and 9 pixels left, the index is 4 + 12 / 4 = 7. At least one pixel
    // is left here, so the result is not below the length.
    return text.GetLength() - 1 + (x + space - 1) / space;
}

ui::Rect CTextEditControl::GetCaretRectangle(int32_t display_line, int32_t index) {
    const CTextEditDisplayLine* found = FindDisplayLine(display_line);
    ui::Rect rect;
    if (found == nullptr) {
        // With no such line, as in an empty document, the caret still gets a place near the corner
        // and the height of one letter.
        const ui::Size size = MeasureText(CBrixString("I"));
        rect = ui::Rect{5, 5, 5 + size.cx, 5 + size.cy};
    } else {
        const int32_t length = found->text.GetLength();
        // MeasureRange includes its last index, so the characters before the caret are 0 to index
        // - 1, and index 0 has nothing to measure.
        int32_t x = found->rectangle.left + (index > 0 ? found->MeasureRange(0, index - 1).cx : 0);
        // The counterpart of the spaces in HitTestInDisplayLine: index 8 in a line of 5 stands
        // three spaces past the text.
        if (index > length) {
            x += (index - length) * MeasureText(CBrixString(" ")).cx;
        }
        const int32_t width = found->MeasureRange(std::max(index - 1, 0), index).cx;
        rect = ui::Rect{x, found->rectangle.top, x + width, found->rectangle.bottom};
    }
    rect.top -= scroll_offset.y;
    rect.bottom -= scroll_offset.y;
    return rect;
}

// ---- Scrolling and resizing ----

void CTextEditControl::ScrollBy(bool vertical, int32_t code, int32_t pos) {
    if (owner_editor_ == nullptr) {
        return;
    }
    // A reference, so the switch and the limit below work on whichever direction was chosen.
    int32_t& offset = vertical ? scroll_offset.y : scroll_offset.x;
    switch (code) {
        case ui::SB_LINEUP:
        case ui::SB_PAGEUP: offset -= kScrollStep; break;
        case ui::SB_LINEDOWN:
        case ui::SB_PAGEDOWN: offset += kScrollStep; break;
        case ui::SB_THUMBPOSITION:
        case ui::SB_THUMBTRACK:
            // The vertical bar's positions are in units of vertical_scale: at scale 4, position 30
            // means offset 120. A scale of 0 counts as 1, so the thumb still has an effect.
            offset = vertical ? pos * std::max(vertical_scale, 1) : pos;
            capturing = true;
            break;
        case ui::SB_ENDSCROLL: capturing = false; break;
        case ui::SB_TOP:
            if (vertical) offset = 0;
            break;
        case ui::SB_BOTTOM:
            if (vertical) offset = owner_editor_->GetScrollMaximum(true);
            break;
        default: break;
    }
    // The upper limit is raised to at least 0 because std::clamp is undefined if it lies below the
    // lower one.
    offset = std::clamp(offset, 0, std::max(owner_editor_->GetScrollMaximum(vertical), 0));
    LayoutDocument();
    Invalidate();
}

void CTextEditControl::OnHScroll(int32_t code, int32_t pos, ui::Window*) {
    ScrollBy(false, code, pos);
}

void CTextEditControl::OnVScroll(int32_t code, int32_t pos, ui::Window*) {
    ScrollBy(true, code, pos);
}

bool CTextEditControl::OnMouseWheel(uint32_t, int32_t delta, ui::Point) {
    if (owner_editor_ == nullptr) {
        return false;
    }
    const int32_t maximum = std::max(owner_editor_->GetScrollMaximum(true), 0);
    // The step depends on the direction of the wheel and not on the size of delta, and stops at
    // the ends: 90 with a maximum of 100 goes to 100. At an end the message still counts as
    // handled.
    if (delta < 0 && scroll_offset.y < maximum) {
        scroll_offset.y = std::min(scroll_offset.y + kWheelStep, maximum);
    } else if (delta > 0 && scroll_offset.y > 0) {
        scroll_offset.y = std::max(scroll_offset.y - kWheelStep, 0);
    }
    LayoutDocument();
    UpdateOwnerScrollPositions();
    Invalidate();
    // Paints at once instead of waiting for the queue to empty, so quick wheel turns stay visible.
    UpdateWindow();
    return true;
}

void CTextEditControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    // Wrapping comes before layout, since a new width can change how many display lines there are
    // and so where everything below them stands. The caret's font is read last, from the lines as
    // they are now.
    RebuildLineEntries();
    LayoutDocument();
    const TextEditPosition caret = GetCaretPosition();
    SetCurrentFontFromCharacter(caret.line, caret.index);
}
