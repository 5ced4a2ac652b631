#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "client/shell/client_options.h"
#include "client/shell/client_server_interface.h"
#include "client/shell/main_display.h"
#include "client/shell/server_data_caches.h"
#include "client/shell/spelling_dictionary.h"
#include "client/shell/text_drafts.h"
#include "client/shell/unread_message_timer.h"
#include "desktop/ui/application_main_frame.h"
#include "desktop/ui/background_requests.h"
#include "desktop/ui/resource_messaging_display.h"
#include "desktop/ui/server_wait_rule.h"
#include "foundation/images/brix_image.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/input_state.h"

class CCommTransactionContext;

// The client's one main window and the access point of everything that
// lives as long as the program: the connection, the options, the caches of
// server data (it is one), the spelling word list and the display shown
// while nobody is logged in. Every panel and dialog reaches them through
// its pointer to the frame.
//
// Life cycle: constructed (options loaded, "Client" current), created
// (logged-out view, word lists loaded, Log In posted when a server is
// known), logged in and out any number of times, closed (the active panel
// may refuse; the connection closes, the caches empty, the options are
// saved), destroyed.
class CMainFrame : public CApplicationMainFrame,
                   public CServerDataCaches,
                   public CTaskPanelContainerFrame {
public:
    static constexpr int32_t kMinWidth = 950;
    static constexpr int32_t kMinHeight = 550;

    CMainFrame();
    ~CMainFrame() override;

    // Creates the window with the title of the frame's resource and shows it.
    bool Create();

    // ---- Creation and closing ----
    // The base's frame, then the displays, the logged-out view, the status
    // texts, the word lists and the automatic log-in.
    bool OnCreate() override;
    // The base's, then the frame's icon.
    bool OnCreateClient() override;
    // Unless the active panel refuses: log out, empty the caches and the
    // word list, then the base's close (which saves the options).
    void OnClose() override;
    // The frame's keys (Ctrl+L, F1) from any of its windows.
    bool PreTranslateKey(const ui::KeyMessage& key) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

    // ---- Connection ----
    CClientInterface* GetClientInterface() override { return &connection_; }
    CClientServerInterface& GetConnection() { return connection_; }
    bool IsLoggedIn() { return connection_.IsConnected(); }
    // -1 when not logged in.
    int64_t GetLoggedInUserId();
    // The logged-in user's name, which names that user's options section;
    // empty when not logged in.
    CBrixString GetUserSectionName();
    // False while a log-in runs; otherwise whether a host is known: the
    // stored server's, else this computer's name.
    bool HasServerAddress();
    // Refreshes the not-logged-in display, then posts Log In when a server
    // is known.
    bool AutoLogIn();
    // Closes the connection (its result; false when not connected), makes
    // "Client" current, updates the status texts, empties the caches.
    virtual bool LogOutAndClearCaches();

    // ---- Views and status ----
    // The main display hidden, the not-logged-in display shown.
    virtual void SetLoggedOutView();
    // "<Not Logged In>" or the user, and the server.
    virtual bool UpdateStatusTexts();
    virtual bool SetStatusTexts(const CBrixString& user, const CBrixString& host);
    CResourceMessagingDisplay& GetNotLoggedInDisplay() { return not_logged_in_; }

    // ---- Log-in and panel state ----
    // Whether the active work panel lets the frame close.
    virtual bool CanClosePanels();
    bool IsLogInBusy() const { return log_in_busy_; }
    void SetLogInBusy(bool busy) { log_in_busy_ = busy; }

    // ---- Options ----
    CClientOptions* GetClientOptions() { return options_.get(); }
    bool IsRememberLogInAllowed() { return options_->IsRememberLogInAllowed(); }
    bool GetRememberLogIn() { return options_->GetRememberLogIn(); }
    bool SetRememberLogIn(bool remember) { return options_->SetRememberLogIn(remember); }
    CBrixString GetRememberedUserName() { return options_->GetRememberedUserName(); }
    CBrixString GetRememberedPassword() { return options_->GetRememberedPassword(); }
    bool SetRememberedPassword(const CBrixString& password) {
        return options_->SetRememberedPassword(password);
    }

    // ---- Spelling word list ----
    bool LoadDictionaries() { return dictionary_.LoadDictionaries(); }
    bool IsDictionaryWord(const CBrixString& word) const { return dictionary_.IsDictionaryWord(word); }
    bool AddDictionaryWord(const CBrixString& word) { return dictionary_.AddDictionaryWord(word); }
    int32_t GetDictionaryWordCount() const { return dictionary_.GetDictionaryWordCount(); }
    // The stored word with the word's key; null when there is none.
    const CBrixString* FindDictionaryWord(const CBrixString& word) const {
        return dictionary_.FindDictionaryWord(word);
    }
    CSpellingDictionary& GetDictionary() { return dictionary_; }

    // ---- Folders ----
    // The folder of the files installed with the client (word list, help
    // pages): share/korvane/client/ of an installation, else the program's.
    static CBrixString GetInstallFolder();
    // The help pages' folder, KVClientHelp/ in the install folder.
    CBrixString GetHelpFilePath() const override;
    void ReportMissingHelpPage(const CBrixString& page) override;

private:
    CClientServerInterface connection_;
    CResourceMessagingDisplay not_logged_in_;
    CSpellingDictionary dictionary_;
    std::unique_ptr<CClientOptions> options_;
    bool log_in_busy_ = false;

    // ==== Main display, frame commands and panel services ====
    // (main_frame_commands.cpp, main_frame_panel_services.cpp)
public:
    // ---- Views ----
    CMainDisplay& GetMainDisplay() { return main_display_; }
    // true: the main display shown and the default panel posted (1165);
    // false: the display reset and hidden, the not-logged-in display shown.
    virtual void SetLoggedInView(bool logged_in);
    // Where the displays go: the area between the ribbon and the status bar.
    using CApplicationMainFrame::GetClientAreaRect;
    bool GetClientAreaRect(ui::Rect& rect) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    bool OnMouseWheel(uint32_t flags, int32_t delta, ui::Point point) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;

    // ---- Commands and messages ----
    // A frame command runs only while its update handler enables it, so a
    // key of a disabled command does nothing.
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    // F1: the shown panel's Help (WM_COMMAND 9), else the main window's topic.
    virtual void OnHelp();
    virtual void OnHelpContents();
    // Asks, then removes every window position of the current section and
    // saves the options file.
    virtual void OnResetViewPositions();
    // View's Refresh: the shown panel's, while logged in and the panel can.
    bool CanRefreshPanel();
    void RefreshPanel();
    // A new mail to customer support in the desktop's mail program.
    virtual bool OnMailSupport();
    void OnShowDefaultPanel();
    void OnShowItemsPanel();
    // Opens the conversation document handed over (SetDocumentToOpen) and
    // forgets it.
    void OnOpenConversation();
    void OnKitRefresh();
    // The document message 1170 opens; -1 when none.
    void SetDocumentToOpen(int64_t document_id) { document_to_open_ = document_id; }
    int64_t GetDocumentToOpen() const { return document_to_open_; }

    // ---- Ribbon ----
    bool BuildRibbon() override;
    bool InitCommandIcons() override;
    bool BuildMenus() override;
    // After the base's: the quick-access buttons Log In, Log Out, Setup
    // Network and Help as options 37, 38, 50 and 49 say, once the options
    // hold a command-bar state at all (option 35).
    bool LoadCommandBarState() override;
    bool SaveCommandBarState() override;

    // ---- Unread messages ----
    // Asks the server (request 232) and shows the Messages item with image
    // 3 (unread messages) or 2; false while logged out or without the item.
    bool UpdateUnreadMessageIndicator() override;
    // The same asked by the timer: the request waits off the window's
    // thread and the image changes once the answer is back (for the user
    // still logged in). False when nothing was asked: logged out, no
    // Messages item, or the last check still waits.
    bool CheckUnreadMessagesInBackground();
    CUnreadMessageAvailableTimer& GetUnreadMessageTimer() { return unread_timer_; }
    // Where the requests that timers start wait (the check above, the
    // inbox's refreshes): off the window's thread, on this connection.
    CBackgroundRequests& GetBackgroundRequests() { return background_requests_; }

    // ---- Panel services ----
    // The chart type's name; empty for an index that is no chart type.
    CBrixString GetChartTypeName(int32_t index) const;

private:
    void LayOutDisplays();

    // A user is logged in and the task panel offers Messages.
    bool ShowsMessagesItem();
    void ShowUnreadMessages(int64_t user_id, bool unread);

    CMainDisplay main_display_{this};
    CUnreadMessageAvailableTimer unread_timer_;
    // After the connection, so that they end first.
    CBackgroundRequests background_requests_;
    int64_t document_to_open_ = -1;

    // ==== Log-in, log-out, the lost connection, long waits, the shell's
    // dialogs, the message box and the panels' file services ====
public:
    // Log In (Ctrl+L): the log-in dialog over the logged-out view, then the
    // caches, the status texts and the logged-in view; a database the server
    // reports unavailable logs out again. Ignored while a log-in runs and
    // while a user is logged in (the command is disabled then).
    virtual void OnLogIn();
    // Connects to the stored server (this computer, port 8307, when none is
    // stored) and logs in: 0 logged in, 1 already logged in, 2 wrong name or
    // password, 3 no connection, 4 no log-in. On 0 and 1 the server goes
    // into the current and the user's section as option 6 and the user name
    // into "Client" as option 20; the password is the log-in dialog's to keep.
    virtual int32_t LogIn(const CBrixString& user_name, const CBrixString& password);
    // Log Out: says so when the disconnect failed.
    virtual void OnLogOut();
    // False when nobody is logged in; otherwise the logged-out view, the
    // caches emptied, and whether the disconnect worked.
    virtual bool LogOut();
    // Message kMsgConnectionLost: the status bar names nobody, the open
    // dialogs close, and once every modal loop has unwound the user is told
    // and the logged-out view returns; the caches stay until the next log-in
    // or log-out.
    virtual void OnConnectionLost();
    // The server refused a change for want of rights the caches said the
    // user had (an administrator lowered them): the rights are read again
    // once the open dialogs have closed, so that the commands follow them.
    // A dialog keeps the rights it opened with: its OK answers as before,
    // and nothing typed in it is dropped.
    void OnRightsRefused();
    // The server as messages name it: option 6 as stored, else this
    // computer's name and port 8307.
    CBrixString GetServerText();
    // The Caps Lock state the log-in consults (the keyboard's by default).
    void SetCapsLockSource(std::function<bool()> source) { caps_lock_ = std::move(source); }
    bool IsCapsLockOn() const { return caps_lock_ && caps_lock_(); }

    // A reply waited for long: keep waiting? From the rule's threshold
    // (60 s) on, the "Wait for Server Response" dialog shows and the wait
    // goes on, without limit, until the reply, the connection's end or
    // Cancel. Any thread may ask; the dialog lives on the GUI thread.
    virtual bool OnWaitingForServer(CCommTransactionContext* context, int64_t elapsed_ms);
    virtual bool BeginWaitForServer();
    // False when a teardown is under way; true when a dialog was closed.
    virtual bool DestroyWaitExecutor();
    virtual void EndWaitForServer();
    CServerWaitRule& GetWaitRule() { return wait_rule_; }

    // ---- Shell dialogs ----
    // Setup Network; true when it ended with OK (a changed server then gets
    // the automatic log-in). The status texts are updated either way.
    virtual bool OnSetupNetwork();
    // Change Password: only while logged in and allowed by option 23.
    virtual void OnChangePassword();
    bool IsPasswordChangeAllowed();
    virtual void OnAbout();

    // ---- The client's message box ----
    // Results 1 OK, 2 Cancel, 6 Yes, 7 No; 0 when the text is empty (nothing
    // shows). The owner is the frame when none is given.
    virtual int32_t ShowMessageById(int32_t string_id, uint32_t style);
    virtual int32_t ShowMessageByIdForWindow(ui::Window* owner, int32_t string_id, uint32_t style);
    virtual int32_t ShowMessageBox(ui::Window* owner, const CBrixString& text, uint32_t style);
    virtual int32_t ShowMessageBoxText(ui::Window* owner, const CBrixString& text,
                                       const CBrixString& caption, uint32_t style, bool topmost);

    // ---- Drafts of what a lost connection kept from being saved ----
    // The logged-in user's drafts on this server (still theirs after the
    // connection is lost).
    CTextDrafts& GetDrafts() { return drafts_; }
    // When a draft of key is kept: asks whether to restore it (owner's
    // question) and hands it over when the user says Yes. Offered once: the
    // draft is gone either way. False when there is none or it was refused.
    bool OfferDraft(ui::Window* owner, const CTextDrafts::Key& key, std::vector<CBrixString>* texts);

    // ---- Files for the panels ----
    // Forward to desktop/ui/image_files.h.
    CBrixString GetTempImagePath(const CBrixString& extension);
    bool SaveImageAsJPEG(const CBrixString& path, int32_t width, int32_t height,
                         const CBrixImage& image);
    // The save chooser for a PDF file; ".pdf" added when the name lacks it
    // (in any case); empty when cancelled.
    CBrixString AskPDFFileName(int32_t title_string_id);

private:
    // The wait dialog's owner: the frame while the keyboard focus is in it,
    // else the frame's first child window (a dialog that waits is not its
    // owner).
    ui::Window* WaitDialogOwner();

    CServerWaitRule wait_rule_{[this] { return WaitDialogOwner(); }};
    CTextDrafts drafts_;
    std::function<bool()> caps_lock_ = ui::IsCapsLockOn;
};
