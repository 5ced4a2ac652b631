#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/resources/client_resources.h"
#include "client/shell/main_display_panel.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_transactions.h"
#include "foundation/options/site_secrets.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"
#include "platform/ui/testing/gui_harness.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

// The frame as the shell's tests drive it: Log In is counted instead of
// opening its dialog, message boxes are recorded and answered from a queue
// (IDOK when it is empty), and the help pages may come from a test folder.
class ShellTestFrame : public CMainFrame {
public:
    struct Message {
        std::string text;
        uint32_t style;
    };

    void OnLogIn() override { ++log_ins; }
    CBrixString GetHelpFilePath() const override {
        return help_folder.IsEmpty() ? CMainFrame::GetHelpFilePath() : help_folder;
    }
    int32_t ShowMessageBoxText(ui::Window*, const CBrixString& text, const CBrixString&, uint32_t style,
                               bool) override {
        messages.push_back(Message{ui::ToQString(text).toStdString(), style});
        if (answers.empty()) {
            return ui::IDOK;
        }
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }

    int log_ins = 0;
    CBrixString help_folder;
    std::vector<Message> messages;
    std::deque<int32_t> answers;
};

// A work panel that records what the frame and the display ask of it.
class RecordingPanel : public CMainDisplayPanel {
public:
    // What every panel of a test did, in order.
    struct Log {
        int created = 0;
        int closed = 0;
        std::vector<int32_t> commands;  // WM_COMMAND ids the panels got
        int32_t shown_low = 0;
        int32_t shown_high = 0;
    };

    RecordingPanel(Log* log, int32_t flag) : log_(log), flag_(flag) {}

    bool CreateContent(ui::Window* container, int32_t id) override {
        const bool created = CMainDisplayPanel::CreateContent(container, id);
        log_->created += created ? 1 : 0;
        return created;
    }
    bool CanClose() override { return may_close; }
    // Stores a column layout, as a list panel does.
    void SaveSettings() override {
        ++log_->closed;
        GetMainFrame()->GetClientOptions()->SetString(kClientOptionMessagesColumnLayout, CBrixString("12,34"));
    }
    bool OnCommand(int32_t id, int32_t) override {
        log_->commands.push_back(id);
        return true;
    }
    bool ShowObjectById(int32_t low, int32_t high) override {
        log_->shown_low = low;
        log_->shown_high = high;
        return true;
    }
    int32_t GetFlag() const { return flag_; }

    bool may_close = true;

private:
    Log* log_;
    int32_t flag_;
};

// Per-user and common data in a fresh folder, the client's resources, and
// a scripted server on 127.0.0.1 that logs the frame's connection in.
class ShellFrameTest : public ui::testing::GuiTest {
protected:
    static constexpr int64_t kUserId = 77;

    static void SetUpTestSuite() { RegisterClientResources(); }

    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        std::filesystem::create_directories(UserFolder());
        setenv("KORVANE_USER_DATA_DIR", UserFolder().c_str(), 1);
        setenv("KORVANE_COMMON_DATA_DIR", folder_.filePath("common").toStdString().c_str(), 1);
        for (const char* name : {kSecretCipherBaseText, kSecretCipherFillByte, kSecretFileKeyText}) {
            unsetenv(name);
        }
        ReloadSiteSecrets();
        Scripted().SetWorkArea(ui::Rect{0, 0, 1600, 1000});
        ASSERT_TRUE(server_.Start());
        server_.SetReply(COMM_TRANSACTION_27_CLIENT_LOGIN,
                         {29, ScriptedBody().I32(0).I64(kUserId).Texts({"Dana Scully"})});
    }

    void TearDown() override {
        frame_.reset();
        CMainDisplay::RemovePanelCreators();
        server_.Stop();
        unsetenv("KORVANE_USER_DATA_DIR");
        unsetenv("KORVANE_COMMON_DATA_DIR");
        ReloadSiteSecrets();
        GuiTest::TearDown();
    }

    std::string UserFolder() const { return folder_.filePath("user").toStdString() + "/"; }
    std::string Folder(const char* name) const { return folder_.filePath(name).toStdString(); }

    // The frame made as the program makes it, its posted messages run.
    ShellTestFrame& Start() {
        frame_.reset();
        frame_ = std::make_unique<ShellTestFrame>();
        EXPECT_TRUE(frame_->Create());
        ProcessEvents(50);
        return *frame_;
    }

    // Closes the frame as the user would, which saves the options.
    void Close() {
        frame_->SendMessage(ui::WM_CLOSE);
        frame_.reset();
    }

    // The connection logged in to the scripted server as "dana", and the
    // logged-in view with its default panel.
    bool LogIn() {
        CClientServerInterface& connection = frame_->GetConnection();
        connection.SetServerHost(CBrixString("127.0.0.1"));
        connection.SetServerPort(server_.GetPort());
        if (connection.LogIn(CBrixString("dana"), CBrixString("pw")) != 0) {
            return false;
        }
        frame_->GetClientOptions()->SelectUser(CBrixString("dana"));
        frame_->SetLoggedInView(true);
        ProcessEvents(50);
        frame_->UpdateCommands();
        return frame_->IsLoggedIn();
    }

    // Panels for the commands, each made as a RecordingPanel that logs into
    // log_; the last one made is panel().
    void RegisterRecordingPanels(std::initializer_list<int32_t> commands) {
        for (int32_t command : commands) {
            CMainDisplay::RegisterPanelCreator(
                command, [this](CMainFrame* frame, int32_t, int32_t flag) -> std::unique_ptr<CTaskPanelContent> {
                    auto panel = std::make_unique<RecordingPanel>(&log_, flag);
                    panel->SetMainFrame(frame);
                    return panel;
                });
        }
    }
    RecordingPanel* panel() const {
        return dynamic_cast<RecordingPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
    }
    // The command of the task panel's selected item; 0 when none.
    int32_t SelectedCommand() const {
        const CTaskPanelItem* item = frame_->GetMainDisplay().GetMainTaskPanel().GetSelectedItem();
        return item != nullptr ? item->command : 0;
    }

    QTemporaryDir folder_;
    ScriptedServer server_;
    std::unique_ptr<ShellTestFrame> frame_;
    RecordingPanel::Log log_;
};
