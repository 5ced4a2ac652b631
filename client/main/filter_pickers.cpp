/*
 * Installs three callbacks that let selectors open modal planning dialogs. Each returns false
 * without a frame or when the dialog ends with anything but OK, and writes the caller's selection
 * only after OK, so a cancelled choice leaves it as it was.
 */
#include "client/main/filter_pickers.h"

#include <set>

#include "client/items/item_sprint_picker.h"
#include "client/planning/release_pickers.h"
#include "client/planning/select_sprint_dialog.h"
#include "client/shell/planning_pickers.h"
#include "platform/ui/messages.h"

void RegisterFilterPickers() {
    SetReleasePicker([](CMainFrame* frame, const std::vector<int64_t>& products, bool single,
                        std::vector<int64_t>* releases) {
        if (frame == nullptr) return false;
        // The dialog is given this set's address, so the set is declared first and outlives it.
        const std::set<int64_t> current(releases->begin(), releases->end());
        CFilterSelectProductReleaseDialog dialog(frame);
        dialog.SetProducts(products);
        dialog.SetPreSelection(&current);
        // The flag is turned round: single true means multiple selection false.
        dialog.SetMultipleSelection(!single);
        if (dialog.DoModal() != ui::IDOK) return false;
        *releases = dialog.GetResult();
        return true;
    });
    SetSprintPicker([](CMainFrame* frame, bool clearing_allowed, int64_t* sprint) {
        if (frame == nullptr) return false;
        CSelectSprintDialog dialog(frame);
        dialog.SetAllowClear(clearing_allowed);
        // The current sprint is read here as well as replaced on OK, so the pointer must be valid
        // and its value set beforehand.
        dialog.SetChosenSprintId(*sprint);
        if (dialog.DoModal() != ui::IDOK) return false;
        *sprint = dialog.GetChosenSprintId();
        return true;
    });
    // Add to Sprint: the sprints of the first item's product and target
    // release.
    SetItemSprintPicker([](CMainFrame* frame, ui::Window* parent, int64_t product, int64_t release,
                           int64_t* sprint) {
        if (frame == nullptr) return false;
        CSelectSprintDialog dialog(frame);
        if (parent != nullptr) dialog.SetOwner(parent);
        // Unlike the picker above, no current sprint is preselected; the caller's value is only
        // written, on OK.
        dialog.SetProductAndRelease(product, release);
        if (dialog.DoModal() != ui::IDOK) return false;
        *sprint = dialog.GetChosenSprintId();
        return true;
    });
}
