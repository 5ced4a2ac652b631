#pragma once

#include <cstdint>

#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

// "Add Administrator" and "Edit Administrator": user name, password and its
// confirmation, and the right to edit administrator accounts. The password
// fields are enabled once there is a name; OK while they are equal and
// there is a name. OK
// refuses a new name that another account already has in any letter case
// (asking the server for the accounts first) and otherwise closes: the
// panel sends the request.
class CAddAdministratorDialog : public CAdminNonResizableDialog {
public:
    struct Account {
        CBrixString user_name;  // empty when adding
        bool may_edit_administrators = true;
        // The check box shows the account's own right and is disabled:
        // one's own account, which may not change its own right.
        bool own_account = false;
    };

    CAddAdministratorDialog(CMainFrame* frame, const Account& account, bool edit_mode,
                            ui::Window* owner = nullptr);

    // What was typed and checked, once the dialog ended with OK.
    const CBrixString& GetUserName() const { return user_name_; }
    const CBrixString& GetPassword() const { return password_; }
    bool GetMayEditAdministrators() const { return may_edit_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

private:
    void ApplyFieldRules();
    // Whether another account is named so, letter case aside.
    bool NameTaken(const CBrixString& name);

    Account account_;
    bool edit_mode_;
    ui::Edit name_edit_;
    ui::Edit password_edit_;
    ui::Edit confirm_edit_;
    ui::Button may_edit_box_;
    ui::Button ok_;
    CBrixString user_name_;
    CBrixString password_;
    bool may_edit_ = true;
};
