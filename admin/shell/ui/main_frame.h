#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "admin/shell/administrator_options.h"
#include "admin/shell/ui/administrator_interface.h"
#include "admin/shell/ui/frame_command_rules.h"
#include "admin/shell/ui/main_display.h"
#include "admin/shell/ui/main_display_not_logged_in_display.h"
#include "desktop/ui/application_main_frame.h"
#include "desktop/ui/server_wait_rule.h"
#include "desktop/ui/waited_work.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"

class CCommTransactionContext;

// KorvaneAdministrator's main window: the one connection to the server, the
// options, the main display with its task panel (logged in) or the page of
// instructions (logged out), the status bar, and the services every panel
// and dialog of the administrator reaches through it: the server, the
// options, the message box, help and status texts.
class CMainFrame : public CApplicationMainFrame, public CTaskPanelContainerFrame {
public:
    static constexpr int32_t kMinWidth = 800;
    static constexpr int32_t kMinHeight = 580;
    static constexpr int32_t kMainDisplayId = 260;

    // Makes the options, binds them and the connection to the frame, and
    // reads the options file.
    CMainFrame();
    ~CMainFrame() override;

    // Creates and shows the window: "Korvane Administrator" at the stored
    // placement.
    bool Create();

    // ---- Log-in ----
    // The Log In command: the log-in dialog, and after a successful log-in
    // the logged-in view.
    virtual void OnLogIn();
    // Connects to the stored server and logs in; the result of
    // CAdminInterface::ConnectAndLogin. Results 0 and 1 store the address.
    virtual int32_t LogIn(const CBrixString& user_name, const CBrixString& password);
    virtual bool LogOut();
    // Closes the connection without changing the view.
    virtual bool Disconnect();
    // The Setup Network command; true when the dialog ended with OK.
    virtual bool OnSetupNetwork();
    bool CanAutoLogIn();
    void RunAutoLogInCheck();
    // The server named on the command line: kept as the stored address, and
    // the log-in opens at start even where this computer's server runs
    // outside its service.
    void SetServerToLogInTo(const CBrixString& address);
    // After this computer's server was placed into service: Log In offers
    // it, at the address and administrator port its configuration names.
    // Nothing changes while logged in.
    void OfferLocalServerForLogIn();
    bool IsLoggedIn();
    // Logged in to this computer's server (this computer, on the
    // administrator port its configuration names) while its service runs.
    bool IsLoggedInToRunningLocalServer();
    CBrixString GetLoggedInUserName();
    bool IsLogInRunning() const { return login_guard_; }
    // The stored server, or this computer and the default port.
    void GetServerAddress(CBrixString* host, int32_t* port);
    // The server as messages name it: option 8, or this computer's host name
    // and the default port.
    CBrixString GetServerText();
    bool IsThisComputer(const CBrixString& host);

    // ---- Commands of the ribbon, the menus and the keys ----
    // What enables the commands now; the service's state only when asked
    // (it and the server program's presence are kept for the service state
    // lifetime).
    CFrameCommandConditions GetCommandConditions(bool with_service_state);
    bool IsCommandEnabled(int32_t command);
    // How long a look at this computer's server program and service is
    // reused by the command states; 0 looks again each time.
    void SetServiceStateLifetimeMs(int32_t ms) { service_state_lifetime_ms_ = ms; }
    void ForgetServiceState() {
        service_state_known_ = false;
        program_known_ = false;
    }
    virtual void OnPlaceLocalServerIntoService();
    virtual void OnRemoveLocalServerFromService();
    virtual void OnStartLocalServer();
    virtual void OnStopLocalServer();
    virtual void OnManageLocalServer();
    virtual void OnManageRemoteServer();
    virtual void OnResetViewPositions();
    virtual void OnContextHelp();
    virtual void OnSendSupportMail();

    // ---- Views and status ----
    void SetLoggedInView(bool logged_in);
    void UpdateStatusBar();
    // Message 1131: dialogs close, then the user is told and the view logs
    // out.
    virtual void OnConnectionDropped();

    // ---- Messages ----
    int32_t ShowMessageById(int32_t string_id, uint32_t flags);
    int32_t ShowMessageByIdFormat(ui::Window* owner, int32_t string_id, uint32_t flags);
    // A start of this computer's server that failed: the message, and below
    // it what the server itself said, when it said anything.
    int32_t ShowServerStartFailure(ui::Window* owner, int32_t string_id);
    // After this computer's server was placed into service: the errors it
    // logged as it started (a database it could not open), in its own
    // words; nothing when it logged none.
    void ShowServerStartErrors(ui::Window* owner, int32_t string_id);
    // A save found that another administrator changed the record named
    // name since the edit began, where this edit changed it too: says so
    // and asks whether to load the stored version; true for Yes.
    bool AskToLoadStoredRecord(ui::Window* owner, const CBrixString& name);
    // A save found that another administrator deleted the record.
    void ReportRecordDeletedElsewhere(ui::Window* owner, const CBrixString& name);
    // 0 without showing anything for an empty text.
    int32_t ShowMessageBox(ui::Window* owner, const CBrixString& text, uint32_t flags);
    // The message box itself; the button pressed.
    virtual int32_t ShowMessageBoxText(ui::Window* owner, const CBrixString& text,
                                       const CBrixString& caption, uint32_t flags);

    // ---- Waiting for the server ----
    bool OnWaitingForServer(CCommTransactionContext* context, int64_t elapsed_ms);
    void EndWaitForServer();
    CServerWaitRule& GetWaitRule() { return wait_rule_; }
    // Work that blocks, such as asking another computer's service manager,
    // run off this thread while the window waits as for a server reply
    // (CWaitedWork); false when the user gave the wait up.
    bool RunServiceWork(std::function<void()> work) { return service_work_.Run(std::move(work)); }

    // ---- Server services (nothing is sent while logged out) ----
    bool GetGroups(CBrixList& list);
    int32_t AddGroup(const CBrixString& name, const CBrixString& description, int64_t* id);
    bool UpdateGroup(int64_t id, const CBrixString& name, const CBrixString& description);
    bool DeleteGroup(int64_t id);
    int32_t CopyGroup(int64_t source_id, const CBrixString& name, int64_t* id);
    bool GetUsers(CBrixList& list);
    int32_t AddUser(const CBrixString& name, const CBrixString& full_name,
                    const CBrixString& password, int64_t* id);
    bool UpdateUser(int64_t id, const CBrixString& name, const CBrixString& full_name,
                    const CBrixString& password);
    bool DeleteUser(int64_t id);
    bool SetUserGroup(int64_t user_id, int64_t group_id);
    bool ForceLogOut(int64_t user_id);
    bool AcquireAccountEditLock();
    bool ReleaseAccountEditLock();

    // ---- Connection, options, displays and help ----
    CAdministratorInterface& GetAdminInterface() { return admin_interface_; }
    CAdministratorOptions* GetAdministratorOptions() { return options_.get(); }
    CMainDisplay& GetMainDisplay() { return main_display_; }
    CMainDisplayNotLoggedInDisplay& GetNotLoggedInDisplay() { return not_logged_in_; }
    // The folder of the files installed with the administrator (help
    // pages): share/korvane/administrator/ of an installation, else the
    // program's.
    CBrixString GetInstallFolder() const;
    CBrixString GetHelpFilePath() const override;
    void ReportMissingHelpPage(const CBrixString& page) override;
    CBrixString AskPDFFileName(int32_t title_string_id);

    // ---- Window ----
    using CApplicationMainFrame::GetClientAreaRect;
    bool GetClientAreaRect(ui::Rect& rect) override;
    bool OnCreate() override;
    void OnClose() override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    bool PreTranslateKey(const ui::KeyMessage& key) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

    // ---- Ribbon ----
    bool BuildRibbon() override;
    bool InitCommandIcons() override;
    bool BuildMenus() override;
    bool LoadCommandBarState() override;
    bool SaveCommandBarState() override;

    static constexpr int32_t kServiceStateLifetimeMs = 5000;
    static constexpr int32_t kLargeIconSize = 20;
    static constexpr int32_t kSmallIconSize = 16;

private:
    void LayOutDisplays();
    // Runs a frame command; false for a command that is not the frame's.
    bool RunCommand(int32_t id);
    // After the local service started: the status bar, and the log-in when
    // nobody is logged in and the service runs.
    void AfterLocalServerStarted();
    // Before the local service stops or goes: when logged in while it runs,
    // asks the question (No, the default, ends the command: false).
    bool ConfirmLocalServerStop(int32_t question_id, bool* asked);
    // The local service stopped or went: the logged-out view, unless a
    // connection to another computer's server is still open.
    void AfterLocalServerStopped(bool succeeded, int32_t failure_id);

    CAdministratorInterface admin_interface_;
    std::unique_ptr<CAdministratorOptions> options_;
    bool log_in_at_start_ = false;
    CMainDisplay main_display_;
    CMainDisplayNotLoggedInDisplay not_logged_in_;
    CServerWaitRule wait_rule_;
    // After the interface and the rule, so that it goes first and waits for
    // work still using them.
    CWaitedWork service_work_{&wait_rule_};
    bool login_guard_ = false;
    // The last looks at this computer's server program and service.
    bool program_known_ = false;
    bool program_present_ = false;
    int64_t program_time_ms_ = 0;
    bool service_state_known_ = false;
    bool service_installed_ = false;
    bool service_running_ = false;
    int64_t service_state_time_ms_ = 0;
    int32_t service_state_lifetime_ms_ = kServiceStateLifetimeMs;
};
