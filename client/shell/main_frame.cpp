#include "client/shell/main_frame.h"

#include "client/resources/client_resource_ids.h"
#include "client/resources/client_resources.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/server_address.h"
#include "desktop/ui/toolkit_messages.h"
#include "desktop/ui/ui_utilities.h"
#include "foundation/files/program_folders.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// The text of a "...%s..." string with the value in place.
CBrixString FormatWith(int32_t string_id, const CBrixString& value) {
    const CBrixString format = ui::Resources::String(string_id);
    CBrixString copy(value);
    CBrixString text;
    text.Format(&format, copy.GetAnsi());
    return text;
}

// The host of the stored server (option 6, "host:port"), else this
// computer's name.
CBrixString ServerHost(const CClientOptions& options) {
    CBrixString host;
    int32_t port = 0;
    GetStoredServer(options, &host, &port);
    return host;
}

}  // namespace

CMainFrame::CMainFrame() : CServerDataCaches(&connection_), not_logged_in_(kNotLoggedInDisplay) {
    connection_.SetOwnerFrame(this);
    unread_timer_.SetOwnerFrame(this);
    // The client waits for a reply until it comes, the connection ends or
    // the user cancels.
    wait_rule_.SetWithoutLimit(true);
    options_ = std::make_unique<CClientOptions>();
    SetOptions(options_.get());
    SetMinTrackSize(kMinWidth, kMinHeight);
    options_->SetOwnerFrame(this);
    // A missing or damaged file leaves the defaults; a file saved while a
    // user was logged in still starts in "Client".
    options_->LoadAndSelectClient();
    dictionary_.SetFolders(GetProgramFolder(), GetInstallFolder(), GetUserAppDataFolder());
}

CMainFrame::~CMainFrame() {
    unread_timer_.Enable(false);
    // A timer's request still waiting ends with the connection.
    if (IsLoggedIn()) {
        connection_.Disconnect();
    }
    background_requests_.Stop();
    // A closing panel may still store its settings in the options.
    main_display_.Reset();
    ClearServerDataCaches();
    // The window goes before the options it reads.
    DestroyWindow();
    SetOptions(nullptr);
    options_.reset();
}

bool CMainFrame::Create() { return CreateMainFrame(ui::Resources::String(kClientFrameResource)); }

// ---- Creation and closing ----

bool CMainFrame::OnCreateClient() {
    if (!CApplicationMainFrame::OnCreateClient()) {
        return false;
    }
    SetIcon(ui::Resources::LoadIcon(kClientIcon));
    return true;
}

bool CMainFrame::OnCreate() {
    if (!CApplicationMainFrame::OnCreate()) {
        return false;
    }
    if (!main_display_.Create(this, kMainDisplayId) || !not_logged_in_.Create(this)) {
        return false;
    }
    SetLoggedOutView();
    UpdateStatusTexts();
    LoadDictionaries();
    AutoLogIn();
    unread_timer_.Enable(true);
    return true;
}

void CMainFrame::OnClose() {
    if (!CanClosePanels()) {
        return;
    }
    // The panel stores its settings while its user's section is current,
    // before the log-out makes "Client" current and the options are saved.
    main_display_.Reset();
    main_display_.Redraw();
    LogOutAndClearCaches();
    dictionary_.RemoveAllWords();
    CApplicationMainFrame::OnClose();
}

bool CMainFrame::PreTranslateKey(const ui::KeyMessage& key) {
    const int32_t command = FindClientAccelerator(key);
    if (command != 0) {
        OnCommand(command, 0);
        return true;
    }
    return CApplicationMainFrame::PreTranslateKey(key);
}

int64_t CMainFrame::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    switch (message) {
        case ui::kMsgConnectionLost:
            OnConnectionLost();
            return 0;
        case kMsgShowDefaultPanel:
            OnShowDefaultPanel();
            return 0;
        case kMsgOpenConversation:
            OnOpenConversation();
            return 0;
        case kMsgShowItemsPanel:
            OnShowItemsPanel();
            return 0;
        case kMsgKitRefresh:
            OnKitRefresh();
            return 0;
        default:
            return CApplicationMainFrame::OnMessage(message, w, l);
    }
}

// ---- Connection ----

int64_t CMainFrame::GetLoggedInUserId() { return IsLoggedIn() ? connection_.GetLoggedInUserID() : -1; }

CBrixString CMainFrame::GetUserSectionName() { return connection_.GetLoggedInUserName(); }

bool CMainFrame::HasServerAddress() {
    if (log_in_busy_) {
        return false;
    }
    return !ServerHost(*options_).IsEmpty();
}

bool CMainFrame::AutoLogIn() {
    if (not_logged_in_.IsWindow()) {
        not_logged_in_.Refresh();
    }
    if (!HasServerAddress()) {
        return false;
    }
    return ui::PostMessage(this, ui::WM_COMMAND, kCommandLogIn, 0);
}

bool CMainFrame::LogOutAndClearCaches() {
    const bool result = IsLoggedIn() && connection_.Disconnect();
    // The closed connection has ended the waits of the timers' requests.
    background_requests_.WaitUntilIdle();
    options_->GetClientSection();
    UpdateStatusTexts();
    ClearServerDataCaches();
    return result;
}

// ---- Views and status ----

void CMainFrame::SetLoggedOutView() {
    main_display_.Reset();
    main_display_.SetActive(false);
    if (not_logged_in_.IsWindow()) {
        SetView(&not_logged_in_);
        not_logged_in_.SetVisible(true);
    }
    SetCursorShape(ui::CursorShape::Arrow);
    main_display_.Redraw();
}

bool CMainFrame::UpdateStatusTexts() {
    if (IsLoggedIn()) {
        return SetStatusTexts(connection_.GetLoggedInUserName(), connection_.GetServerHost());
    }
    return SetStatusTexts(CBrixString(), ServerHost(*options_));
}

bool CMainFrame::SetStatusTexts(const CBrixString& user, const CBrixString& host) {
    const CBrixString user_text =
        user.IsEmpty() ? ui::Resources::String(kStringNotLoggedInStatus) : FormatWith(kStringUserStatus, user);
    const CBrixString host_text = host.IsEmpty() ? CBrixString() : FormatWith(kStringServerStatus, host);
    const bool user_set = GetStatusBar()->SetPaneText2(user_text);
    const bool host_set = GetStatusBar()->SetPaneText3(host_text);
    return user_set && host_set;
}

// ---- Folders ----

CBrixString CMainFrame::GetInstallFolder() { return GetProgramDataFolder(kClientDataName); }

CBrixString CMainFrame::GetHelpFilePath() const {
    return FindHelpFolder(kClientDataName, ui::Resources::String(kStringHelpFolder));
}

void CMainFrame::ReportMissingHelpPage(const CBrixString& page) {
    ShowMessageBox(this, FormatWith(kStringHelpPageMissing, page), ui::MB_ICONERROR);
}
