/*
 * Turns the filter management dialog into a picker for one saved filter. It hides the editing
 * buttons, limits the list to a single selection and sends both the Select button and a
 * double-click through OnOK, which needs a selected row. The result is held as a copy of that
 * row's criteria.
 */
#include "client/items/select_item_filter_dialog.h"

#include "client/resources/item_filter_resource_ids.h"
#include "client/shell/application_options.h"
#include "platform/ui/messages.h"

namespace {

// The buttons of the list dialog this one hides.
constexpr int32_t kHiddenButtons[] = {kManageFiltersAdd, kManageFiltersEdit,
                                      kManageFiltersDelete};

const SelectionDialogResources kSelectFilter = {
    kDialogSelectItemFilter, 0, kClientOptionSelectItemFilterDialogPosition,
    kHelpSelectItemFilter};

}  // namespace

CSelectItemFilterDialog::CSelectItemFilterDialog(CMainFrame* frame)
    : CManageItemFilterDialog(frame, kSelectFilter) {
    // With one row at most selected, the first selected filter is the whole choice.
    GetDisplay().SetMultipleSelection(false);
}

bool CSelectItemFilterDialog::OnInitDialog() {
    for (int32_t id : kHiddenButtons) {
        if (ui::Window* button = GetButton(id)) {
            button->ShowWindow(ui::SW_HIDE);
            // Hiding alone would leave the button enabled, so it is disabled as well.
            button->EnableWindow(false);
        }
    }
    return CManageItemFilterDialog::OnInitDialog();
}

void CSelectItemFilterDialog::UpdateButtons() {
    if (ui::Window* select = GetButton(kSelectFilterSelect)) {
        select->EnableWindow(GetDisplay().GetFirstSelectedFilter() != nullptr);
    }
}

void CSelectItemFilterDialog::OnListDoubleClick() {
    UpdateButtons();
    OnOK();
}

bool CSelectItemFilterDialog::OnCommand(int32_t id, int32_t code) {
    // Select has its own command id rather than IDOK, so its click is routed to OnOK here.
    if (id == kSelectFilterSelect && code == ui::BN_CLICKED) {
        OnOK();
        return true;
    }
    return CManageItemFilterDialog::OnCommand(id, code);
}

void CSelectItemFilterDialog::OnOK() {
    if (GetMainFrame() == nullptr || GetDisplay().GetFirstSelectedFilter() == nullptr) {
        // Returning without the base call keeps the dialog open.
        return;
    }
    CSelectionDialog::OnOK();
}

void CSelectItemFilterDialog::TakeResults() {
    if (const CClientDataUserItemFilter* row = GetDisplay().GetFirstSelectedFilter()) {
        // Copies the criteria, so the choice does not depend on the list row afterwards.
        chosen_filter_ = row->Criteria;
    }
}

bool CSelectItemFilterDialog::IsButtonShown(int32_t id) const {
    // Reads the same table as OnInitDialog, so the two agree on which buttons are hidden.
    for (int32_t hidden : kHiddenButtons) {
        if (id == hidden) {
            return false;
        }
    }
    return true;
}
