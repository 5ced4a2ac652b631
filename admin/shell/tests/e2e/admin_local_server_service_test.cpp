/*
 * Drives a real server process through its life as a service, from the Manage Local Server dialog
 * and from the ribbon, and checks the messages, the enabled commands, the log-in and the process
 * itself. A test types the address and ports, has the server placed into service, waits until the
 * administrator port accepts connections, and then logs in, stops the server or ends it. The
 * fixture supplies the shared state: a temporary common data folder, two free ports and a frame
 * with the system's service control. Replies to questions go into frame_->answers before the
 * action that asks, and what was shown is read back from frame_->messages.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/resources/server_window_resource_ids.h"
#include "admin/server/server_properties_panel.h"
#include "admin/shell/system_server_service_control.h"
#include "admin/shell/tests/e2e/server_dialog_test.h"
#include "admin/shell/ui/login_dialog.h"
#include "admin/shell/ui/manage_local_server_dialog.h"
#include "admin_protocol/server_options.h"
#include "platform/pid_file.h"
#include "platform/program_launch.h"
#include "platform/ui/messages.h"

namespace {

// One minute, in milliseconds. The same limit is given to the service control and to the tests'
// own waits for a port, a log-in or the end of a process.
constexpr int kBoundMs = 60000;

// The real server program placed into service from the Manage Local Server
// dialog by this system's service control (the pid-file control where no
// systemd runs), in temporary data folders.
class AdminLocalServerServiceTest : public ServerDialogTest {
protected:
    // The order matters: the data folder and its configuration file are in place before the frame
    // is made, and the frame must exist before it can be given the installation folder and the
    // service control.
    void SetUp() override {
        ServerDialogTest::SetUp();
        // The skip returns before common_ is set. TearDown still runs after a skip, finds common_
        // empty and so leaves the machine's services alone.
        if (platform::IsSystemdRunning()) {
            GTEST_SKIP() << "systemd runs here: placing into service would change the machine";
        }
        common_ = user_folder_ + "local-service/";
        std::filesystem::create_directories(common_);
        setenv("KORVANE_COMMON_DATA_DIR", common_.c_str(), 1);
        // A test server never asks the internet's time servers.
        CKorvaneServerOptions configuration;
        // The qualified call picks the encrypted file's own SetFileName, which takes the full path
        // used here.
        configuration.CEncryptedFile::SetFileName(
            CBrixString((common_ + kServerOptionsFileName).c_str()));
        // SetBoolean changes only the object; SaveServerOptions puts it on disk. The dialog's
        // later edits then go into a file that already has the clock option off, and applying them
        // keeps options the dialog does not show.
        ASSERT_TRUE(configuration.SetBoolean(kServerOptionTimeSynchronization, false));
        ASSERT_TRUE(configuration.SaveServerOptions());
        client_port_ = KorvaneServerProcess::FindFreePort();
        admin_port_ = KorvaneServerProcess::FindFreePort();
        ASSERT_GT(client_port_ * admin_port_, 0);
        // The frame points at the default server, as on a first start: the
        // server placed into service is what Log In then offers.
        CreateFrameFor(std::string());
        CAdminInterface& admin = frame_->GetAdminInterface();
        admin.SetInstallationFolder(KORVANE_SERVER_DIR);
        auto control = std::make_unique<CSystemServerServiceControl>(
            admin.GetInstallFilePath("KorvaneServer"));
        // The limit is set while the test still owns the control. After the move below, the
        // pointer is null and the admin interface is the owner.
        control->SetTimeLimitMs(kBoundMs);
        admin.SetServiceControl(std::move(control));
    }
    // Removes the service while the environment variable still names this test's folder, and only
    // then unsets it. The removal also runs after tests that already removed the service, so its
    // result is ignored. The checks cover a SetUp that skipped or failed before the frame was
    // made.
    void TearDown() override {
        if (frame_ != nullptr && !common_.empty()) {
            frame_->GetAdminInterface().RemoveServerService();
        }
        unsetenv("KORVANE_COMMON_DATA_DIR");
        AdminFrameTest::TearDown();
    }

    // Fixes the dialog type of the base class's template, so a test passes only the action. A
    // failed ASSERT inside the action returns from the action alone; the test carries on after it.
    void WithDialog(const std::function<void(CManageLocalServerDialog&)>& act) {
        ServerDialogTest::WithDialog<CManageLocalServerDialog>(act);
    }
    // The dialog's edits for this test's server, not yet applied.
    void FillAddressAndPorts(CManageLocalServerDialog& dialog) const {
        // The loopback address is this computer's, which the dialog requires before it allows
        // placing, and it is the address PlacedAddress expects.
        dialog.SetDlgItemText(IDC_LOCAL_ADDRESS, "127.0.0.1");
        dialog.SetDlgItemText(IDC_LOCAL_ADMIN_PORT, std::to_string(admin_port_).c_str());
        dialog.SetDlgItemText(IDC_LOCAL_CLIENT_PORT, std::to_string(client_port_).c_str());
    }
    std::string PlacedAddress() const { return "127.0.0.1:" + std::to_string(admin_port_); }
    // Tests expect a positive process id while the server runs and 0 once it has stopped. An
    // unchanged id shows that the same process is still there, not one that was started again.
    int ServerPid() const {
        return platform::PidFileHolder(common_ + "KorvaneServer.pid");
    }

    // Ends with a slash because file names are appended directly. It stays empty until SetUp has
    // passed the systemd check, which TearDown relies on.
    std::string common_;
    int client_port_ = 0;
    int admin_port_ = 0;
};

// Follows one server from placing to removal. The steps build on each other: the process id taken
// once the port answers is compared again after the No and after the Yes.
TEST_F(AdminLocalServerServiceTest, PlacedIntoServiceFromTheDialogAndStoppedAfterAsking) {
    CAdminInterface& admin = frame_->GetAdminInterface();
    ASSERT_TRUE(admin.CanPlaceLocalServerIntoService());
    // Edits not applied yet: Place into Service asks, Yes applies first.
    frame_->answers = {ui::IDYES};
    WithDialog([&](CManageLocalServerDialog& dialog) {
        FillAddressAndPorts(dialog);
        // The question, the apply and the placing all happen within this one call, so the caption
        // read next already shows the final state.
        dialog.OnCommand(IDC_LOCAL_PLACE, ui::BN_CLICKED);
        CBrixString caption = dialog.GetDlgItemText(IDC_LOCAL_GROUP);
        EXPECT_EQ(caption, CBrixString("Local Korvane Server (Running)"));
    });
    // ASSERT rather than EXPECT, since indexing an empty list on the next line would be undefined.
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].flags, 0x14u);
    // The frame was made for the default server; placing has pointed it at the address and port
    // just typed.
    EXPECT_EQ(frame_->GetServerText(), CBrixString(PlacedAddress().c_str()));
    EXPECT_TRUE(admin.IsLocalServerServiceInstalled());
    EXPECT_TRUE(admin.IsLocalServerServiceRunning());
    EXPECT_FALSE(admin.CanPlaceLocalServerIntoService());
    // A service reported as running may not listen yet, so the log-in has to wait for the port.
    ASSERT_TRUE(WaitUntil([&] { return KorvaneServerProcess::CanConnect(admin_port_); }, kBoundMs));
    const int pid = ServerPid();
    ASSERT_GT(pid, 0);

    LogInThroughDialog("admin", kAdminPassword);
    ASSERT_TRUE(frame_->IsLoggedIn());

    // Stop while logged in asks; No leaves the server and the log-in alone.
    frame_->messages.clear();
    frame_->answers = {ui::IDNO};
    WithDialog([&](CManageLocalServerDialog& dialog) {
        dialog.OnCommand(IDC_LOCAL_STOP, ui::BN_CLICKED);
    });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "You are currently logged in to the locally running Korvane Server.\nYou will be "
              "logged out of the server.\n\nDo you want to continue?");
    EXPECT_EQ(frame_->messages[0].flags, 0x114u);
    EXPECT_TRUE(frame_->IsLoggedIn());
    // The same id as before proves that No neither stopped nor restarted the server.
    EXPECT_EQ(ServerPid(), pid);

    // Yes logs out first, then stops the server.
    frame_->answers = {ui::IDYES};
    WithDialog([&](CManageLocalServerDialog& dialog) {
        dialog.OnCommand(IDC_LOCAL_STOP, ui::BN_CLICKED);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_LOCAL_GROUP),
                  CBrixString("Local Korvane Server (Not Running)"));
    });
    EXPECT_FALSE(frame_->IsLoggedIn());
    // Two separate facts are checked: the process is gone, and the pid file no longer names a
    // holder.
    EXPECT_FALSE(platform::IsProcessAlive(pid));
    EXPECT_EQ(ServerPid(), 0);

    EXPECT_TRUE(admin.RemoveServerService());
    EXPECT_FALSE(admin.IsLocalServerServiceInstalled());
}

// Update only saves the ports, so nothing is in service when the ribbon command runs. With no
// edits pending, placing asks nothing and the message list stays empty until the first stop.
TEST_F(AdminLocalServerServiceTest, PlacedIntoServiceFromTheRibbonItLogsInAndStopsAfterAsking) {
    CAdminInterface& admin = frame_->GetAdminInterface();
    // Set before the first look at the ribbon, because the checks below read command states
    // straight after each service operation.
    frame_->SetServiceStateLifetimeMs(0);
    WithDialog([&](CManageLocalServerDialog& dialog) {
        FillAddressAndPorts(dialog);
        dialog.OnCommand(IDC_LOCAL_UPDATE, ui::BN_CLICKED);
    });
    ui::Ribbon* ribbon = frame_->GetRibbonBar();
    // Refreshes the commands before asking, so the answer reflects the service state now and not
    // that of an earlier refresh.
    auto enabled = [&](int32_t command) {
        frame_->UpdateCommands();
        return ribbon->IsCommandEnabled(command);
    };
    // Not in service yet: placing is the only one of the four commands on offer.
    ASSERT_TRUE(enabled(ID_PLACE_LOCAL_SERVER_INTO_SERVICE));
    EXPECT_FALSE(enabled(ID_START_LOCAL_SERVER));
    EXPECT_FALSE(enabled(ID_STOP_LOCAL_SERVER));
    EXPECT_FALSE(enabled(ID_REMOVE_LOCAL_SERVER_FROM_SERVICE));

    // Once the server runs, the logged-out frame opens the log-in itself.
    bool asked_to_log_in = false;
    // The watch has to exist before the command that makes the log-in open. It is held in a
    // variable so that it lasts to the end of the test, and asked_to_log_in, declared earlier,
    // outlives it.
    const auto watch = WhenOpen<CLoginDialog>([&](CLoginDialog& dialog) {
        asked_to_log_in = true;
        // The pid file is locked before the server listens; a user types
        // for longer than that.
        EXPECT_TRUE(WaitUntil([&] { return KorvaneServerProcess::CanConnect(admin_port_); },
                              kBoundMs));
        // A fixed answer keeps the real keyboard's Caps Lock state out of the test.
        dialog.SetCapsLockSource([] { return false; });
        dialog.SetDlgItemText(IDC_LOGIN_USER, "admin");
        dialog.SetDlgItemText(IDC_LOGIN_PASSWORD, kAdminPassword);
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        // A window still there with result -1 means the log-in did not go through. Cancelling
        // closes it, so the test fails at its wait for the log-in with no dialog left open.
        if (dialog.IsWindow() && dialog.GetResult() == -1) {
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        }
    });
    ASSERT_TRUE(ribbon->ExecuteCommand(ID_PLACE_LOCAL_SERVER_INTO_SERVICE));
    EXPECT_EQ(frame_->GetServerText(), CBrixString(PlacedAddress().c_str()));
    ASSERT_TRUE(WaitUntil([&] { return frame_->IsLoggedIn(); }, kBoundMs));
    EXPECT_TRUE(asked_to_log_in);
    EXPECT_TRUE(frame_->messages.empty());
    const int pid = ServerPid();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(enabled(ID_PLACE_LOCAL_SERVER_INTO_SERVICE));
    EXPECT_FALSE(enabled(ID_START_LOCAL_SERVER));
    EXPECT_TRUE(enabled(ID_STOP_LOCAL_SERVER));
    EXPECT_TRUE(enabled(ID_REMOVE_LOCAL_SERVER_FROM_SERVICE));

    // Stop while logged in asks; No leaves the server and the log-in alone.
    frame_->answers = {ui::IDNO};
    // Nothing has been shown up to here, so the one message counted next is this stop's question.
    ASSERT_TRUE(ribbon->ExecuteCommand(ID_STOP_LOCAL_SERVER));
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "You are currently logged in to the locally running Korvane Server.\nYou will be "
              "logged out of the server.\n\nDo you want to continue?");
    EXPECT_EQ(frame_->messages[0].flags, 0x114u);
    EXPECT_TRUE(frame_->IsLoggedIn());
    EXPECT_EQ(ServerPid(), pid);
    EXPECT_TRUE(platform::IsProcessAlive(pid));

    // Yes logs out, then stops the server.
    frame_->answers = {ui::IDYES};
    ASSERT_TRUE(ribbon->ExecuteCommand(ID_STOP_LOCAL_SERVER));
    // The list was not cleared after the No, so 2 is that first question plus this one.
    EXPECT_EQ(frame_->messages.size(), 2u);
    EXPECT_FALSE(frame_->IsLoggedIn());
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
    EXPECT_FALSE(platform::IsProcessAlive(pid));
    EXPECT_EQ(ServerPid(), 0);
    // Stopped but still in service: Start is offered and Stop is not.
    EXPECT_TRUE(enabled(ID_START_LOCAL_SERVER));
    EXPECT_FALSE(enabled(ID_STOP_LOCAL_SERVER));

    // Removed while it is stopped and nobody is logged in: nothing is asked.
    ASSERT_TRUE(ribbon->ExecuteCommand(ID_REMOVE_LOCAL_SERVER_FROM_SERVICE));
    EXPECT_EQ(frame_->messages.size(), 2u);
    EXPECT_FALSE(admin.IsLocalServerServiceInstalled());
    EXPECT_FALSE(enabled(ID_REMOVE_LOCAL_SERVER_FROM_SERVICE));
}

// A server placed into service on a database folder it cannot make runs
// without a database: the administrator is told so, and why in the
// server's own words, when it is placed and again at log-in.
TEST_F(AdminLocalServerServiceTest, AServerWithoutItsDatabaseSaysWhyWhenPlacedAndAtLogIn) {
    // A folder cannot be made below an ordinary file, whatever rights the test runs with, so the
    // failure is certain. The path ends in a-file/KorvaneDatabase/.
    const std::string blocker = common_ + "a-file";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // server meets it.
    std::ofstream(blocker) << "not a folder";
    const std::string folder = blocker + "/KorvaneDatabase/";
    const std::string why = "The Korvane Server was unable to connect to the database: its folder " +
                            folder + " cannot be made or claimed";
    frame_->answers = {ui::IDYES};
    WithDialog([&](CManageLocalServerDialog& dialog) {
        FillAddressAndPorts(dialog);
        dialog.SetDlgItemText(IDC_LOCAL_FOLDER, folder.c_str());
        dialog.OnCommand(IDC_LOCAL_PLACE, ui::BN_CLICKED);
    });
    // Message 0 is the question about unapplied edits, answered Yes; message 1 is the report on
    // the start.
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[1].text,
              "The Korvane Server was placed into service and runs, but it reported errors as it "
              "started; what they name will not work until they are mended.\n\nThe server "
              "says:\n" + why);
    EXPECT_EQ(frame_->messages[1].flags, 0x30u);
    // The server listens even without its database, which is what makes the log-in below possible.
    ASSERT_TRUE(WaitUntil([&] { return KorvaneServerProcess::CanConnect(admin_port_); }, kBoundMs));

    // Cleared so that the log-in's own message is the only one counted.
    frame_->messages.clear();
    LogInThroughDialog("admin", kAdminPassword);
    ASSERT_TRUE(frame_->IsLoggedIn());
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The Korvane Server runs without a database: log-ins work, but every request for "
              "its data fails until the cause is mended and the server is started again.\n\nThe "
              "server says:\n" + why);
    EXPECT_EQ(frame_->messages[0].flags, 0x10u);
}

// Started again from the dialog, the server without its database says why
// at once, and its properties say that the folder shown is not open.
TEST_F(AdminLocalServerServiceTest, AServerStartedWithoutItsDatabaseSaysWhyAtStart) {
    const std::string blocker = common_ + "a-file";
    std::ofstream(blocker) << "not a folder";
    const std::string folder = blocker + "/KorvaneDatabase/";
    // One answer is enough: only placing has unapplied edits to ask about, and nobody is logged in
    // when Stop is pressed.
    frame_->answers = {ui::IDYES};
    WithDialog([&](CManageLocalServerDialog& dialog) {
        FillAddressAndPorts(dialog);
        dialog.SetDlgItemText(IDC_LOCAL_FOLDER, folder.c_str());
        dialog.OnCommand(IDC_LOCAL_PLACE, ui::BN_CLICKED);
        dialog.OnCommand(IDC_LOCAL_STOP, ui::BN_CLICKED);
        // Start proves something only from the stopped state. A failure here leaves the action
        // before Start is pressed.
        ASSERT_EQ(dialog.GetDlgItemText(IDC_LOCAL_GROUP),
                  CBrixString("Local Korvane Server (Not Running)"));
        // Drops the question and the report from placing, so the single message counted below
        // comes from Start.
        frame_->messages.clear();
        dialog.OnCommand(IDC_LOCAL_START, ui::BN_CLICKED);
    });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The Korvane Server runs, but it reported errors as it started; what they name "
              "will not work until they are mended.\n\nThe server says:\nThe Korvane Server was "
              "unable to connect to the database: its folder " + folder +
                  " cannot be made or claimed");
    EXPECT_EQ(frame_->messages[0].flags, 0x30u);
    ASSERT_TRUE(WaitUntil([&] { return KorvaneServerProcess::CanConnect(admin_port_); }, kBoundMs));

    LogInThroughDialog("admin", kAdminPassword);
    ASSERT_TRUE(frame_->IsLoggedIn());
    CMainDisplay& display = frame_->GetMainDisplay();
    ASSERT_TRUE(display.ShowPanel(ID_SERVER_PROPERTIES));
    // The cast gives null if another kind of panel is current, and the assertion below then fails
    // before the pointer is used.
    auto* panel = dynamic_cast<CServerPropertiesPanel*>(display.GetCurrentPanel());
    ASSERT_NE(panel, nullptr);
    std::string shown;
    for (const CServerPropertiesRow& row : panel->GetDatabaseGroup().GetRows()) {
        // The row is found by its label, so its position may change. If it is missing, shown stays
        // empty and the comparison below fails.
        if (row.label_id == IDS_PROPERTY_DATABASE_FOLDER) {
            CBrixString value(row.value);
            shown = value.GetAnsi();
        }
    }
    EXPECT_EQ(shown, folder + " (not open: the server runs without a database)");
    display.ResetToDefaultPanel();
}

// Stop pressed for a server that ended since the dialog enabled the button
// says so, rather than that the server failed to stop.
TEST_F(AdminLocalServerServiceTest, StopForAServerThatHadAlreadyEndedSaysSo) {
    frame_->answers = {ui::IDYES};
    WithDialog([&](CManageLocalServerDialog& dialog) {
        FillAddressAndPorts(dialog);
        dialog.OnCommand(IDC_LOCAL_PLACE, ui::BN_CLICKED);
    });
    ASSERT_TRUE(WaitUntil([&] { return KorvaneServerProcess::CanConnect(admin_port_); }, kBoundMs));
    frame_->messages.clear();
    // A dialog opened afresh while the server runs, so its Stop button is enabled from that state.
    WithDialog([&](CManageLocalServerDialog& dialog) {
        ASSERT_TRUE(dialog.GetDlgItem(IDC_LOCAL_STOP)->IsWindowEnabled());
        const int pid = ServerPid();
        ASSERT_GT(pid, 0);
        // Ends the server without going through the dialog, which still shows it as running.
        ASSERT_TRUE(platform::SendStopSignal(pid));
        // The process must be gone before the click; otherwise Stop would meet a live server and
        // this would be an ordinary stop.
        ASSERT_TRUE(WaitUntil([&] { return !platform::IsProcessAlive(pid); }, kBoundMs));
        dialog.OnCommand(IDC_LOCAL_STOP, ui::BN_CLICKED);
        // The caption is brought up to date even though there was nothing left to stop.
        EXPECT_EQ(dialog.GetDlgItemText(IDC_LOCAL_GROUP),
                  CBrixString("Local Korvane Server (Not Running)"));
    });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The server was not running: it had already stopped.");
}

}  // namespace
