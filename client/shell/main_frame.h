#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/client_options.h"
#include "client/shell/client_server_interface.h"
#include "client/shell/main_display.h"
#include "client/shell/server_data_caches.h"
#include "client/shell/spelling_dictionary.h"
#include "client/shell/unread_message_timer.h"
#include "client/ui/application_main_frame.h"
#include "client/ui/resource_messaging_display.h"
#include "foundation/text/brix_string.h"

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
    // Message kMsgConnectionLost: the open dialogs close, the logged-out
    // view returns; the caches stay until the next log-in or log-out.
    virtual void OnConnectionLost();
    // The questions of a long wait for a reply: keep waiting (the wait
    // shows its own dialog from 60 s on), and the end of the wait.
    virtual bool OnWaitingForServer(CCommTransactionContext* context, int64_t elapsed_ms);
    virtual void EndWaitForServer() {}

    // ---- Views and status ----
    // The main display hidden, the not-logged-in display shown.
    virtual void SetLoggedOutView();
    // "<Not Logged In>" or the user, and the server.
    virtual bool UpdateStatusTexts();
    virtual bool SetStatusTexts(const CBrixString& user, const CBrixString& host);
    CResourceMessagingDisplay& GetNotLoggedInDisplay() { return not_logged_in_; }

    // ---- Commands the log-in and panel Parts fill ----
    // Log In (Ctrl+L): ignored while one runs.
    virtual void OnLogIn() {}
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
    // The installation folder ("bin/.." of the program, or its own folder).
    static CBrixString GetInstallFolder();
    // The help pages' folder beside the program, else in the installation
    // folder.
    CBrixString GetHelpFilePath() const override;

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
    // A new mail to customer support in the desktop's mail program.
    virtual bool OnMailSupport();
    // The customer-support address: the site setting
    // KORVANE_SUPPORT_MAIL_ADDRESS (environment, else the site settings
    // file), else the built-in address.
    static CBrixString GetSupportMailAddress();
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
    CUnreadMessageAvailableTimer& GetUnreadMessageTimer() { return unread_timer_; }

    // ---- Panel services ----
    // The chart type's name; empty for an index that is no chart type.
    CBrixString GetChartTypeName(int32_t index) const;

private:
    // The answer of the frame's message box to a question of the string
    // table.
    int32_t AskQuestion(int32_t string_id, uint32_t style);
    void LayOutDisplays();

    CMainDisplay main_display_{this};
    CUnreadMessageAvailableTimer unread_timer_;
    int64_t document_to_open_ = -1;
};
