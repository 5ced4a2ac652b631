#include "client/items/assign_target_release_dialog.h"

#include "client/resources/item_field_dialog_resource_ids.h"
#include "platform/ui/messages.h"

CAssignTargetReleaseDialog::CAssignTargetReleaseDialog(ui::Window* parent)
    : CItemFieldDialog(kDialogAssignTargetRelease, parent, kHelpAssignTargetRelease) {
    BindControl(kAssignTargetReleaseRelease, &releases_);
}

void CAssignTargetReleaseDialog::FillControls() { FillActiveReleases(releases_, product_id_); }

void CAssignTargetReleaseDialog::UpdateOKButton() { EnableOK(releases_.GetCount() > 0); }

void CAssignTargetReleaseDialog::OnOK() {
    target_release_id_ = GetSelectedId(releases_);
    EndDialog(ui::IDOK);
}
