#pragma once

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin/shell/server_service_control.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/testing/gui_harness.h"
#include "testing/server_process.h"

// A message box the frame showed, and what it answered.
struct ShownMessage {
    std::string text;
    uint32_t flags;
};

// The administrator's frame as the tests drive it: its message boxes are
// recorded and answered from a queue (IDOK, or IDNO for a question with No
// as default, when the queue is empty) instead of waiting for a click, and
// its help pages may come from a folder the test names.
class TestAdminFrame : public CMainFrame {
public:
    int32_t ShowMessageBoxText(ui::Window* owner, const CBrixString& text,
                               const CBrixString& caption, uint32_t flags) override;
    CBrixString GetHelpFilePath() const override {
        return help_folder.IsEmpty() ? CMainFrame::GetHelpFilePath() : help_folder;
    }

    CBrixString help_folder;
    std::vector<ShownMessage> messages;
    // Called with each message before it is answered.
    std::function<void(const ShownMessage&)> on_message;
    std::deque<int32_t> answers;
    std::vector<std::string> captions;
};

// A service control the tests set: installed, running or neither.
class FakeServiceControl : public CServerServiceControl {
public:
    FakeServiceControl(bool installed, bool running) : installed_(installed), running_(running) {}
    bool IsServerServiceInstalled(const CBrixString&) override { return installed_; }
    bool IsServerServiceRunning(const CBrixString&) override { return running_; }

private:
    bool installed_;
    bool running_;
};

// The real KorvaneServer on 127.0.0.1 with its built-in administrator's
// password set, a fresh per-user data folder for the administrator's
// options, the administrator's resources, and the frame created with the
// server's address stored as option 8.
class AdminFrameTest : public ui::testing::GuiTest {
protected:
    static constexpr char kAdminPassword[] = "Secret-Admin-1";

    void SetUp() override;
    void TearDown() override;

    // Starts the server; false (with the reason recorded) when it did not.
    bool StartServer(const KorvaneServerProcessOptions& options = {});
    // Makes the frame; store_address puts "127.0.0.1:<port>" into option 8
    // first.
    void CreateFrame(bool store_address = true);
    // Makes the frame with this address stored as option 8.
    void CreateFrameFor(const std::string& address);
    std::string ServerAddress() const;

    // The dialog of type D that holds the focus, if any.
    template <class D>
    static D* FindOpenDialog() {
        ui::Window* focus = ui::Window::GetFocus();
        ui::Window* top = focus != nullptr ? focus->GetTopLevel() : nullptr;
        return dynamic_cast<D*>(top);
    }
    // Calls open, which opens a modal dialog of type D, and act on that
    // dialog while it is open; act must end it.
    template <class D>
    static void WhileOpen(const std::function<void()>& open, const std::function<void(D&)>& act);

    // Acts on the dialog of type D once it is open, whoever opens it (a
    // posted command too), watched from a timer while the returned timer
    // lives.
    template <class D>
    static std::unique_ptr<QTimer> WhenOpen(const std::function<void(D&)>& act);

    // Clicks Cancel on the frame's wait dialog as soon as it shows, watched
    // from a timer while the returned timer lives; *shown_template is set to
    // the dialog's template then.
    std::unique_ptr<QTimer> CancelWaitDialogWhenShown(int32_t* shown_template);

    // Drives the log-in dialog through the Log In command: types the name
    // and password and presses Log In; then closes the dialog with Cancel
    // when it is still open (after a failure). caps_lock: the state the
    // dialog sees.
    void LogInThroughDialog(const std::string& user, const std::string& password,
                            bool caps_lock = false);

    // A second administrator connection, logged in as admin, to read back.
    std::unique_ptr<CAdminInterface> ConnectReader(const std::string& user = "admin",
                                                  const std::string& password = kAdminPassword);
    // Starts the server, logs the frame in as admin and adds a second
    // administrator "reader" (one account logs in only once at a time),
    // connected with patience for a loaded machine; null on any failure,
    // which is recorded.
    std::unique_ptr<CAdminInterface> LogInWithSecondAdministrator();

    std::string user_folder_;
    KorvaneServerProcess server_;
    std::unique_ptr<TestAdminFrame> frame_;
};

template <class D>
void AdminFrameTest::WhileOpen(const std::function<void()>& open,
                               const std::function<void(D&)>& act) {
    bool acted = false;
    std::function<void()> drive = [&] {
        D* dialog = nullptr;
        EXPECT_TRUE(WaitUntil([&] { return (dialog = FindOpenDialog<D>()) != nullptr; }));
        if (dialog != nullptr) {
            acted = true;
            act(*dialog);
        }
    };
    QTimer::singleShot(0, drive);
    open();
    EXPECT_TRUE(acted);
}

template <class D>
std::unique_ptr<QTimer> AdminFrameTest::WhenOpen(const std::function<void(D&)>& act) {
    auto timer = std::make_unique<QTimer>();
    QTimer* watch = timer.get();
    QObject::connect(watch, &QTimer::timeout, watch, [watch, act] {
        if (D* dialog = FindOpenDialog<D>()) {
            watch->stop();
            act(*dialog);
        }
    });
    timer->start(10);
    return timer;
}
