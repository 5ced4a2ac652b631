/*
 * Collects an administrator's name, password and edit right, and ends with OK only when they pass
 * the checks. A change in a text field goes through OnCommand to ApplyFieldRules, which enables or
 * disables the controls. OnOK tests the same conditions again, asks the server about a changed
 * name and copies the fields into members. The caller reads those members afterwards, since the
 * account change itself is not sent from here.
 */
#include "admin/catalogue/add_administrator_dialog.h"

#include "admin/catalogue/admin_list_display.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/window_styles.h"

namespace {

// Works on a copy, so the caller's text keeps its case. Both sides of a comparison go through it:
// "Admin" and "ADMIN" both become "admin" and match.
CBrixString Lower(CBrixString text) {
    text.MakeLower();
    return text;
}

}  // namespace

CAddAdministratorDialog::CAddAdministratorDialog(CMainFrame* frame, const Account& account,
                                                 bool edit_mode, ui::Window* owner)
    : CAdminNonResizableDialog(IDD_ADD_ADMINISTRATOR, frame, owner),
      account_(account),
      edit_mode_(edit_mode) {
    BindControl(IDC_ADMINISTRATOR_NAME, &name_edit_);
    BindControl(IDC_ADMINISTRATOR_PASSWORD, &password_edit_);
    BindControl(IDC_ADMINISTRATOR_CONFIRM, &confirm_edit_);
    BindControl(IDC_ADMINISTRATOR_MAY_EDIT, &may_edit_box_);
    BindControl(ui::IDOK, &ok_);
}

bool CAddAdministratorDialog::OnInitDialog() {
    CAdminNonResizableDialog::OnInitDialog();
    if (edit_mode_) {
        SetWindowText(ui::Resources::String(IDS_EDIT_ADMINISTRATOR));
    }
    // The lists carry no passwords: both fields start empty, and an edit
    // that leaves them so keeps the password.
    name_edit_.SetWindowText(account_.user_name);
    may_edit_box_.SetCheck(account_.may_edit_administrators ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    may_edit_box_.EnableWindow(!account_.own_account);
    // Run once by hand for the starting state: an empty name greys the password fields and OK,
    // while an edit, with a name and two equal empty passwords, starts with OK enabled.
    ApplyFieldRules();
    name_edit_.SetFocus();
    return false;
}

void CAddAdministratorDialog::ApplyFieldRules() {
    const bool named = !name_edit_.GetWindowText().IsEmpty();
    password_edit_.EnableWindow(named);
    confirm_edit_.EnableWindow(named);
    // Without a name OK would close and add nothing: it stays grey.
    ok_.EnableWindow(named && password_edit_.GetWindowText() == confirm_edit_.GetWindowText());
}

bool CAddAdministratorDialog::OnCommand(int32_t id, int32_t code) {
    if (code == ui::EN_CHANGE &&
        (id == IDC_ADMINISTRATOR_NAME || id == IDC_ADMINISTRATOR_PASSWORD ||
         id == IDC_ADMINISTRATOR_CONFIRM)) {
        ApplyFieldRules();
        return true;
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}

bool CAddAdministratorDialog::NameTaken(const CBrixString& name) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    COwnedRecords<CAdminDataAdministrator> accounts;
    frame->GetAdminInterface().GetAdministrators(accounts.list());
    const CBrixString wanted = Lower(name);
    bool taken = false;
    accounts.ForEach([&](CAdminDataAdministrator& account) {
        taken = taken || Lower(account.UserName) == wanted;
    });
    return taken;
}

void CAddAdministratorDialog::OnOK() {
    const CBrixString name = name_edit_.GetWindowText();
    const CBrixString password = password_edit_.GetWindowText();
    // Repeats the button's rules, because Enter can reach OK while the button is disabled.
    if (name.IsEmpty() || password != confirm_edit_.GetWindowText()) {
        return;
    }
    // An edit that leaves the name alone skips the request, which would otherwise find the account
    // itself.
    if (name != account_.user_name) {
        // Taken before the request, whose wait may close this dialog; after that no member may be
        // touched.
        const ui::WindowHandle self = GetHandle();
        const bool taken = NameTaken(name);
        if (!IsWindowAlive(self)) {
            return;
        }
        if (taken) {
            if (CMainFrame* frame = GetMainFrame()) {
                frame->ShowMessageBox(this, FormatMessageById(IDS_ADMINISTRATOR_EXISTS, name),
                                      ui::MB_ICONERROR);
            }
            name_edit_.SetFocus();
            return;
        }
    }
    // The getters return these copies, so they are filled before the dialog ends.
    user_name_ = name;
    password_ = password;
    may_edit_ = may_edit_box_.GetCheck() == ui::BST_CHECKED;
    EndDialog(ui::IDOK);
}

void CAddAdministratorDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(edit_mode_ ? kHelpTopicEditAdministrator : kHelpTopicAddAdministrator);
    }
}
