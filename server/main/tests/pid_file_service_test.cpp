#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "admin_protocol/server_options.h"
#include "platform/pid_file.h"
#include "platform/pid_file_service_control.h"
#include "platform/tcp_socket.h"
#include "testing/server_process.h"
#include "testing/temp_data_folders.h"

namespace {

// The server program placed into service, started and stopped by the
// pid-file control, in the test's own data folders (the control's launches
// inherit them through the environment).
class PidFileServiceTest : public TempDataFolders {
protected:
    void SetUp() override {
        TempDataFolders::SetUp();
        const std::string common = At("common/");
        settings_.program_path = KORVANE_SERVER_BINARY;
        settings_.record_path = common + "KorvaneServer.service";
        settings_.pid_file_path = common + "KorvaneServer.pid";
        settings_.ports_file_path = common + "KorvaneServer.ports";
        settings_.output_path = common + "KorvaneServer.log";
        client_port_ = KorvaneServerProcess::FindFreePort();
        admin_port_ = KorvaneServerProcess::FindFreePort();
        ASSERT_GT(client_port_, 0);
        ASSERT_GT(admin_port_, 0);
        CKorvaneServerOptions configuration;
        configuration.CEncryptedFile::SetFileName(
            CBrixString((common + kServerOptionsFileName).c_str()));
        ASSERT_TRUE(configuration.SetBoolean(kServerOptionTimeSynchronization, false));
        ASSERT_TRUE(configuration.SetServerAddress("127.0.0.1"));
        ASSERT_TRUE(configuration.SetClientPort(client_port_));
        ASSERT_TRUE(configuration.SetAdministratorPort(admin_port_));
        ASSERT_TRUE(configuration.SetDatabaseFolder((common + "KorvaneDatabase/").c_str()));
        ASSERT_TRUE(configuration.SaveServerOptions());
    }

    void TearDown() override {
        // Whatever a failed test left running goes before its folders.
        const int holder = platform::PidFileHolder(settings_.pid_file_path);
        if (holder > 0) {
            platform::PidFileServiceControl(settings_).Stop();
        }
        TempDataFolders::TearDown();
    }

    platform::ServiceSettings settings_;
    int client_port_ = 0;
    int admin_port_ = 0;
};

TEST_F(PidFileServiceTest, PlacedStartedStoppedAndRemoved) {
    platform::PidFileServiceControl control(settings_);
    EXPECT_FALSE(control.IsInstalled());
    EXPECT_FALSE(control.IsRunning());
    EXPECT_FALSE(control.Stop());

    ASSERT_TRUE(control.Install(true));
    EXPECT_TRUE(control.IsInstalled());
    EXPECT_TRUE(control.IsRunning());
    const int pid = platform::PidFileHolder(settings_.pid_file_path);
    ASSERT_GT(pid, 0);
    // Started means listening.
    EXPECT_TRUE(KorvaneServerProcess::CanConnect(admin_port_));
    EXPECT_TRUE(KorvaneServerProcess::CanConnect(client_port_));
    EXPECT_TRUE(control.GetLastStartError().empty());
    // Starting what runs starts nothing more.
    EXPECT_TRUE(control.Start());
    EXPECT_EQ(platform::PidFileHolder(settings_.pid_file_path), pid);

    EXPECT_TRUE(control.Stop());
    EXPECT_FALSE(control.IsRunning());
    EXPECT_FALSE(platform::IsProcessAlive(pid));
    // A clean stop: the server removed its own pid file.
    EXPECT_FALSE(std::filesystem::exists(settings_.pid_file_path));
    EXPECT_TRUE(control.IsInstalled());

    ASSERT_TRUE(control.Start());
    EXPECT_TRUE(KorvaneServerProcess::CanConnect(admin_port_));
    const int second_pid = platform::PidFileHolder(settings_.pid_file_path);
    EXPECT_TRUE(control.Remove());
    EXPECT_FALSE(control.IsInstalled());
    EXPECT_FALSE(control.IsRunning());
    EXPECT_FALSE(platform::IsProcessAlive(second_pid));
    EXPECT_FALSE(std::filesystem::exists(settings_.record_path));
}

TEST_F(PidFileServiceTest, AStartWhoseServerCannotListenFailsWithTheServersOwnError) {
    // Both ports are taken: the server holds its pid file, then fails to
    // open its listeners and ends.
    std::vector<int> taken;
    for (int port : {client_port_, admin_port_}) {
        const int fd = PlatformTcpCreate();
        ASSERT_GE(fd, 0);
        taken.push_back(fd);
        ASSERT_TRUE(PlatformTcpBindListen(fd, "127.0.0.1", static_cast<uint16_t>(port)));
    }
    platform::PidFileServiceControl control(settings_);
    ASSERT_TRUE(control.Install(false));
    EXPECT_FALSE(control.Start());
    EXPECT_FALSE(control.IsRunning());
    EXPECT_NE(control.GetLastStartError().find("unable to create a client TCP/IP socket"), std::string::npos)
        << control.GetLastStartError();

    // With its ports free the same start succeeds and forgets the error.
    for (int fd : taken) PlatformTcpClose(fd);
    EXPECT_TRUE(control.Start());
    EXPECT_TRUE(control.GetLastStartError().empty());
    EXPECT_TRUE(control.Stop());
}

}  // namespace
