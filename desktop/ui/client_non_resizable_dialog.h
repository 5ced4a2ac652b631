#pragma once

#include <cstdint>

#include "desktop/ui/non_resizable_dialog.h"

// The base of the client's fixed-size dialogs: while it is open it is on
// its main frame's list of open dialogs, so a lost connection closes it.
// Whoever creates it sets the frame (SetFrame) before DoModal; without a
// frame it works but is never registered.
class CClientNonResizableDialog : public CNonResizableDialog {
public:
    CClientNonResizableDialog(int32_t template_id, ui::Window* owner)
        : CNonResizableDialog(template_id, owner) {}
    ~CClientNonResizableDialog() override;

    // The base's, then registration with the frame.
    bool OnInitDialog() override;
};
