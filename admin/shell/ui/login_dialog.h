#pragma once

#include <functional>

#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

// "Log In to Korvane Server": a user name and a password for the server of
// the stored address. A failed log-in says why, naming the server, and
// keeps the dialog open with the focus in the user name; nothing typed here
// is stored.
class CLoginDialog : public CAdminNonResizableDialog {
public:
    explicit CLoginDialog(CMainFrame* frame);

    // Where the Caps Lock state comes from (the keyboard's by default).
    void SetCapsLockSource(std::function<bool()> source) { caps_lock_ = std::move(source); }
    void UpdateControls();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

private:
    void EnableAll(bool enable);
    void EndWork();

    ui::Edit user_name_edit_;
    ui::Edit password_edit_;
    ui::Button log_in_;
    ui::Button setup_;
    ui::Button cancel_;
    CBrixString user_name_;
    CBrixString password_;
    std::function<bool()> caps_lock_;
};
