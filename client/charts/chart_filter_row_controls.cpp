/*
 * Forwards each row control's change event to the filter header that owns it. Most events end in
 * OnFilterChanged; a product change and a negate flip have their own handlers,
 * OnProductSelectionChanged and OnNegateToggled. Without an owner an event is dropped, and the
 * date range then returns false.
 */
#include "client/charts/chart_filter_row_controls.h"

#include "client/charts/chart_filter_control.h"

bool CChartFilterDateRange::OnRangeChanged(int64_t, int64_t, bool) {
    if (owner_ == nullptr) return false;
    owner_->OnFilterChanged();
    return true;
}

void CChartFilterProductFilterControl::OnSelectionChanged() {
    if (owner_ != nullptr) owner_->OnProductSelectionChanged();
}

void CChartFilterProductReleaseFilterControl::OnSelectionChanged() {
    if (owner_ != nullptr) owner_->OnFilterChanged();
}

void CChartFilterStepFilterControl::OnSelectionChanged() {
    if (owner_ != nullptr) owner_->OnFilterChanged();
}

void CChartFilterUserFilterControlBase::OnSelectionChanged(int64_t) {
    if (owner_ != nullptr) owner_->OnFilterChanged();
}

void CChartFilterSprintFilterControl::OnSelectionChanged(int64_t) {
    if (owner_ != nullptr) owner_->OnFilterChanged();
}

void CChartFilterRadioButton::OnCheckChanged() {
    if (owner_ != nullptr) owner_->OnFilterChanged();
}

void CChartFilterNegateControl::NotifyOwner() {
    if (owner_ != nullptr) owner_->OnNegateToggled(this);
}
