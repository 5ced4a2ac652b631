/*
 * Forwards the sprint list's selection changes and double-clicks to the owning dialog; until
 * SetDialog has been called they are dropped.
 */
#include "client/planning/select_sprint_display.h"

void CSelectSprintDisplay::SetDialog(CSelectionDialog* dialog) {
    dialog_ = dialog;
    GetDisplay().SetOwner(dialog);
}

void CSelectSprintDisplay::OnSprintSelectionChanged() {
    if (dialog_ != nullptr) {
        dialog_->OnListSelectionChanged();
    }
}

void CSelectSprintDisplay::OnSprintActivated() {
    if (dialog_ != nullptr) {
        dialog_->OnListDoubleClick();
    }
}
