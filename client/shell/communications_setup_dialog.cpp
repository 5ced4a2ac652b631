/*
 * Edits the server's host and port and, when they change, drops the current connection and stores
 * the new address. The constructor supplies defaults, OnInitDialog replaces them with a stored
 * server if there is one, and each edit then goes through OnCommand to UpdateControls, which
 * rereads the boxes and sets the OK button. OnOK compares the result with the values noted at
 * opening to decide whether anything has to be closed or saved.
 */
#include "client/shell/communications_setup_dialog.h"

#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/server_address.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "transport/network_address.h"

CCommunicationsSetupDialog::CCommunicationsSetupDialog(CMainFrame* frame)
    : CClientNonResizableDialog(kSetupNetworkDialog, frame),
      frame_(frame),
      host_(GetLocalHostName()),
      port_(CClientInterface::kDefaultServerPort) {
    SetFrame(frame);
    initial_host_ = host_;
    initial_port_ = port_;
    BindControl(kSetupNetworkHost, &host_edit_);
    BindControl(kSetupNetworkPort, &port_edit_);
    BindControl(ui::IDOK, &ok_);
}

bool CCommunicationsSetupDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    CBrixString host;
    int32_t port = 0;
    // If no server can be read from the options, the constructor's local host name and default
    // port stay.
    if (frame_ != nullptr && GetStoredServer(*frame_->GetClientOptions(), &host, &port)) {
        host_ = host;
        port_ = port;
    }
    host_edit_.SetWindowText(host_);
    CBrixString port_text;
    // An unusable port shows as an empty box, not as a number.
    if (IsValidPortNumber(port_)) {
        port_text.FormatAnsi("%ld", port_);
    }
    port_edit_.SetWindowText(port_text);
    initial_host_ = host_;
    initial_port_ = port_;
    ok_.EnableWindow(!host_.IsEmpty() && IsValidPortNumber(port_));
    // Set only after both boxes are filled. Setting the host text can raise a change notice while
    // the port box is still empty, and ReadFields would then turn port_ into 0.
    fields_ready_ = true;
    return result;
}

void CCommunicationsSetupDialog::ReadFields() {
    if (!fields_ready_) {
        return;
    }
    host_ = host_edit_.GetWindowText();
    const CBrixString port_text = port_edit_.GetWindowText();
    // An empty or unreadable port is 0, which is no usable port.
    if (!ReadPortNumber(port_text, &port_)) {
        port_ = 0;
    }
}

void CCommunicationsSetupDialog::UpdateControls() {
    ReadFields();
    ok_.EnableWindow(!host_.IsEmpty() && IsValidPortNumber(port_));
}

void CCommunicationsSetupDialog::OnOK() {
    ReadFields();
    // Enter reaches here even while OK is disabled.
    if (frame_ == nullptr || host_.IsEmpty() || !IsValidPortNumber(port_)) {
        return;
    }
    // An unchanged server closes the dialog without logging out or saving.
    if (host_ == initial_host_ && port_ == initial_port_) {
        EndDialog(ui::IDOK);
        return;
    }
    // Noted before the log-out, because the answer is needed again after it.
    const bool was_logged_in = frame_->IsLoggedIn();
    if (was_logged_in) {
        const CBrixString format = ui::Resources::String(kStringConnectionWillClose);
        // The question names the server being left, not the one just typed.
        CBrixString old_host(initial_host_);
        old_host.MakeAnsi();
        CBrixString question;
        question.Format(&format, old_host.GetAnsi(), initial_port_);
        // Only Yes goes on: No, and a box closed otherwise, keep the dialog.
        const uint32_t style = ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2;
        if (frame_->ShowMessageBox(this, question, style) != ui::IDYES) {
            return;
        }
    }
    // Nothing has been changed up to here, so a refused question leaves connection and options as
    // they were. The caches are cleared even without a log-in.
    frame_->LogOutAndClearCaches();
    if (was_logged_in) {
        // No panel stays open on a connection that is gone.
        frame_->SetLoggedInView(false);
    }
    CClientOptions* options = frame_->GetClientOptions();
    options->SetServerName(MakeHostAndPort(host_, port_));
    options->Save();
    EndDialog(ui::IDOK);
}

void CCommunicationsSetupDialog::OnHelp() {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(kHelpTopicSetupNetwork);
    }
}

bool CCommunicationsSetupDialog::OnCommand(int32_t id, int32_t code) {
    if ((id == kSetupNetworkHost || id == kSetupNetworkPort) && code == ui::EN_CHANGE) {
        UpdateControls();
        return true;
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}
