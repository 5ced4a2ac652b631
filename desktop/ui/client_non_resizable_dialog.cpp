/*
 * Registers the dialog with its main frame after the base has initialised it, and unregisters it
 * on destruction if a frame is set.
 */
#include "desktop/ui/client_non_resizable_dialog.h"

#include "desktop/ui/application_main_frame.h"

CClientNonResizableDialog::~CClientNonResizableDialog() {
    if (GetFrame() != nullptr) {
        GetFrame()->UnregisterOpenDialog(this);
    }
}

bool CClientNonResizableDialog::OnInitDialog() {
    const bool result = CNonResizableDialog::OnInitDialog();
    if (GetFrame() != nullptr) {
        GetFrame()->RegisterOpenDialog(this);
    }
    return result;
}
