/*
 * Checks another computer by its address and then starts or stops the server's service there.
 * OnConnect sets connected_ when the host check succeeds; editing the address or getting no answer
 * clears it, and the service is asked about only while it is set. Remote calls go through
 * AskRemote, whose return value says only whether an answer came, while the outcome itself travels
 * back in shared objects that the work holds together with the caller.
 */
#include "admin/shell/ui/manage_remote_server_dialog.h"

#include <memory>

#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

CManageRemoteServerDialog::CManageRemoteServerDialog(CMainFrame* frame)
    : CAdminNonResizableDialog(IDD_MANAGE_REMOTE_SERVER, frame) {
    BindControl(IDC_REMOTE_ADDRESS, &address_edit_);
    BindControl(IDC_REMOTE_CONNECT, &connect_);
    BindControl(IDC_REMOTE_START, &start_);
    BindControl(IDC_REMOTE_STOP, &stop_);
}

bool CManageRemoteServerDialog::OnInitDialog() {
    const bool result = CAdminNonResizableDialog::OnInitDialog();
    address_edit_.SetWindowText(CBrixString());
    connected_ = false;
    // Until this is set UpdateControls returns at once, so a change notice caused by clearing the
    // address edit has no effect on the buttons.
    ready_ = true;
    UpdateControls();
    return result;
}

CBrixString CManageRemoteServerDialog::GetAddress() {
    CBrixString address = address_edit_.GetWindowText();
    address.TrimLeft();
    address.TrimRight();
    return address;
}

void CManageRemoteServerDialog::UpdateControls() {
    if (!ready_) {
        return;
    }
    const CBrixString address = GetAddress();
    connect_.EnableWindow(!address.IsEmpty());
    struct State {
        bool installed = false;
        bool running = false;
    };
    // Shared between this method and the work: when the wait is given up this method goes on while
    // the work may still write its answer, which a local variable would not survive.
    auto state = std::make_shared<State>();
    // Without a connection nothing is asked. An unanswered question drops the connection, and the
    // next test then disables both buttons.
    if (connected_ && !AskRemote([address, state](CAdminInterface& admin) {
            state->installed = admin.IsServerServiceInstalled(address);
            state->running = state->installed && admin.IsServerServiceRunning(address);
        })) {
        connected_ = false;
    }
    if (!connected_) {
        start_.EnableWindow(false);
        stop_.EnableWindow(false);
        return;
    }
    start_.EnableWindow(state->installed && !state->running);
    stop_.EnableWindow(state->running);
    CBrixString format = ui::Resources::String(IDS_SERVICE_CAPTION);
    CBrixString name = ui::Resources::String(IDS_REMOTE_SERVER);
    CBrixString service_state = ui::Resources::String(
        !state->installed ? IDS_SERVICE_NOT_IN_SERVICE
        : state->running  ? IDS_SERVICE_RUNNING
                          : IDS_SERVICE_NOT_RUNNING);
    // Converted in place, since Format reads the ANSI text held by these two strings; both must
    // live until it returns.
    name.MakeAnsi();
    service_state.MakeAnsi();
    CBrixString caption;
    caption.Format(&format, name.GetAnsi(), service_state.GetAnsi());
    SetDlgItemText(IDC_REMOTE_GROUP, caption);
}

bool CManageRemoteServerDialog::AskRemote(std::function<void(CAdminInterface&)> ask) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    // The work keeps this pointer, so the interface must outlive even work whose wait was given
    // up.
    CAdminInterface* admin = &frame->GetAdminInterface();
    SetCursorShape(ui::CursorShape::Wait);
    const bool answered = frame->RunServiceWork([admin, ask = std::move(ask)] { ask(*admin); });
    // The dialog's window may be gone when the wait ends, so the cursor is restored only if it
    // still exists.
    if (IsWindow()) {
        SetCursorShape(ui::CursorShape::Arrow);
    }
    return answered;
}

void CManageRemoteServerDialog::ShowError(int32_t string_id, const CBrixString& address) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    CBrixString format = ui::Resources::String(string_id);
    CBrixString host(address);
    host.MakeAnsi();
    CBrixString text;
    text.Format(&format, host.GetAnsi());
    frame->ShowMessageBox(this, text, ui::MB_OK | ui::MB_ICONERROR);
}

void CManageRemoteServerDialog::OnConnect() {
    // Dropped before the check, so every outcome but kAvailable leaves the dialog unconnected.
    connected_ = false;
    const CBrixString address = GetAddress();
    auto check = std::make_shared<ERemoteHostCheck>(ERemoteHostCheck::kNotAvailable);
    // An empty address or a wait that was given up ends here without a message; only an actual
    // answer is reported.
    if (address.IsEmpty() ||
        !AskRemote([address, check](CAdminInterface& admin) { *check = admin.CheckRemoteHost(address); })) {
        UpdateControls();
        return;
    }
    // 0 means there is nothing to report, which holds only for an available host.
    int32_t message = 0;
    switch (*check) {
        case ERemoteHostCheck::kAvailable: connected_ = true; break;
        case ERemoteHostCheck::kThisComputer: message = IDS_REMOTE_IS_THIS_COMPUTER; break;
        case ERemoteHostCheck::kNotValid: message = IDS_REMOTE_NOT_VALID; break;
        case ERemoteHostCheck::kNotAvailable: message = IDS_REMOTE_NOT_AVAILABLE; break;
    }
    if (message != 0) {
        ShowError(message, address);
    }
    UpdateControls();
}

void CManageRemoteServerDialog::OnStart() {
    const CBrixString address = GetAddress();
    auto started = std::make_shared<bool>(false);
    // The message needs all three: a connection, an answer, and an answer of no. A wait the user
    // gave up is not reported as a failed start.
    if (connected_ &&
        AskRemote([address, started](CAdminInterface& admin) { *started = admin.StartServerService(address); }) &&
        !*started) {
        ShowError(IDS_SERVER_START_FAILED, CBrixString());
    }
    UpdateControls();
}

void CManageRemoteServerDialog::OnStop() {
    const CBrixString address = GetAddress();
    auto stopped = std::make_shared<bool>(false);
    auto running = std::make_shared<bool>(true);
    if (connected_ &&
        AskRemote([address, stopped, running](CAdminInterface& admin) {
            *stopped = admin.StopServerService(address);
            // A server that ended since Stop was enabled did not fail to stop.
            *running = !*stopped && admin.IsServerServiceRunning(address);
        }) &&
        !*stopped) {
        ShowError(*running ? IDS_SERVER_STOP_FAILED : IDS_SERVER_ALREADY_STOPPED, CBrixString());
    }
    UpdateControls();
}

void CManageRemoteServerDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicRemoteServer);
    }
}

bool CManageRemoteServerDialog::OnCommand(int32_t id, int32_t code) {
    if (id == IDC_REMOTE_ADDRESS && code == ui::EN_CHANGE) {
        // The check was made for the previous text. Clearing it first also keeps UpdateControls
        // from asking the remote computer at every keystroke.
        connected_ = false;
        UpdateControls();
        return true;
    }
    if (code == ui::BN_CLICKED) {
        switch (id) {
            case IDC_REMOTE_CONNECT: OnConnect(); return true;
            case IDC_REMOTE_START: OnStart(); return true;
            case IDC_REMOTE_STOP: OnStop(); return true;
            default: break;
        }
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}
