#pragma once

#include "client/planning/release_list_display.h"

// The release list of the "Select Product Release" pickers: the product
// definitions' list in selection mode. A changed selection and a
// double-click go to the dialog that owns it (its buttons, its OK); the
// Delete key and the context menu, which act on releases in the panel, do
// nothing here.
class CSelectProductReleaseDisplay : public CManageProductDefDisplay {
public:
    using CManageProductDefDisplay::CManageProductDefDisplay;

    void OnSelectionChanged() override { CSelectionList::OnSelectionChanged(); }
    void OnEntryActivated() override { CSelectionList::OnEntryActivated(); }
    void OnDeleteKey() override {}
    void OnContextMenuRequested() override {}
};
