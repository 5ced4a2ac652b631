// Column view: where the header and scroll bars go, how wide the columns
// are, how texts are cut or wrapped, and scrolling.
#include <algorithm>
#include <mutex>

#include "desktop/ui/column_view_control.h"
#include "platform/ui/text.h"

using Guard = std::lock_guard<CBrixLock>;

namespace {

// Long lists keep the vertical range at or below this by scaling rows per unit.
constexpr int32_t kMaxScrollRange = 30000;
// Pixels moved by one step of the horizontal bar; its line and page codes both use this.
constexpr int32_t kHorizontalStep = 50;
// Rows moved by a page code of the vertical bar. The Page Up and Page Down keys do not use it:
// they go by the rows in view.
constexpr int32_t kPageRows = 10;
constexpr int32_t kWheelRows = 10;

}  // namespace

// ---- Geometry ----

ui::Rect CColumnViewControl::GetRowsRect(bool reserve) const {
    ui::Rect rect = GetClientRect();
    if (header_.IsWindow()) rect.top = headerRect_.top + CColumnViewControlHeader::kHeight;
    if (horizontalShown_) rect.bottom -= kScrollBarThickness + (reserve ? 7 : 0);
    if (verticalShown_) rect.right -= kScrollBarThickness;
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    if (rect.right < rect.left) rect.right = rect.left;
    return rect;
}

// The horizontal bar takes the full width and the vertical one stops above it, so they do not
// overlap in the corner. The header ends where the vertical bar begins. headerRect_ has to be set
// before the last column is stretched, because GetRowsRect takes the top of the rows from it.
bool CColumnViewControl::LayoutChildren() {
    if (!IsWindow() || !header_.IsWindow()) return false;
    const ui::Rect content = GetClientRect();
    int32_t barLeft = content.right;
    if (horizontalShown_) {
        horizontalBar_.MoveWindow(content.left, content.bottom - kScrollBarThickness,
                                  content.Width(), kScrollBarThickness);
    }
    if (verticalShown_) {
        barLeft = content.right - kScrollBarThickness;
        const int32_t bottom = content.bottom - (horizontalShown_ ? kScrollBarThickness : 0);
        verticalBar_.MoveWindow(barLeft, content.top, kScrollBarThickness, bottom - content.top);
    }
    headerRect_ = ui::Rect{content.left, content.top, barLeft,
                           content.top + CColumnViewControlHeader::kHeight};
    header_.Reposition();
    StretchLastColumn();
    InvalidateRows();
    return true;
}

// Places the columns side by side from x 0, without the horizontal scroll. Columns without width
// take no room: widths of 80, 0 and 120 give 0 to 80 and 80 to 200. Returns false if no column has
// a width.
bool CColumnViewControl::RecalcColumnRects() {
    const ui::Rect content = GetClientRect();
    int32_t x = 0;
    bool any = false;
    for (int32_t i = 0; i < GetColumnCount(); ++i) {
        const int32_t width = header_.GetItemWidth(i);
        if (width <= 0) continue;
        columns_[i]->SetRect(ui::Rect{x, content.top, x + width, content.top + CColumnViewControlHeader::kHeight});
        x += width;
        any = true;
    }
    return any;
}

// Width changes made in here can ask for a relayout again; relayoutRunning_ turns such nested
// calls away, where the lock would let the same thread through. AutoSizeColumns and
// WidenColumnsToTitles raise the same flag to hold relayouts back.
bool CColumnViewControl::RelayoutColumns() {
    Guard guard(lock_);
    if (relayoutRunning_) return false;
    relayoutRunning_ = true;
    const bool wasRedrawing = redraw_;
    SetRedraw(false);
    // The last column goes back to its natural width first. Measured while still stretched to the
    // old area, it could call for a horizontal bar that the contents do not need.
    FitLastColumn();
    // True means that a bar came or went and LayoutChildren has already run, so only the stretch
    // is left to do.
    if (UpdateScrollBarsAndLayout()) {
        StretchLastColumn();
    } else {
        LayoutChildren();
    }
    header_.Reposition();
    RecalcColumnRects();
    RecalcEntryLayouts();
    SetRedraw(wasRedrawing);
    // During a bulk fit the caller finishes the layout itself, so this last round is left out.
    if (!bulkColumnFit_) {
        UpdateScrollBarsAndLayout();
        InvalidateRows();
    }
    relayoutRunning_ = false;
    return true;
}

// ---- Column widths ----

int32_t CColumnViewControl::GetColumnContentWidth(int32_t column) const {
    if (display_.empty()) return 0;
    ui::Font font = GetControlFont();
    if (const ui::Font* own = GetFontByIndex(display_.front()->GetColumnFont(column))) font = *own;
    int32_t widest = 0;
    for (const CColumnViewControlEntry* entry : display_) {
        widest = std::max(widest, font.GetTextWidth(ui::ToQString(entry->GetColumnText(column))));
    }
    if (widest <= 0) return 0;
    // Column 0's room for its row image, and its check box in selection-list
    // mode.
    const int32_t pictures = AreCheckBoxesShown() ? 21 + kCheckImageAdvance : 21;
    // A widest text of 100 gives 114 in most columns and 135 in column 0 when no check boxes are
    // shown.
    return widest + 14 + (column == 0 ? pictures : 0);
}

int32_t CColumnViewControl::GetColumnTitleWidth(int32_t column) const {
    const CColumnViewControlColumnEntry* entry = GetColumn(column);
    if (!header_.IsWindow() || entry == nullptr || entry->GetTitle().IsEmpty()) return 0;
    // A copy is measured: the title keeps every letter.
    return header_.GetFont().GetTextWidth(ui::ToQString(entry->GetTitle())) + 31;
}

// With rows present the column can shrink as well as grow: a title of 90 and contents of 140 bring
// a column of 200 down to 140. Returns false when the width already fits, which lets callers tell
// whether anything moved.
bool CColumnViewControl::AutoSizeColumn(int32_t column) {
    if (GetColumn(column) == nullptr) return false;
    const int32_t title = GetColumnTitleWidth(column);
    const int32_t width = std::max(GetColumnContentWidth(column), title);
    const int32_t current = GetColumnWidth(column);
    if (display_.empty()) {
        // Without rows a column is only widened to its title.
        if (title <= current) return false;
        return SetColumnWidth(column, title);
    }
    if (width == current) return false;
    return SetColumnWidth(column, width);
}

bool CColumnViewControl::AutoSizeColumns() {
    Guard guard(lock_);
    bulkColumnFit_ = true;
    const bool wasRunning = relayoutRunning_;
    // Raising the flag makes RelayoutColumns return at once, so that sizing many columns does not
    // lay out the list for each of them. The earlier value is put back rather than false, in case
    // a relayout was already under way.
    relayoutRunning_ = true;
    const int32_t last = GetLastColumnIndex();
    for (int32_t column = 0; column < GetColumnCount(); ++column) {
        // Only the last width change relayouts.
        if (column == last) relayoutRunning_ = wasRunning;
        AutoSizeColumn(column);
    }
    relayoutRunning_ = wasRunning;
    // These steps run whether or not the loop changed a width, since a column that already fits
    // sets off no relayout.
    StretchLastColumn();
    RecalcColumnRects();
    RecalcEntryLayouts();
    UpdateScrollBarsAndLayout();
    bulkColumnFit_ = false;
    return true;
}

// Works like AutoSizeColumns but only ever widens: a column already wider than its title is left
// alone by the loop, whatever its contents need.
bool CColumnViewControl::WidenColumnsToTitles() {
    Guard guard(lock_);
    bulkColumnFit_ = true;
    const bool wasRunning = relayoutRunning_;
    relayoutRunning_ = true;
    const int32_t last = GetLastColumnIndex();
    for (int32_t column = 0; column < GetColumnCount(); ++column) {
        if (column == last) relayoutRunning_ = wasRunning;
        const int32_t title = GetColumnTitleWidth(column);
        if (GetColumnWidth(column) < title) SetColumnWidth(column, title);
    }
    relayoutRunning_ = wasRunning;
    StretchLastColumn();
    RecalcColumnRects();
    RecalcEntryLayouts();
    bulkColumnFit_ = false;
    return true;
}

// The width the window needs to show all columns. The last column counts with its natural width,
// as its present one may be stretched to fill the window and would feed the old size back. Columns
// of 100 and 80, a last one needing 120 and a frame of 4 give 304 plus the bar, whose room is
// added whether it is shown or not.
int32_t CColumnViewControl::GetFittedWidth() const {
    const int32_t last = GetLastColumnIndex();
    int32_t columns = 0;
    for (int32_t column = 0; column < GetColumnCount(); ++column) {
        columns += column == last ? std::max(GetColumnContentWidth(column), GetColumnTitleWidth(column))
                                  : std::max(GetColumnWidth(column), 0);
    }
    const int32_t frame = GetWindowRect().Width() - GetClientRect().Width();
    return columns + frame + kScrollBarThickness;
}

// Gives spare room to the last column: columns of 100 and 150 in an area of 400 make the last one
// 300. If the columns are too wide together, the last one drops to its natural width instead,
// which undoes an earlier stretch. A last column without width is not stretched.
bool CColumnViewControl::StretchLastColumn() {
    if (columns_.empty()) return false;
    const int32_t total = GetTotalColumnWidth();
    const int32_t available = GetRowsRect(true).Width();
    const int32_t last = GetLastColumnIndex();
    bool changed = false;
    if (total < available && GetColumnWidth(last) > 0) {
        changed = SetColumnWidth(last, GetColumnWidth(last) + available - total);
    } else if (total > available) {
        changed = AutoSizeColumn(last);
    }
    RecalcColumnRects();
    RecalcEntryLayouts();
    return changed;
}

bool CColumnViewControl::FitLastColumn() { return AutoSizeColumn(GetLastColumnIndex()); }

// ---- Texts ----

bool CColumnViewControl::RecalcEntryLayouts() {
    Guard guard(lock_);
    if (display_.empty()) return false;
    bool changed = false;
    for (CColumnViewControlEntry* entry : display_) {
        if (entry->RewrapTexts()) changed = true;
        entry->UpdateHeight();
    }
    return changed;
}

// Cuts the text in place and returns true, or leaves it alone and returns false if it fits. The
// dots are counted before any letter. With a width of 60, dots of 12 and letters of 8, five
// letters bring the sum to 52; the sixth would make 60, over the limit of 56, and is the one kept
// in addition.
bool CColumnViewControl::MeasureText(QString& text, int32_t width) const {
    if (!IsWindow() || text.isEmpty()) return false;
    const ui::Font font = GetControlFont();
    if (font.GetTextWidth(text) <= width - 2) return false;
    const int32_t ellipsis = font.GetTextWidth(QStringLiteral("..."));
    int32_t sum = ellipsis;
    int32_t keep = 0;
    while (keep < text.size()) {
        const int32_t next = sum + font.GetTextWidth(text.mid(keep, 1));
        if (next > width - 4) break;
        sum = next;
        ++keep;
    }
    // The character that crosses the width is kept, as wrapped lines keep it.
    text = text.left(std::min<qsizetype>(keep + 1, text.size())) + QStringLiteral("...");
    return true;
}

// ---- Visible range ----

bool CColumnViewControl::RowStartsGroup(CColumnViewControlEntry* entry) {
    if (!separatorColumn_.IsEnabled() || entry == nullptr) return false;
    const int32_t index = entry->displayIndex_;
    if (index <= 0) return false;
    const CBrixString previous = display_[index - 1]->GetColumnText(separatorColumn_.GetColumn());
    if (previous.IsEmpty()) return false;
    return previous.CompareNoCase(entry->GetColumnText(separatorColumn_.GetColumn())) != 0;
}

// The height a row takes up, with one line added for a group start and one for a separator line of
// its own. A row of 20 with lines of 20 takes 60 if it has both. An index without an entry takes
// 0.
int32_t CColumnViewControl::RowSpan(int32_t displayIndex, bool withSeparators) {
    CColumnViewControlEntry* entry = GetEntryAt(displayIndex);
    if (entry == nullptr) return 0;
    int32_t span = entry->rowHeight_;
    if (withSeparators) {
        if (RowStartsGroup(entry)) span += lineHeight_;
        if (FindSeparatorLine(entry->id_) != nullptr) span += lineHeight_;
    }
    return span;
}

// An estimate, not a count of the rows now in view. With wrapped texts it divides by the average
// number of lines over the whole list: in a height of 300 with lines of 20, four rows of six lines
// in all average 1.5 and give 10, where unwrapped rows give 15. Separators are not included.
int32_t CColumnViewControl::GetVisibleRowCount() const {
    const int32_t height = GetRowsRect(true).Height();
    if (lineHeight_ <= 0) return 0;
    if (wrapTexts_ && !display_.empty()) {
        int64_t lines = 0;
        for (const CColumnViewControlEntry* entry : display_) lines += entry->lineCount_;
        const double average = static_cast<double>(lines) / static_cast<double>(display_.size());
        return static_cast<int32_t>(height / (average * lineHeight_));
    }
    return height / lineHeight_;
}

// Adds rows upwards from lastRow_ while they stay below the height, so the last row is shown
// whole. The last row counts even if it alone is taller than the area. In an empty list only
// topRow_ is reset.
void CColumnViewControl::ComputeTopFromLast() {
    const int32_t count = GetDisplayCount();
    if (count == 0) {
        topRow_ = 0;
        return;
    }
    lastRow_ = std::clamp(lastRow_, 0, count - 1);
    const int32_t height = GetRowsRect(true).Height();
    int32_t top = lastRow_;
    int32_t sum = RowSpan(lastRow_, true);
    for (int32_t i = lastRow_ - 1; i >= 0; --i) {
        const int32_t next = sum + RowSpan(i, true);
        // An exact fit is accepted only when it reaches the first row. With a height of 100 and
        // rows of 20, a last row of 9 gives top 6, while a last row of 4 gives top 0.
        if (next < height || (i == 0 && next == height)) {
            sum = next;
            top = i;
        } else {
            break;
        }
    }
    topRow_ = top;
}

// The counterpart of ComputeTopFromLast, but it includes the row that reaches or crosses the lower
// edge. With rows of 20 from row 0, heights of 90 and of 100 both give 4 as the last row. So
// lastRow_ may be a row that is partly cut off.
void CColumnViewControl::ComputeLastFromTop() {
    const int32_t count = GetDisplayCount();
    if (count == 0) {
        lastRow_ = 0;
        return;
    }
    const int32_t height = GetRowsRect(true).Height();
    int32_t sum = 0;
    lastRow_ = std::clamp(topRow_, 0, count - 1);
    for (int32_t i = lastRow_; i < count; ++i) {
        sum += const_cast<CColumnViewControl*>(this)->RowSpan(i, true);
        lastRow_ = i;
        if (sum >= height) break;
    }
}

// Counts the rows that fill the area from topRow_ on, including one cut off at the bottom, and
// takes one away for each row that carries a separator. In a height of 100, spans of 20, 40, 20
// and 20 are four rows, one with a separator, and give 3.
int32_t CColumnViewControl::CountRowsFromTop() const {
    auto* self = const_cast<CColumnViewControl*>(this);
    const int32_t height = GetRowsRect(true).Height();
    int32_t sum = 0;
    int32_t rows = 0;
    int32_t separators = 0;
    for (int32_t i = std::max(topRow_, 0); i < GetDisplayCount(); ++i) {
        const int32_t plain = self->RowSpan(i, false);
        const int32_t span = self->RowSpan(i, true);
        if (span != plain) ++separators;
        sum += span;
        ++rows;
        if (sum >= height) break;
    }
    return std::max(rows - separators, 0);
}

// The same count taken upwards from the last row. UpdateScrollBars uses it to find how far the
// list can scroll, which depends on the heights at the end and not on those now in view.
int32_t CColumnViewControl::CountRowsFromEnd() const {
    auto* self = const_cast<CColumnViewControl*>(this);
    const int32_t height = GetRowsRect(true).Height();
    int32_t sum = 0;
    int32_t rows = 0;
    int32_t separators = 0;
    for (int32_t i = GetDisplayCount() - 1; i >= 0; --i) {
        const int32_t plain = self->RowSpan(i, false);
        const int32_t span = self->RowSpan(i, true);
        if (span != plain) ++separators;
        sum += span;
        ++rows;
        if (sum >= height) break;
    }
    return std::max(rows - separators, 0);
}

// A row that starts a group and has a separator line as well counts twice, matching the two lines
// that RowSpan adds for it. Both ends are cut to the list because lastRow_ can lie past it, and
// the entries are used without a null check.
int32_t CColumnViewControl::CountSeparatorsInView() {
    int32_t count = 0;
    const int32_t last = std::min(lastRow_, GetDisplayCount() - 1);
    if (separatorColumn_.IsEnabled() && topRow_ < last) {
        for (int32_t i = topRow_; i <= last; ++i) {
            if (RowStartsGroup(GetEntryAt(i))) ++count;
        }
    }
    if (!separatorLines_.empty()) {
        // With both ends still 0 the range may not have been worked out yet, so an estimate stands
        // in for it. This makes the count change lastRow_, which is why the method is not const.
        if (topRow_ == 0 && lastRow_ == 0) lastRow_ = GetVisibleRowCount();
        const int32_t end = std::min(lastRow_, GetDisplayCount() - 1);
        for (int32_t i = topRow_; i <= end; ++i) {
            if (FindSeparatorLine(GetEntryAt(i)->id_) != nullptr) ++count;
        }
    }
    return count;
}

// Because only separators in view are added, the result can change as the list scrolls.
int32_t CColumnViewControl::GetScrollRowCount() {
    int32_t count = GetDisplayCount();
    if (separatorColumn_.IsEnabled() || !separatorLines_.empty()) count += CountSeparatorsInView();
    return count;
}

// ---- Scroll bars ----

bool CColumnViewControl::CreateScrollBars() {
    if (!IsWindow()) return false;
    const uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE;
    if (!horizontalBar_.CreateControl(this, kHorizontalBarId, style | ui::SBS_HORZ,
                                      ui::Rect{0, 0, 100, kScrollBarThickness}, CBrixString())) {
        return false;
    }
    if (!verticalBar_.CreateControl(this, kVerticalBarId, style | ui::SBS_VERT | ui::WS_TABSTOP,
                                    ui::Rect{0, 0, kScrollBarThickness, 100}, CBrixString())) {
        return false;
    }
    horizontalShown_ = true;
    verticalShown_ = true;
    UpdateScrollBars(false);
    UpdateScrollPositions();
    return true;
}

// One row more than displayed is reported, so the vertical bar appears a little early: with 9 rows
// and room for 9, the count of 10 already calls for it.
void CColumnViewControl::GetContentExtent(int32_t& width, int32_t& rows) const {
    width = 0;
    for (const auto& column : columns_) width = std::max(width, column->GetRect().right);
    // Hidden entries take no room: an all-hidden list shows no bar.
    rows = display_.empty() ? 0 : GetDisplayCount() + 1;
}

// Decides which bars are needed, sets their ranges and corrects scroll positions that no longer
// fit. Row heights are brought up to date first, since the counts below rest on them. The result
// says whether the first pass showed or hid a bar; callers use it to decide on a new layout.
bool CColumnViewControl::UpdateScrollBars(bool secondPass) {
    Guard guard(lock_);
    if (!horizontalBar_.IsWindow() || !verticalBar_.IsWindow()) return false;
    RecalcEntryLayouts();
    const ui::Rect rows = GetRowsRect(true);
    const int32_t visible = GetVisibleRowCount();
    int32_t width = 0;
    int32_t count = 0;
    GetContentExtent(width, count);
    count += CountSeparatorsInView();

    bool changed = false;
    if (rows.Width() < width) {
        changed |= !horizontalShown_;
        horizontalShown_ = true;
        horizontalBar_.ShowWindow(ui::SW_SHOW);
        horizontalBar_.EnableWindow(true);
        horizontalBar_.SetScrollRange(0, width - rows.Width());
        // A window made wider leaves less to scroll, so the old offset is cut to the new range.
        horizontalScroll_ = std::clamp(horizontalScroll_, 0, width - rows.Width());
    } else {
        changed |= horizontalShown_;
        horizontalShown_ = false;
        horizontalBar_.ShowWindow(ui::SW_HIDE);
        horizontalBar_.EnableWindow(false);
        horizontalScroll_ = 0;
        horizontalBar_.SetScrollRange(0, 0);
    }

    verticalScale_ = 1;
    int32_t end = 0;
    if (visible < count) {
        changed |= !verticalShown_;
        verticalShown_ = true;
        verticalBar_.ShowWindow(ui::SW_SHOW);
        verticalBar_.EnableWindow(true);
        // With 100 rows of 20 in a height of 200 and no separators, count is 101 and ten rows fill
        // the end, so the range ends at 92.
        end = count + 1 - CountRowsFromEnd();
        // Scrolled past the point where the last row stands at the bottom
        // (scrolled while the list was small, then grown): the empty rows
        // below the last give way to rows above.
        const int32_t top = topRow_;
        // ComputeTopFromLast overwrites both ends, so they are saved for this trial. With 50 rows
        // of 20 in a height of 200 the trial gives top 41: a list standing at 48 is moved to 41,
        // while one standing at 30 gets its old range back.
        const int32_t last = lastRow_;
        lastRow_ = GetDisplayCount() - 1;
        ComputeTopFromLast();
        if (topRow_ < top) {
            ComputeLastFromTop();
        } else {
            topRow_ = top;
            lastRow_ = last;
        }
        if (end > kMaxScrollRange) {
            // An end of 75000 gives a scale of 3 and a bar range of 25000. Everything that reads
            // or sets the bar has to convert by verticalScale_.
            verticalScale_ = end / kMaxScrollRange + 1;
            end /= verticalScale_;
        }
    } else {
        changed |= verticalShown_;
        verticalShown_ = false;
        verticalBar_.ShowWindow(ui::SW_HIDE);
        verticalBar_.EnableWindow(false);
        // Every row fits: none may stay scrolled out above the first shown
        // (a list scrolled while small, then grown), where no bar or wheel
        // could bring it back.
        if (topRow_ != 0) {
            topRow_ = 0;
            ComputeLastFromTop();
        }
    }
    verticalBar_.SetScrollRange(0, std::max(end, 0));

    // Showing one bar takes room from the other direction and may call for the second bar too. The
    // second pass measures with the new flags, and secondPass ends it there, so two bars that
    // depend on each other cannot switch back and forth forever.
    if (!changed || secondPass) {
        header_.Reposition();
    } else {
        // The bars changed the rows area: once more with it.
        UpdateScrollBars(true);
    }
    return changed;
}

void CColumnViewControl::UpdateScrollPositions() {
    Guard guard(lock_);
    if (horizontalShown_ && horizontalBar_.IsWindow()) horizontalBar_.SetScrollPos(horizontalScroll_);
    if (verticalShown_ && verticalBar_.IsWindow()) {
        // The division drops the remainder: with a scale of 3, row 100 stands at 33, and OnVScroll
        // turns 33 back into row 99. topRow_ therefore stays the true position and is not read
        // back from the bar.
        verticalBar_.SetScrollPos(topRow_ / std::max(verticalScale_, 1));
    }
}

// Places the header and bars anew only if a bar came or went. Callers that get false run
// LayoutChildren themselves if the window's size or columns changed.
bool CColumnViewControl::UpdateScrollBarsAndLayout() {
    const bool changed = UpdateScrollBars(false);
    if (changed) LayoutChildren();
    UpdateScrollPositions();
    return changed;
}

bool CColumnViewControl::IsCaretRowFullyVisible() const {
    const CColumnViewControlEntry* entry = GetEntryAt(caretRow_);
    if (display_.empty() || entry == nullptr) return true;
    return entry->rowRect_.bottom < GetRowsRect(true).bottom;
}

// Scrolls only if the row lies outside topRow_ to lastRow_; a last row partly cut off counts as
// visible. An index outside the list scrolls nothing, but the bars are still brought up to date.
bool CColumnViewControl::EnsureVisible(int32_t displayIndex) {
    Guard guard(lock_);
    bool scrolled = false;
    const int32_t count = GetDisplayCount();
    if (count > 0 && displayIndex >= 0 && displayIndex < count &&
        (displayIndex < topRow_ || displayIndex > lastRow_)) {
        // This first placement serves to count the rows that fit around the target. With 100 rows
        // and ten fitting, row 50 gives a count of 10 and a top of 45.
        lastRow_ = displayIndex;
        ComputeTopFromLast();
        const int32_t rows = CountRowsFromTop();
        // The row ends up in the middle.
        int32_t top = std::max(displayIndex - rows / 2, 0);
        // Near the end the middle would leave empty room below: row 98 of 100 would start at 93,
        // and is moved back to 90.
        if (top + rows >= count) top = std::max(count - rows, 0);
        topRow_ = top;
        ComputeLastFromTop();
        scrolled = true;
    }
    UpdateScrollBarsAndLayout();
    return scrolled;
}

// Unlike EnsureVisible this moves the list no further than needed, and it brings a partly cut last
// row fully into view. Returns whether the first shown row changed.
bool CColumnViewControl::ScrollIntoView(int32_t displayIndex) {
    Guard guard(lock_);
    if (displayIndex < 0 || displayIndex >= GetDisplayCount()) return false;
    // The room for rows as the list's size now has it: a list moved before
    // it shows hears of its size only as it shows, and may still reserve a
    // sideways bar it will not show.
    UpdateScrollBarsAndLayout();
    const int32_t top = topRow_;
    if (displayIndex < topRow_) {
        topRow_ = displayIndex;
    } else {
        // The top that shows the row last: scrolled to it only from above.
        lastRow_ = displayIndex;
        ComputeTopFromLast();
        // With rows 20 to 29 shown and nine fitting whole, row 35 gives top 27 and scrolls down.
        // Row 25 would give 17, and the larger value keeps the list at 20.
        topRow_ = std::max(topRow_, top);
    }
    ComputeLastFromTop();
    UpdateScrollBarsAndLayout();
    return topRow_ != top;
}

// Codes other than steps and thumb moves return without a redraw. The new offset is held to the
// bar's own range, and the header is moved along so that the titles stay above their columns.
void CColumnViewControl::OnHScroll(int32_t code, int32_t position, ui::Window*) {
    if (!IsInputEnabled()) return;
    Guard guard(lock_);
    int32_t scroll = horizontalScroll_;
    switch (code) {
    case ui::SB_LINELEFT:
    case ui::SB_PAGELEFT: scroll -= kHorizontalStep; break;
    case ui::SB_LINERIGHT:
    case ui::SB_PAGERIGHT: scroll += kHorizontalStep; break;
    case ui::SB_THUMBPOSITION:
    case ui::SB_THUMBTRACK: scroll = position; break;
    default: return;
    }
    int32_t minimum = 0;
    int32_t maximum = 0;
    horizontalBar_.GetScrollRange(&minimum, &maximum);
    horizontalScroll_ = std::clamp(scroll, minimum, std::max(minimum, maximum));
    UpdateScrollPositions();
    header_.Reposition();
    InvalidateRows();
}

// Each code changes topRow_, or sets lastRow_ and derives the top from it; the end of the method
// then limits the top and works out the last row again. The bar's range comes in scaled units and
// is turned back into rows first.
void CColumnViewControl::OnVScroll(int32_t code, int32_t position, ui::Window*) {
    if (!IsInputEnabled()) return;
    Guard guard(lock_);
    const int32_t visible = GetVisibleRowCount();
    const int32_t count = GetDisplayCount();
    const int32_t most = count - visible;
    int32_t minimum = 0;
    int32_t end = 0;
    verticalBar_.GetScrollRange(&minimum, &end);
    end *= verticalScale_;
    switch (code) {
    case ui::SB_LINEUP:
        if (topRow_ > 0) --topRow_;
        break;
    case ui::SB_LINEDOWN:
        if (topRow_ < most) {
            ++topRow_;
        } else {
            // Rows of differing heights still reach the end.
            lastRow_ = std::min(lastRow_ + 1, count - 1);
            ComputeTopFromLast();
        }
        break;
    case ui::SB_PAGEUP:
        if (topRow_ > 0) topRow_ = std::max(topRow_ - kPageRows, 0);
        break;
    case ui::SB_PAGEDOWN:
        if (topRow_ < most) topRow_ = std::min(topRow_ + kPageRows, most);
        break;
    case ui::SB_TOP: topRow_ = 0; break;
    case ui::SB_BOTTOM: topRow_ = most + 1; break;
    case ui::SB_THUMBPOSITION:
    case ui::SB_THUMBTRACK: {
        const int32_t top = position * verticalScale_;
        // A thumb at or past the estimated last page is placed by the last row instead, so that
        // the list ends with its final row at the bottom whatever the row heights are.
        if (top >= most) {
            lastRow_ = count - 1;
            ComputeTopFromLast();
        } else {
            topRow_ = std::max(top, 0);
        }
        break;
    }
    default: return;
    }
    // The larger of both bounds keeps the clamp valid when the range is empty.
    topRow_ = std::clamp(topRow_, minimum, std::max(minimum, end));
    ComputeLastFromTop();
    UpdateScrollPositions();
    InvalidateRows();
}

// Returns true even when there is no bar to scroll. A delta of zero counts as downwards.
bool CColumnViewControl::OnMouseWheel(uint32_t, int32_t delta, ui::Point) {
    Guard guard(lock_);
    if (!verticalShown_ || !verticalBar_.IsWindowEnabled()) return true;
    const int32_t visible = GetVisibleRowCount();
    const int32_t rows = GetScrollRowCount();
    // Ten rows a notch, whatever the delta's size.
    if (delta < 1) {
        topRow_ += kWheelRows;
        // With 100 rows, ten of them visible, a notch down from row 85 gives 95, past the limit of
        // 90, so the list settles with its last row at the bottom.
        if (topRow_ > rows - visible) {
            lastRow_ = GetDisplayCount() - 1;
            ComputeTopFromLast();
        }
    } else {
        topRow_ = std::max(topRow_ - kWheelRows, 0);
    }
    ComputeLastFromTop();
    UpdateScrollPositions();
    InvalidateRows();
    return true;
}

// Sizes that come before the header exists only reach the base class. After that the order is that
// of RelayoutColumns: natural width of the last column, then the bars, then the stretch. Drawing
// is off meanwhile so the steps between do not show, and the earlier redraw state is put back
// rather than turned on.
void CColumnViewControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    ui::Window::OnSize(type, cx, cy);
    if (!header_.IsWindow()) return;
    Guard guard(lock_);
    const bool wasRedrawing = redraw_;
    SetRedraw(false);
    FitLastColumn();
    if (UpdateScrollBarsAndLayout()) {
        StretchLastColumn();
    } else {
        LayoutChildren();
    }
    RecalcEntryLayouts();
    SetRedraw(wasRedrawing);
    InvalidateRows();
}
