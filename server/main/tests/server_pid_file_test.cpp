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

// The files that tell whether and where a server runs are its own while it
// runs: a second server named to the same file (with its own data folder and
// ports) fails without touching it, and only the clean stop of its owner
// removes it.
TEST(ServerPidFileTest, ASecondServerOnTheSameFileFailsAndACleanStopRemovesIt) {
    struct Case {
        const char* option;
        const char* name;
        // The file of the first server, and the text it holds.
        std::string (*path)(const KorvaneServerProcess& first);
        std::string (*text)(const KorvaneServerProcess& first);
    };
    const Case cases[] = {
        {"--pid-file", "pid file",
         [](const KorvaneServerProcess& first) { return first.PathInTemp("server.pid"); },
         [](const KorvaneServerProcess& first) { return std::to_string(first.Pid()) + "\n"; }},
        // The test's server writes its ports where the process fixture reads them.
        {"--ports-file", "ports file",
         [](const KorvaneServerProcess& first) { return first.PathInTemp("ports.txt"); },
         [](const KorvaneServerProcess& first) {
             return "client " + std::to_string(first.ClientPort()) + "\nadministrator " +
                    std::to_string(first.AdministratorPort()) + "\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KorvaneServerProcess first;
        const std::string path = c.path(first);
        ASSERT_TRUE(first.Start(WithPidFile(first.PathInTemp("server.pid")))) << first.Output();
        EXPECT_EQ(ReadFile(path), c.text(first));
        EXPECT_EQ(platform::PidFileHolder(path), first.Pid());

        KorvaneServerProcess second;
        KorvaneServerProcessOptions options;
        options.arguments = {c.option, path};
        ASSERT_TRUE(second.Launch(options));
        int code = -1;
        bool killed = true;
        ASSERT_TRUE(second.WaitForExit(kExitWaitMs, &code, &killed)) << second.Output();
        EXPECT_FALSE(killed);
        EXPECT_EQ(code, 1);
        EXPECT_NE(second.Output().find(std::string("could not lock its ") + c.name + " " + path +
                                       ": another server runs (process " +
                                       std::to_string(first.Pid()) + ")"),
                  std::string::npos)
            << second.Output();
        // Refused before it made anything.
        EXPECT_FALSE(std::filesystem::exists(second.DatabaseFolder()));
        // The loser leaves the winner's file alone.
        EXPECT_EQ(platform::PidFileHolder(path), first.Pid());
        EXPECT_EQ(ReadFile(path), c.text(first));

        ASSERT_TRUE(first.Stop());
        ASSERT_TRUE(first.WaitForExit(kExitWaitMs, &code, &killed)) << first.Output();
        EXPECT_EQ(code, 0) << first.Output();
        EXPECT_FALSE(std::filesystem::exists(path));
    }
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
