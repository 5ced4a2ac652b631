/*
 * Lets the user pick one sprint from a filtered list, or none when clearing is allowed. The frame
 * and filter reach the list before the base dialog initialises, Fill loads the rows and restores
 * the earlier choice, and UpdateButtons follows the selection.
 */
#include "client/planning/select_sprint_dialog.h"

#include "client/resources/planning_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

namespace {

const SelectionDialogResources kSelectSprint = {
    kDialogSelectSprint, kSelectSprintClear, kClientOptionSelectSprintDialogPosition,
    kHelpSelectSprint};

}  // namespace

CSelectSprintDialog::CSelectSprintDialog(CMainFrame* frame)
    : CSelectionDialog(frame, kSelectSprint) {
    SetFrame(frame);
    sprints_.SetDialog(this);
    sprints_.GetDisplay().SetMultipleSelection(false);
}

bool CSelectSprintDialog::OnInitDialog() {
    sprints_.SetMainFrame(GetMainFrame());
    sprints_.SetFilter(product_id_, release_id_);
    return CSelectionDialog::OnInitDialog();
}

void CSelectSprintDialog::Fill() {
    CManageSprintsDisplay& list = sprints_.GetDisplay();
    list.SetRedraw(false);
    sprints_.LoadSprints();
    // An id of -1 stands for no sprint, so there is nothing to select.
    if (allow_clear_ && chosen_id_ != -1) {
        list.SelectEntryById(chosen_id_);
    }
    list.SetRedraw(true);
    list.UpdateScrollBarsAndLayout();
    list.Invalidate();
    UpdateButtons();
}

void CSelectSprintDialog::UpdateButtons() {
    const bool selected = sprints_.GetSelectedSprintId() != -1;
    if (ui::Window* ok = GetButton(ui::IDOK)) {
        // With clearing allowed, OK needs only a row in the list: five sprints with none selected
        // still enable it, an empty list does not.
        ok->EnableWindow(sprints_.GetDisplay().GetDisplayCount() > 0 && (allow_clear_ || selected));
    }
    ui::Window* clear = GetButton(kSelectSprintClear);
    if (clear != nullptr && allow_clear_) {
        clear->EnableWindow(selected);
    }
}

void CSelectSprintDialog::OnClear() {
    chosen_id_ = -1;
    // Deselected before UpdateButtons, which reads the selection to disable Clear.
    sprints_.GetDisplay().DeselectAll();
    UpdateButtons();
    sprints_.GetDisplay().Invalidate();
}
