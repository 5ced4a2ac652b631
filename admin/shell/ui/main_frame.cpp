/*
 * Runs the administrator's main window and the one connection to the server behind it. The frame
 * owns the options, the server interface and two displays, of which one shows while logged in and
 * the other while not. A log-in goes from a posted command through the dialog to LogIn, which
 * connects and stores the address; logging out, closing or losing the connection returns the
 * options to the shared section. Panels and dialogs reach the server through the frame's service
 * methods, which refuse while nobody is logged in.
 */
#include "admin/shell/ui/main_frame.h"

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/admin_resources.h"
#include "admin/shell/ui/communications_setup_dialog.h"
#include "admin/shell/ui/login_dialog.h"
#include "admin/shell/ui/message_text.h"
#include "admin_protocol/server_options.h"
#include "desktop/ui/browse_for_file.h"
#include "desktop/ui/message_box_dialog.h"
#include "desktop/ui/ui_utilities.h"
#include "foundation/files/program_folders.h"
#include "foundation/options/global_options.h"
#include "foundation/text/regional_format.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"
#include "transport/network_address.h"

CMainFrame::CMainFrame()
    : options_(std::make_unique<CAdministratorOptions>()),
      main_display_(this),
      not_logged_in_(this),
      wait_rule_([this]() -> ui::Window* { return this; }) {
    // The base class gets a plain pointer; options_ keeps the ownership.
    SetOptions(options_.get());
    SetMinTrackSize(kMinWidth, kMinHeight);
    admin_interface_.SetFrame(this);
    options_->SetFrame(this);
    options_->LoadOptions();
}

CMainFrame::~CMainFrame() {
    // No callback may reach a frame that is going.
    admin_interface_.SetFrame(nullptr);
    // Comes after the interface has lost its frame, so that closing the connection cannot call
    // back into an object being destroyed.
    admin_interface_.Disconnect();
}

bool CMainFrame::Create() { return CreateMainFrame(ui::Resources::String(IDS_PROGRAM_CAPTION)); }

bool CMainFrame::OnCreate() {
    if (!CApplicationMainFrame::OnCreate()) {
        return false;
    }
    SetIcon(ui::Resources::LoadIcon(IDR_MAINFRAME));
    if (!main_display_.Create(this, kMainDisplayId) || !not_logged_in_.Create(this)) {
        return false;
    }
    main_display_.Reset();
    // Nobody is logged in yet, so the main display starts inactive and the other page is shown.
    main_display_.SetActive(false);
    LayOutDisplays();
    not_logged_in_.Show(true);
    SetCursorShape(ui::CursorShape::Arrow);
    main_display_.Redraw();
    UpdateStatusBar();
    // Last, because it may post a log-in command, which is handled only after creation has
    // returned to the message loop.
    RunAutoLogInCheck();
    return true;
}

void CMainFrame::LayOutDisplays() {
    ui::Rect area;
    if (!GetClientAreaRect(area)) {
        return;
    }
    // Sizing can happen before the displays have windows, so each is tested by itself.
    if (main_display_.IsWindow()) {
        main_display_.Relayout();
    }
    if (not_logged_in_.IsWindow()) {
        not_logged_in_.SetPositionRect(area.left, area.top, area.right, area.bottom);
        not_logged_in_.FitToParent();
    }
}

bool CMainFrame::GetClientAreaRect(ui::Rect& rect) {
    if (!IsWindow()) {
        return false;
    }
    rect = CApplicationMainFrame::GetClientAreaRect();
    // An empty area counts as a failure too, and LayOutDisplays then leaves the displays as they
    // are.
    return !rect.IsEmpty();
}

// ---- Log-in ----

void CMainFrame::GetServerAddress(CBrixString* host, int32_t* port) {
    CBrixString stored;
    // Host and port are both replaced if the address is missing or cannot be parsed, so the caller
    // never gets a host from one source and a port from the other.
    if (!options_->GetServerAddress(&stored) ||
        !ParseServerAddress(stored, CAdminInterface::kDefaultServerPort, host, port)) {
        *host = GetLocalHostName();
        *port = CAdminInterface::kDefaultServerPort;
    }
}

CBrixString CMainFrame::GetServerText() {
    CBrixString stored;
    if (options_->GetServerAddress(&stored)) {
        // The stored text is returned as it stands, without parsing.
        return stored;
    }
    return MakeHostAndPort(GetLocalHostName(), CAdminInterface::kDefaultServerPort);
}

bool CMainFrame::IsThisComputer(const CBrixString& host) {
    // Loopback counts as this computer.
    if (IsLocalInterfaceAddress(host)) {
        return true;
    }
    const CBrixString address = ResolveHostAddress(host);
    // An address in dotted form is compared with this computer's address. A name is compared only
    // as text, ignoring case, whatever it resolves to.
    if (IsCanonicalDottedQuad(host) && !address.IsEmpty() && address == GetLocalHostAddress()) {
        return true;
    }
    return host.CompareNoCase(GetLocalHostName()) == 0;
}

void CMainFrame::SetServerToLogInTo(const CBrixString& address) {
    // Selected first so that the address is stored for all users and not in one user's section.
    options_->SelectSharedSection();
    options_->SetServerAddress(address);
    options_->SaveOptions();
    log_in_at_start_ = true;
}

void CMainFrame::OfferLocalServerForLogIn() {
    // While logged in the options stand at the user's section, and switching to the shared one
    // here would misplace later changes.
    if (IsLoggedIn()) {
        return;
    }
    CBrixString host = ReadServerConfigText(kServerOptionAddress);
    // Listening on every interface, it is reached by this computer's name.
    if (host.IsEmpty()) {
        host = GetLocalHostName();
    }
    int32_t port = ReadServerConfigPort(kServerOptionAdministratorPort);
    // A missing or unusable port in the server's configuration becomes the default, so a valid
    // address is stored in any case.
    if (!IsValidPortNumber(port)) {
        port = kDefaultAdministratorPort;
    }
    options_->SelectSharedSection();
    options_->SetServerAddress(MakeHostAndPort(host, port));
    options_->SaveOptions();
    UpdateStatusBar();
}

bool CMainFrame::CanAutoLogIn() {
    // A log-in is already under way.
    if (login_guard_) {
        return false;
    }
    CBrixString host;
    int32_t port = 0;
    GetServerAddress(&host, &port);
    if (host.IsEmpty()) {
        return false;
    }
    // For this computer the service must be running. Another computer is not probed: a host name
    // is enough, and LogIn finds out whether the server answers.
    if (IsThisComputer(host)) {
        return admin_interface_.IsLocalServerServiceRunning();
    }
    return true;
}

void CMainFrame::RunAutoLogInCheck() {
    // The state has just changed or is seen for the first time, so the page is brought up to date
    // even when no log-in follows.
    not_logged_in_.RebuildText();
    // A server named on the command line is asked for once, at start.
    const bool named = log_in_at_start_ && !login_guard_;
    log_in_at_start_ = false;
    // A named server skips the CanAutoLogIn test: the dialog opens even if it is this computer and
    // its service is stopped.
    if (named || CanAutoLogIn()) {
        // Posted rather than called, so the dialog opens only after the present handler, such as
        // OnCreate or the network setup, has finished.
        PostMessage(ui::WM_COMMAND, ID_LOG_IN, 0);
    }
}

bool CMainFrame::IsLoggedIn() { return admin_interface_.IsLoggedIn(); }

bool CMainFrame::IsLoggedInToRunningLocalServer() {
    if (!IsLoggedIn()) {
        return false;
    }
    // A connection to another server, on this computer or elsewhere, is
    // not touched by this one's stopping.
    int32_t port = ReadServerConfigPort(kServerOptionAdministratorPort);
    if (!IsValidPortNumber(port)) {
        port = kDefaultAdministratorPort;
    }
    // All three must hold. If the configured port is 5000 and the connection uses 5001, the answer
    // is false even on this computer, and the host is not looked up at all.
    return admin_interface_.GetServerPort() == port &&
           IsThisComputer(admin_interface_.GetServerHost()) &&
           admin_interface_.IsLocalServerServiceRunning();
}

CBrixString CMainFrame::GetLoggedInUserName() {
    return IsLoggedIn() ? admin_interface_.GetUserName() : CBrixString();
}

void CMainFrame::OnLogIn() {
    if (login_guard_) {
        return;
    }
    // Stays set through the dialog and the boxes below. They run their own message loops, in which
    // another log-in command could arrive.
    login_guard_ = true;
    main_display_.Reset();
    SetLoggedInView(false);
    CLoginDialog dialog(this);
    // The dialog also ends with OK on an answer it does not know, so the connection itself is
    // asked whether the log-in succeeded.
    if (dialog.DoModal() == ui::IDOK && IsLoggedIn()) {
        UpdateStatusBar();
        CGlobalOptions global;
        if (admin_interface_.GetGlobalOptions(global)) {
            // Set before the view changes, so the first panel already uses the server's date
            // format. If the options cannot be read, the present format stays.
            SetRegionalFormat(global.date_format);
        }
        SetLoggedInView(true);
        // The default panel is opened by a posted message, so this item is settled before that
        // panel appears.
        main_display_.EnableTaskItem(IDS_GROUP_USERS, ID_MANAGE_ADMINISTRATORS,
                                     admin_interface_.MayEditAdministrators());
        // A server without a database says why in its properties; the
        // availability request tells only of a failed backup.
        CAdminDataServerStatistics statistics;
        // At most one of the two boxes appears. If the statistics fail or give no reason, the
        // availability request decides.
        if (admin_interface_.GetServerStatistics(statistics) &&
            !statistics.DatabaseUnavailable.IsEmpty()) {
            ShowMessageBox(this,
                           FormatMessageById(IDS_SERVER_WITHOUT_DATABASE,
                                             statistics.DatabaseUnavailable),
                           ui::MB_OK | ui::MB_ICONERROR);
        } else if (!admin_interface_.IsDatabaseAvailable()) {
            ShowMessageById(IDS_DATABASE_UNAVAILABLE, ui::MB_ICONERROR);
        }
    }
    // Reached after a cancelled dialog as well; if it stayed set, no further log-in could be
    // started.
    login_guard_ = false;
}

int32_t CMainFrame::LogIn(const CBrixString& user_name, const CBrixString& password) {
    CBrixString host;
    int32_t port = 0;
    GetServerAddress(&host, &port);
    // The interface has to know the address before ConnectAndLogin uses it.
    admin_interface_.SetServerHost(host);
    admin_interface_.SetServerPort(port);
    const int32_t result = admin_interface_.ConnectAndLogin(user_name, password);
    // A user who is already logged in counts here too: the server has answered, so the address is
    // worth keeping.
    if (result == kAdminLoginSucceeded || result == kAdminLoginAlreadyLoggedIn) {
        const CBrixString address = MakeHostAndPort(host, port);
        // Set twice because SelectUser changes the section: first in the one selected until now,
        // then in the user's own. The next log-in thus finds the address before any user is known.
        options_->SetServerAddress(address);
        options_->SelectUser(user_name);
        options_->SetServerAddress(address);
        if (result == kAdminLoginAlreadyLoggedIn) {
            // Nobody is logged in: what is stored now belongs to all.
            options_->SelectSharedSection();
        }
        options_->SaveOptions();
    }
    return result;
}

bool CMainFrame::LogOut() {
    if (!IsLoggedIn()) {
        return false;
    }
    SetCursorShape(ui::CursorShape::Wait);
    SetStatusTextById(IDS_LOGGING_OUT);
    const bool closed = admin_interface_.Disconnect();
    // Follows the disconnection and precedes UpdateStatusBar, which then finds nobody logged in
    // and shows the address from the shared section.
    options_->SelectSharedSection();
    UpdateStatusBar();
    ClearStatusText();
    SetLoggedInView(false);
    SetCursorShape(ui::CursorShape::Arrow);
    // The view has changed even if this is false; the result tells only how the disconnection
    // went.
    return closed;
}

bool CMainFrame::Disconnect() {
    bool closed = false;
    // Unlike LogOut this leaves the displays as they are, so a caller that stays open must change
    // the view itself. The options and the status bar are reset even if nobody was logged in,
    // though the result is then false.
    if (IsLoggedIn()) {
        closed = admin_interface_.Disconnect();
    }
    options_->SelectSharedSection();
    UpdateStatusBar();
    return closed;
}

bool CMainFrame::OnSetupNetwork() {
    CCommunicationsSetupDialog dialog(this);
    const bool ok = dialog.DoModal() == ui::IDOK;
    if (ok) {
        // A cancelled dialog must not start a log-in.
        RunAutoLogInCheck();
    }
    UpdateStatusBar();
    return ok;
}

// ---- Views and status ----

void CMainFrame::SetLoggedInView(bool logged_in) {
    if (logged_in) {
        // Made active and laid out before the other page is hidden.
        main_display_.SetActive(true);
        main_display_.Relayout();
        not_logged_in_.Show(false);
        // Posted so that the panel opens after the caller has finished; OnLogIn still has a task
        // item to set.
        PostMessage(kMsgShowDefaultPanel);
    } else {
        // The open panel is closed before the display goes inactive.
        main_display_.Reset();
        main_display_.SetActive(false);
        not_logged_in_.Show(true);
    }
    SetCursorShape(ui::CursorShape::Arrow);
    main_display_.Redraw();
}

void CMainFrame::UpdateStatusBar() {
    CStatusBarManager* bar = GetStatusBar();
    // The status bar may not exist yet.
    if (bar == nullptr) {
        return;
    }
    if (IsLoggedIn()) {
        bar->SetPaneText2(FormatMessageById(IDS_ADMINISTRATOR_PANE, GetLoggedInUserName()));
        // While logged in the host is the connection's own; otherwise it is the stored one, which
        // a log-in would use.
        bar->SetPaneText3(FormatMessageById(IDS_SERVER_PANE, admin_interface_.GetServerHost()));
        return;
    }
    bar->SetPaneText2(ui::Resources::String(IDS_NOT_LOGGED_IN_PANE));
    CBrixString host;
    int32_t port = 0;
    GetServerAddress(&host, &port);
    bar->SetPaneText3(host.IsEmpty() ? CBrixString() : FormatMessageById(IDS_SERVER_PANE, host));
}

void CMainFrame::OnConnectionDropped() {
    // The socket has closed; what this frame stores now belongs to all.
    options_->SelectSharedSection();
    ClearStatusText();
    // Posted, so the panes are renewed from the message loop and not inside the handling of the
    // lost connection.
    PostMessage(kMsgUpdateStatusBar);
    // The rest waits until the open dialogs are closed, because resetting the display destroys the
    // panel they may have been opened from.
    CloseDialogsThen([this] {
        ShowMessageById(IDS_CONNECTION_LOST, ui::MB_ICONERROR);
        // A log-in meanwhile keeps its view.
        if (IsLoggedIn()) {
            return;
        }
        // From here the steps are those of SetLoggedInView for the logged-out state.
        main_display_.Reset();
        main_display_.SetActive(false);
        not_logged_in_.Show(true);
        SetCursorShape(ui::CursorShape::Arrow);
        main_display_.Redraw();
    });
}

// ---- Messages ----

int32_t CMainFrame::ShowMessageById(int32_t string_id, uint32_t flags) {
    return ShowMessageBox(this, ui::Resources::String(string_id), flags);
}

int32_t CMainFrame::ShowMessageByIdFormat(ui::Window* owner, int32_t string_id, uint32_t flags) {
    // The string is shown as it stands, with nothing filled in. A null owner means the frame.
    return ShowMessageBox(owner != nullptr ? owner : this, ui::Resources::String(string_id), flags);
}

int32_t CMainFrame::ShowServerStartFailure(ui::Window* owner, int32_t string_id) {
    CBrixString text = ui::Resources::String(string_id);
    const CBrixString said = admin_interface_.GetLastServerStartError();
    // The server's own words, if there are any, follow after an empty line; otherwise the string
    // stands alone.
    if (!said.IsEmpty()) {
        text.AppendAnsi("\n\n");
        text.Append(said);
    }
    return ShowMessageBox(owner != nullptr ? owner : this, text, ui::MB_OK | ui::MB_ICONERROR);
}

void CMainFrame::ShowServerStartErrors(ui::Window* owner, int32_t string_id) {
    const CBrixString said = admin_interface_.GetLastServerStartComplaints();
    // Without complaints no box appears, so this can be called after each start.
    if (!said.IsEmpty()) {
        ShowMessageBox(owner != nullptr ? owner : this,
                       FormatMessageById(string_id, said),
                       ui::MB_OK | ui::MB_ICONEXCLAMATION);
    }
}

bool CMainFrame::AskToLoadStoredRecord(ui::Window* owner, const CBrixString& name) {
    // Yes throws the administrator's edit away: Enter keeps it.
    return ShowMessageBox(owner, FormatMessageById(IDS_RECORD_CHANGED_ELSEWHERE, name),
                          ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2) == ui::IDYES;
}

void CMainFrame::ReportRecordDeletedElsewhere(ui::Window* owner, const CBrixString& name) {
    ShowMessageBox(owner, FormatMessageById(IDS_RECORD_DELETED_ELSEWHERE, name), ui::MB_ICONERROR);
}

int32_t CMainFrame::ShowMessageBox(ui::Window* owner, const CBrixString& text, uint32_t flags) {
    // 0 is no button's value, so a caller that compares with IDYES takes an empty text as a no.
    if (text.IsEmpty()) {
        return 0;
    }
    return ShowMessageBoxText(owner, text, ui::Resources::String(IDS_PROGRAM_CAPTION), flags);
}

int32_t CMainFrame::ShowMessageBoxText(ui::Window* owner, const CBrixString& text,
                                       const CBrixString& caption, uint32_t flags) {
    CMessageBoxDialog box(kAdminMessageBox, owner != nullptr ? owner : this);
    box.SetFrame(this);
    box.SetMessage(text);
    box.SetCaption(caption);
    box.SetStyle(flags);
    // Returns the chosen button only after the box has closed. Messages are handled meanwhile, so
    // a caller must check again any state it relies on.
    return static_cast<int32_t>(box.DoModal());
}

// ---- Waiting for the server ----

bool CMainFrame::OnWaitingForServer(CCommTransactionContext* context, int64_t elapsed_ms) {
    // The rule learns only whether there is a transaction, not which one.
    return wait_rule_.OnWaitingForServer(context != nullptr, elapsed_ms);
}

void CMainFrame::EndWaitForServer() { wait_rule_.EndWaitForServer(); }

// ---- Server services ----

bool CMainFrame::GetGroups(CBrixList& list) {
    // Here and in the methods below, the interface is not called at all while nobody is logged in,
    // and the list stays as the caller passed it.
    return IsLoggedIn() && admin_interface_.GetGroups(list);
}

int32_t CMainFrame::AddGroup(const CBrixString& name, const CBrixString& description,
                             int64_t* id) {
    if (!IsLoggedIn() || name.IsEmpty()) {
        // The same code stands for a missing log-in and an empty name, and id is not written.
        return 2;
    }
    return admin_interface_.AddGroup(name, description, id);
}

bool CMainFrame::UpdateGroup(int64_t id, const CBrixString& name,
                             const CBrixString& description) {
    return IsLoggedIn() && !name.IsEmpty() && admin_interface_.UpdateGroup(id, name, description);
}

bool CMainFrame::DeleteGroup(int64_t id) { return IsLoggedIn() && admin_interface_.DeleteGroup(id); }

int32_t CMainFrame::CopyGroup(int64_t source_id, const CBrixString& name, int64_t* id) {
    // -1 stands for no group, so there is nothing to copy.
    if (!IsLoggedIn() || source_id == -1 || name.IsEmpty()) {
        return 2;
    }
    const int32_t result = admin_interface_.CopyGroup(source_id, name);
    // The interface does not return the number of the copy. A caller that needs it has to read the
    // groups again and look for the name.
    if (id != nullptr) {
        *id = -1;
    }
    return result;
}

bool CMainFrame::GetUsers(CBrixList& list) {
    return IsLoggedIn() && admin_interface_.GetUsers(list, false);
}

int32_t CMainFrame::AddUser(const CBrixString& name, const CBrixString& full_name,
                            const CBrixString& password, int64_t* id) {
    if (!IsLoggedIn()) {
        // The code for no log-in is 3 here but 2 for groups, so the two results cannot be read
        // alike. The name is not checked on this side.
        return 3;
    }
    return admin_interface_.AddUser(name, full_name, password, id);
}

bool CMainFrame::UpdateUser(int64_t id, const CBrixString& name, const CBrixString& full_name,
                            const CBrixString& password) {
    return IsLoggedIn() && admin_interface_.UpdateUser(id, name, full_name, password);
}

bool CMainFrame::DeleteUser(int64_t id) { return IsLoggedIn() && admin_interface_.DeleteUser(id); }

bool CMainFrame::SetUserGroup(int64_t user_id, int64_t group_id) {
    return IsLoggedIn() && admin_interface_.SetUserGroup(user_id, group_id);
}

bool CMainFrame::ForceLogOut(int64_t user_id) {
    return IsLoggedIn() && admin_interface_.ForceLogOut(user_id);
}

bool CMainFrame::AcquireAccountEditLock() {
    return IsLoggedIn() && admin_interface_.AcquireAccountEditLock();
}

bool CMainFrame::ReleaseAccountEditLock() {
    return IsLoggedIn() && admin_interface_.ReleaseAccountEditLock();
}

// ---- Install folder, help and the PDF file name ----

CBrixString CMainFrame::GetInstallFolder() const {
    return GetProgramDataFolder(kAdministratorDataName);
}

CBrixString CMainFrame::GetHelpFilePath() const {
    // The help is a folder of HTML pages, one a topic, named as the help file
    // without its extension.
    CBrixString name = ui::Resources::String(IDS_HELP_FILE);
    const int32_t dot = name.ReverseFindAnsi(".");
    // For "help.chm" the dot is at 4 and "help" remains. A name without a dot, or with its only
    // dot at the front, is kept whole.
    if (dot > 0) {
        name.Truncate(dot);
    }
    return FindHelpFolder(kAdministratorDataName, name);
}

void CMainFrame::ReportMissingHelpPage(const CBrixString& page) {
    ShowMessageBox(this, FormatMessageById(IDS_HELP_PAGE_MISSING, page), ui::MB_ICONERROR);
}

CBrixString CMainFrame::AskPDFFileName(int32_t title_string_id) {
    CBrowseForFile browse;
    browse.owner_window = this;
    return browse.BrowseForPdfSave(ui::Resources::String(title_string_id));
}

// ---- Window ----

void CMainFrame::OnClose() {
    // Asked before anything is taken down, so a panel that refuses leaves the window and the
    // connection untouched.
    if (!main_display_.CanClose()) {
        return;
    }
    // Closed while the connection still stands, so the panel can still reach the server as it
    // ends.
    main_display_.ClosePanel();
    if (IsLoggedIn()) {
        admin_interface_.Disconnect();
    }
    options_->SelectSharedSection();
    UpdateStatusBar();
    // The base class closes the window, so it comes after everything that still needs it.
    CApplicationMainFrame::OnClose();
}

void CMainFrame::OnSize(int32_t type, int32_t cx, int32_t cy) {
    // The base class goes first because the area for the displays is taken from its layout.
    CApplicationMainFrame::OnSize(type, cx, cy);
    LayOutDisplays();
}

int64_t CMainFrame::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    switch (message) {
    case kMsgUpdateStatusBar:
        UpdateStatusBar();
        return 0;
    case kMsgConnectionDropped:
        OnConnectionDropped();
        return 0;
    case kMsgShowDefaultPanel:
        // After log-in the keyboard starts in the panel shown.
        main_display_.ShowDefaultPanelWithKeyboard();
        return 0;
    case kMsgCommandBarsChanged:
        // The bars share the window with the displays, so a change in them alters the area left
        // over.
        LayOutDisplays();
        main_display_.Redraw();
        return 0;
    default:
        return CApplicationMainFrame::OnMessage(message, w, l);
    }
}
