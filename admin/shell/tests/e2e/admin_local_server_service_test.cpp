#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "admin/protocol/server_options.h"
#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/shell/system_server_service_control.h"
#include "admin/shell/tests/e2e/server_dialog_test.h"
#include "admin/shell/ui/manage_local_server_dialog.h"
#include "platform/pid_file.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kBoundMs = 60000;

// The real server program placed into service from the Manage Local Server
// dialog by this system's service control (the pid-file control where no
// systemd runs), in temporary data folders.
class AdminLocalServerServiceTest : public ServerDialogTest {
protected:
    void SetUp() override {
        ServerDialogTest::SetUp();
        if (platform::IsSystemdRunning()) {
            GTEST_SKIP() << "systemd runs here: placing into service would change the machine";
        }
        common_ = user_folder_ + "local-service/";
        std::filesystem::create_directories(common_);
        setenv("KORVANE_COMMON_DATA_DIR", common_.c_str(), 1);
        // A test server never asks the internet's time servers.
        CKorvaneServerOptions configuration;
        configuration.CEncryptedFile::SetFileName(
            CBrixString((common_ + kServerOptionsFileName).c_str()));
        ASSERT_TRUE(configuration.SetBoolean(kServerOptionTimeSynchronization, false));
        ASSERT_TRUE(configuration.SaveServerOptions());
        client_port_ = KorvaneServerProcess::FindFreePort();
        admin_port_ = KorvaneServerProcess::FindFreePort();
        ASSERT_GT(client_port_ * admin_port_, 0);
        CreateFrameFor("127.0.0.1:" + std::to_string(admin_port_));
        CAdminInterface& admin = frame_->GetAdminInterface();
        admin.SetInstallationFolder(KORVANE_SERVER_DIR);
        auto control = std::make_unique<CSystemServerServiceControl>(
            admin.GetInstallFilePath("KorvaneServer"));
        control->SetTimeLimitMs(kBoundMs);
        admin.SetServiceControl(std::move(control));
    }
    void TearDown() override {
        if (frame_ != nullptr && !common_.empty()) {
            frame_->GetAdminInterface().RemoveServerService();
        }
        unsetenv("KORVANE_COMMON_DATA_DIR");
        AdminFrameTest::TearDown();
    }

    void WithDialog(const std::function<void(CManageLocalServerDialog&)>& act) {
        ServerDialogTest::WithDialog<CManageLocalServerDialog>(act);
    }
    int ServerPid() const {
        return platform::PidFileHolder(common_ + "KorvaneServer.pid");
    }

    std::string common_;
    int client_port_ = 0;
    int admin_port_ = 0;
};

TEST_F(AdminLocalServerServiceTest, PlacedIntoServiceFromTheDialogAndStoppedAfterAsking) {
    CAdminInterface& admin = frame_->GetAdminInterface();
    ASSERT_TRUE(admin.CanPlaceLocalServerIntoService());
    // Edits not applied yet: Place into Service asks, Yes applies first.
    frame_->answers = {ui::IDYES};
    WithDialog([&](CManageLocalServerDialog& dialog) {
        dialog.SetDlgItemText(IDC_LOCAL_ADDRESS, "127.0.0.1");
        dialog.SetDlgItemText(IDC_LOCAL_ADMIN_PORT, std::to_string(admin_port_).c_str());
        dialog.SetDlgItemText(IDC_LOCAL_CLIENT_PORT, std::to_string(client_port_).c_str());
        dialog.OnCommand(IDC_LOCAL_PLACE, ui::BN_CLICKED);
        CBrixString caption = dialog.GetDlgItemText(IDC_LOCAL_GROUP);
        EXPECT_EQ(caption, CBrixString("Local Korvane Server (Running)"));
    });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].flags, 0x14u);
    EXPECT_TRUE(admin.IsLocalServerServiceInstalled());
    EXPECT_TRUE(admin.IsLocalServerServiceRunning());
    EXPECT_FALSE(admin.CanPlaceLocalServerIntoService());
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
    EXPECT_EQ(ServerPid(), pid);

    // Yes logs out first, then stops the server.
    frame_->answers = {ui::IDYES};
    WithDialog([&](CManageLocalServerDialog& dialog) {
        dialog.OnCommand(IDC_LOCAL_STOP, ui::BN_CLICKED);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_LOCAL_GROUP),
                  CBrixString("Local Korvane Server (Not Running)"));
    });
    EXPECT_FALSE(frame_->IsLoggedIn());
    EXPECT_FALSE(platform::IsProcessAlive(pid));
    EXPECT_EQ(ServerPid(), 0);

    EXPECT_TRUE(admin.RemoveServerService());
    EXPECT_FALSE(admin.IsLocalServerServiceInstalled());
}

}  // namespace
