#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

class CMainFrame;

// "Log In to Korvane Server": a user name and a password for the stored
// server. The remembered log-in fills the boxes when the server's policy
// allows remembering and the user asked for it. A failed log-in says why,
// naming the server, and keeps the dialog open with the focus in the user
// name; a good one stores what is to be remembered, takes the server's
// policies and closes with OK.
class CLoginDialog : public CClientNonResizableDialog {
public:
    explicit CLoginDialog(CMainFrame* frame);

    void UpdateControls();
    // The boxes into the members; true when there is a user name.
    bool ReadFields();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;
    // Setup: the frame's Setup Network, then the focus back here.
    void OnSetup();

    bool IsRememberAllowed() const { return remember_allowed_; }

private:
    // After log-in: the remember box as option 19, the server's policies as
    // options 22 and 23 (and its date format), the password as option 21
    // only when remembering is asked for and allowed; the file is saved.
    void StoreAfterLogIn();
    void EndWork();

    CMainFrame* frame_;
    ui::Edit user_name_edit_;
    ui::Edit password_edit_;
    ui::Button log_in_;
    ui::Button setup_;
    ui::Button cancel_;
    ui::Button help_;
    ui::Button remember_;
    CBrixString user_name_;
    CBrixString password_;
    bool remember_allowed_ = false;
};
