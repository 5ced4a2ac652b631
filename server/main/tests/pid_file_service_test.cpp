#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "admin_protocol/server_options.h"
#include "platform/pid_file.h"
#include "platform/pid_file_service_control.h"
#include "testing/server_process.h"
#include "testing/temp_data_folders.h"

namespace {

constexpr int kBoundMs = 60000;

bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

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
    EXPECT_TRUE(Eventually([&] { return KorvaneServerProcess::CanConnect(admin_port_); }));
    EXPECT_TRUE(Eventually([&] { return KorvaneServerProcess::CanConnect(client_port_); }));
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
    EXPECT_TRUE(Eventually([&] { return KorvaneServerProcess::CanConnect(admin_port_); }));
    const int second_pid = platform::PidFileHolder(settings_.pid_file_path);
    EXPECT_TRUE(control.Remove());
    EXPECT_FALSE(control.IsInstalled());
    EXPECT_FALSE(control.IsRunning());
    EXPECT_FALSE(platform::IsProcessAlive(second_pid));
    EXPECT_FALSE(std::filesystem::exists(settings_.record_path));
}

}  // namespace
