/*
 * Checks logging in and out from end to end: the frame, its log-in dialog and the network set-up
 * dialog work with a server the fixture starts, and the outcome is read from the dialogs, the
 * status bar and the stored options. The log-in dialog opens while the frame is being created, so
 * a test hands its steps to CreateFrame as a callback that runs inside that dialog. What the frame
 * would tell the user is collected in frame_->messages, and frame_->answers holds the replies to
 * its questions. A dialog result of -1 means that it is still open.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>

#include "client/resources/client_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/communications_setup_dialog.h"
#include "client/testing/client_frame_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/messages.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/window_styles.h"
#include "transport/network_address.h"

namespace {

class ClientLoginTest : public ClientFrameTest {
protected:
    // In these tests pane 2 names the user and pane 3 the server.
    std::string Pane(int32_t index) {
        CBrixString text = frame_->GetStatusBar()->GetPaneText(index);
        text.MakeAnsi();
        return text.GetAnsi();
    }
    static std::string Text(CBrixString text) {
        text.MakeAnsi();
        return text.GetAnsi();
    }
    // A control that is not in the dialog counts as disabled.
    static bool IsEnabled(ui::Dialog& dialog, int32_t id) {
        ui::Window* control = dialog.GetDlgItem(id);
        return control != nullptr && control->IsWindowEnabled();
    }
    // Runs action; a log-in dialog that opens meanwhile is counted and
    // cancelled.
    int LogInDialogsDuring(const std::function<void()>& action) {
        // The action may block in a dialog's own event loop, so the watching is done by a timer,
        // which fires in nested loops as well. It looks every 5 ms until the action and a short
        // wait after it are over.
        int opened = 0;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CLoginDialog* dialog = FindOpenDialog<CLoginDialog>();
            // A dialog counts when its loop is running and it has no result yet. The Cancel below
            // gives it one, so a later tick does not count the same dialog twice.
            if (dialog != nullptr && dialog->IsModalRunning() && dialog->GetResult() == -1) {
                ++opened;
                dialog->OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
            }
        });
        poll.start();
        action();
        // A log-in that the action merely posted opens after the action has returned; without this
        // wait it would be missed.
        ProcessEvents(50);
        poll.stop();
        return opened;
    }
};

TEST_F(ClientLoginTest, TheDialogOpensByItselfAndAGoodLogInShowsTheUserAndServer) {
    ASSERT_TRUE(StartServer());
    // Set in the callback, so that a dialog that never opened fails the test instead of silently
    // skipping the checks inside.
    bool checked = false;
    CreateFrame([&](CLoginDialog& dialog) {
        checked = true;
        EXPECT_EQ(Text(dialog.GetWindowText()), "Log In to Korvane Server");
        EXPECT_FALSE(IsEnabled(dialog, ui::IDOK)) << "no user name yet";
        EXPECT_TRUE(IsEnabled(dialog, kLogInRemember)) << "nothing forbids remembering";
        EXPECT_EQ(dialog.IsDlgButtonChecked(kLogInRemember), ui::BST_UNCHECKED);
        dialog.SetDlgItemText(kLogInUserName, CBrixString(kUser));
        // The user name alone enables OK; no password has been entered at this point.
        EXPECT_TRUE(IsEnabled(dialog, ui::IDOK));
        FillAndLogIn(dialog, kUser, kPassword);
    });
    ASSERT_TRUE(checked);
    ASSERT_TRUE(frame_->IsLoggedIn());
    // GoogleTest evaluates the streamed part when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(frame_->messages.empty()) << frame_->messages.front().text;
    EXPECT_EQ(Pane(2), "User: dana");
    EXPECT_EQ(Pane(3), "Korvane Server: 127.0.0.1");
    EXPECT_FALSE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
    EXPECT_EQ(frame_->GetLoggedInUserId(), user_id_);
    // The dashboard comes first, its item marked.
    ProcessEvents();
    EXPECT_EQ(frame_->GetMainDisplay().GetCurrentCommand(), kCommandDashboardSummary);
    EXPECT_EQ(MarkedTaskCommand(), kCommandDashboardSummary);
    EXPECT_FALSE(IsCommandEnabled(kCommandLogIn));
    EXPECT_TRUE(IsCommandEnabled(kCommandLogOut));

    // The server in both sections, the user name in "Client"; no password
    // without Remember.
    const std::unique_ptr<CClientOptions> client = ReadStoredOptions("Client");
    CBrixString server;
    ASSERT_TRUE(client->GetServerName(&server));
    EXPECT_EQ(Text(server), ServerAddress());
    EXPECT_EQ(Text(client->GetOption20()), kUser);
    EXPECT_TRUE(client->GetOption21().IsEmpty());
    // Starts as the opposite of the expected value, so a getter that writes nothing cannot pass.
    // The flags further down do the same.
    bool remember = true;
    EXPECT_TRUE(client->GetOption19(&remember));
    EXPECT_FALSE(remember);
    const std::unique_ptr<CClientOptions> user = ReadStoredOptions(kUser);
    ASSERT_TRUE(user->GetServerName(&server));
    EXPECT_EQ(Text(server), ServerAddress());
    EXPECT_EQ(Text(frame_->GetClientOptions()->GetCurrentUserName()), kUser);

    // Ctrl+L does nothing while logged in.
    ASSERT_TRUE(WaitForActive(frame_.get()));
    EXPECT_EQ(LogInDialogsDuring([&] { Key(Qt::Key_L, Qt::ControlModifier, frame_.get()); }), 0);
    EXPECT_TRUE(frame_->IsLoggedIn());

    // Log Out: the not-logged-in display and panes, "Client" current.
    EXPECT_TRUE(frame_->GetRibbonBar()->ExecuteCommand(kCommandLogOut));
    EXPECT_FALSE(frame_->IsLoggedIn());
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
    EXPECT_EQ(Pane(2), "<Not Logged In>");
    // Logging out clears the user's pane but leaves the server's, since the next log-in goes to
    // the same place.
    EXPECT_EQ(Pane(3), "Korvane Server: 127.0.0.1");
    EXPECT_EQ(Text(frame_->GetClientOptions()->GetCurrentUserName()), "Client");
    EXPECT_FALSE(frame_->LogOut()) << "nobody is logged in";
    EXPECT_EQ(frame_->GetMainDisplay().GetCurrentCommand(), 0);
    EXPECT_TRUE(IsCommandEnabled(kCommandLogIn));
    EXPECT_FALSE(IsCommandEnabled(kCommandLogOut));
}

TEST_F(ClientLoginTest, AWrongPasswordKeepsTheDialogOpenAndNamesTheServer) {
    ASSERT_TRUE(StartServer());
    const std::string incorrect =
        "The user name and/or password were incorrect to log into '" + ServerAddress() + "'.";
    CreateFrame([&](CLoginDialog& dialog) {
        dialog.SetDlgItemText(kLogInUserName, CBrixString(kUser));
        dialog.SetDlgItemText(kLogInPassword, CBrixString("wrong"));
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_TRUE(dialog.IsWindow());
        // A failed log-in neither destroys the dialog nor gives it a result, so the user can try
        // again in it.
        EXPECT_EQ(dialog.GetResult(), -1);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, incorrect);
        EXPECT_EQ(frame_->messages[0].caption, "Korvane Client");
        EXPECT_EQ(frame_->messages[0].style, static_cast<uint32_t>(ui::MB_ICONERROR));
        // The message does not say which of the two entries was wrong, and the focus goes back to
        // the first box.
        EXPECT_EQ(ui::Window::GetFocus(), dialog.GetDlgItem(kLogInUserName));
        EXPECT_TRUE(IsEnabled(dialog, ui::IDOK));
        EXPECT_TRUE(IsEnabled(dialog, ui::IDCANCEL));
        EXPECT_TRUE(IsEnabled(dialog, kLogInPassword));

        // With Caps Lock on the text says so.
        frame_->SetCapsLockSource([] { return true; });
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        ASSERT_EQ(frame_->messages.size(), 2u);
        // A prefix test: the message must begin with the ordinary text followed by the Caps Lock
        // note.
        EXPECT_EQ(frame_->messages[1].text.rfind(incorrect + "\n\nThe name and password are case "
                                                             "sensitive and your caps lock key is on.",
                                                 0),
                  0u);
        frame_->SetCapsLockSource([] { return false; });

        dialog.SetDlgItemText(kLogInPassword, CBrixString(kPassword));
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_EQ(dialog.GetResult(), ui::IDOK);
    });
    EXPECT_TRUE(frame_->IsLoggedIn());
    // Still the two from the failed attempts; the successful one adds none.
    EXPECT_EQ(frame_->messages.size(), 2u);
}

TEST_F(ClientLoginTest, AServerThatIsNotThereIsNamedWithItsPort) {
    // A port found free has no server behind it, so the contact fails. 0 would mean that none was
    // found.
    const int port = KorvaneServerProcess::FindFreePort();
    ASSERT_NE(port, 0);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    CreateFrameFor(address, [&](CLoginDialog& dialog) { FillAndLogIn(dialog, kUser, kPassword); });
    EXPECT_FALSE(frame_->IsLoggedIn());
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The Korvane Server '" + address + "' could not be contacted.");
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
}

TEST_F(ClientLoginTest, RememberKeepsThePasswordOnlyWhenAskedAndAllowed) {
    ASSERT_TRUE(StartServer());
    // The last argument checks the Remember box.
    CreateFrame([&](CLoginDialog& dialog) { FillAndLogIn(dialog, kUser, kPassword, true); });
    ASSERT_TRUE(frame_->IsLoggedIn());
    {
        const std::unique_ptr<CClientOptions> client = ReadStoredOptions("Client");
        EXPECT_EQ(Text(client->GetOption21()), kPassword);
        bool remember = false;
        EXPECT_TRUE(client->GetOption19(&remember));
        EXPECT_TRUE(remember);
        bool forbidden = true;
        EXPECT_TRUE(client->GetOption22(&forbidden));
        EXPECT_FALSE(forbidden);
    }
    // A file that holds a password is the user's alone.
    const auto file = std::filesystem::path(OptionsFilePath());
    std::error_code error;
    // The overload with an error code does not throw, so a missing file shows up as a failed check
    // with its path.
    const auto permissions = std::filesystem::status(file, error).permissions();
    ASSERT_FALSE(error) << file;
    // No bit may be set for the group or for others. Mode 0600 passes; 0640 would leave 0040 after
    // the mask and fail.
    EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    // The next log-in finds both boxes filled and the box checked.
    frame_->OnLogOut();
    // The first argument forbids remembering. The client has not heard of it yet, so the next
    // dialog still offers the stored password; the log-in made there brings the news.
    ASSERT_TRUE(SetServerPolicies(true, false));
    WhileOpen<CLoginDialog>([&] { frame_->OnLogIn(); },
                            [&](CLoginDialog& dialog) {
                                EXPECT_EQ(Text(dialog.GetDlgItemText(kLogInUserName)), kUser);
                                EXPECT_EQ(Text(dialog.GetDlgItemText(kLogInPassword)), kPassword);
                                EXPECT_EQ(dialog.IsDlgButtonChecked(kLogInRemember), ui::BST_CHECKED);
                                dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                            });
    ASSERT_TRUE(frame_->IsLoggedIn());
    // The server now forbids remembering: the password is emptied.
    {
        const std::unique_ptr<CClientOptions> client = ReadStoredOptions("Client");
        EXPECT_TRUE(client->GetOption21().IsEmpty());
        // The password alone is removed; the user name stays stored.
        EXPECT_EQ(Text(client->GetOption20()), kUser);
        bool forbidden = false;
        EXPECT_TRUE(client->GetOption22(&forbidden));
        EXPECT_TRUE(forbidden);
    }
    frame_->OnLogOut();
    WhileOpen<CLoginDialog>([&] { frame_->OnLogIn(); },
                            [&](CLoginDialog& dialog) {
                                EXPECT_FALSE(dialog.IsRememberAllowed());
                                EXPECT_FALSE(IsEnabled(dialog, kLogInRemember));
                                EXPECT_EQ(dialog.IsDlgButtonChecked(kLogInRemember), ui::BST_UNCHECKED);
                                // The name is still in the options, as checked above, but with
                                // remembering forbidden the dialog fills neither box.
                                EXPECT_TRUE(dialog.GetDlgItemText(kLogInUserName).IsEmpty());
                                EXPECT_TRUE(dialog.GetDlgItemText(kLogInPassword).IsEmpty());
                                dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                            });
    EXPECT_FALSE(frame_->IsLoggedIn());
}

TEST_F(ClientLoginTest, SetupNetworkFromTheLogInDialogStoresTheServer) {
    ASSERT_TRUE(StartServer());
    const std::string port = std::to_string(server_.ClientPort());
    // Nothing stored: the log-in would go to this computer's port 8307.
    CreateFrameFor("", [&](CLoginDialog& dialog) {
        EXPECT_EQ(Text(frame_->GetServerText()), Text(GetLocalHostName()) + ":8307");
        // The set-up dialog opens on top of the log-in dialog, so its steps run two modal loops
        // deep, and the log-in dialog goes on once this call returns.
        WhileOpen<CCommunicationsSetupDialog>(
            [&] { dialog.OnCommand(kLogInSetup, ui::BN_CLICKED); },
            [&](CCommunicationsSetupDialog& setup) {
                EXPECT_EQ(Text(setup.GetDlgItemText(kSetupNetworkPort)), "8307");
                EXPECT_TRUE(IsEnabled(setup, ui::IDOK));
                // Both ends of the range are refused, as are an empty box and letters. "80ab"
                // shows that the whole text must be a number, not just its beginning.
                for (const char* bad : {"0", "65535", "", "x", "80ab"}) {
                    setup.SetDlgItemText(kSetupNetworkPort, CBrixString(bad));
                    EXPECT_FALSE(IsEnabled(setup, ui::IDOK)) << bad;
                }
                // The lowest and highest ports tried here that must be accepted.
                for (const char* good : {"2", "65534"}) {
                    setup.SetDlgItemText(kSetupNetworkPort, CBrixString(good));
                    EXPECT_TRUE(IsEnabled(setup, ui::IDOK)) << good;
                }
                setup.SetDlgItemText(kSetupNetworkHost, CBrixString());
                EXPECT_FALSE(IsEnabled(setup, ui::IDOK)) << "no host";
                setup.SetDlgItemText(kSetupNetworkHost, CBrixString("127.0.0.1"));
                setup.SetDlgItemText(kSetupNetworkPort, CBrixString(port.c_str()));
                setup.OnCommand(ui::IDOK, ui::BN_CLICKED);
                EXPECT_EQ(setup.GetResult(), ui::IDOK);
            });
        // The pane follows the new server as soon as the set-up dialog is accepted, before the
        // log-in.
        EXPECT_EQ(Pane(3), "Korvane Server: 127.0.0.1");
        FillAndLogIn(dialog, kUser, kPassword);
    });
    ASSERT_TRUE(frame_->IsLoggedIn());
    EXPECT_TRUE(frame_->messages.empty());
    CBrixString server;
    ASSERT_TRUE(ReadStoredOptions("Client")->GetServerName(&server));
    EXPECT_EQ(Text(server), ServerAddress());
}

TEST_F(ClientLoginTest, SetupNetworkClosedWithoutAChangeWritesNothing) {
    ASSERT_TRUE(StartServer());
    CreateFrame();
    const auto file = std::filesystem::path(OptionsFilePath());
    // No options file exists at the start, so its absence at the end proves that nothing was
    // written.
    EXPECT_FALSE(std::filesystem::exists(file));
    int log_ins = 0;
    WhileOpen<CCommunicationsSetupDialog>(
        [&] {
            // Returns when the set-up dialog has closed. The log-in request is still waiting in
            // the event queue then, which is why LogInDialogsDuring is given an empty action: its
            // own wait lets the dialog open.
            frame_->OnSetupNetwork();
            // OK asks for the log-in again (posted).
            log_ins = LogInDialogsDuring([] {});
        },
        [&](CCommunicationsSetupDialog& setup) {
            EXPECT_EQ(Text(setup.GetDlgItemText(kSetupNetworkHost)), "127.0.0.1");
            EXPECT_EQ(Text(setup.GetDlgItemText(kSetupNetworkPort)),
                      std::to_string(server_.ClientPort()));
            setup.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    EXPECT_EQ(log_ins, 1);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing saved";
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(ClientLoginTest, ChangingThePortWhileLoggedInAsksThenLogsOutAndAsksForTheLogIn) {
    ASSERT_TRUE(StartServer());
    CreateFrameLoggedIn();
    ASSERT_TRUE(frame_->IsLoggedIn());
    const std::string question = "Your current connection with 127.0.0.1:" +
                                 std::to_string(server_.ClientPort()) +
                                 " will be closed.\n\nDo you want to continue?";
    // Nothing needs to listen on the next port, because the log-in dialog that follows is
    // cancelled and not filled in.
    const std::string moved = "127.0.0.1:" + std::to_string(server_.ClientPort() + 1);

    // No keeps the dialog open and changes nothing.
    frame_->answers = {ui::IDNO, ui::IDYES};
    int log_ins = 0;
    WhileOpen<CCommunicationsSetupDialog>(
        [&] {
            frame_->OnSetupNetwork();
            log_ins = LogInDialogsDuring([] {});
        },
        [&](CCommunicationsSetupDialog& setup) {
            setup.SetDlgItemText(kSetupNetworkPort,
                                 CBrixString(std::to_string(server_.ClientPort() + 1).c_str()));
            // With the answer No, the dialog keeps the changed port in its box, so the second OK
            // asks the same question about the same change.
            setup.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(setup.GetResult(), -1);
            ASSERT_EQ(frame_->messages.size(), 1u);
            EXPECT_EQ(frame_->messages[0].text, question);
            EXPECT_EQ(frame_->messages[0].style, 292u);
            EXPECT_TRUE(frame_->IsLoggedIn());
            // Yes: logged out, stored, closed.
            setup.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(setup.GetResult(), ui::IDOK);
            EXPECT_FALSE(frame_->IsLoggedIn());
        });
    EXPECT_EQ(log_ins, 1) << "the log-in dialog opens for the new server";
    // The question, asked twice. The log-out itself reports nothing, unlike a connection that is
    // lost.
    EXPECT_EQ(frame_->messages.size(), 2u);
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
    CBrixString server;
    ASSERT_TRUE(ReadStoredOptions("Client")->GetServerName(&server));
    // The new address is stored although no log-in has been made with it.
    EXPECT_EQ(Text(server), moved);
    EXPECT_EQ(Pane(2), "<Not Logged In>");
}

}  // namespace
