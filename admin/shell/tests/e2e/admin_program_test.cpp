#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "admin/resources/admin_resource_ids.h"
#include "admin/testing/admin_frame_fixture.h"
#include "platform/program_launch.h"

namespace {

namespace fs = std::filesystem;

// Waits (bounded) for the child to end.
bool WaitForExit(int pid, int* code) {
    bool killed = false;
    const bool ended = platform::WaitForProcessWithin(pid, 60000, &killed, code);
    return ended && !killed;
}

size_t CountEntries(const std::string& folder) {
    std::error_code ignored;
    size_t count = 0;
    for (fs::directory_iterator it(folder, ignored), last; !ignored && it != last; it.increment(ignored)) {
        ++count;
    }
    return count;
}

// Waits (bounded) until the folder holds count entries.
bool WaitForEntries(const std::string& folder, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CountEntries(folder) < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return CountEntries(folder) >= count;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Stop(int pid) {
    bool killed = false;
    int code = -1;
    platform::SendStopSignal(pid);
    platform::WaitForProcessWithin(pid, 60000, &killed, &code);
}

// A second start with the same data folder on the same display raises the
// first and ends with status 0, saying so; one with a data folder of its
// own, or on another display, runs as an instance of its own (it listens
// for later starts itself).
TEST(AdminProgramTest, OneInstancePerDataFolderAndDisplay) {
    std::string pattern = (fs::temp_directory_path() / "korvane-admin-program-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string root = pattern;
    const std::string sockets = root + "/sockets";
    fs::create_directories(root + "/user");
    fs::create_directories(root + "/other");
    fs::create_directories(sockets);
    fs::permissions(sockets, fs::perms::owner_all, fs::perm_options::replace);

    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> second;  // what the second start changes
        bool raises_first;
    } cases[] = {
        {"same data folder and display", {}, true},
        {"own data folder", {{"KORVANE_USER_DATA_DIR", root + "/other/"}}, false},
        {"another display", {{"DISPLAY", ":98"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ProgramLaunch launch;
        launch.path = KORVANE_ADMINISTRATOR_BINARY;
        // The instance socket lies in the user's runtime folder; a folder of
        // the test's own shows when an instance listens.
        launch.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                              {"DISPLAY", ":97"},
                              {"KORVANE_USER_DATA_DIR", root + "/user/"},
                              {"XDG_RUNTIME_DIR", sockets}};
        launch.output_path = root + "/first.log";
        const int first = platform::LaunchProgram(launch);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(WaitForEntries(sockets, 1));

        launch.arguments = {"--server", "127.0.0.1:9999"};
        for (const auto& [name, value] : c.second) {
            for (auto& setting : launch.environment) {
                if (setting.first == name) setting.second = value;
            }
        }
        launch.output_path = root + "/second.log";
        const int second = platform::LaunchProgram(launch);
        ASSERT_GT(second, 0);
        if (c.raises_first) {
            int code = -1;
            EXPECT_TRUE(WaitForExit(second, &code));
            EXPECT_EQ(code, 0);
            const std::string said = ReadFile(root + "/second.log");
            EXPECT_NE(said.find("KorvaneAdministrator: already running"), std::string::npos) << said;
            EXPECT_NE(said.find("--server 127.0.0.1:9999 was not used"), std::string::npos) << said;
            // The first one still runs.
            EXPECT_FALSE(platform::WaitForProcessWithin(first, 0, nullptr, nullptr));
        } else {
            EXPECT_TRUE(WaitForEntries(sockets, 2)) << "the second start listens as an instance";
            EXPECT_FALSE(platform::WaitForProcessWithin(second, 0, nullptr, nullptr));
            Stop(second);
        }
        Stop(first);
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(sockets, ignored)) fs::remove(entry.path(), ignored);
    }
    fs::remove_all(root);
}

class AdminFrameSizeTest : public AdminFrameTest {};

TEST_F(AdminFrameSizeTest, TheFrameStaysAtLeast800By580) {
    CreateFrame(false);
    frame_->MoveWindow(20, 20, 500, 400);
    ProcessEvents();
    const ui::Rect rect = frame_->GetWindowRect();
    EXPECT_GE(rect.Width(), 800);
    EXPECT_GE(rect.Height(), 580);
}

TEST_F(AdminFrameSizeTest, HelpOpensTheShippedPageOfTheTopicAndSaysWhenAPageIsMissing) {
    CreateFrame(false);
    CBrixString looked_in = frame_->GetHelpFilePath();
    const std::string path = looked_in.GetAnsi();
    ASSERT_GE(path.size(), 16u);
    EXPECT_EQ(path.substr(path.size() - 16), "KVAdministrator/");

    // F1 with no panel, then Help contents, against the pages the build
    // put beside the program.
    frame_->help_folder = CBrixString(KORVANE_ADMINISTRATOR_HELP_FOLDER);
    ASSERT_TRUE(WaitForActive(frame_.get()));
    Key(Qt::Key_F1, Qt::NoModifier, frame_.get());
    ASSERT_EQ(Scripted().opened_urls.size(), 1u);
    EXPECT_EQ(Scripted().opened_urls[0].toLocalFile().toStdString(),
              std::string(KORVANE_ADMINISTRATOR_HELP_FOLDER) + "1002.html");
    EXPECT_TRUE(fs::is_regular_file(Scripted().opened_urls[0].toLocalFile().toStdString()));
    frame_->OnCommand(ID_ADMINISTRATOR_HELP, 0);
    ASSERT_EQ(Scripted().opened_urls.size(), 2u);
    EXPECT_TRUE(fs::is_regular_file(Scripted().opened_urls[1].toLocalFile().toStdString()));
    EXPECT_TRUE(frame_->messages.empty());

    // A page that is not there is said to be missing.
    frame_->help_folder = CBrixString("/nonexistent/KVAdministrator/");
    EXPECT_FALSE(frame_->ShowHelpTopic(1009));
    EXPECT_EQ(Scripted().opened_urls.size(), 2u);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The help page '/nonexistent/KVAdministrator/1009.html' could not be opened.");
    EXPECT_EQ(frame_->messages[0].flags, 16u);
}

}  // namespace
