#pragma once

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/shell/login_dialog.h"
#include "client/shell/main_frame.h"
#include "platform/ui/testing/gui_harness.h"
#include "testing/patient_connections.h"
#include "testing/server_process.h"

// A message box the frame showed, and what it answered.
struct ShownMessage {
    std::string text;
    std::string caption;
    uint32_t style;
};

// The client's frame as the tests drive it: its message boxes are recorded
// and answered from a queue (IDOK, or IDNO for a question with No as
// default, when the queue is empty) instead of waiting for a click. The
// Caps Lock key reads as off.
class ScriptedServer;

class TestClientFrame : public CMainFrame {
public:
    TestClientFrame();
    int32_t ShowMessageBoxText(ui::Window* owner, const CBrixString& text,
                               const CBrixString& caption, uint32_t style, bool topmost) override;

    std::vector<ShownMessage> messages;
    std::deque<int32_t> answers;
    // Called with each message before it is answered, while its owner is
    // still open.
    std::function<void(const ShownMessage&)> on_message;
};

// The real KorvaneServer on 127.0.0.1 (fresh data and database folders) with
// one user, kUser, made through the administrator's library; a plain stand-in
// panel for the dashboard (24111), which a log-in shows first (a test may
// register its own creators; every creator is removed after it); a fresh
// per-user data folder for the client's options; the client's resources;
// and the client's frame, made by CreateFrame.
//
//   TEST_F(MyTest, X) {
//       ASSERT_TRUE(StartServer());
//       CreateFrameLoggedIn();            // the automatic log-in as kUser
//       frame_->...;
//   }
//
// The frame posts Log In when it is created, so its log-in dialog opens at
// once: CreateFrame answers it (Cancel by default), CreateFrameLoggedIn logs
// in through it.
class ClientFrameTest : public ui::testing::GuiTest {
protected:
    static constexpr char kAdminPassword[] = "Secret-Admin-1";
    static constexpr char kUser[] = "dana";
    static constexpr char kUserFullName[] = "Dana Scott";
    static constexpr char kPassword[] = "Dana-Pass-1";

    void SetUp() override;
    void TearDown() override;

    // Starts the server and makes kUser (password kPassword) in a group
    // with full rights; false (with the reason recorded) when that failed.
    bool StartServer();
    // One more user in the same group; its id, -1 on failure.
    int64_t AddUser(const std::string& name, const std::string& password);
    // The server's policies: remembering the log-in forbidden, users may
    // change their password.
    bool SetServerPolicies(bool remember_forbidden, bool password_change_allowed);
    // The client port of the server the frame logs in to: server_'s here, a
    // fixture with a server of its own answers with that server's port.
    virtual int32_t ClientPort() const { return server_.ClientPort(); }
    // "127.0.0.1:<client port>".
    std::string ServerAddress() const;

    // Makes the frame with address stored as option 6 in "Client" (nothing
    // stored when empty) and lets its automatic log-in dialog open; at_log_in
    // acts on it and must end it (null: Cancel).
    void CreateFrameFor(const std::string& address,
                        const std::function<void(CLoginDialog&)>& at_log_in = nullptr);
    // CreateFrameFor(ServerAddress(), ...).
    void CreateFrame(const std::function<void(CLoginDialog&)>& at_log_in = nullptr);
    // The frame logged in as user through its automatic log-in dialog.
    void CreateFrameLoggedIn(const std::string& user = kUser,
                             const std::string& password = kPassword);
    // The frame logged in as "ada" (id 77) to a scripted server, which is
    // told to accept the log-in and to report the database available or not.
    void CreateFrameOnScripted(ScriptedServer& server, uint8_t database_available = 1);

    // Types the name and password into the open log-in dialog, sets the
    // remember box when it is enabled, and presses Log In; a dialog still
    // open after a failure is closed with Cancel.
    static void FillAndLogIn(CLoginDialog& dialog, const std::string& user,
                             const std::string& password, bool remember = false);
    // Runs the Log In command and logs in through its dialog.
    void LogInThroughDialog(const std::string& user = kUser,
                            const std::string& password = kPassword, bool remember = false);

    // The dialog of type D that holds the focus, if any.
    template <class D>
    static D* FindOpenDialog() {
        ui::Window* focus = ui::Window::GetFocus();
        ui::Window* top = focus != nullptr ? focus->GetTopLevel() : nullptr;
        return dynamic_cast<D*>(top);
    }
    // Calls open, which opens a modal dialog of type D (at once or from a
    // posted message), and acts on that dialog while it is open; act must
    // end it. Fails the test when no such dialog came.
    template <class D>
    static void WhileOpen(const std::function<void()>& open, const std::function<void(D&)>& act);

    // A second client connection logged in as user, to read back what the
    // frame did; null (with a failure recorded) when the log-in failed.
    std::unique_ptr<PatientClient> ConnectClient(const std::string& user = kUser,
                                                 const std::string& password = kPassword);
    // The client's options file read anew, with the section selected
    // ("Client" or a user name).
    std::unique_ptr<CClientOptions> ReadStoredOptions(const std::string& section);
    // The command of the task panel's marked item; 0 when none.
    int32_t MarkedTaskCommand() const;
    // Whether the frame's ribbon enables the command now.
    bool IsCommandEnabled(int32_t command) const;
    // The client's options file in the test's per-user folder.
    std::string OptionsFilePath() const { return user_folder_ + CClientOptions::kFileName; }

    std::string user_folder_;
    KorvaneServerProcess server_;
    std::unique_ptr<PatientAdministrator> admin_;
    int64_t group_id_ = -1;
    int64_t user_id_ = -1;
    std::unique_ptr<TestClientFrame> frame_;
};

template <class D>
void ClientFrameTest::WhileOpen(const std::function<void()>& open,
                                const std::function<void(D&)>& act) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        D* dialog = acted ? nullptr : FindOpenDialog<D>();
        if (dialog == nullptr || !dialog->IsModalRunning()) {
            return;
        }
        acted = true;
        poll.stop();
        act(*dialog);
    });
    poll.start();
    open();
    poll.stop();
    EXPECT_TRUE(acted) << "no dialog opened";
}
