#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "admin/resources/admin_resource_ids.h"
#include "admin/testing/admin_frame_fixture.h"
#include "platform/program_launch.h"

namespace {

namespace fs = std::filesystem;

bool FolderHasEntries(const std::string& folder) {
    std::error_code ignored;
    return fs::exists(folder, ignored) && !fs::is_empty(folder, ignored);
}

// Waits (bounded) for the child to end.
bool WaitForExit(int pid, int* code) {
    bool killed = false;
    const bool ended = platform::WaitForProcessWithin(pid, 60000, &killed, code);
    return ended && !killed;
}

TEST(AdminProgramTest, ASecondStartEndsAtOnceWithExitCodeZero) {
    std::string pattern = (fs::temp_directory_path() / "korvane-admin-program-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string root = pattern;
    fs::create_directories(root + "/user");
    fs::create_directories(root + "/sockets");
    fs::permissions(root + "/sockets", fs::perms::owner_all, fs::perm_options::replace);

    platform::ProgramLaunch launch;
    launch.path = KORVANE_ADMINISTRATOR_BINARY;
    // The instance socket lies in the user's runtime folder; a folder of the
    // test's own shows when the first instance listens.
    launch.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                          {"KORVANE_USER_DATA_DIR", root + "/user/"},
                          {"XDG_RUNTIME_DIR", root + "/sockets"}};
    launch.output_path = root + "/first.log";
    const int first = platform::LaunchProgram(launch);
    ASSERT_GT(first, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!FolderHasEntries(root + "/sockets") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(FolderHasEntries(root + "/sockets"));

    launch.output_path = root + "/second.log";
    const int second = platform::LaunchProgram(launch);
    ASSERT_GT(second, 0);
    int code = -1;
    EXPECT_TRUE(WaitForExit(second, &code));
    EXPECT_EQ(code, 0);

    // The first one still runs, and stops when asked.
    bool killed = false;
    EXPECT_FALSE(platform::WaitForProcessWithin(first, 0, &killed, &code));
    platform::SendStopSignal(first);
    platform::WaitForProcessWithin(first, 60000, &killed, &code);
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
