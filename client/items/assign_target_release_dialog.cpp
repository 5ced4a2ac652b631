#include "client/items/assign_target_release_dialog.h"

#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

CAssignTargetReleaseDialog::CAssignTargetReleaseDialog(ui::Window* parent)
    : CItemFieldDialog(kDialogAssignTargetRelease, parent, kHelpAssignTargetRelease) {
    BindControl(kAssignTargetReleaseRelease, &releases_);
}

void CAssignTargetReleaseDialog::FillControls() {
    releases_.ResetContent();
    CMainFrame* frame = GetMainFrame();
    if (frame != nullptr && product_id_ != -1) {
        for (auto* release = frame->GetFirstProductRelease(); release != nullptr;
             release = frame->GetNextProductRelease()) {
            if (release->Active != 0 && release->ProductID == product_id_) {
                AddEntry(releases_, release->Version, release->ID);
            }
        }
        frame->EndProductReleaseIteration();
    }
    releases_.SetCurSel(0);
}

void CAssignTargetReleaseDialog::UpdateOKButton() { EnableOK(releases_.GetCount() > 0); }

void CAssignTargetReleaseDialog::OnOK() {
    target_release_id_ = GetSelectedId(releases_);
    EndDialog(ui::IDOK);
}
