/*
 * Hands each filter control's change on to whoever was set to hear it. Date ranges and user
 * selectors call a header method of their own, which tells the header which field changed; the
 * rest call the panel. A control with no receiver set drops the change.
 */
#include "client/items/manage_items_filter_controls.h"

#include "client/items/manage_items_panel.h"
#include "client/items/manage_items_view_header.h"

// True means the header was told of the new range; false means there was none to tell.
bool CManageItemsCreationDateRange::OnRangeChanged(int64_t start, int64_t end, bool active) {
    if (header_ == nullptr) return false;
    header_->OnCreationRangeChanged(start, end, active);
    return true;
}

bool CManageItemsModifiedDateRange::OnRangeChanged(int64_t start, int64_t end, bool active) {
    if (header_ == nullptr) return false;
    header_->OnModifiedRangeChanged(start, end, active);
    return true;
}

void CManageItemsCreationUserFilter::OnSelectionChanged(int64_t user_id) {
    if (header_ != nullptr) header_->OnCreationUserChosen(user_id);
}

void CManageItemsAssignedUserFilter::OnSelectionChanged(int64_t user_id) {
    if (header_ != nullptr) header_->OnAssignedUserChosen(user_id);
}

void CManageItemsResolutionUserFilter::OnSelectionChanged(int64_t user_id) {
    if (header_ != nullptr) header_->OnResolutionUserChosen(user_id);
}

void CManageItemsProductFilterControl::OnSelectionChanged() {
    if (owner_ != nullptr) owner_->OnProductSelectionChanged();
}

void CManageItemsProductReleaseFilterControl::OnSelectionChanged() {
    if (owner_ != nullptr) owner_->OnFilterChanged();
}

void CManageItemsStepFilterControl::OnSelectionChanged() {
    if (owner_ != nullptr) owner_->OnFilterChanged();
}

// The sprint id is dropped: the panel learns only that some filter changed.
void CManageItemsSprintFilterControl::OnSelectionChanged(int64_t) {
    if (owner_ != nullptr) owner_->OnFilterChanged();
}
