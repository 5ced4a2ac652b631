/*
 * Draws the column titles, dividers and sort mark, and turns mouse input into width changes and
 * sort requests for the owning control. A press near a divider starts a drag, whose moves go
 * through SetItemWidth and make the owner lay out its columns again; a press elsewhere becomes a
 * click if it is released on the same item. The header never sorts rows itself: it asks the owner,
 * and SetSortMark records which column to mark. Item positions are not stored but summed from the
 * widths, in painting and hit testing alike.
 */
#include "desktop/ui/column_view_header.h"

#include "desktop/ui/column_view_control.h"
#include "platform/ui/colour.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/text.h"

namespace {

constexpr int32_t kDividerSlack = 3;
constexpr ui::COLORREF kHeaderBackground = ui::RGB(252, 252, 252);
constexpr ui::COLORREF kHeaderLine = ui::RGB(213, 213, 213);
constexpr ui::COLORREF kSortMarkColour = ui::RGB(97, 108, 121);

}  // namespace

bool CColumnViewControlHeader::Create(ui::Window* parent) {
    // The width starts at 0; Reposition takes the real place from the owner's header rectangle.
    if (!CreateEx(parent, kControlId, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{0, 0, 0, kHeight})) {
        return false;
    }
    if (owner_ != nullptr) SetFont(owner_->GetControlFont());
    return true;
}

bool CColumnViewControlHeader::InsertItem(int32_t index, const CBrixString& title, int32_t width) {
    // An index equal to the item count is allowed and appends. The owner is not notified of a new
    // item.
    if (index < 0 || index > GetItemCount()) return false;
    items_.insert(items_.begin() + index, Item{title, width});
    Invalidate();
    return true;
}

void CColumnViewControlHeader::DeleteAllItems() {
    items_.clear();
    // The mark is an index into the items, so it must not outlive them.
    sortColumn_ = -1;
    Invalidate();
}

int32_t CColumnViewControlHeader::GetItemWidth(int32_t index) const {
    if (index < 0 || index >= GetItemCount()) return -1;
    return items_[index].width;
}

bool CColumnViewControlHeader::SetItemWidth(int32_t index, int32_t width) {
    if (index < 0 || index >= GetItemCount()) return false;
    if (width < 0) width = 0;
    // An unchanged width ends here without a notification, so a relayout that sets the same width
    // again does not start another one.
    if (items_[index].width == width) return true;
    // Stored before OnItemChanged, so that the owner's relayout can already read the new width.
    items_[index].width = width;
    Invalidate();
    OnItemChanged(index);
    return true;
}

CBrixString CColumnViewControlHeader::GetItemText(int32_t index) const {
    if (index < 0 || index >= GetItemCount()) return CBrixString();
    return items_[index].title;
}

// Changes the mark alone and sorts nothing. The column set here is also the one the two sort
// commands act on.
void CColumnViewControlHeader::SetSortMark(int32_t column, bool ascending) {
    sortColumn_ = column;
    sortAscending_ = ascending;
    Invalidate();
}

void CColumnViewControlHeader::OnItemClick(int32_t item) {
    if (owner_ != nullptr) owner_->SortByColumn(item);
}

void CColumnViewControlHeader::OnItemChanged(int32_t) {
    if (owner_ != nullptr) owner_->RelayoutColumns();
}

bool CColumnViewControlHeader::Reposition() {
    if (!IsWindow() || owner_ == nullptr) return false;
    const ui::Rect& rect = owner_->GetHeaderRect();
    const int32_t scroll = owner_->GetHorizontalScroll();
    // Moving left by the scroll and widening by as much keeps the right edge in place: 300 wide at
    // 0 with a scroll of 50 becomes 350 wide at -50. Mouse positions then need no scroll
    // correction, as item 0 still starts at x 0 of this window.
    return MoveWindow(rect.left - scroll, rect.top, rect.Width() + scroll, rect.Height());
}

void CColumnViewControlHeader::SetPopupMenu(int32_t menuId, int32_t subMenuIndex) {
    menuId_ = menuId;
    subMenuIndex_ = subMenuIndex;
}

int32_t CColumnViewControlHeader::TrackPopupMenu(int32_t menuId, int32_t subMenuIndex, ui::Point screen) {
    ui::Menu menu;
    // A menu that fails to load and an empty submenu both give 0, the same as no choice.
    if (!menu.LoadMenu(menuId)) return 0;
    ui::Menu popup = menu.GetSubMenu(subMenuIndex);
    if (popup.IsEmpty()) return 0;
    return popup.Track(this, screen);
}

void CColumnViewControlHeader::OnSortAscending() {
    // Without a marked column the command does nothing.
    if (owner_ != nullptr && sortColumn_ >= 0) owner_->SortByColumnDirection(sortColumn_, true);
}

void CColumnViewControlHeader::OnSortDescending() {
    if (owner_ != nullptr && sortColumn_ >= 0) owner_->SortByColumnDirection(sortColumn_, false);
}

int32_t CColumnViewControlHeader::HitItem(int32_t x) const {
    int32_t left = 0;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const int32_t right = left + std::max(items_[i].width, 0);
        // The right edge belongs to the next item: with widths 100 and 50, x 99 is item 0, x 100
        // is item 1 and x 150 is none. An item of width 0 is never hit.
        if (x >= left && x < right) return i;
        left = right;
    }
    return -1;
}

int32_t CColumnViewControlHeader::HitDivider(int32_t x) const {
    int32_t right = 0;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        right += std::max(items_[i].width, 0);
        // Both ends count, so a divider at 100 answers from 97 to 103. Where two dividers are that
        // close, the left one wins.
        if (x >= right - kDividerSlack && x <= right + kDividerSlack) return i;
    }
    return -1;
}

void CColumnViewControlHeader::OnPaint(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    dc.FillSolidRect(client, kHeaderBackground);
    dc.SelectFont(GetFont());
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(ui::RGB(0, 0, 0));
    const int32_t bottom = client.bottom - 1;
    dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, kHeaderLine});
    dc.MoveTo(client.left, bottom);
    dc.LineTo(client.right, bottom);
    int32_t left = 0;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const int32_t width = std::max(items_[i].width, 0);
        if (width == 0) continue;
        const int32_t right = left + width;
        // The 14 pixels on the right are kept free in every column, since the sort mark spans
        // right - 13 to right - 5.
        ui::Rect text{left + 6, 0, right - 14, bottom};
        dc.DrawText(items_[i].title, text,
                    ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX |
                        ui::DT_END_ELLIPSIS);
        // Selected again for each item, because drawing the sort mark leaves its own pen in the
        // DC.
        dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, kHeaderLine});
        dc.MoveTo(right - 1, 2);
        dc.LineTo(right - 1, bottom - 2);
        if (i == sortColumn_) {
            // A small triangle: pointing up for ascending, down for descending.
            const int32_t cx = right - 9;
            // In a header 20 pixels high this is 10, so the upward triangle has its base at y 12
            // and its tip at y 8.
            const int32_t cy = client.Height() / 2;
            dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, kSortMarkColour});
            dc.SelectBrush(ui::Brush::Solid(kSortMarkColour));
            const ui::Point up[3] = {{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}};
            const ui::Point down[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
            dc.Polygon(sortAscending_ ? up : down, 3);
        }
        left = right;
    }
}

void CColumnViewControlHeader::OnLButtonDown(uint32_t, ui::Point point) {
    // Dividers are tested first, so a press within their slack never counts as a click on the
    // title.
    const int32_t divider = HitDivider(point.x);
    if (divider >= 0) {
        dragItem_ = divider;
        dragStartX_ = point.x;
        // Moves are measured from this starting width, not from the last one: pressed at 200 with
        // a width of 80, x 230 gives 110 and x 100 gives 0.
        dragStartWidth_ = items_[divider].width;
        pressedItem_ = -1;
    } else {
        pressedItem_ = HitItem(point.x);
    }
    // With the capture, moves and the release arrive even when the pointer has left the header.
    SetCapture();
}

void CColumnViewControlHeader::OnMouseMove(uint32_t, ui::Point point) {
    if (dragItem_ >= 0) {
        // Full drag: the rows follow the divider as it moves.
        SetItemWidth(dragItem_, std::max(0, dragStartWidth_ + point.x - dragStartX_));
        return;
    }
    SetCursorShape(HitDivider(point.x) >= 0 ? ui::CursorShape::SizeWE : ui::CursorShape::Arrow);
}

void CColumnViewControlHeader::OnLButtonUp(uint32_t, ui::Point point) {
    ReleaseCapture();
    if (dragItem_ >= 0) {
        const int32_t dragged = dragItem_;
        // Cleared before the owner is told, so the drag is already over when OnColumnDragged runs.
        dragItem_ = -1;
        if (owner_ != nullptr) owner_->OnColumnDragged(dragged);
        return;
    }
    const int32_t item = pressedItem_;
    pressedItem_ = -1;
    // Releasing over another item, or beyond the last one, cancels the click.
    if (item >= 0 && item == HitItem(point.x)) OnItemClick(item);
}

void CColumnViewControlHeader::OnRButtonDown(uint32_t, ui::Point point) {
    if (menuId_ == 0) return;
    // Converts the point in place, as the menu is placed in screen coordinates.
    ClientToScreen(point);
    const int32_t command = TrackPopupMenu(menuId_, subMenuIndex_, point);
    if (command != 0) OnCommand(command, 0);
}

bool CColumnViewControlHeader::OnCommand(int32_t id, int32_t code) {
    if (id == kSortAscendingCommand) {
        OnSortAscending();
        return true;
    }
    if (id == kSortDescendingCommand) {
        OnSortDescending();
        return true;
    }
    // Other menu commands go on to the base window.
    return ui::Window::OnCommand(id, code);
}
