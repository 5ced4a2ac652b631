/*
 * Keeps a resizable dialog registered with its main frame from initialisation to destruction, and
 * brings that frame forward when the dialog goes away.
 */
#include "desktop/ui/client_resizable_dialog.h"

#include "desktop/ui/application_main_frame.h"

CClientResizableDialog::CClientResizableDialog(CApplicationMainFrame* frame, int32_t template_id)
    : CResizableDialog(template_id, frame), template_id_(template_id) {}

CClientResizableDialog::~CClientResizableDialog() {
    if (GetFrame() != nullptr) {
        // Inside the destructor this runs this class's version, even when a subclass overrides it.
        ReactivateOwnerFrame();
        GetFrame()->UnregisterOpenDialog(this);
    }
}

bool CClientResizableDialog::OnInitDialog() {
    const bool result = CResizableDialog::OnInitDialog();
    if (GetFrame() != nullptr) {
        GetFrame()->RegisterOpenDialog(this);
    }
    SetDialogIcon(kDialogIcon);
    return result;
}

bool CClientResizableDialog::ReactivateOwnerFrame() {
    CApplicationMainFrame* frame = GetFrame();
    // The frame object can outlive its window, so both are tested.
    if (frame == nullptr || !frame->IsWindow()) {
        return false;
    }
    frame->BringWindowToTop();
    return true;
}
