/*
 * Asks for a user name and password and has the main frame log in with them while the dialog is
 * still open. OnOK disables the controls, calls the frame's LogIn and either ends the dialog or
 * explains the refusal and enables them again for another try. The dialog makes no connection
 * itself: the address, the status text, the message boxes and the network setup all belong to the
 * frame.
 */
#include "admin/shell/ui/login_dialog.h"

#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/input_state.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// The texts are taken by value because MakeAnsi changes them, and the copies stay alive until
// Format has read their characters. A format that needs one text simply leaves the second unused.
CBrixString FormatTwo(int32_t string_id, CBrixString first, CBrixString second = CBrixString()) {
    CBrixString format = ui::Resources::String(string_id);
    first.MakeAnsi();
    second.MakeAnsi();
    CBrixString text;
    text.Format(&format, first.GetAnsi(), second.GetAnsi());
    return text;
}

}  // namespace

CLoginDialog::CLoginDialog(CMainFrame* frame)
    : CAdminNonResizableDialog(IDD_LOGIN, frame), caps_lock_(ui::IsCapsLockOn) {
    BindControl(IDC_LOGIN_USER, &user_name_edit_);
    BindControl(IDC_LOGIN_PASSWORD, &password_edit_);
    BindControl(ui::IDOK, &log_in_);
    BindControl(IDC_LOGIN_SETUP, &setup_);
    BindControl(ui::IDCANCEL, &cancel_);
}

bool CLoginDialog::OnInitDialog() {
    CAdminNonResizableDialog::OnInitDialog();
    user_name_edit_.SetWindowText(CBrixString());
    password_edit_.SetWindowText(CBrixString());
    UpdateControls();
    user_name_edit_.SetFocus();
    // False tells the dialog manager that the focus has been set here, so it does not move it.
    return false;
}

void CLoginDialog::UpdateControls() {
    cancel_.EnableWindow(true);
    user_name_edit_.EnableWindow(true);
    password_edit_.EnableWindow(true);
    // An empty password is allowed; only the user name decides.
    log_in_.EnableWindow(!user_name_edit_.GetWindowText().IsEmpty());
}

void CLoginDialog::EnableAll(bool enable) {
    log_in_.EnableWindow(enable);
    cancel_.EnableWindow(enable);
    user_name_edit_.EnableWindow(enable);
    password_edit_.EnableWindow(enable);
}

void CLoginDialog::EndWork() {
    SetCursorShape(ui::CursorShape::Arrow);
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ClearStatusText();
    }
}

void CLoginDialog::OnOK() {
    CMainFrame* frame = GetMainFrame();
    // With the controls disabled, the input cannot change or be sent again while LogIn waits for
    // the server.
    EnableAll(false);
    user_name_ = user_name_edit_.GetWindowText();
    password_ = password_edit_.GetWindowText();
    if (user_name_.IsEmpty() || frame == nullptr) {
        // Nothing has been set yet that EndWork would have to undo.
        EndDialog(ui::IDCANCEL);
        return;
    }
    // Read before LogIn, which may store the address again and switch option sections; the
    // messages name the server as it was at the start.
    const CBrixString server = frame->GetServerText();
    frame->SetStatusTextById(IDS_LOGGING_IN);
    SetCursorShape(ui::CursorShape::Wait);
    const int32_t result = frame->LogIn(user_name_, password_);
    CBrixString message;
    switch (result) {
    case kAdminLoginAlreadyLoggedIn:
        message = FormatTwo(IDS_ALREADY_LOGGED_IN, user_name_, server);
        break;
    case kAdminLoginRefused:
        // An empty source counts as Caps Lock off; calling an empty std::function would throw.
        message = FormatTwo(caps_lock_ && caps_lock_() ? IDS_LOGIN_INCORRECT_CAPS_LOCK
                                                       : IDS_LOGIN_INCORRECT,
                            server);
        break;
    case kAdminLoginNoConnection:
        // Here the server comes first and the user second, the reverse of the text for a user
        // already logged in.
        message = FormatTwo(IDS_LOGIN_NO_SERVER, server, user_name_);
        break;
    default:
        // Logged in (the computer's clock is not set: the administrator has
        // no clock setting), or an unknown answer that ends the dialog alike.
        EndWork();
        EndDialog(ui::IDOK);
        return;
    }
    // The box is modal and the controls stay disabled until it is closed.
    frame->ShowMessageBox(this, message, ui::MB_ICONERROR);
    EndWork();
    UpdateControls();
    // Comes after UpdateControls because a disabled edit cannot take the focus.
    user_name_edit_.SetFocus();
}

void CLoginDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicLogin);
    }
}

bool CLoginDialog::OnCommand(int32_t id, int32_t code) {
    if (id == IDC_LOGIN_USER && code == ui::EN_CHANGE) {
        UpdateControls();
        return true;
    }
    if (id == IDC_LOGIN_SETUP && code == ui::BN_CLICKED) {
        if (CMainFrame* frame = GetMainFrame()) {
            // The setup may ask for a log-in, but when OnLogIn opened this dialog the frame's
            // guard is set, so no second one is posted.
            frame->OnSetupNetwork();
        }
        user_name_edit_.SetFocus();
        return true;
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}
