/*
 * Asks for user name and password, logs in through the frame and stores what the server's policies
 * and the user's choice allow. OnInitDialog fills in remembered values, and UpdateControls keeps
 * the buttons in step with the fields. OnOK locks the fields, makes the attempt and either closes
 * the dialog or shows a message and unlocks them for another try. IDOK alone does not prove a
 * log-in, so the caller has to look at the connection.
 */
#include "client/shell/login_dialog.h"

#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/shell_text.h"
#include "client_protocol/clock_synchroniser.h"
#include "foundation/options/global_options.h"
#include "foundation/text/regional_format.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/window_styles.h"

CLoginDialog::CLoginDialog(CMainFrame* frame)
    : CClientNonResizableDialog(kLogInDialog, frame), frame_(frame) {
    SetFrame(frame);
    BindControl(kLogInUserName, &user_name_edit_);
    BindControl(kLogInPassword, &password_edit_);
    BindControl(ui::IDOK, &log_in_);
    BindControl(kLogInSetup, &setup_);
    BindControl(ui::IDCANCEL, &cancel_);
    BindControl(ui::ID_HELP, &help_);
    BindControl(kLogInRemember, &remember_);
}

bool CLoginDialog::OnInitDialog() {
    CClientNonResizableDialog::OnInitDialog();
    user_name_edit_.SetWindowText(CBrixString());
    password_edit_.SetWindowText(CBrixString());
    remember_.SetCheck(ui::BST_UNCHECKED);
    remember_.EnableWindow(false);
    remember_allowed_ = false;
    if (frame_ != nullptr) {
        const CBrixString user_name = frame_->GetRememberedUserName();
        CBrixString password = frame_->GetRememberedPassword();
        const bool allowed = frame_->IsRememberLogInAllowed();
        const bool remember = frame_->GetRememberLogIn();
        // All three conditions are needed to fill the fields; the check box below depends on the
        // policy and the saved choice, not on a name being stored.
        if (!user_name.IsEmpty() && allowed && remember) {
            user_name_edit_.SetWindowText(user_name);
            password_edit_.SetWindowText(password);
        }
        // The local copy is wiped only after the edit box has received its text.
        password.ZeroBuffer();
        if (allowed) {
            remember_.EnableWindow(true);
            remember_allowed_ = true;
            remember_.SetCheck(remember ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        }
    }
    UpdateControls();
    user_name_edit_.SetFocus();
    // False tells the dialog manager that the focus was set here; true would let it move the focus
    // to its own default control.
    return false;
}

bool CLoginDialog::ReadFields() {
    user_name_ = user_name_edit_.GetWindowText();
    password_ = password_edit_.GetWindowText();
    // Only the name is required; an empty password is accepted and sent as it is.
    return !user_name_.IsEmpty();
}

// Also undoes the locking done by OnOK, which is why it enables controls that may already be
// enabled.
void CLoginDialog::UpdateControls() {
    ReadFields();
    log_in_.EnableWindow(false);
    cancel_.EnableWindow(true);
    help_.EnableWindow(true);
    user_name_edit_.EnableWindow(true);
    password_edit_.EnableWindow(true);
    setup_.EnableWindow(true);
    if (!remember_allowed_) {
        remember_.SetCheck(ui::BST_UNCHECKED);
    }
    remember_.EnableWindow(remember_allowed_);
    // Log In comes back only when the name just read is not empty.
    log_in_.EnableWindow(!user_name_.IsEmpty());
}

void CLoginDialog::OnOK() {
    log_in_.EnableWindow(false);
    cancel_.EnableWindow(false);
    user_name_edit_.EnableWindow(false);
    password_edit_.EnableWindow(false);
    ReadFields();
    if (frame_ == nullptr || user_name_.IsEmpty()) {
        // The caller finds no connection.
        EndDialog(ui::IDOK);
        return;
    }
    // Fetched at each attempt, so the messages name the server set in the network setup at that
    // moment.
    const CBrixString server = frame_->GetServerText();
    frame_->SetStatusTextById(kStringLoggingIn);
    SetCursorShape(ui::CursorShape::Wait);
    // The switch turns results 1 to 4 into a message. Success and other values leave it empty, and
    // an empty message closes the dialog.
    const int32_t result = frame_->LogIn(user_name_, password_);
    CBrixString message;
    switch (result) {
    case 0:
        StoreAfterLogIn();
        break;
    case 1:
        message = FormatShellText(kStringAlreadyLoggedIn, user_name_, server);
        break;
    case 2:
        message = FormatShellText(
            frame_->IsCapsLockOn() ? kStringLogInIncorrectCapsLock : kStringLogInIncorrect, server);
        break;
    case 3:
        message = FormatShellText(kStringServerNotContacted, server);
        break;
    case 4:
        message = FormatShellText(kStringLogInImpossible, server, user_name_);
        break;
    default:
        break;
    }
    // Comes after the switch because StoreAfterLogIn still needs the password.
    password_.ZeroBuffer();
    frame_->ClearStatusText();
    SetCursorShape(ui::CursorShape::Arrow);
    if (message.IsEmpty()) {
        EndDialog(ui::IDOK);
        return;
    }
    frame_->ShowMessageBox(this, message, ui::MB_ICONERROR);
    UpdateControls();
    user_name_edit_.SetFocus();
}

// Runs only after a successful log-in with a frame present, so frame_ is not checked again.
void CLoginDialog::StoreAfterLogIn() {
    CClientOptions* options = frame_->GetClientOptions();
    const bool remember = remember_.GetCheck() == ui::BST_CHECKED;
    frame_->SetRememberLogIn(remember);
    CGlobalOptions policies;
    // If the policies cannot be fetched, the regional format and both options keep their earlier
    // values.
    if (frame_->GetConnection().GetGlobalOptions(&policies)) {
        SetRegionalFormat(policies.date_format);
        // The user's section (current since the log-in), then "Client".
        options->SetOption22(policies.remember_login_forbidden);
        options->SetOption23(policies.password_change_allowed);
        // Called to switch the section, with its return value unused. The same two options are
        // then written a second time, and SelectUser goes back to the user's section.
        options->GetClientSection();
        options->SetOption22(policies.remember_login_forbidden);
        options->SetOption23(policies.password_change_allowed);
        options->SelectUser(frame_->GetUserSectionName());
    }
    // The password stays in the file only when the user asked for it and
    // the server's policy allows it; otherwise a stored one is emptied.
    const bool keep_password = remember && frame_->IsRememberLogInAllowed();
    frame_->SetRememberedPassword(keep_password ? password_ : CBrixString());
    options->Save();
    // The client has no clock setting: nothing is asked and nothing is set.
    SyncClockWithTimeServer(true, false);
}

void CLoginDialog::OnSetup() {
    if (frame_ != nullptr) {
        frame_->OnSetupNetwork();
    }
    SetFocus();
    // The setup dialog took the focus, so typing resumes in the user name.
    user_name_edit_.SetFocus();
}

void CLoginDialog::OnHelp() {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(kHelpTopicLogIn);
    }
}

bool CLoginDialog::OnCommand(int32_t id, int32_t code) {
    // Password changes need no handling here: they do not affect the Log In button, and OnOK reads
    // the field itself.
    if (id == kLogInUserName && code == ui::EN_CHANGE) {
        UpdateControls();
        return true;
    }
    if (id == kLogInSetup && code == ui::BN_CLICKED) {
        OnSetup();
        return true;
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}
