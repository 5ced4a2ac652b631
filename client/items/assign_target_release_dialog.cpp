/*
 * Offers the active releases of a product set beforehand; OnOK takes over the selection only while
 * OK is allowed.
 */
#include "client/items/assign_target_release_dialog.h"

#include "client/resources/item_field_dialog_resource_ids.h"
#include "platform/ui/messages.h"

CAssignTargetReleaseDialog::CAssignTargetReleaseDialog(ui::Window* parent)
    : CItemFieldDialog(kDialogAssignTargetRelease, parent, kHelpAssignTargetRelease) {
    BindControl(kAssignTargetReleaseRelease, &releases_);
}

void CAssignTargetReleaseDialog::FillControls() {
    FillActiveReleases(releases_, product_id_);
    if (!SelectEntryById(releases_, current_release_id_))
        releases_.SetCurSel(-1);
}

void CAssignTargetReleaseDialog::UpdateOKButton() {
    const int64_t chosen = GetSelectedId(releases_);
    // With current release 7, choosing 7 keeps OK disabled and 9 enables it. When no release is
    // shared, both values are -1 until the user chooses.
    EnableOK(chosen != -1 && chosen != current_release_id_);
}

void CAssignTargetReleaseDialog::OnOK() {
    if (!IsOKAllowed())
        return;
    target_release_id_ = GetSelectedId(releases_);
    EndDialog(ui::IDOK);
}
