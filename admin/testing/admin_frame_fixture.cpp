/*
 * Drives the administrator's frame against a real server process on the loopback address. SetUp
 * points the per-user folder and the built-in administrator's password at test values through the
 * environment, then registers resources, panels and command runners. A test next starts the
 * server, makes the frame and logs in through the real dialog; the server has to come first,
 * because the address the frame stores contains its port. Message boxes are recorded and answered
 * at once, so a command that asks a question returns without a click.
 */
#include "admin/testing/admin_frame_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "admin/main/administrator_app.h"
#include "admin/resources/admin_resources.h"
#include "admin/shell/ui/frame_command_runners.h"
#include "admin/shell/ui/login_dialog.h"
#include "desktop/ui/wait_for_server_response_dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"
#include "testing/patient_connections.h"

int32_t TestAdminFrame::ShowMessageBoxText(ui::Window*, const CBrixString& text,
                                           const CBrixString& caption, uint32_t flags) {
    CBrixString copy(text);
    CBrixString title(caption);
    messages.push_back({copy.GetAnsi(), flags});
    captions.push_back(title.GetAnsi());
    // Runs after the message is recorded and before the queue is read, so the callback can still
    // push the answer to this very message.
    if (on_message) {
        on_message(messages.back());
    }
    if (!answers.empty()) {
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return (flags & ui::MB_DEFBUTTON2) ? ui::IDNO : ui::IDOK;
}

void AdminFrameTest::SetUp() {
    GuiTest::SetUp();
    // mkdtemp overwrites the six X in place, so the pattern has to be a writable string;
    // afterwards it holds the name of the folder made.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korvane-admin-user-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    user_folder_ = pattern + "/";
    setenv("KORVANE_USER_DATA_DIR", user_folder_.c_str(), 1);
    // The server makes its built-in administrator with this password.
    setenv("KORVANE_ADMIN_PASSWORD", kAdminPassword, 1);
    RegisterAdminResources();
    // Creators and runners live outside the fixture, so both sets are emptied before registering;
    // otherwise each test would add to what an earlier one in the same process left.
    CMainDisplay::RemovePanelCreators();
    RegisterAdminPanels();
    RemoveFrameCommandRunners();
    RegisterAdminCommandRunners();
}

// The order matters: the frame closes while its server still runs, and the folder goes last, when
// neither can use it any more. Both checks let a test that failed early, or made no frame, pass
// through.
void AdminFrameTest::TearDown() {
    if (frame_ != nullptr && frame_->IsWindow()) {
        frame_->CloseWithoutSaving();
    }
    frame_.reset();
    if (server_.IsRunning()) {
        server_.Stop();
    }
    GuiTest::TearDown();
    unsetenv("KORVANE_USER_DATA_DIR");
    // The overload with an error code does not throw when the folder cannot be deleted, so
    // leftovers do not fail a test.
    std::error_code ignored;
    std::filesystem::remove_all(user_folder_, ignored);
}

bool AdminFrameTest::StartServer(const KorvaneServerProcessOptions& options) {
    const bool started = server_.Start(options);
    // EXPECT rather than ASSERT, because ASSERT needs a void function; callers have to look at the
    // result.
    EXPECT_TRUE(started) << server_.Output();
    return started;
}

std::string AdminFrameTest::ServerAddress() const {
    return "127.0.0.1:" + std::to_string(server_.AdministratorPort());
}

void AdminFrameTest::CreateFrame(bool store_address) {
    CreateFrameFor(store_address ? ServerAddress() : std::string());
}

void AdminFrameTest::CreateFrameFor(const std::string& address) {
    frame_ = std::make_unique<TestAdminFrame>();
    // The address is stored before Create, so the option is already there while the frame builds
    // itself. An empty address leaves the option as it was.
    if (!address.empty()) {
        frame_->GetAdministratorOptions()->SetServerAddress(CBrixString(address.c_str()));
    }
    // A failed ASSERT leaves only this function: the calling test goes on with a frame that may
    // not be usable.
    ASSERT_TRUE(frame_->Create());
    ASSERT_TRUE(WaitForActive(frame_.get()));
}

void AdminFrameTest::LogInThroughDialog(const std::string& user, const std::string& password,
                                        bool caps_lock) {
    // OnLogIn blocks in the modal dialog while the second function works on it from a timer, so
    // this call returns only after the dialog has ended.
    WhileOpen<CLoginDialog>([&] { frame_->OnLogIn(); },
                            [&](CLoginDialog& dialog) {
                                // Replaces the keyboard's real state, so a Caps Lock left on at
                                // the machine cannot change the outcome.
                                dialog.SetCapsLockSource([caps_lock] { return caps_lock; });
                                dialog.SetDlgItemText(2117, CBrixString(user.c_str()));
                                dialog.SetDlgItemText(2115, CBrixString(password.c_str()));
                                dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                // A result of -1 in a live window means the log-in was refused and
                                // the dialog still waits; without the Cancel, OnLogIn would not
                                // return.
                                if (dialog.IsWindow() && dialog.GetResult() == -1) {
                                    dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                                }
                            });
}

std::unique_ptr<CAdminInterface> AdminFrameTest::ConnectReader(const std::string& user,
                                                                const std::string& password) {
    auto reader = std::make_unique<CAdminInterface>();
    reader->SetServerHost(CBrixString("127.0.0.1"));
    reader->SetServerPort(server_.AdministratorPort());
    // A refused log-in is recorded as a failure, but the reader is still returned, so the pointer
    // is not null even then.
    EXPECT_EQ(reader->ConnectAndLogin(CBrixString(user.c_str()), CBrixString(password.c_str())),
              kAdminLoginSucceeded);
    return reader;
}

std::unique_ptr<CAdminInterface> AdminFrameTest::LogInWithSecondAdministrator() {
    static constexpr char kReaderPassword[] = "Reader-Password-1";
    if (!StartServer()) return nullptr;
    CreateFrame();
    LogInThroughDialog("admin", kAdminPassword);
    // LogInThroughDialog reports no outcome, so the frame's own state decides whether to go on.
    if (!frame_->IsLoggedIn()) {
        ADD_FAILURE() << "the frame did not log in";
        return nullptr;
    }
    // Drops what the log-in showed, so a test finds only the messages it caused itself.
    frame_->messages.clear();
    if (!frame_->GetAdminInterface().AddAdministrator("reader", kReaderPassword, true)) {
        ADD_FAILURE() << "the second administrator was not added";
        return nullptr;
    }
    // Patient: a loaded machine may answer later than the library's default
    // quiet time.
    auto reader = std::make_unique<PatientAdministrator>();
    reader->SetServerHost(CBrixString("127.0.0.1"));
    reader->SetServerPort(server_.AdministratorPort());
    if (reader->ConnectAndLogin("reader", kReaderPassword) != kAdminLoginSucceeded) {
        ADD_FAILURE() << "the second administrator did not log in";
        return nullptr;
    }
    return reader;
}

std::unique_ptr<QTimer> AdminFrameTest::CancelWaitDialogWhenShown(int32_t* shown_template) {
    auto timer = std::make_unique<QTimer>();
    // Each tick looks the executor and its dialog up again, since either may be absent. The lambda
    // uses frame_ and shown_template directly, so the timer has to be destroyed before either
    // goes.
    QObject::connect(timer.get(), &QTimer::timeout, [this, shown_template] {
        CWaitForServerResponseExecutor* executor = frame_->GetWaitRule().GetExecutor();
        if (executor != nullptr && executor->GetDialog() != nullptr &&
            executor->GetDialog()->IsWindowVisible()) {
            *shown_template = executor->GetDialog()->GetTemplateId();
            // The template is read before the click, because the click may end the dialog.
            executor->GetDialog()->GetCancelButton().Click();
        }
    });
    // The timer is not stopped after a click: while it lives, it cancels later wait dialogs too
    // and overwrites the stored template.
    timer->start(10);
    return timer;
}
