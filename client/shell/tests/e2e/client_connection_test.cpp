/*
 * Runs the client frame against a server the fixture starts, to check what a lost connection does
 * to open dialogs and how a password is changed. The loss tests log in, close the admin
 * connection, open something modal and stop the server from inside it, then look at the result the
 * dialog ended with. The password test switches the server's policy between its steps, so that the
 * same dialog meets a refusal and then a success. It ends by logging in from other clients, which
 * shows what the server really stored. A dialog result of -1 means "still open" throughout.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "client/resources/client_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/about_dialog.h"
#include "client/shell/client_change_password_dialog.h"
#include "client/shell/client_column_view_control.h"
#include "client/testing/client_frame_fixture.h"
#include "platform/ui/messages.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/services.h"
#include "platform/ui/window_styles.h"

namespace {

class ClientConnectionTest : public ClientFrameTest {
protected:
    // Taken by value because MakeAnsi converts the string in place. The std::string is built
    // before the parameter goes away.
    static std::string Text(CBrixString text) {
        text.MakeAnsi();
        return text.GetAnsi();
    }
    // The server's users file as it is now; empty when unreadable.
    std::string ReadUsersFile() const {
        std::ifstream file(server_.DataFolder() + "/KorvaneServerUserData.cfg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    static bool IsEnabled(ui::Dialog& dialog, int32_t id) {
        // A control the dialog does not have counts as disabled.
        ui::Window* control = dialog.GetDlgItem(id);
        return control != nullptr && control->IsWindowEnabled();
    }
    // Logs in, opens a modal dialog with open and stops the server while it
    // is open; the result the loss closed it with (-1: it stayed open).
    int64_t ResultOfLossWhileOpen(const std::function<void()>& open) {
        EXPECT_TRUE(StartServer());
        CreateFrameLoggedIn();
        // The admin connection is closed in an orderly way first, so that stopping the server
        // takes the frame's connection and not this one.
        admin_->Disconnect();
        // The same value GetResult gives while a dialog is open, so an untouched result reads as
        // "the loss did not close it".
        int64_t result = -1;
        WhileOpen<ui::Dialog>(open, [&](ui::Dialog& dialog) {
            EXPECT_EQ(frame_->GetOpenDialogCount(), 1);
            EXPECT_TRUE(server_.Stop());
            if (WaitUntil([&] { return dialog.GetResult() != -1; }, 30000)) {
                result = dialog.GetResult();
            } else {
                // After 30 seconds without a close the dialog is ended by hand. Otherwise open
                // would not return and the test would hang instead of failing; result stays -1.
                dialog.EndDialog(ui::IDOK);
            }
        });
        // The dialog may close before the log-out is complete, hence the wait instead of a plain
        // check.
        EXPECT_TRUE(WaitUntil([&] { return !frame_->IsLoggedIn(); }));
        return result;
    }
};

TEST_F(ClientConnectionTest, StoppingTheServerClosesOpenDialogsAndLogsOut) {
    ASSERT_TRUE(StartServer());
    CreateFrameLoggedIn();
    ASSERT_TRUE(frame_->IsLoggedIn());
    admin_->Disconnect();
    bool closed = false;
    int64_t result = 0;
    WhileOpen<CAboutDialog>([&] { frame_->OnAbout(); },
                            [&](CAboutDialog& about) {
                                EXPECT_EQ(frame_->GetOpenDialogCount(), 1);
                                ASSERT_TRUE(server_.Stop());
                                // The loss comes as a posted message; the
                                // dialog closes itself.
                                closed = WaitUntil([&] { return about.GetResult() != -1; }, 30000);
                                result = about.GetResult();
                                // Lets the modal loop end, so that a loss which closed nothing is
                                // reported by the checks below.
                                if (!closed) about.EndDialog(ui::IDOK);
                            });
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, ui::IDCANCEL) << "a dialog closed by the loss ends as Cancel";
    ASSERT_TRUE(WaitUntil([&] { return !frame_->messages.empty(); }));
    ASSERT_EQ(frame_->messages.size(), 1u);
    // rfind with position 0 tests for a prefix: it gives 0 when the text begins with this
    // sentence, whatever follows.
    EXPECT_EQ(frame_->messages[0].text.rfind("The network connection with the Korvane Server closed unexpectedly.", 0),
              0u);
    EXPECT_EQ(frame_->messages[0].style, static_cast<uint32_t>(ui::MB_ICONERROR));
    EXPECT_FALSE(frame_->IsLoggedIn());
    // The status bar names nobody.
    EXPECT_STREQ(frame_->GetStatusBar()->GetPaneText(2).GetAnsi(), "<Not Logged In>");
    // Once the dialog's loop has unwound.
    EXPECT_TRUE(WaitUntil([&] { return frame_->GetNotLoggedInDisplay().IsWindowVisible(); }));
    // What is stored from now on belongs to nobody's section.
    EXPECT_EQ(Text(frame_->GetClientOptions()->GetCurrentUserName()), "Client");
    EXPECT_EQ(frame_->GetMainDisplay().GetCurrentCommand(), 0);
    EXPECT_TRUE(IsCommandEnabled(kCommandLogIn));
    EXPECT_FALSE(IsCommandEnabled(kCommandLogOut));
}

// The program's message box and a list's Find dialog are open dialogs too:
// the loss closes them, and a question is never answered Yes for the user.
TEST_F(ClientConnectionTest, ALostConnectionAnswersAnOpenQuestionNo) {
    const int64_t result = ResultOfLossWhileOpen([&] {
        // The qualified name bypasses virtual dispatch, so the program's own message box opens
        // even where the test's frame overrides the call to record its messages.
        frame_->CMainFrame::ShowMessageBoxText(frame_.get(), CBrixString("Delete the item?"),
                                               CBrixString("Korvane"), ui::MB_YESNO | ui::MB_ICONQUESTION,
                                               false);
    });
    // A Yes/No box has no Cancel button, so the loss has to pick one of the two answers.
    EXPECT_EQ(result, ui::IDNO);
}

TEST_F(ClientConnectionTest, ALostConnectionClosesAListsFindDialog) {
    ui::Window host;
    ASSERT_TRUE(host.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 440, 340}));
    CClientColumnViewControl list;
    // The list is set up inside the callback because the frame it needs is created by
    // ResultOfLossWhileOpen, after the server has started. The host stands outside and is declared
    // before the list, so it is destroyed after it.
    const int64_t result = ResultOfLossWhileOpen([&] {
        list.SetMainFrame(frame_.get());
        ASSERT_TRUE(list.CreateDefault(&host, ui::Rect{0, 0, 300, 200}));
        list.ShowFindDialog();
    });
    EXPECT_NE(result, -1);
}

TEST_F(ClientConnectionTest, ChangePasswordFollowsThePolicyAndTheNewPasswordWorks) {
    ASSERT_TRUE(StartServer());
    // The second argument says whether users may change their passwords. While it is false the
    // frame disables the command.
    ASSERT_TRUE(SetServerPolicies(false, false));
    CreateFrame([&](CLoginDialog& dialog) { FillAndLogIn(dialog, kUser, kPassword, true); });
    ASSERT_TRUE(frame_->IsLoggedIn());
    EXPECT_FALSE(frame_->IsPasswordChangeAllowed());
    EXPECT_FALSE(IsCommandEnabled(kCommandChangePassword));

    // The new policy is set between two log-ins, and the frame shows it after the second.
    frame_->OnLogOut();
    ASSERT_TRUE(SetServerPolicies(false, true));
    LogInThroughDialog(kUser, kPassword, true);
    ASSERT_TRUE(frame_->IsLoggedIn());
    ASSERT_TRUE(frame_->IsPasswordChangeAllowed());
    EXPECT_TRUE(IsCommandEnabled(kCommandChangePassword));

    const std::string changed = "Changed-Pass-2";
    WhileOpen<CClientChangePasswordDialog>(
        [&] { frame_->GetRibbonBar()->ExecuteCommand(kCommandChangePassword); },
        [&](CClientChangePasswordDialog& dialog) {
            EXPECT_EQ(Text(dialog.GetDlgItemText(kChangePasswordUserName)), kUser);
            // The remembered password fills both boxes.
            EXPECT_EQ(Text(dialog.GetDlgItemText(kChangePasswordNew)), kPassword);
            EXPECT_TRUE(IsEnabled(dialog, ui::IDOK));

            // The password the account has: said so, the users file left
            // as it is, the dialog open for another.
            const std::string users_before = ReadUsersFile();
            // Two failed reads would both be empty and compare equal below, so the test stops here
            // if there is nothing to compare.
            ASSERT_FALSE(users_before.empty());
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetResult(), -1);
            ASSERT_EQ(frame_->messages.size(), 1u);
            EXPECT_EQ(
                frame_->messages[0].text,
                "The new password for 'dana' is the same as the current one. The password was not "
                "changed.");
            EXPECT_EQ(frame_->messages[0].style, static_cast<uint32_t>(ui::MB_ICONINFORMATION));
            EXPECT_EQ(ReadUsersFile(), users_before) << "the users file was written";
            EXPECT_FALSE(frame_->GetRememberedPassword().IsEmpty()) << "still the password";
            // The counts below start again from zero.
            frame_->messages.clear();

            dialog.SetDlgItemText(kChangePasswordNew, CBrixString(changed.c_str()));
            EXPECT_FALSE(IsEnabled(dialog, ui::IDOK)) << "the boxes differ";
            dialog.SetDlgItemText(kChangePasswordConfirm, CBrixString(changed.c_str()));
            EXPECT_TRUE(IsEnabled(dialog, ui::IDOK));

            // Refused by the server meanwhile: the dialog stays.
            ASSERT_TRUE(SetServerPolicies(false, false));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetResult(), -1);
            ASSERT_EQ(frame_->messages.size(), 1u);
            EXPECT_EQ(frame_->messages[0].text,
                      "An error occurred changing the password for 'dana'.");
            EXPECT_EQ(frame_->messages[0].style, static_cast<uint32_t>(ui::MB_ICONERROR));
            EXPECT_EQ(ui::Window::GetFocus(), dialog.GetDlgItem(kChangePasswordNew));
            EXPECT_TRUE(IsEnabled(dialog, ui::IDOK));

            // Both boxes still hold the new password, so once the server allows the change, a
            // second OK is enough.
            ASSERT_TRUE(SetServerPolicies(false, true));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetResult(), ui::IDOK);
        });
    // Counted since the clear inside the dialog: the refusal, then the success.
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[1].text, "The password for 'dana' was changed successfully.");
    EXPECT_EQ(frame_->messages[1].style, static_cast<uint32_t>(ui::MB_ICONINFORMATION));
    EXPECT_TRUE(frame_->GetRememberedPassword().IsEmpty()) << "the old password is forgotten";

    // Without a remembered password both boxes start empty: OK waits for a
    // password, and Enter sends nothing.
    frame_->messages.clear();
    WhileOpen<CClientChangePasswordDialog>(
        [&] { frame_->GetRibbonBar()->ExecuteCommand(kCommandChangePassword); },
        [&](CClientChangePasswordDialog& dialog) {
            EXPECT_TRUE(dialog.GetDlgItemText(kChangePasswordNew).IsEmpty());
            EXPECT_FALSE(IsEnabled(dialog, ui::IDOK));
            dialog.GetDlgItem(kChangePasswordNew)->SetFocus();
            Key(Qt::Key_Return, Qt::NoModifier, dialog.GetDlgItem(kChangePasswordNew));
            // Gives the key and whatever it posts time to take effect, so that the open dialog and
            // the empty message list mean something.
            ProcessEvents(10);
            EXPECT_EQ(dialog.GetResult(), -1);
            EXPECT_TRUE(frame_->messages.empty()) << "nothing went to the server";
            dialog.EndDialog(ui::IDCANCEL);
        });

    // Another client logs in with the new password once the frame is out.
    frame_->OnLogOut();
    // Logging in with the new password shows that the change reached the server and not just the
    // frame.
    EXPECT_TRUE(ConnectClient(kUser, changed) != nullptr);
    PatientClient old;
    old.SetServerHost(CBrixString("127.0.0.1"));
    old.SetServerPort(server_.ClientPort());
    // The old password must be turned down; the call reports that as 2.
    EXPECT_EQ(old.ConnectToServer(CBrixString(kUser), CBrixString(kPassword)), 2);
}

}  // namespace
