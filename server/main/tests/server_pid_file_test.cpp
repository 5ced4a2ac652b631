#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/pid_file.h"
#include "testing/server_process.h"

namespace server_pid_file_test {

constexpr int kExitWaitMs = 60000;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

KorvaneServerProcessOptions WithPidFile(const std::string& path) {
    KorvaneServerProcessOptions options;
    options.arguments = {"--pid-file", path};
    return options;
}

TEST(ServerPidFileTest, ASecondServerOnTheSameFileFailsAndACleanStopRemovesIt) {
    KorvaneServerProcess first;
    const std::string pid_file = first.PathInTemp("server.pid");
    ASSERT_TRUE(first.Start(WithPidFile(pid_file))) << first.Output();
    EXPECT_EQ(ReadFile(pid_file), std::to_string(first.Pid()) + "\n");
    EXPECT_EQ(platform::PidFileHolder(pid_file), first.Pid());

    KorvaneServerProcess second;
    ASSERT_TRUE(second.Launch(WithPidFile(pid_file)));
    int code = -1;
    bool killed = true;
    ASSERT_TRUE(second.WaitForExit(kExitWaitMs, &code, &killed)) << second.Output();
    EXPECT_FALSE(killed);
    EXPECT_EQ(code, 1);
    EXPECT_NE(second.Output().find("could not lock its pid file " + pid_file), std::string::npos)
        << second.Output();
    EXPECT_NE(second.Output().find("(process " + std::to_string(first.Pid()) + ")"),
              std::string::npos)
        << second.Output();
    // The loser leaves the winner's file alone.
    EXPECT_EQ(platform::PidFileHolder(pid_file), first.Pid());
    EXPECT_EQ(ReadFile(pid_file), std::to_string(first.Pid()) + "\n");

    ASSERT_TRUE(first.Stop());
    ASSERT_TRUE(first.WaitForExit(kExitWaitMs, &code, &killed)) << first.Output();
    EXPECT_EQ(code, 0) << first.Output();
    EXPECT_FALSE(std::filesystem::exists(pid_file));
}

TEST(ServerPidFileTest, AFileLeftByAKilledServerIsNotRunningAndIsTakenOver) {
    KorvaneServerProcess killed_server;
    const std::string pid_file = killed_server.PathInTemp("server.pid");
    ASSERT_TRUE(killed_server.Start(WithPidFile(pid_file))) << killed_server.Output();
    ASSERT_TRUE(killed_server.Kill());
    ASSERT_TRUE(std::filesystem::exists(pid_file));
    EXPECT_EQ(platform::PidFileHolder(pid_file), 0);

    KorvaneServerProcess next;
    ASSERT_TRUE(next.Start(WithPidFile(pid_file))) << next.Output();
    EXPECT_EQ(platform::PidFileHolder(pid_file), next.Pid());
    EXPECT_EQ(ReadFile(pid_file), std::to_string(next.Pid()) + "\n");
}

TEST(ServerPidFileTest, AnUnwritablePidFileFailsStartUp) {
    KorvaneServerProcess server;
    const std::string pid_file = server.PathInTemp("no-such-folder/server.pid");
    ASSERT_TRUE(server.Launch(WithPidFile(pid_file)));
    int code = -1;
    bool killed = true;
    ASSERT_TRUE(server.WaitForExit(kExitWaitMs, &code, &killed)) << server.Output();
    EXPECT_EQ(code, 1);
    EXPECT_NE(server.Output().find("0xC0020102"), std::string::npos) << server.Output();
}

}  // namespace server_pid_file_test
