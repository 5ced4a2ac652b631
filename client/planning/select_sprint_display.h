#pragma once

#include "client/planning/sprint_list.h"

// The list of "Select Sprint": the sprints panel's control, whose list's
// notifications go to the dialog instead of the sprint commands. A changed
// selection updates the dialog's buttons and a double-click acts as its OK;
// the Delete key and the context menu do nothing (a picker changes no
// sprint).
class CSelectSprintDisplay : public CManageSprintsControl {
public:
    // The dialog the list belongs to; also the list's owner.
    void SetDialog(CSelectionDialog* dialog);

    void OnSprintSelectionChanged() override;
    void OnSprintActivated() override;
    void OnSprintRightClicked() override {}
    void DeleteSelectedSprints() override {}

private:
    CSelectionDialog* dialog_ = nullptr;
};
