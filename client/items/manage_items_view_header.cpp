/*
 * Links the filter header to its panel: relayout, repaint, toggle, date and user events are passed
 * to the owner, and without an owner they are dropped. It also moves the scroll arrows and groups
 * inwards, and paints through an off-screen buffer whose picture is kept for the toggles to draw
 * behind their icons.
 */
#include "client/items/manage_items_view_header.h"

#include "client/items/manage_items_panel.h"
#include "platform/ui/colour.h"

// Also runs when the groups are scrolled. The children are placed first, then the toggles are
// updated, and the repaint is asked for last.
void CManageItemsViewHeader::OnRelayoutRequest() {
    if (owner_ == nullptr) return;
    owner_->LayoutChildren();
    owner_->UpdateNegateControls();
    owner_->Invalidate();
}

void CManageItemsViewHeader::OnRepaintRequest() {
    if (owner_ != nullptr) owner_->Invalidate();
}

void CManageItemsViewHeader::OnNegateToggled(CNegateFilterControl* toggle) {
    if (owner_ != nullptr) owner_->OnNegateToggled(toggle);
}

// The new range is not passed on; the panel just learns that a filter changed.
void CManageItemsViewHeader::OnCreationRangeChanged(int64_t, int64_t, bool) {
    if (owner_ != nullptr) owner_->OnFilterChanged();
}

void CManageItemsViewHeader::OnModifiedRangeChanged(int64_t, int64_t, bool) {
    if (owner_ != nullptr) owner_->OnFilterChanged();
}

void CManageItemsViewHeader::OnCreationUserChosen(int64_t user_id) {
    if (owner_ != nullptr) owner_->SetChosenUser(CManageItemsPanel::kCreationUser, user_id);
}

void CManageItemsViewHeader::OnAssignedUserChosen(int64_t user_id) {
    if (owner_ != nullptr) owner_->SetChosenUser(CManageItemsPanel::kAssignedUser, user_id);
}

void CManageItemsViewHeader::OnResolutionUserChosen(int64_t user_id) {
    if (owner_ != nullptr) owner_->SetChosenUser(CManageItemsPanel::kResolutionUser, user_id);
}

// Undoes the overhang on the left: an arrow that the base class puts at x = 0 lands at 12.
// GetScrollRightRect does the same leftwards.
ui::Rect CManageItemsViewHeader::GetScrollLeftRect() const {
    ui::Rect rect = CClientViewHeaderPanel::GetScrollLeftRect();
    rect.Offset(kOverhang, 0);
    return rect;
}

ui::Rect CManageItemsViewHeader::GetScrollRightRect() const {
    ui::Rect rect = CClientViewHeaderPanel::GetScrollRightRect();
    rect.Offset(-kOverhang, 0);
    return rect;
}

// Leaves a strip of kArrowWidth free at both ends, so the groups become narrower by twice that
// width.
ui::Rect CManageItemsViewHeader::GetGroupsRect() const {
    ui::Rect rect = CClientViewHeaderPanel::GetGroupsRect();
    rect.left += kArrowWidth;
    rect.right -= kArrowWidth;
    return rect;
}

void CManageItemsViewHeader::OnDrawLabels(ui::DC& dc) {
    if (owner_ != nullptr) owner_->DrawFilterLabels(dc);
}

void CManageItemsViewHeader::OnPaint(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    // An empty client area has nothing to paint, and the buffer below needs a real size.
    if (client.Width() < 1 || client.Height() < 1) return;
    ui::MemoryDC buffer(client.Width(), client.Height(), ui::GetSysColor(ui::COLOR_BTNFACE));
    RenderPanel(buffer);
    OnDrawLabels(buffer);
    dc.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0);
    // The toggles copy their background from this picture: they paint again
    // when it changed. (Their painting repaints the header below them, so an
    // unchanged picture must not start another round.)
    if (buffer.Image() != image_) {
        // A deep copy, so the kept picture does not share pixels with the buffer. It has to be
        // stored before the toggles repaint, as they read it through GetHostImage; the paint they
        // cause then compares equal and ends the round.
        image_ = buffer.Image().copy();
        if (owner_ != nullptr) owner_->RepaintNegateControls();
    }
}
