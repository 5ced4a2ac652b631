#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/static_control.h"

class CMainFrame;

// "Change Password": a new password for the logged-in user, typed twice.
// OK is enabled while both boxes hold the same text; a failure keeps the
// dialog open with the focus in the new password.
class CClientChangePasswordDialog : public CClientNonResizableDialog {
public:
    explicit CClientChangePasswordDialog(CMainFrame* frame);

    void UpdateControls();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

private:
    CMainFrame* frame_;
    ui::Static user_name_;
    ui::Edit new_password_;
    ui::Edit confirm_password_;
    ui::Button ok_;
    ui::Button cancel_;
};
