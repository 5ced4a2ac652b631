/*
 * Lets the user edit the local server's configuration and control its service from one dialog.
 * held_ is the baseline: Load fills it, FillEdits shows it, IsModified compares the edits with it,
 * and Apply checks the edits, writes them and makes them the new baseline. Starting the server or
 * placing it into service first goes through ApplyIfAgreed. The button handlers finish with
 * UpdateControls, which asks for the service state again instead of keeping a copy, so the buttons
 * follow changes made outside the dialog.
 */
#include "admin/shell/ui/manage_local_server_dialog.h"

#include <string>

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin_protocol/server_options.h"
#include "foundation/files/folders.h"
#include "foundation/files/program_folders.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "transport/network_address.h"

namespace {

// The nine edits of the configuration, in the order they are written.
constexpr int32_t kEdits[] = {
    IDC_LOCAL_ADDRESS,     IDC_LOCAL_ADMIN_PORT,  IDC_LOCAL_CLIENT_PORT,
    IDC_LOCAL_FOLDER,      IDC_LOCAL_SMTP_SERVER, IDC_LOCAL_SMTP_USER,
    IDC_LOCAL_SMTP_PASSWORD, IDC_LOCAL_SMTP_DOMAIN, IDC_LOCAL_SEND_USER,
};

// An empty address listens on every interface of this computer, so it
// stays empty: the host name in its place would leave one.
bool IsThisComputersAddress(const CBrixString& address) {
    return address.IsEmpty() || IsLocalInterfaceAddress(address);
}

// Serves only to name the file in the write failure message. No separator is added between the
// folder and the file name.
CBrixString ConfigurationFilePath() {
    CBrixString path = GetCommonAppDataFolder();
    path.AppendAnsi(kServerOptionsFileName);
    return path;
}

// Converts a copy, so the caller's text keeps its form, and returns a std::string that owns its
// bytes after that copy is gone. Callers keep the result in a variable while Format reads its
// c_str().
std::string Ansi(const CBrixString& text) {
    CBrixString copy(text);
    copy.MakeAnsi();
    return copy.GetAnsi();
}

}  // namespace

CManageLocalServerDialog::CManageLocalServerDialog(CMainFrame* frame)
    : CAdminNonResizableDialog(IDD_MANAGE_LOCAL_SERVER, frame) {
    BindControl(IDC_LOCAL_START, &start_);
    BindControl(IDC_LOCAL_STOP, &stop_);
    BindControl(IDC_LOCAL_PLACE, &place_);
    BindControl(IDC_LOCAL_REMOVE, &remove_);
    BindControl(IDC_LOCAL_UPDATE, &update_);
}

bool CManageLocalServerDialog::OnInitDialog() {
    const bool result = CAdminNonResizableDialog::OnInitDialog();
    // Set here as well as in Load, so that without a frame the port edits show the defaults; the 0
    // of a new HeldValues is meant to stand for no usable port.
    held_.administrator_port = kDefaultAdministratorPort;
    held_.client_port = kDefaultClientPort;
    if (GetMainFrame() != nullptr) {
        Load();
    }
    FillEdits();
    // Set only after the edits are filled. Change notices that arrive during filling reach
    // UpdateControls through OnCommand, and it returns at once while this is false, so half-filled
    // edits are never compared with held_.
    ready_ = true;
    UpdateControls();
    return result;
}

// Starts from the defaults and replaces them only with usable stored values, so a missing or
// invalid port leaves the default port in held_.
void CManageLocalServerDialog::Load() {
    held_ = HeldValues();
    held_.administrator_port = kDefaultAdministratorPort;
    held_.client_port = kDefaultClientPort;
    // The folder the server opens when its configuration names none.
    held_.folder = GetDefaultDatabaseFolder();
    // Without the server program the stored configuration is not read. The dialog then shows the
    // defaults, and IsEditable keeps the edits disabled.
    if (!GetMainFrame()->GetAdminInterface().IsServerProgramInstalled()) {
        return;
    }
    held_.address = ReadServerConfigText(kServerOptionAddress);
    const int32_t administrator = ReadServerConfigPort(kServerOptionAdministratorPort);
    if (IsValidPortNumber(administrator)) {
        held_.administrator_port = administrator;
    }
    const int32_t client = ReadServerConfigPort(kServerOptionClientPort);
    if (IsValidPortNumber(client)) {
        held_.client_port = client;
    }
    // An empty folder falls back to the default, unlike an empty address, which has a meaning of
    // its own and is kept.
    const CBrixString folder = ReadServerConfigText(kServerOptionDatabaseFolder);
    if (!folder.IsEmpty()) {
        held_.folder = folder;
    }
    held_.smtp_server = ReadServerConfigText(kServerOptionSmtpServer);
    held_.smtp_user = ReadServerConfigText(kServerOptionSmtpUserName);
    held_.smtp_password = ReadServerConfigText(kServerOptionSmtpPassword);
    held_.smtp_domain = ReadServerConfigText(kServerOptionSmtpDomain);
    held_.send_user = ReadServerConfigText(kServerOptionSmtpSendUser);
}

void CManageLocalServerDialog::FillEdits() {
    SetDlgItemText(IDC_LOCAL_ADDRESS, held_.address);
    SetPort(IDC_LOCAL_ADMIN_PORT, held_.administrator_port);
    SetPort(IDC_LOCAL_CLIENT_PORT, held_.client_port);
    SetDlgItemText(IDC_LOCAL_FOLDER, held_.folder);
    SetDlgItemText(IDC_LOCAL_SMTP_SERVER, held_.smtp_server);
    SetDlgItemText(IDC_LOCAL_SMTP_USER, held_.smtp_user);
    SetDlgItemText(IDC_LOCAL_SMTP_PASSWORD, held_.smtp_password);
    SetDlgItemText(IDC_LOCAL_SMTP_DOMAIN, held_.smtp_domain);
    SetDlgItemText(IDC_LOCAL_SEND_USER, held_.send_user);
}

// Returning 0 for unusable text lets one number serve two callers. With 8080 held and the edit
// cleared, IsModified sees 0 != 8080 and reports a change, and Apply then refuses the 0.
int32_t CManageLocalServerDialog::Port(int32_t id) const {
    int32_t port = 0;
    return ReadPortNumber(Text(id), &port) ? port : 0;
}

// An invalid port is shown as an empty edit, not as a number.
void CManageLocalServerDialog::SetPort(int32_t id, int32_t port) {
    SetDlgItemText(id, IsValidPortNumber(port) ? CBrixString(std::to_string(port).c_str())
                                               : CBrixString());
}

// Asks for the server program, not for its service: a server that is installed but not yet placed
// into service can be configured. The answer is fetched at each call and can change between two
// calls.
bool CManageLocalServerDialog::IsEditable() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    CAdminInterface& admin = frame->GetAdminInterface();
    return admin.IsServerProgramInstalled() && !admin.IsLocalServerServiceRunning();
}

// False whenever the edits are locked, even if their text differs from held_. Once the server
// runs, Apply therefore writes nothing and Cancel closes without a question. Ports are compared as
// numbers, the other values as exact text.
bool CManageLocalServerDialog::IsModified() {
    return IsEditable() &&
           (Text(IDC_LOCAL_ADDRESS) != held_.address ||
            Port(IDC_LOCAL_ADMIN_PORT) != held_.administrator_port ||
            Port(IDC_LOCAL_CLIENT_PORT) != held_.client_port ||
            Text(IDC_LOCAL_FOLDER) != held_.folder ||
            Text(IDC_LOCAL_SMTP_SERVER) != held_.smtp_server ||
            Text(IDC_LOCAL_SMTP_USER) != held_.smtp_user ||
            Text(IDC_LOCAL_SMTP_PASSWORD) != held_.smtp_password ||
            Text(IDC_LOCAL_SMTP_DOMAIN) != held_.smtp_domain ||
            Text(IDC_LOCAL_SEND_USER) != held_.send_user);
}

void CManageLocalServerDialog::UpdateControls() {
    CMainFrame* frame = GetMainFrame();
    if (!ready_ || frame == nullptr) {
        return;
    }
    CAdminInterface& admin = frame->GetAdminInterface();
    // This is the service's registration, a different question from the installed program that
    // IsEditable asks about. With the program present and no service, the edits are open, Place
    // can be used and Start cannot.
    const bool installed = admin.IsLocalServerServiceInstalled();
    const bool running = admin.IsLocalServerServiceRunning();
    start_.EnableWindow(installed && !running);
    stop_.EnableWindow(running);
    // Judged by the address as typed, not the held one, so the button follows each change of the
    // edit.
    place_.EnableWindow(!installed && IsThisComputersAddress(Text(IDC_LOCAL_ADDRESS)));
    // Removal is offered while the server is running too.
    remove_.EnableWindow(installed);
    update_.EnableWindow(IsModified());
    const bool editable = IsEditable();
    for (int32_t id : kEdits) {
        GetDlgItem(id)->EnableWindow(editable);
    }
    CBrixString format = ui::Resources::String(IDS_SERVICE_CAPTION);
    const std::string name = Ansi(ui::Resources::String(IDS_LOCAL_SERVER));
    // The missing service is tested first, so running matters only for an installed one: installed
    // and stopped gives the "not running" text.
    const std::string state = Ansi(ui::Resources::String(
        !installed ? IDS_SERVICE_NOT_IN_SERVICE : running ? IDS_SERVICE_RUNNING
                                                         : IDS_SERVICE_NOT_RUNNING));
    CBrixString caption;
    caption.Format(&format, name.c_str(), state.c_str());
    SetDlgItemText(IDC_LOCAL_GROUP, caption);
}

// Puts the argument into the string's placeholder. Messages that need no argument are shown with
// an empty one.
void CManageLocalServerDialog::ShowError(int32_t string_id, const CBrixString& argument) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    CBrixString format = ui::Resources::String(string_id);
    const std::string text = Ansi(argument);
    CBrixString message;
    message.Format(&format, text.c_str());
    frame->ShowMessageBox(this, message, ui::MB_OK | ui::MB_ICONERROR);
}

// Returns true when there is nothing to write, so callers can go on as after a successful write.
// All checks come before the first write, so refused input leaves the file untouched.
bool CManageLocalServerDialog::Apply() {
    if (GetMainFrame() == nullptr || !IsModified()) {
        return true;
    }
    const CBrixString typed = Text(IDC_LOCAL_ADDRESS);
    if (!IsThisComputersAddress(typed)) {
        ShowError(IDS_LOCAL_ADDRESS_NOT_VALID, typed);
        return false;
    }
    // A port the server cannot listen on, or no folder, would be written
    // and then silently replaced by the defaults: refused here instead.
    for (int32_t id : {IDC_LOCAL_ADMIN_PORT, IDC_LOCAL_CLIENT_PORT}) {
        if (Port(id) == 0) {
            // The message gets the text as typed, because Port has already reduced it to 0, and
            // the focus moves to the edit that needs correcting.
            ShowError(IDS_LOCAL_PORT_NOT_VALID, Text(id));
            GetDlgItem(id)->SetFocus();
            return false;
        }
    }
    // The trimmed copy serves only the test for an empty folder, so blanks alone are refused. The
    // text written and held is the untrimmed one, which keeps the comparison in IsModified equal
    // after a successful write.
    CBrixString folder = Text(IDC_LOCAL_FOLDER);
    folder.TrimLeft();
    if (folder.IsEmpty()) {
        ShowError(IDS_LOCAL_FOLDER_EMPTY, CBrixString());
        GetDlgItem(IDC_LOCAL_FOLDER)->SetFocus();
        return false;
    }
    HeldValues edited;
    edited.address = typed;
    edited.administrator_port = Port(IDC_LOCAL_ADMIN_PORT);
    edited.client_port = Port(IDC_LOCAL_CLIENT_PORT);
    edited.folder = Text(IDC_LOCAL_FOLDER);
    edited.smtp_server = Text(IDC_LOCAL_SMTP_SERVER);
    edited.smtp_user = Text(IDC_LOCAL_SMTP_USER);
    edited.smtp_password = Text(IDC_LOCAL_SMTP_PASSWORD);
    edited.smtp_domain = Text(IDC_LOCAL_SMTP_DOMAIN);
    edited.send_user = Text(IDC_LOCAL_SEND_USER);
    // Each value is one complete load, change and save, so another
    // program's options in the file stay as they are.
    const bool written =
        WriteServerConfigText(kServerOptionAddress, edited.address) &&
        WriteServerConfigPort(kServerOptionAdministratorPort, edited.administrator_port) &&
        WriteServerConfigPort(kServerOptionClientPort, edited.client_port) &&
        WriteServerConfigText(kServerOptionDatabaseFolder, edited.folder) &&
        WriteServerConfigText(kServerOptionSmtpServer, edited.smtp_server) &&
        WriteServerConfigText(kServerOptionSmtpUserName, edited.smtp_user) &&
        WriteServerConfigText(kServerOptionSmtpPassword, edited.smtp_password) &&
        WriteServerConfigText(kServerOptionSmtpDomain, edited.smtp_domain) &&
        WriteServerConfigText(kServerOptionSmtpSendUser, edited.send_user);
    if (!written) {
        // The edits stay as typed, so nothing the user entered is lost.
        ShowError(IDS_CONFIGURATION_WRITE_FAILED, ConfigurationFilePath());
        return false;
    }
    // Moves the baseline only after every write succeeded; from here IsModified is false and the
    // next UpdateControls disables Update.
    held_ = edited;
    return true;
}

// True means the caller may go on: nothing was changed, or the changes were written. A failed
// Apply gives false just as a No does.
bool CManageLocalServerDialog::ApplyIfAgreed() {
    if (!IsModified()) {
        return true;
    }
    const int32_t answer = GetMainFrame()->ShowMessageById(IDS_CONFIGURATION_NOT_APPLIED,
                                                           ui::MB_YESNO | ui::MB_ICONERROR);
    if (answer != ui::IDYES) {
        return false;
    }
    // The server is not started on values the user meant to change.
    const bool applied = Apply();
    // Needed here because callers return at once on false, without updating the controls
    // themselves.
    UpdateControls();
    return applied;
}

void CManageLocalServerDialog::OnStart() {
    if (!ApplyIfAgreed()) {
        return;
    }
    // The empty address means the server on this computer; the remote dialog passes a host to the
    // same call.
    if (!GetMainFrame()->GetAdminInterface().StartServerService(CBrixString())) {
        GetMainFrame()->ShowServerStartFailure(this, IDS_SERVER_START_FAILED);
    } else {
        // A server that serves without its database says why as it starts.
        GetMainFrame()->ShowServerStartErrors(this, IDS_SERVER_RUNS_WITH_ERRORS);
    }
    UpdateControls();
}

void CManageLocalServerDialog::OnStop() {
    // Used without a null test: OnCommand calls the button handlers only when there is a frame.
    CMainFrame* frame = GetMainFrame();
    if (frame->IsLoggedInToRunningLocalServer()) {
        // No is the default button, so pressing Enter by reflex does not end the session.
        const int32_t answer =
            frame->ShowMessageById(IDS_LOGGED_IN_TO_LOCAL_SERVER,
                                   ui::MB_YESNO | ui::MB_ICONERROR | ui::MB_DEFBUTTON2);
        if (answer != ui::IDYES) {
            return;
        }
        // Logs out before the stop request, while the server can still be reached. If the stop
        // then fails, the user stays logged out.
        frame->LogOut();
    }
    CAdminInterface& admin = frame->GetAdminInterface();
    if (!admin.StopServerService(CBrixString())) {
        // A server that ended since Stop was enabled did not fail to stop.
        ShowError(admin.IsLocalServerServiceRunning() ? IDS_SERVER_STOP_FAILED
                                                      : IDS_SERVER_ALREADY_STOPPED,
                  CBrixString());
    }
    UpdateControls();
}

void CManageLocalServerDialog::OnPlaceIntoService() {
    if (!ApplyIfAgreed()) {
        return;
    }
    if (!GetMainFrame()->GetAdminInterface().InstallServerService(true)) {
        GetMainFrame()->ShowServerStartFailure(this, IDS_PLACE_INTO_SERVICE_FAILED);
    } else {
        // The server is offered for log-in only after it was placed into service; a failure takes
        // the other branch.
        GetMainFrame()->OfferLocalServerForLogIn();
        GetMainFrame()->ShowServerStartErrors(this, IDS_SERVER_STARTED_WITH_ERRORS);
    }
    UpdateControls();
}

void CManageLocalServerDialog::OnRemoveFromService() {
    if (!GetMainFrame()->GetAdminInterface().RemoveServerService()) {
        ShowError(IDS_REMOVE_FROM_SERVICE_FAILED, CBrixString());
    }
    UpdateControls();
}

void CManageLocalServerDialog::OnBrowse() {
    BrowseForDataFolder(IDC_LOCAL_FOLDER, IDS_BROWSE_DATABASE_FOLDER);
    UpdateControls();
}

// Yes applies and closes, but a failed Apply keeps the dialog open with the edits as typed. No
// closes and drops the edits. The frame exists inside the branch, since IsModified is false
// without one.
void CManageLocalServerDialog::OnCancel() {
    if (IsModified()) {
        const int32_t answer = GetMainFrame()->ShowMessageById(IDS_CONFIGURATION_NOT_APPLIED,
                                                               ui::MB_YESNO | ui::MB_ICONERROR);
        if (answer == ui::IDYES && !Apply()) {
            UpdateControls();
            return;
        }
    }
    CAdminNonResizableDialog::OnCancel();
}

void CManageLocalServerDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicLocalServer);
    }
}

bool CManageLocalServerDialog::OnCommand(int32_t id, int32_t code) {
    for (int32_t edit : kEdits) {
        if (id == edit && code == ui::EN_CHANGE) {
            // UpdateControls enables and disables windows, which can move the focus. It is
            // remembered and put back, so the user can go on typing in the same edit.
            ui::Window* focus = ui::Window::GetFocus();
            UpdateControls();
            if (focus != nullptr && focus != ui::Window::GetFocus()) {
                focus->SetFocus();
            }
            return true;
        }
    }
    // This frame test covers all the handlers below, which use GetMainFrame() unchecked.
    if (code == ui::BN_CLICKED && GetMainFrame() != nullptr) {
        switch (id) {
            case IDC_LOCAL_START: OnStart(); return true;
            case IDC_LOCAL_STOP: OnStop(); return true;
            case IDC_LOCAL_PLACE: OnPlaceIntoService(); return true;
            case IDC_LOCAL_REMOVE: OnRemoveFromService(); return true;
            case IDC_LOCAL_UPDATE:
                // The result is not needed: Apply has shown its own message on failure, and the
                // controls are refreshed either way.
                Apply();
                UpdateControls();
                return true;
            case IDC_LOCAL_BROWSE: OnBrowse(); return true;
            default: break;
        }
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}
