/*
 * Sends a new password through the frame's connection once two boxes agree, and reports the answer
 * in a message box. Opening puts the remembered password in both boxes, an edit in either reaches
 * UpdateControls through OnCommand, and OnOK checks the text again before the call. Success ends
 * the dialog with IDOK; the other outcomes unlock the controls so that the user can try again.
 */
#include "client/shell/client_change_password_dialog.h"

#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/shell_text.h"
#include "client_protocol/client_session_layouts.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

CClientChangePasswordDialog::CClientChangePasswordDialog(CMainFrame* frame)
    : CClientNonResizableDialog(kChangePasswordDialog, frame), frame_(frame) {
    SetFrame(frame);
    BindControl(kChangePasswordUserName, &user_name_);
    BindControl(kChangePasswordNew, &new_password_);
    BindControl(kChangePasswordConfirm, &confirm_password_);
    BindControl(ui::IDOK, &ok_);
    BindControl(ui::IDCANCEL, &cancel_);
}

bool CClientChangePasswordDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    if (frame_ != nullptr) {
        user_name_.SetWindowText(frame_->GetRememberedUserName());
        // Empty unless the log-in is remembered.
        CBrixString password = frame_->GetRememberedPassword();
        new_password_.SetWindowText(password);
        confirm_password_.SetWindowText(password);
        password.ZeroBuffer();
    }
    // Must follow the filling of the boxes, so that OK starts enabled when a remembered password
    // is there.
    UpdateControls();
    return result;
}

// Also undoes the locking that OnOK does before its call, so each path that keeps the dialog open
// has to come through here.
void CClientChangePasswordDialog::UpdateControls() {
    ok_.EnableWindow(false);
    cancel_.EnableWindow(true);
    new_password_.EnableWindow(true);
    confirm_password_.EnableWindow(true);
    // The server refuses an empty password: OK waits for one.
    const CBrixString typed = new_password_.GetWindowText();
    // "abc" against "ab" keeps OK disabled; it is enabled once the second box also reads "abc".
    ok_.EnableWindow(!typed.IsEmpty() && typed == confirm_password_.GetWindowText());
}

void CClientChangePasswordDialog::OnOK() {
    CBrixString password = new_password_.GetWindowText();
    if (frame_ == nullptr || password.IsEmpty() || password != confirm_password_.GetWindowText()) {
        return;
    }
    ok_.EnableWindow(false);
    cancel_.EnableWindow(false);
    new_password_.EnableWindow(false);
    confirm_password_.EnableWindow(false);
    const int32_t answer = frame_->GetConnection().ChangePassword(password);
    // Done before the answer is looked at, so that each return below leaves with the local copy
    // wiped.
    password.ZeroBuffer();
    const CBrixString user_name = frame_->GetRememberedUserName();
    // The order of the tests matters: the next one takes any other non-zero answer as success,
    // which leaves 0 for failure.
    if (answer == kPasswordAlreadySet) {
        // Nothing changed: the dialog stays for another password.
        frame_->ShowMessageBox(this, FormatShellText(kStringPasswordAlreadySet, user_name),
                               ui::MB_ICONINFORMATION);
        UpdateControls();
        // Comes after UpdateControls because a disabled box cannot take the focus.
        new_password_.SetFocus();
        return;
    }
    if (answer != 0) {
        // A remembered password is the old one now; it is saved with the
        // next change of the options file.
        frame_->SetRememberedPassword(CBrixString());
        frame_->ShowMessageBox(this, FormatShellText(kStringPasswordChanged, user_name),
                               ui::MB_ICONINFORMATION);
        EndDialog(ui::IDOK);
        return;
    }
    frame_->ShowMessageBox(this, FormatShellText(kStringPasswordChangeFailed, user_name),
                           ui::MB_ICONERROR);
    UpdateControls();
    new_password_.SetFocus();
}

void CClientChangePasswordDialog::OnHelp() {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(kHelpTopicChangePassword);
    }
}

bool CClientChangePasswordDialog::OnCommand(int32_t id, int32_t code) {
    if ((id == kChangePasswordNew || id == kChangePasswordConfirm) && code == ui::EN_CHANGE) {
        UpdateControls();
        return true;
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}
