/*
 * Lets the user change the server's host and port. OnInitDialog fills the fields from the stored
 * address or the defaults, each edit reads them back and enables OK only for a usable pair, and
 * OnOK disconnects and stores the address if it changed. initial_host_ and initial_port_ hold what
 * the dialog opened with.
 */
#include "admin/shell/ui/communications_setup_dialog.h"

#include <string>

#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "transport/network_address.h"

CCommunicationsSetupDialog::CCommunicationsSetupDialog(CMainFrame* frame)
    : CAdminNonResizableDialog(IDD_SETUP_NETWORK, frame) {
    BindControl(IDC_SETUP_HOST, &host_edit_);
    BindControl(IDC_SETUP_PORT, &port_edit_);
    BindControl(ui::IDOK, &ok_);
}

bool CCommunicationsSetupDialog::OnInitDialog() {
    const bool result = CAdminNonResizableDialog::OnInitDialog();
    host_ = GetLocalHostName();
    port_ = CAdminInterface::kDefaultServerPort;
    CMainFrame* frame = GetMainFrame();
    CBrixString stored;
    CBrixString host;
    int32_t port = 0;
    // The stored address replaces the defaults only when it is present, can be parsed and has a
    // valid port, so host and port always come from the same source.
    if (frame != nullptr && frame->GetAdministratorOptions()->GetServerAddress(&stored) &&
        ParseServerAddress(stored, CAdminInterface::kDefaultServerPort, &host, &port) &&
        IsValidPort(port)) {
        host_ = host;
        port_ = port;
    }
    host_edit_.SetWindowText(host_);
    port_edit_.SetWindowText(IsValidPort(port_) ? CBrixString(std::to_string(port_).c_str())
                                                : CBrixString());
    initial_host_ = host_;
    initial_port_ = port_;
    fields_ready_ = true;
    UpdateControls();
    return result;
}

void CCommunicationsSetupDialog::ReadFields() {
    // Filling the host field can report a change while the port field is still empty. Reading then
    // would set port_ to 0 before it has been written to its own field.
    if (!fields_ready_) {
        return;
    }
    host_ = host_edit_.GetWindowText();
    // An empty or unreadable port is 0, which is no usable port.
    if (!ReadPortNumber(port_edit_.GetWindowText(), &port_)) {
        port_ = 0;
    }
}

void CCommunicationsSetupDialog::UpdateControls() {
    ReadFields();
    ok_.EnableWindow(!host_.IsEmpty() && IsValidPort(port_));
}

void CCommunicationsSetupDialog::OnOK() {
    ReadFields();
    // Checked again here, so closing does not depend on the button's state.
    if (host_.IsEmpty() || !IsValidPort(port_)) {
        return;
    }
    CMainFrame* frame = GetMainFrame();
    // Compared with the values shown at the start, so accepting the defaults unchanged stores
    // nothing and keeps the connection.
    if (frame != nullptr && (host_ != initial_host_ || port_ != initial_port_)) {
        if (frame->IsLoggedIn()) {
            CBrixString format = ui::Resources::String(IDS_CONNECTION_WILL_CLOSE);
            CBrixString old_host(initial_host_);
            // Converted in a copy, so that initial_host_ stays as it was. The question names the
            // old server, the one whose connection would close.
            old_host.MakeAnsi();
            CBrixString question;
            question.Format(&format, old_host.GetAnsi(), initial_port_);
            const int32_t answer = frame->ShowMessageBox(
                this, question, ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2);
            // Anything but Yes leaves the dialog open with the connection and the options
            // untouched.
            if (answer != ui::IDYES) {
                return;
            }
        }
        // Read before Disconnect ends the login, and again after the question, during which the
        // connection may have dropped.
        const bool was_logged_in = frame->IsLoggedIn();
        frame->Disconnect();
        if (was_logged_in) {
            // No panel stays open on a connection that is gone.
            frame->SetLoggedInView(false);
        }
        CAdministratorOptions* options = frame->GetAdministratorOptions();
        options->SetServerAddress(MakeHostAndPort(host_, port_));
        // Saved at once, not left for a later save of the options.
        options->SaveOptions();
    }
    EndDialog(ui::IDOK);
}

void CCommunicationsSetupDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicSetupNetwork);
    }
}

bool CCommunicationsSetupDialog::OnCommand(int32_t id, int32_t code) {
    if ((id == IDC_SETUP_HOST || id == IDC_SETUP_PORT) && code == ui::EN_CHANGE) {
        UpdateControls();
        return true;
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}
