// The main frame's log-in and log-out, the connection lost without the
// client closing it, rights read again after a refusal, and long waits for a
// reply.

#include <vector>

#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/login_dialog.h"
#include "client/shell/main_frame.h"
#include "client/shell/server_address.h"
#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal_loops.h"
#include "platform/ui/services.h"
#include "transport/network_address.h"

void CMainFrame::OnLogIn() {
    // A posted Log In finds a user logged in when the command is disabled.
    if (IsLogInBusy() || IsLoggedIn()) {
        return;
    }
    SetLogInBusy(true);
    CLoginDialog dialog(this);
    SetLoggedInView(false);
    if (dialog.DoModal() == ui::IDOK && IsLoggedIn()) {
        LoadServerDataCaches();
        UpdateStatusTexts();
        SetLoggedInView(true);
        UpdateUnreadMessageIndicator();
        // Only a server that answered says its database is unavailable; a
        // session ended meanwhile is told as such by the lost connection.
        if (!connection_.GetDatabaseAvailability() && IsLoggedIn()) {
            LogOut();
            ShowMessageById(kStringDatabaseUnavailable, ui::MB_ICONERROR);
        }
    }
    SetLogInBusy(false);
}

int32_t CMainFrame::LogIn(const CBrixString& user_name, const CBrixString& password) {
    CBrixString host;
    int32_t port = 0;
    GetStoredServer(*options_, &host, &port);
    // The timers' requests of the last session, ended by its closed
    // connection, go before the connection is made anew.
    background_requests_.WaitUntilIdle();
    connection_.SetServerHost(host);
    connection_.SetServerPort(port);
    const int32_t result = connection_.LogIn(user_name, password);
    if (result != 0 && result != 1) {
        return result;
    }
    const CBrixString server = MakeHostAndPort(host, port);
    options_->SetServerName(server);
    drafts_.SetOwner(server, user_name);
    // "Already logged in" leaves the connection closed: nobody's section.
    const CBrixString section = GetUserSectionName();
    if (!section.IsEmpty()) {
        options_->SelectUser(section);
        options_->SetServerName(server);
    }
    options_->GetClientSection();
    options_->SetOption20(user_name);
    if (!section.IsEmpty()) {
        options_->SelectUser(section);
    }
    options_->Save();
    return result;
}

void CMainFrame::OnLogOut() {
    if (!IsLoggedIn()) {
        return;
    }
    if (!LogOut()) {
        ShowMessageById(kStringLogOutFailed, ui::MB_ICONEXCLAMATION);
    }
}

bool CMainFrame::LogOut() {
    if (!IsLoggedIn()) {
        return false;
    }
    SetCursorShape(ui::CursorShape::Wait);
    SetStatusTextById(kStringLoggingOut);
    SetLoggedInView(false);
    const bool closed = LogOutAndClearCaches();
    ClearStatusText();
    SetCursorShape(ui::CursorShape::Arrow);
    return closed;
}

namespace {

// What the user is told of a connection that closed without the user: why,
// when the server said so before it closed it.
constexpr struct {
    SessionEndReason reason;
    int32_t message;
} kSessionEndMessages[] = {
    {kSessionEndLoggedOnElsewhere, kStringSessionEndedElsewhere},
    {kSessionEndRightsChanged, kStringSessionEndedRightsChanged},
    {kSessionEndForcedOff, kStringSessionEndedForcedOff},
};

int32_t ConnectionLostMessage(SessionEndReason reason) {
    for (const auto& entry : kSessionEndMessages) {
        if (entry.reason == reason) {
            return entry.message;
        }
    }
    return kStringConnectionLost;
}

}  // namespace

void CMainFrame::OnConnectionLost() {
    ClearStatusText();
    // Nobody is logged in any more: what is stored from now on (the next
    // log-in's server first of all) belongs in "Client".
    options_->GetClientSection();
    UpdateStatusTexts();
    // The shown panel keeps what it holds unsaved (a topic's text) before
    // anything can take it away.
    if (auto* panel = dynamic_cast<ui::Window*>(main_display_.GetCurrentPanel())) {
        panel->SendMessage(ui::kMsgConnectionLost);
    }
    // The message may arrive while a panel's handler runs a dialog or waits
    // for a reply: the user is told once the dialogs have closed, and the
    // panel goes after, never under its own handler.
    CloseDialogsThen([this] {
        ShowMessageById(ConnectionLostMessage(connection_.GetSessionEndReason()), ui::MB_ICONERROR);
        // A log-in meanwhile keeps its view.
        if (!IsLoggedIn()) {
            SetLoggedInView(false);
        }
    });
}

void CMainFrame::OnRightsRefused() {
    const ui::WindowHandle self = GetHandle();
    ui::RunWhenModalLoopsEnd([this, self] {
        if (!self.expired() && IsLoggedIn()) {
            RereadProductRights();
        }
    });
}

CBrixString CMainFrame::GetServerText() { return GetStoredServerText(*options_); }

// ---- Waiting for the server ----

ui::Window* CMainFrame::WaitDialogOwner() {
    ui::Window* focus = ui::Window::GetFocus();
    if (focus != nullptr && focus->GetTopLevel() == this) {
        return this;
    }
    for (ui::Window* child : GetChildren()) {
        if (child->GetTopLevel() == this) {
            return child;
        }
    }
    return this;
}

bool CMainFrame::OnWaitingForServer(CCommTransactionContext* context, int64_t elapsed_ms) {
    return wait_rule_.OnWaitingForServer(context != nullptr, elapsed_ms);
}

bool CMainFrame::BeginWaitForServer() { return wait_rule_.BeginWaitForServer(); }

bool CMainFrame::DestroyWaitExecutor() { return wait_rule_.DestroyWaitExecutor(); }

void CMainFrame::EndWaitForServer() { DestroyWaitExecutor(); }
