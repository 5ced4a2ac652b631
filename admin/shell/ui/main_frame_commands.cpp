/*
 * Decides when the administrator window's commands are enabled and carries them out. A command
 * enters through OnCommand, passes the same IsCommandEnabled check that greys the command bars,
 * and reaches RunCommand, which tries its own switch, then RunFrameCommand, then the task panels.
 * The enable check rests on two cached looks at this computer's server, so the states must be
 * forgotten after a command that may have changed the service. Starting and stopping share helpers
 * that settle the view and post the follow-up work.
 */
#include <chrono>

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/frame_command_resources.h"
#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/shell/ui/frame_command_runners.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/manage_local_server_dialog.h"
#include "admin/shell/ui/manage_remote_server_dialog.h"
#include "desktop/ui/ui_utilities.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

// The frame's commands: what enables each, and what each does.

namespace {

// The steady clock suits this because only differences are used: setting the computer's clock
// neither ages nor refreshes a cached look.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Without with_service_state the two service fields keep their defaults, even when a cached
// service state is at hand, so a caller whose rule depends on them has to pass true.
CFrameCommandConditions CMainFrame::GetCommandConditions(bool with_service_state) {
    CFrameCommandConditions conditions;
    conditions.logged_in = IsLoggedIn();
    conditions.has_options = options_ != nullptr;
    // The command bars ask for every command at each idle update, and what
    // this computer holds changes seldom: one look at its server program,
    // and one at its service (asking the service manager may start a
    // program), serves the updates for a while.
    const int64_t now = NowMs();
    // With the default lifetime of 5000 ms, a look taken at 12000 serves until 16999 and is
    // renewed at 17000. A lifetime of 0 makes the difference always large enough, so each call
    // looks again. The known flag is needed because a stored time of 0 could otherwise pass for a
    // recent look.
    if (!program_known_ || now - program_time_ms_ >= service_state_lifetime_ms_) {
        program_present_ = admin_interface_.IsServerProgramInstalled();
        program_time_ms_ = now;
        program_known_ = true;
    }
    conditions.program_present = program_present_;
    if (with_service_state) {
        // Both answers are renewed together under one time, so installed and running come from the
        // same look.
        if (!service_state_known_ || now - service_state_time_ms_ >= service_state_lifetime_ms_) {
            service_installed_ = admin_interface_.IsLocalServerServiceInstalled();
            service_running_ = admin_interface_.IsLocalServerServiceRunning();
            service_state_time_ms_ = now;
            service_state_known_ = true;
        }
        conditions.service_installed = service_installed_;
        conditions.service_running = service_running_;
    }
    return conditions;
}

// NeedsServiceState keeps commands that don't depend on the service from causing a query to the
// service manager.
bool CMainFrame::IsCommandEnabled(int32_t command) {
    return IsFrameCommandEnabled(command, GetCommandConditions(NeedsServiceState(command)));
}

bool CMainFrame::OnUpdateCommand(ui::CommandState& state) {
    if (!IsFrameCommand(state.id)) {
        return CApplicationMainFrame::OnUpdateCommand(state);
    }
    state.Enable(IsCommandEnabled(state.id));
    if (state.id == ID_VIEW_STATUS_BAR) {
        state.SetCheck(IsStatusBarVisible());
    }
    return true;
}

// A key that maps to a command is used up even when that command is disabled: OnCommand then does
// nothing, and the base class doesn't see the key.
bool CMainFrame::PreTranslateKey(const ui::KeyMessage& key) {
    const int32_t command = FindAdminAccelerator(key);
    if (command != 0) {
        OnCommand(command, 0);
        return true;
    }
    return CApplicationMainFrame::PreTranslateKey(key);
}

// For the frame's own commands the result is true whether or not anything ran, which keeps a
// disabled one from being passed on as unhandled.
bool CMainFrame::OnCommand(int32_t id, int32_t code) {
    if (!IsFrameCommand(id)) {
        return CApplicationMainFrame::OnCommand(id, code);
    }
    // A command started while it is disabled (a key, a posted command)
    // does nothing.
    if (IsCommandEnabled(id) && RunCommand(id) && id != ID_APP_EXIT) {
        // The command may have changed the service, so the cached looks go first; updating before
        // that could show the old states again. Exit skips this, as its window is about to close.
        ForgetServiceState();
        UpdateCommands();
    }
    return true;
}

// True means that the command was recognised, not that it succeeded: a failed log-out shows its
// message and still returns true.
bool CMainFrame::RunCommand(int32_t id) {
    switch (id) {
    case ID_LOG_IN: OnLogIn(); return true;
    case ID_LOG_OUT:
        if (!LogOut()) {
            ShowMessageById(IDS_LOG_OUT_FAILED, ui::MB_ICONEXCLAMATION);
        }
        return true;
    case ID_SETUP_NETWORK: OnSetupNetwork(); return true;
    case ID_MANAGE_LOCAL_SERVER: OnManageLocalServer(); return true;
    case ID_MANAGE_REMOTE_SERVER: OnManageRemoteServer(); return true;
    case ID_PLACE_LOCAL_SERVER_INTO_SERVICE: OnPlaceLocalServerIntoService(); return true;
    case ID_REMOVE_LOCAL_SERVER_FROM_SERVICE: OnRemoveLocalServerFromService(); return true;
    case ID_START_LOCAL_SERVER: OnStartLocalServer(); return true;
    case ID_STOP_LOCAL_SERVER: OnStopLocalServer(); return true;
    case ID_REFRESH: PostMessage(kMsgUpdateStatusBar); return true;
    case ID_RESET_VIEW_POSITIONS: OnResetViewPositions(); return true;
    case ID_VIEW_STATUS_BAR: ShowStatusBar(!IsStatusBarVisible()); return true;
    case ID_CONTEXT_HELP: OnContextHelp(); return true;
    case ID_ADMINISTRATOR_HELP: ShowHelpTopic(kHelpTopicAdministrator); return true;
    case ID_SEND_SUPPORT_MAIL: OnSendSupportMail(); return true;
    // Closing ends this window: after the click that asked for it.
    case ID_APP_EXIT: PostMessage(ui::WM_CLOSE); return true;
    default: break;
    }
    if (RunFrameCommand(id, this)) {
        return true;
    }
    // The task panel's commands. Run by a key (a click on the task panel
    // shows a panel without the frame), the command gives the keyboard to
    // the panel's list, as to one already shown.
    const bool shown = main_display_.ShowPanel(id);
    // Asked after ShowPanel, so the keyboard moves only if the requested panel is now the current
    // one.
    if (main_display_.GetCurrentCommand() == id) {
        main_display_.FocusPanel();
    }
    return shown;
}

// ---- This computer's server ----

void CMainFrame::AfterLocalServerStarted() {
    ForgetServiceState();
    PostMessage(kMsgUpdateStatusBar);
    // Asks the service directly, since it may have ended again right after a successful start.
    if (admin_interface_.IsLocalServerServiceRunning() && !IsLoggedIn()) {
        // Posted, so that the command that started the server finishes before the log-in dialog
        // opens.
        PostMessage(ui::WM_COMMAND, ID_LOG_IN, 0);
    }
}

void CMainFrame::OnPlaceLocalServerIntoService() {
    SetCursorShape(ui::CursorShape::Wait);
    SetStatusTextById(IDS_PLACING_INTO_SERVICE);
    const bool placed = admin_interface_.InstallServerService(true);
    ClearStatusText();
    SetCursorShape(ui::CursorShape::Arrow);
    if (!placed) {
        ShowServerStartFailure(this, IDS_PLACE_INTO_SERVICE_FAILED);
        return;
    }
    // Must come before AfterLocalServerStarted, whose posted log-in is to offer this server.
    OfferLocalServerForLogIn();
    ShowServerStartErrors(this, IDS_SERVER_STARTED_WITH_ERRORS);
    AfterLocalServerStarted();
}

void CMainFrame::OnStartLocalServer() {
    SetCursorShape(ui::CursorShape::Wait);
    SetStatusTextById(IDS_STARTING_LOCAL_SERVER);
    const bool started = admin_interface_.StartServerService(CBrixString());
    ClearStatusText();
    SetCursorShape(ui::CursorShape::Arrow);
    if (!started) {
        ShowServerStartFailure(this, IDS_LOCAL_SERVER_START_FAILED);
        return;
    }
    ShowServerStartErrors(this, IDS_SERVER_RUNS_WITH_ERRORS);
    AfterLocalServerStarted();
}

// Without a log-in to the running local server there is no question and the result is true. After
// a true result, *asked tells the caller that its own connection is still open and has to be
// closed before the service goes.
bool CMainFrame::ConfirmLocalServerStop(int32_t question_id, bool* asked) {
    *asked = IsLoggedInToRunningLocalServer();
    return !*asked || ShowMessageById(question_id, ui::MB_YESNO | ui::MB_ICONERROR |
                                                       ui::MB_DEFBUTTON2) == ui::IDYES;
}

// Runs after a failed stop too, because the caller may already have disconnected; the view then
// has to follow the lost log-in although the server still runs.
void CMainFrame::AfterLocalServerStopped(bool succeeded, int32_t failure_id) {
    ForgetServiceState();
    // A connection to another computer's server stays open, and so does
    // the view that belongs to it.
    if (!IsLoggedIn()) {
        main_display_.Reset();
        main_display_.SetActive(false);
        not_logged_in_.Show(true);
        main_display_.Redraw();
    }
    SetCursorShape(ui::CursorShape::Arrow);
    if (succeeded) {
        PostMessage(kMsgUpdateStatusBar);
    } else {
        ShowMessageById(failure_id, ui::MB_ICONERROR);
    }
}

void CMainFrame::OnStopLocalServer() {
    bool asked = false;
    if (!ConfirmLocalServerStop(IDS_STOP_WHILE_LOGGED_IN, &asked)) {
        return;
    }
    SetCursorShape(ui::CursorShape::Wait);
    if (asked) {
        // Closes the connection from this side before the server ends. The view stays as it is
        // until AfterLocalServerStopped switches it.
        Disconnect();
    }
    SetStatusTextById(IDS_STOPPING_LOCAL_SERVER);
    const bool stopped = admin_interface_.StopServerService(CBrixString());
    // A server that ended since Stop was enabled did not fail to stop.
    const bool ended_before =
        !stopped && !admin_interface_.IsLocalServerServiceRunning();
    ClearStatusText();
    // A failed stop with the service no longer running gives the already-stopped message; with it
    // still running, the failure message. Both pass false for success, so one of them is shown.
    AfterLocalServerStopped(stopped,
                            ended_before ? IDS_SERVER_ALREADY_STOPPED : IDS_LOCAL_SERVER_STOP_FAILED);
}

void CMainFrame::OnRemoveLocalServerFromService() {
    bool asked = false;
    if (!ConfirmLocalServerStop(IDS_LOGGED_IN_TO_LOCAL_SERVER, &asked)) {
        return;
    }
    SetCursorShape(ui::CursorShape::Wait);
    if (asked) {
        Disconnect();
    }
    SetStatusTextById(IDS_REMOVING_FROM_SERVICE);
    const bool removed = admin_interface_.RemoveServerService();
    ClearStatusText();
    AfterLocalServerStopped(removed, IDS_REMOVE_FROM_SERVICE_FAILED);
}

void CMainFrame::OnManageLocalServer() {
    CManageLocalServerDialog dialog(this);
    dialog.DoModal();
    // OnCommand does this as well, but the method is public and can be called without it.
    ForgetServiceState();
    PostMessage(kMsgUpdateStatusBar);
}

void CMainFrame::OnManageRemoteServer() {
    CManageRemoteServerDialog dialog(this);
    dialog.DoModal();
    PostMessage(kMsgUpdateStatusBar);
}

// ---- View and help ----

void CMainFrame::OnResetViewPositions() {
    // Without options the command ends before the question is asked.
    if (options_ == nullptr ||
        ShowMessageById(IDS_RESET_VIEW_POSITIONS, ui::MB_YESNO | ui::MB_ICONERROR) != ui::IDYES) {
        return;
    }
    options_->RemoveWindowPositions();
    // Saving makes the removal last beyond this run.
    options_->SaveOptions();
}

void CMainFrame::OnContextHelp() {
    // A panel that is a window opens its own topic.
    if (main_display_.IsWindow() && main_display_.IsWindowVisible()) {
        // The cast gives null both for no current panel and for a panel that isn't a window; the
        // frame's own topic then opens instead.
        if (auto* panel = dynamic_cast<ui::Window*>(main_display_.GetCurrentPanel())) {
            panel->PostMessage(ui::WM_COMMAND, ui::ID_HELP, 0);
            return;
        }
    }
    ShowHelpTopic(kHelpTopicFrame);
}

void CMainFrame::OnSendSupportMail() {
    SendMailTo(GetSupportMailAddress(), CBrixString(), CBrixString());
}
