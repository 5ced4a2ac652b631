#include "admin/shell/ui/admin_non_resizable_dialog.h"

#include "admin/shell/ui/main_frame.h"

CAdminNonResizableDialog::CAdminNonResizableDialog(int32_t template_id, CMainFrame* frame,
                                                   ui::Window* owner)
    : CNonResizableDialog(template_id, owner != nullptr ? owner : frame), main_frame_(frame) {
    SetFrame(frame);
}

CAdminNonResizableDialog::~CAdminNonResizableDialog() { Unregister(); }

bool CAdminNonResizableDialog::OnInitDialog() {
    const bool result = CNonResizableDialog::OnInitDialog();
    if (main_frame_ != nullptr) {
        registered_ = main_frame_->RegisterOpenDialog(this);
    }
    return result;
}

void CAdminNonResizableDialog::OnDestroy() {
    Unregister();
    CNonResizableDialog::OnDestroy();
}

void CAdminNonResizableDialog::Unregister() {
    if (registered_ && main_frame_ != nullptr) {
        main_frame_->UnregisterOpenDialog(this);
    }
    registered_ = false;
}
