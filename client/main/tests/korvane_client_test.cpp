/*
 * Runs the client program as separate processes and checks how it behaves beside a running copy
 * and without a display. Both copies get the same folders through their environment, so the second
 * meets the first and not a client already open on the machine. The first must be seen listening
 * before the second is launched, or the two would race for the role of first instance.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/program_launch.h"
#include "testing/desktop_program_start.h"

namespace {

namespace fs = std::filesystem;

// The real KorvaneClient, offscreen, with its folders in a fresh temporary
// folder (the per-user folder, the common one, the place of the one-instance
// socket).
class KorvaneClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korvane-client-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string's own buffer, so pattern holds the
        // real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        for (const char* folder : {"user", "common", "run", "xdg"}) {
            fs::create_directories(root_ / folder);
        }
        // A runtime folder must be open to its owner alone, whatever the umask gave it.
        fs::permissions(root_ / "xdg", fs::perms::owner_all, fs::perm_options::replace);
    }

    // Runs after a failed assertion too, so a process may still be alive here. A wait of 0 ms only
    // asks whether it has ended, and an id of -1 means it was never launched. The folder goes
    // last, once the processes using it were told to stop.
    void TearDown() override {
        for (int pid : {first_, second_}) {
            if (pid > 0 && !platform::WaitForProcessWithin(pid, 0, nullptr, nullptr)) {
                platform::SendStopSignal(pid);
                platform::WaitForProcessWithin(pid, 20000, nullptr, nullptr);
            }
        }
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    int Launch(const std::string& log) {
        platform::ProgramLaunch launch;
        launch.path = KORVANE_CLIENT_BINARY;
        launch.environment = {
            {"QT_QPA_PLATFORM", "offscreen"},
            {"TMPDIR", (root_ / "run").string()},
            {"XDG_RUNTIME_DIR", (root_ / "xdg").string()},
            {"KORVANE_USER_DATA_DIR", (root_ / "user").string()},
            {"KORVANE_COMMON_DATA_DIR", (root_ / "common").string()},
        };
        launch.output_path = (root_ / log).string();
        return platform::LaunchProgram(launch);
    }

    // The first instance listens for later ones on a local socket in the
    // user's runtime folder.
    bool WaitForListeningInstance(int pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            // A new iterator on each pass picks up entries made since the last one.
            for (const auto& entry : fs::directory_iterator(root_ / "xdg")) {
                if (entry.path().filename().string().find("korvaneclient") != std::string::npos) {
                    return true;
                }
            }
            if (platform::WaitForProcessWithin(pid, 0, nullptr, nullptr)) {
                return false;  // it ended
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::string Log(const std::string& name) const {
        std::ifstream in(root_ / name);
        // Reads byte for byte, whitespace included; a log that can't be opened gives an empty
        // string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root_;
    int first_ = -1;
    int second_ = -1;
};

TEST_F(KorvaneClientTest, SecondInstanceExitsAtOnceAndTheFirstRunsOn) {
    first_ = Launch("first.log");
    ASSERT_GT(first_, 0);
    ASSERT_TRUE(WaitForListeningInstance(first_)) << Log("first.log");

    second_ = Launch("second.log");
    ASSERT_GT(second_, 0);
    // Both start at values that fail the checks below, so these pass only if the wait fills them
    // in.
    bool killed = true;
    int code = -1;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(platform::WaitForProcessWithin(second_, 30000, &killed, &code)) << Log("second.log");
    EXPECT_FALSE(killed);
    EXPECT_EQ(code, 0) << Log("second.log");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    // The first instance runs on.
    EXPECT_FALSE(platform::WaitForProcessWithin(first_, 0, nullptr, nullptr)) << Log("first.log");

    // The first closes on a stop signal like any program.
    ASSERT_TRUE(platform::SendStopSignal(first_));
    EXPECT_TRUE(platform::WaitForProcessWithin(first_, 30000, nullptr, nullptr));
}

using KorvaneClientStartTest = DesktopProgramStartTest;

// The alias only gives the suite the client's name in test reports; the shared fixture does the
// checking.
TEST_F(KorvaneClientStartTest, WrongOptionsAndNoDisplayAreToldNotAborted) {
    ExpectStartsWithoutDisplay(KORVANE_CLIENT_BINARY);
}

}  // namespace
