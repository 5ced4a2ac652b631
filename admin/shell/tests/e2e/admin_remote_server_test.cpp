/*
 * Tests the dialog that manages a server on another computer, with the network, ssh and systemctl
 * played by a ServiceProbe. SetUp gives the frame a service control built on probe_; each test
 * sets the probe's switches, connects to an address and then checks messages, button states and
 * the calls the probe noted. The last test holds the probe's answer back with a promise, so that
 * the wait can be cancelled while the other computer is still being asked.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <functional>
#include <future>
#include <string>

#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/shell/tests/e2e/server_dialog_test.h"
#include "admin/shell/tests/service_control_fakes.h"
#include "admin/shell/ui/manage_remote_server_dialog.h"
#include "desktop/ui/wait_for_server_response_dialog.h"
#include "desktop/ui/wait_for_server_response_executor.h"
#include "platform/ui/messages.h"

namespace {

// The dialog over the real service control with other computers played:
// "elsewhere" (10.9.8.7) runs systemd with the unit installed and stopped.
class AdminRemoteServerTest : public ServerDialogTest {
protected:
    void SetUp() override {
        ServerDialogTest::SetUp();
        CreateFrame(false);
        // The service control works on the address of probe_, so switches that a test sets after
        // SetUp still take effect.
        frame_->GetAdminInterface().SetServiceControl(MakeFakeServiceControl(&probe_));
    }

    // Opens the dialog and acts on it while it is open; Close ends it.
    void WithDialog(const std::function<void(CManageRemoteServerDialog&)>& act) {
        // The qualified name is needed because this class's own WithDialog hides the base's
        // template of the same name.
        ServerDialogTest::WithDialog<CManageRemoteServerDialog>(act);
    }

    static void Connect(CManageRemoteServerDialog& dialog, const std::string& address) {
        dialog.SetDlgItemText(IDC_REMOTE_ADDRESS, CBrixString(address.c_str()));
        // Returns once the look is answered or given up, so callers can check the dialog's state
        // straight away.
        dialog.OnCommand(IDC_REMOTE_CONNECT, ui::BN_CLICKED);
    }
    static bool Enabled(CManageRemoteServerDialog& dialog, int32_t id) {
        return dialog.GetDlgItem(id)->IsWindowEnabled();
    }

    ServiceProbe probe_;
};

TEST_F(AdminRemoteServerTest, AddressesThatCannotBeAskedAreRefusedWithTheirMessage) {
    probe_.echoes = true;  // every other computer answers the echo but refuses ssh
    struct Case {
        const char* typed;
        std::string message;
    };
    // The cases get further one by one: two local addresses, a name that cannot be resolved, and a
    // computer that refuses ssh. The second is typed with spaces around it, which its message no
    // longer has.
    const Case cases[] = {
        {"127.0.0.1",
         "The address '127.0.0.1' is the local computer address.\n\nUse the Manage Local Server "
         "dialog to manage the local Korvane server."},
        {"  this-computer ",
         "The address 'this-computer' is the local computer address.\n\nUse the Manage Local "
         "Server dialog to manage the local Korvane server."},
        {"no-such-host", "The server address 'no-such-host' is not valid."},
        {"elsewhere", "The server 'elsewhere' is not available."},
    };
    WithDialog([&](CManageRemoteServerDialog& dialog) {
        EXPECT_FALSE(Enabled(dialog, IDC_REMOTE_CONNECT));
        // One dialog serves all the cases, so each refusal must leave it ready for the next
        // address.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            frame_->messages.clear();
            Connect(dialog, c.typed);
            ASSERT_EQ(frame_->messages.size(), 1u);
            EXPECT_EQ(frame_->messages[0].text, c.message);
            EXPECT_EQ(frame_->messages[0].flags, 16u);
            EXPECT_FALSE(dialog.IsConnected());
            EXPECT_FALSE(Enabled(dialog, IDC_REMOTE_START));
            EXPECT_FALSE(Enabled(dialog, IDC_REMOTE_STOP));
        }
    });
    // A refused address must lead to no service command, neither on the other computer nor on this
    // one.
    EXPECT_TRUE(probe_.remote_calls.empty());
    EXPECT_TRUE(probe_.local_calls.empty());
    // Of the four cases only "elsewhere" got as far as a connection attempt; the others were
    // refused before port 22 was tried.
    EXPECT_EQ(probe_.connects, (std::vector<std::string>{"10.9.8.7:22"}));
}

TEST_F(AdminRemoteServerTest, ConnectShowsTheStateAndTypingDisablesStartAndStop) {
    probe_.echoes = true;
    probe_.takes_ssh = true;
    WithDialog([&](CManageRemoteServerDialog& dialog) {
        Connect(dialog, "elsewhere");
        EXPECT_TRUE(frame_->messages.empty());
        EXPECT_TRUE(dialog.IsConnected());
        EXPECT_TRUE(Enabled(dialog, IDC_REMOTE_START));
        // The unit is installed but stopped, so Start is offered and Stop is not.
        EXPECT_FALSE(Enabled(dialog, IDC_REMOTE_STOP));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_REMOTE_GROUP),
                  CBrixString("Remote Korvane Server (Not Running)"));

        // The played unit stays inactive, so the start fails.
        dialog.OnCommand(IDC_REMOTE_START, ui::BN_CLICKED);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, "The server failed to start.");
        EXPECT_NE(std::find(probe_.remote_calls.begin(), probe_.remote_calls.end(),
                            "systemctl --host=10.9.8.7 start korvane-server.service"),
                  probe_.remote_calls.end());

        dialog.SetDlgItemText(IDC_REMOTE_ADDRESS, "elsewhere2");
        // Editing the address drops the connection state, since Start and Stop would otherwise act
        // on a computer other than the one shown.
        EXPECT_FALSE(dialog.IsConnected());
        EXPECT_FALSE(Enabled(dialog, IDC_REMOTE_START));
        EXPECT_FALSE(Enabled(dialog, IDC_REMOTE_STOP));
        EXPECT_TRUE(Enabled(dialog, IDC_REMOTE_CONNECT));
    });
    EXPECT_TRUE(probe_.local_calls.empty());
}

TEST_F(AdminRemoteServerTest, ConnectAsksOffTheWindowsThreadAndItsLongWaitCanBeGivenUp) {
    probe_.echoes = true;
    probe_.takes_ssh = true;
    std::promise<void> answer;
    // Until the promise is set, the connection attempt gets no answer. A shared future lets both
    // the look given up and the later one wait on the same gate.
    probe_.connect_gate = answer.get_future().share();
    // With 200 ms the wait dialog comes up soon after Connect is held at the gate.
    frame_->GetWaitRule().SetDialogAfterMs(200);
    WithDialog([&](CManageRemoteServerDialog& dialog) {
        ui::CursorShape cursor = ui::CursorShape::Arrow;
        bool cancelled = false;
        // Connect does not return while it waits, so the test acts from a timer that fires in the
        // event loop running meanwhile.
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            CWaitForServerResponseExecutor* executor = frame_->GetWaitRule().GetExecutor();
            // The order matters: each test relies on the pointer before it being non-null, and
            // cancelled keeps a later tick from clicking again.
            if (cancelled || executor == nullptr || executor->GetDialog() == nullptr ||
                !executor->GetDialog()->IsWindowVisible()) {
                return;
            }
            // Read before the click, because giving up the wait brings the arrow back.
            cursor = dialog.GetCursorShape();
            cancelled = true;
            executor->GetDialog()->GetCancelButton().Click();
        });
        watcher.start();
        Connect(dialog, "elsewhere");
        watcher.stop();
        EXPECT_TRUE(cancelled) << "the wait dialog came while the other computer was asked";
        EXPECT_EQ(cursor, ui::CursorShape::Wait);
        EXPECT_EQ(dialog.GetCursorShape(), ui::CursorShape::Arrow);
        EXPECT_FALSE(dialog.IsConnected());
        EXPECT_TRUE(frame_->messages.empty()) << "a wait given up is no answer";
        EXPECT_FALSE(Enabled(dialog, IDC_REMOTE_START));

        // The look given up ends on its own; the next Connect is answered.
        answer.set_value();
        Connect(dialog, "elsewhere");
        EXPECT_TRUE(dialog.IsConnected());
        EXPECT_TRUE(Enabled(dialog, IDC_REMOTE_START));
    });
    // The look given up and the one answered; then the service's state (in
    // service, running), each asked after the same look.
    EXPECT_EQ(probe_.connects, std::vector<std::string>(4, "10.9.8.7:22"));
}

}  // namespace
