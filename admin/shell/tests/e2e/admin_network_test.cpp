/*
 * Exercises the network setup dialog and how the frame treats its connection: when OK is allowed,
 * what is stored afterwards, the question asked before a live connection is dropped, and the
 * cleanup when the server dies. The dialog runs modally inside WhileOpen, where the first callable
 * opens it and the second works its controls. What it left behind is checked after it has closed,
 * with stored addresses read through freshly loaded options.
 */
#include <gtest/gtest.h>

#include <string>

#include "admin/resources/admin_resource_ids.h"
#include "admin/testing/admin_frame_fixture.h"
#include "admin/shell/ui/communications_setup_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"

namespace {

class AdminNetworkTest : public AdminFrameTest {
protected:
    std::string PaneText(int32_t index) {
        CBrixString text = frame_->GetStatusBar()->GetPaneText(index);
        return text.GetAnsi();
    }
    // No section is selected here, so the address comes from whichever section the options use
    // right after loading.
    std::string StoredAddress() {
        CAdministratorOptions options;
        options.LoadOptions();
        CBrixString text;
        options.GetServerAddress(&text);
        return text.GetAnsi();
    }
    // Types the port and presses OK; OK's state after typing.
    static bool EnterPort(CCommunicationsSetupDialog& dialog, const std::string& port) {
        // Only the text is set here; callers send IDOK themselves when they want the port applied.
        dialog.SetDlgItemText(IDC_SETUP_PORT, CBrixString(port.c_str()));
        return dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled();
    }
};

TEST_F(AdminNetworkTest, OkNeedsAHostAndAUsablePort) {
    CreateFrame(false);
    WhileOpen<CCommunicationsSetupDialog>([&] { frame_->OnSetupNetwork(); },
                                          [&](CCommunicationsSetupDialog& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(IDC_SETUP_PORT), CBrixString("8306"));
        EXPECT_TRUE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        EXPECT_FALSE(EnterPort(dialog, "0"));
        // 65535 is refused and 65534 accepted, which pins the upper limit exactly. At the lower
        // end 0 is refused and 2 accepted.
        EXPECT_FALSE(EnterPort(dialog, "65535"));
        EXPECT_FALSE(EnterPort(dialog, "80ab")) << "a port is all of the text or none";
        EXPECT_TRUE(EnterPort(dialog, "2"));
        EXPECT_TRUE(EnterPort(dialog, "65534"));
        dialog.SetDlgItemText(IDC_SETUP_HOST, "");
        // The port still holds the valid 65534, so it is the empty host alone that disables OK.
        EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        dialog.SetDlgItemText(IDC_SETUP_HOST, "127.0.0.2");
        EXPECT_TRUE(EnterPort(dialog, "9000"));
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(StoredAddress(), "127.0.0.2:9000");
    // The pane shows the host alone, while the stored address joins host and port with a colon.
    EXPECT_EQ(PaneText(3), "Korvane Server: 127.0.0.2");
}

TEST_F(AdminNetworkTest, ChangingThePortWhileLoggedInAsksFirst) {
    ASSERT_TRUE(StartServer());
    CreateFrame();
    LogInThroughDialog("admin", kAdminPassword);
    ASSERT_TRUE(frame_->IsLoggedIn());
    // Adding 1 to the port in use gives an address that differs from the current one in the port
    // only.
    const std::string changed = "127.0.0.1:" + std::to_string(server_.AdministratorPort() + 1);

    // No: the dialog stays open and the connection stays.
    frame_->answers = {ui::IDNO};
    bool stayed_open = false;
    WhileOpen<CCommunicationsSetupDialog>([&] { frame_->OnSetupNetwork(); },
                                          [&](CCommunicationsSetupDialog& dialog) {
        EnterPort(dialog, std::to_string(server_.AdministratorPort() + 1));
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        // Still -1 after the No, so the dialog has not ended and needs the Cancel below to return.
        stayed_open = dialog.GetResult() == -1;
        dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    EXPECT_TRUE(stayed_open);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "Your current connection with 127.0.0.1:" +
                                            std::to_string(server_.AdministratorPort()) +
                                            " will be closed.\n\nDo you want to continue?");
    // The message box test shows what 292 gives: Yes and No, with No as the default button.
    EXPECT_EQ(frame_->messages[0].flags, 292u);
    EXPECT_TRUE(frame_->IsLoggedIn());

    // Yes: disconnected, the new address stored for everyone.
    frame_->answers = {ui::IDYES};
    WhileOpen<CCommunicationsSetupDialog>([&] { frame_->OnSetupNetwork(); },
                                          [&](CCommunicationsSetupDialog& dialog) {
        EnterPort(dialog, std::to_string(server_.AdministratorPort() + 1));
        // No Cancel follows this time: after the Yes, OK itself ends the dialog.
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_FALSE(frame_->IsLoggedIn());
    EXPECT_EQ(StoredAddress(), changed);
    EXPECT_EQ(frame_->GetAdministratorOptions()->GetCurrentUserName(),
              CBrixString("Administrator"));
    EXPECT_EQ(PaneText(2), "<Not Logged In>");
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
}

TEST_F(AdminNetworkTest, ALostConnectionClosesDialogsAndLogsOut) {
    ASSERT_TRUE(StartServer());
    CreateFrame();
    LogInThroughDialog("admin", kAdminPassword);
    ASSERT_TRUE(frame_->IsLoggedIn());
    bool closed_by_loss = false;
    // The dialog has closed by the time the user is told.
    bool told_over_dialog = false;
    // Runs when the frame shows a message and looks through the top-level windows for a dialog
    // whose modal loop is still running. The || keeps an earlier hit, so a later message cannot
    // wipe it out.
    frame_->on_message = [&](const ShownMessage&) {
        for (ui::Window* window : ui::Window::GetTopLevelWindows()) {
            auto* dialog = dynamic_cast<ui::Dialog*>(window);
            told_over_dialog = told_over_dialog || (dialog != nullptr && dialog->IsModalRunning());
        }
    };
    WhileOpen<CCommunicationsSetupDialog>([&] { frame_->OnSetupNetwork(); },
                                          [&](CCommunicationsSetupDialog& dialog) {
        ASSERT_TRUE(server_.Kill());
        // Nobody clicks anything here; the result can leave -1 only because the lost connection
        // ended the dialog, and it must then read as cancelled.
        closed_by_loss = WaitUntil([&] { return dialog.GetResult() != -1; }, 20000);
        EXPECT_EQ(dialog.GetResult(), ui::IDCANCEL);
    });
    EXPECT_TRUE(closed_by_loss);
    ASSERT_TRUE(WaitUntil([&] { return !frame_->messages.empty(); }, 20000));
    EXPECT_EQ(frame_->messages[0].text,
              "The network connection with the Korvane Server closed unexpectedly.");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONERROR));
    EXPECT_FALSE(told_over_dialog);
    // The callback refers to the local told_over_dialog, so it is removed before that variable
    // goes out of scope.
    frame_->on_message = nullptr;
    // The pane may change later than the message appears, so it is awaited before the remaining
    // state is checked.
    ASSERT_TRUE(WaitUntil([&] { return PaneText(2) == "<Not Logged In>"; }));
    EXPECT_FALSE(frame_->IsLoggedIn());
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
    EXPECT_FALSE(frame_->GetMainDisplay().IsWindowVisible());
}

}  // namespace
