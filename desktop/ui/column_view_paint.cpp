// Column view: painting the rows into the off-screen buffer.
#include <algorithm>
#include <mutex>

#include "desktop/ui/column_view_control.h"
#include "desktop/ui/colour_palettes.h"
#include "platform/ui/text.h"

using Guard = std::lock_guard<CBrixLock>;

namespace {

// A bar's edge colour: the palette's first entry.
ui::COLORREF EdgeColour(CBrixList& palette, ui::COLORREF none) {
    // An empty palette has no entry to read, so the caller's fallback colour is returned.
    if (palette.GetCount() == 0) return none;
    return static_cast<const PaletteEntry*>(palette.GetAt(0))->colour;
}

}  // namespace

// Frees the three lists before refilling them, so that a rebuild replaces the steps instead of
// adding to those already there.
void CColumnViewControl::BuildGradientCaches() {
    FreeGradientCaches();
    BuildStandardPalettes(&focusedSteps_, &caretSteps_, &unfocusedSteps_);
}

void CColumnViewControl::FreeGradientCaches() {
    DeleteListValues(&focusedSteps_);
    DeleteListValues(&caretSteps_);
    DeleteListValues(&unfocusedSteps_);
}

// Makes the buffer fit the client area, then selects the control's font and transparent text. The
// bitmap is created anew only when there is none or the size differs, so DrawEntry can call this
// in mid-pass to get the font back without losing the rows already painted. An empty client area
// or a failed creation gives false, and OnPaint then draws nothing.
bool CColumnViewControl::BeginBufferedDraw() {
    const ui::Rect client = GetClientRect();
    if (client.Width() < 1 || client.Height() < 1) return false;
    const ui::Size size = buffer_.GetSize();
    if (!buffer_.HasDC() || size.cx != client.Width() || size.cy != client.Height()) {
        if (!buffer_.Create(client.Width(), client.Height())) return false;
    }
    buffer_.SelectFont(GetControlFont());
    buffer_.SetBkMode(ui::TRANSPARENT);
    return true;
}

void CColumnViewControl::SelectControlFont() {
    if (buffer_.HasDC()) buffer_.SelectFont(GetControlFont());
}

// Holds the lock for the whole pass and keeps a fixed order: row heights first, because DrawRows
// advances by them, then the background, then the rows, and last the grid lines, which need the
// lastRow_ and row rectangles left by DrawRows. Only the rows area is copied to the screen.
void CColumnViewControl::OnPaint(ui::DC& dc) {
    Guard guard(lock_);
    if (!IsWindow()) return;
    const ui::Rect rows = GetRowsRect(false);
    // Without this the first row would be compared with the last group of the previous paint and
    // could get a line above it.
    separatorColumn_.Reset();
    if (!BeginBufferedDraw()) return;
    LayoutVisibleRows();
    SetBackgroundByEnabled();
    DrawRows();
    DrawGridLines();
    SelectControlFont();
    dc.BitBlt(rows.left, rows.top, rows.Width(), rows.Height(), buffer_, rows.left, rows.top);
    // Group lines take up height that LayoutVisibleRows does not count, so the scroll bars and
    // layout are updated after the pass.
    if (separatorColumn_.IsEnabled()) UpdateScrollBarsAndLayout();
}

void CColumnViewControl::OnNcPaint(ui::DC& dc) {
    if (!border_) {
        ui::Window::OnNcPaint(dc);
        return;
    }
    const ui::Rect frame = GetWindowRect();
    // Painting here is relative to the window's own corner, so only the width and height of the
    // window rectangle are used.
    ui::Rect rect{0, 0, frame.Width(), frame.Height()};
    dc.FrameRect(rect, ui::Brush::Solid(kFrameColour));
    if (highlightBorder_) {
        rect.Inflate(-1, -1);
        dc.FrameRect(rect, ui::Brush::Solid(ui::RGB(255, 255, 255)));
    }
}

// Rewraps and measures rows from the top one until they fill the rows area; rows further down keep
// their old heights. With rows 30 high in an area of 100, the sums before each row are 0, 30, 60
// and 90, so four rows are measured.
bool CColumnViewControl::LayoutVisibleRows() {
    const int32_t height = GetRowsRect(false).Height();
    int32_t sum = 0;
    for (int32_t i = std::max(topRow_, 0); i < GetDisplayCount() && sum < height; ++i) {
        CColumnViewControlEntry* entry = display_[i];
        entry->RewrapTexts();
        sum += entry->UpdateHeight();
    }
    return true;
}

void CColumnViewControl::SetBackgroundByEnabled() {
    const ui::COLORREF colour = IsWindowEnabled() ? ui::RGB(255, 255, 255) : kDisabledBackground;
    const ui::Size size = buffer_.GetSize();
    buffer_.FillSolidRect(0, 0, size.cx, size.cy, colour);
}

bool CColumnViewControl::DrawRows() {
    if (!buffer_.HasDC() || display_.empty()) return false;
    const ui::Rect rows = GetRowsRect(false);
    int32_t y = rows.top + 5;
    int32_t total = 0;
    // The rightmost column edge is where the selection and caret bars end, whatever the order of
    // the columns.
    for (const auto& column : columns_) total = std::max(total, column->GetRect().right);
    lastRow_ = topRow_;
    for (int32_t i = std::max(topRow_, 0); i < GetDisplayCount() && y < rows.bottom; ++i) {
        // DrawEntry moves y past the row and any separators above it. It refuses a row that
        // separators have pushed below the area, and lastRow_ then stays at the last row really
        // painted.
        if (!DrawEntry(display_[i], y, total, rows, i)) break;
        lastRow_ = i;
    }
    return true;
}

bool CColumnViewControl::DrawGroupSeparator(CColumnViewControlEntry* entry, int32_t& y) {
    // StartsGroup remembers the text it is given, so it must be asked once per row and in display
    // order; a second call for the same row would find no change.
    if (!separatorColumn_.IsEnabled() ||
        !separatorColumn_.StartsGroup(entry->GetColumnText(separatorColumn_.GetColumn()))) {
        return false;
    }
    const ui::Rect client = GetClientRect();
    const int32_t right = client.right - 5 - (verticalShown_ ? kScrollBarThickness : 0);
    // The two lines lie next to each other in the middle of an extra line's height. With y 40 and
    // a line height of 16 they are at 47 and 48, and the row itself moves down to 56.
    const int32_t middle = y + lineHeight_ / 2;
    DrawLine(client.left + 5, middle - 1, right, middle - 1, CColumnViewIndividualSeparatorLine::kDefaultUpper);
    DrawLine(client.left + 5, middle, right, middle, CColumnViewIndividualSeparatorLine::kDefaultLower);
    y += lineHeight_;
    return true;
}

// Takes its own line height, apart from that of a group line, so a row that has both gets them one
// below the other. Without a line for the entry's id, y stays as it is.
bool CColumnViewControl::DrawSeparatorLine(CColumnViewControlEntry* entry, int32_t& y) {
    const CColumnViewIndividualSeparatorLine* line = FindSeparatorLine(entry->id_);
    if (line == nullptr) return false;
    const ui::Rect client = GetClientRect();
    const int32_t right = client.right - 5 - (verticalShown_ ? kScrollBarThickness : 0);
    const int32_t middle = y + lineHeight_ / 2;
    DrawLine(client.left + 5, middle - 1, right, middle - 1, line->GetUpperColour());
    DrawLine(client.left + 5, middle, right, middle, line->GetLowerColour());
    y += lineHeight_;
    return true;
}

// Reads the entry's rowRect_, so DrawEntry must set that first. The bar stands two pixels higher
// than the rectangle: for y 40 and a row height of 18 the rectangle runs from 40 to 57 and the bar
// from 38 to 55.
void CColumnViewControl::DrawSelectionBackground(CColumnViewControlEntry* entry, int32_t totalWidth) {
    const int32_t scroll = std::max(horizontalScroll_, 0);
    const ui::Rect rows = GetRowsRect(false);
    DrawGradientBar(&buffer_, rows.left + 22 - scroll, entry->rowRect_.top - 2,
                    totalWidth - 2 - scroll, entry->rowRect_.bottom - 2,
                    HasFocus() ? &focusedSteps_ : &unfocusedSteps_);
}

void CColumnViewControl::DrawCaretBackground(CColumnViewControlEntry* entry, int32_t totalWidth) {
    // A selected row keeps its selection bar, even when DrawEntry asks for the caret bar because
    // the row holds the find hit.
    if (entry->selected_ || !HasFocus()) return;
    const int32_t scroll = std::max(horizontalScroll_, 0);
    const ui::Rect rows = GetRowsRect(false);
    DrawGradientBar(&buffer_, rows.left + 22 - scroll, entry->rowRect_.top - 2,
                    totalWidth - 2 - scroll, entry->rowRect_.bottom - 2, &caretSteps_);
}

// Drawn before the cell's text, which would otherwise be covered by the filled box. The old pen
// and brush go back because later drawing shares the buffer.
void CColumnViewControl::DrawFindHitBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const ui::Pen oldPen = buffer_.SelectPen(ui::Pen{ui::PS_SOLID, 1, kFindHitColour});
    const ui::Brush oldBrush = buffer_.SelectBrush(ui::Brush::Solid(kFindHitColour));
    buffer_.Rectangle(left - horizontalScroll_, top - 1, right - horizontalScroll_, bottom - 4);
    buffer_.SelectPen(oldPen);
    buffer_.SelectBrush(oldBrush);
}

// The indent depends on whether the control has row images at all, not on whether this row shows
// one, so the first column's texts line up in all rows.
int32_t CColumnViewControl::GetFirstColumnTextIndent() const {
    if (rowImages_.empty()) {
        return AreCheckBoxesShown() ? 26 : 5;
    }
    return AreCheckBoxesShown() ? 26 + kCheckImageAdvance : 26;
}

bool CColumnViewControl::DrawEntry(CColumnViewControlEntry* entry, int32_t& y, int32_t totalWidth,
                                   const ui::Rect& rowsArea, int32_t displayIndex) {
    if (!buffer_.HasDC() || entry == nullptr) return false;
    const int32_t lineHeight = entry->GetLineHeight();
    DrawGroupSeparator(entry, y);
    DrawSeparatorLine(entry, y);
    // The separators above may have used up the space that was left.
    if (y >= rowsArea.bottom) return false;
    const int32_t scroll = std::max(horizontalScroll_, 0);
    // The right edge is only a start value; the column loop below sets it.
    entry->rowRect_ = ui::Rect{-scroll, y, -scroll, y + entry->rowHeight_ - 1};
    if (entry->selected_) {
        DrawSelectionBackground(entry, totalWidth);
    } else if (displayIndex == caretRow_) {
        DrawCaretBackground(entry, totalWidth);
    }
    const bool findRow = findHitActive_ && findHitRow_ == displayIndex;
    if (findRow) DrawCaretBackground(entry, totalWidth);

    for (int32_t column = 0; column < GetColumnCount(); ++column) {
        const ui::Rect& rect = columns_[column]->GetRect();
        // The font is selected before SaveDC, so RestoreDC does not undo it; the BeginBufferedDraw
        // call at the end of the loop brings the control's font back.
        const bool ownFont = SelectFontByIndex(entry->GetColumnFont(column));
        entry->rowRect_.right = rect.right;
        const int32_t saved = buffer_.SaveDC();
        // Keeps long text, images and the find box from running into the neighbouring columns.
        buffer_.IntersectClipRect(ui::Rect{rect.left - scroll, y, rect.right - scroll, y + entry->rowHeight_});
        if (findRow && findHitColumn_ == column) {
            DrawFindHitBox(rect.left, y, rect.right, y + entry->rowHeight_);
        }
        int32_t textX = rect.left - scroll + 5;
        if (column == 0) {
            int32_t x = textX;
            if (AreCheckBoxesShown()) {
                buffer_.DrawImage(x, y, checkImages_[entry->selected_ ? 1 : 0]);
                x += kCheckImageAdvance;
            }
            // Entries number their images from 1: an image_ of 3 draws rowImages_[2], while 0 or a
            // number past the end draws nothing.
            const int32_t image = entry->image_ - 1;
            if (image >= 0 && image < static_cast<int32_t>(rowImages_.size())) {
                buffer_.DrawImage(x, y, rowImages_[image]);
            }
            textX = rect.left - scroll + GetFirstColumnTextIndent();
        }
        buffer_.SetTextColor(entry->GetTextColour(column));
        // Numbers align right, so that their digits stand in columns; one
        // wider than its column starts where the others do.
        const bool right = columns_[column]->IsRightAligned();
        if (const CColumnViewControlColumnText* lines = entry->GetWrappedLines(column)) {
            for (size_t k = 0; k < lines->lines.size(); ++k) {
                // An empty line is not drawn but still keeps its place, since the height comes
                // from the index k.
                if (lines->lines[k].isEmpty()) continue;
                // For a column from 100 to 200 without scrolling, textX is 105. A text 30 wide
                // starts at 165; one 120 wide would start at 75 and is held at 105.
                const int32_t x =
                    right ? std::max(textX, rect.right - scroll - 5 - buffer_.GetTextExtent(lines->lines[k]).cx)
                          : textX;
                buffer_.TextOut(x, y + static_cast<int32_t>(k) * lineHeight, lines->lines[k]);
            }
        }
        buffer_.RestoreDC(saved);
        if (ownFont) BeginBufferedDraw();
    }
    // A checked row shows no caret bar: a dotted frame shows the row
    // Space checks or clears.
    if (AreCheckBoxesShown() && displayIndex == caretRow_ && HasFocus()) {
        // Comes after the column loop, when no column's clip is in force, so the frame can span
        // the whole row.
        buffer_.DrawFocusRect(ui::Rect{rowsArea.left + 2 - scroll, entry->rowRect_.top - 2,
                                       totalWidth - 2 - scroll, entry->rowRect_.bottom - 2});
    }
    y += entry->rowHeight_;
    return true;
}

void CColumnViewControl::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ui::COLORREF colour) {
    const ui::Pen old = buffer_.SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    buffer_.MoveTo(x1, y1);
    buffer_.LineTo(x2, y2);
    buffer_.SelectPen(old);
}

bool CColumnViewControl::DrawGridLines() {
    if (display_.empty() || GetColumnCount() < 2) return false;
    const int32_t bottom = GetClientRect().bottom;
    const int32_t last = GetLastColumnIndex();
    for (int32_t column = 0; column < GetColumnCount(); ++column) {
        const ui::Rect& rect = columns_[column]->GetRect();
        // The last column gives its left edge, so no line closes the table on the right. Columns
        // ending at 100, 200 and 300 give lines at 100, 200 and again 200.
        const int32_t x = (column == last ? rect.left : rect.right) - horizontalScroll_;
        if (x < 0) continue;
        DrawLine(x, 0, x, bottom, gridColour_);
    }
    DrawSelectionGridLines();
    return true;
}

// Goes over the grid lines again within selected rows, in the edge colour of the palette the
// selection bar uses, so it must run after both the bars and the plain lines.
void CColumnViewControl::DrawSelectionGridLines() {
    const ui::COLORREF colour = EdgeColour(HasFocus() ? focusedSteps_ : unfocusedSteps_, gridColour_);
    const int32_t last = GetLastColumnIndex();
    // Stops at lastRow_ because rows below it have no rectangle from this pass.
    for (int32_t i = std::max(topRow_, 0); i <= lastRow_ && i < GetDisplayCount(); ++i) {
        const CColumnViewControlEntry* entry = display_[i];
        if (!entry->selected_) continue;
        for (int32_t column = 0; column < GetColumnCount(); ++column) {
            const ui::Rect& rect = columns_[column]->GetRect();
            const int32_t x = (column == last ? rect.left : rect.right) - horizontalScroll_;
            if (x < 0) continue;
            DrawLine(x, entry->rowRect_.top - 2, x, entry->rowRect_.bottom - 2, colour);
        }
    }
}
