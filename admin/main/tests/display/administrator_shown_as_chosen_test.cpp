// What KorvaneAdministrator shows, on a real display and by the keys:
// Select User opens with the chosen user selected and scrolled into view
// only as far as it needs; a local server started on a database folder it
// cannot use says so at Start, and its properties say the folder is not
// open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "admin/main/tests/display/administrator_display.h"
#include "admin_protocol/server_options.h"
#include "foundation/options/site_secrets.h"
#include "platform/child_process.h"
#include "platform/pid_file.h"
#include "platform/service_control.h"
#include "testing/display/display_journey.h"
#include "testing/display/row_in_view.h"
#include "testing/server_session_fixture.h"

namespace {

using administrator_display::FocusedToolButton;
using administrator_display::kFrame;
using administrator_display::kLogIn;
using administrator_display::kLogInUser;
using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

constexpr int32_t kLogInPassword = 2115;
constexpr char kAssignments[] = "Manage User Assignments";
constexpr char kSelectUser[] = "Select User";

// The caption of the frame's button with the keyboard, on one line.
std::string FocusedCaption(const ScreenState& state) {
    std::string caption = FocusedToolButton(state);
    for (char& c : caption) {
        if (c == '\n')
            c = ' ';
    }
    return caption;
}

class AdministratorChosenUser : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        for (int i = 1; i <= 40; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "u%02d", i);
            ASSERT_GE(server_.AddUser(name, "User-Pass-1", -1), 0) << name;
        }
        // The program logs on as the same administrator.
        server_.Admin().Disconnect();
    }

    ServerSessionFixture server_;
};

// Manage User Assignments' u30 of forty: Select User to Assign opens on
// it, selected and shown at the list's bottom, the list scrolled no
// further.
TEST_F(AdministratorChosenUser, SelectUserShowsTheChosenUserScrolledOnlyIntoView) {
    ASSERT_TRUE(
        Launch(KORVANE_ADMINISTRATOR_BINARY,
               {"--server", "127.0.0.1:" + std::to_string(server_.Server().AdministratorPort())}));
    Step("log in");
    ASSERT_TRUE(FillAndPress(
        kLogIn,
        {{kLogInUser, "admin"}, {kLogInPassword, ServerSessionFixture::kAdministratorPassword}},
        "Log In"));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Workflow"));

    Step("Alt+S, End, Enter: Manage User Assignments");
    ASSERT_TRUE(Key("alt+s"));
    ASSERT_TRUE(WaitUntil("a Server button with the keyboard", [](const ScreenState& state) {
        return !FocusedToolButton(state).empty();
    }));
    ASSERT_TRUE(Key("End"));
    ASSERT_TRUE(
        WaitUntil("Manage User Assignments with the keyboard",
                  [](const ScreenState& state) { return FocusedCaption(state) == kAssignments; }));
    ASSERT_TRUE(Key("Return"));
    ASSERT_FALSE(WaitForFramed(kAssignments).title.empty());

    Step("u30, Shift+F10, Select User to Assign");
    ASSERT_FALSE(WaitForNode(kAssignments, "the row u01", Shown("u01")).qt.empty());
    ASSERT_TRUE(Type("u30"));
    ASSERT_FALSE(WaitForNode(kAssignments, "u30 selected", [](const ScreenNode& node) {
                     return node.qt == "shown" && node.text.rfind("u30", 0) == 0 &&
                            node.checked.value_or(false);
                 }).qt.empty());
    ASSERT_TRUE(Key("shift+F10"));
    ASSERT_TRUE(WaitUntil("the menu offering Select User to Assign", [](const ScreenState& state) {
        for (const ScreenWindow& window : state.windows) {
            if (window.root.Find([](const ScreenNode& node) {
                    return node.qt == "menu-entry" && node.enabled &&
                           node.text.find("Select User to Assign") != std::string::npos;
                }) != nullptr) {
                return true;
            }
        }
        return false;
    }));
    ASSERT_TRUE(Key("Down"));
    ASSERT_TRUE(Key("Return"));

    Step("Select User on u30");
    const NodeMatch list = [](const ScreenNode& node) {
        return node.parts.size() >= 2 && node.parts[0].text.rfind("u", 0) == 0;
    };
    ASSERT_FALSE(WaitForFramed(kSelectUser).title.empty());
    ASSERT_FALSE(WaitForNode(kSelectUser, "the users", list).qt.empty());
    ASSERT_TRUE(WaitForInputTaken());
    SavePicture("u30-chosen");
    {
        const ScreenState state = Screen();
        const ScreenWindow* dialog = state.Window(kSelectUser);
        ASSERT_NE(dialog, nullptr);
        const ScreenNode* users = dialog->root.Find(list);
        ASSERT_NE(users, nullptr);
        EXPECT_EQ(row_in_view::CheckChosenRowBelowFirstScreenful(*users, Picture(), "u30"), "");
    }
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitForWindowGone(kSelectUser));
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitForWindowGone(kAssignments));

    Step("exit");
    ExpectCleanExit(kFrame);
}

// This computer's server, placed into service from Manage Local Server by
// the pid-file control (no systemd runs where the display tests do), on a
// database folder under a file, where it cannot be made.
class AdministratorLocalServer : public DisplayJourney {
protected:
    static constexpr char kPassword[] = "Local-Admin-1";
    static constexpr char kLocal[] = "Manage Local Server";

    void SetUp() override {
        DisplayJourney::SetUp();
        if (HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        // Before the first launch: the test's folder.
        const fs::path root = fs::path(UserFolder()).parent_path();
        common_ = (root / "common").string() + "/";
        pid_file_ = common_ + "KorvaneServer.pid";
        // A test server never asks the internet's time servers.
        setenv("KORVANE_COMMON_DATA_DIR", common_.c_str(), 1);
        ReloadSiteSecrets();
        CKorvaneServerOptions configuration;
        configuration.CEncryptedFile::SetFileName(
            CBrixString((common_ + kServerOptionsFileName).c_str()));
        const bool written = configuration.SetBoolean(kServerOptionTimeSynchronization, false) &&
                             configuration.SaveServerOptions();
        unsetenv("KORVANE_COMMON_DATA_DIR");
        ReloadSiteSecrets();
        ASSERT_TRUE(written);
        const fs::path blocker = root / "a-file";
        std::ofstream(blocker) << "not a folder";
        folder_ = (blocker / "KorvaneDatabase").string() + "/";
        admin_port_ = KorvaneServerProcess::FindFreePort();
        client_port_ = KorvaneServerProcess::FindFreePort();
        ASSERT_GT(admin_port_ * client_port_, 0);
    }
    void TearDown() override {
        // The server the program placed into service, should the test have
        // stopped before it was removed.
        const int pid = platform::PidFileHolder(pid_file_);
        if (pid > 0)
            platform::KillProcess(pid);
        DisplayJourney::TearDown();
    }

    // The local server dialog's group caption: "Local Korvane Server (...)".
    NodeMatch Status(const std::string& state) {
        return [state](const ScreenNode& node) {
            return node.text == "Local Korvane Server (" + state + ")";
        };
    }
    // Waits for a message box that shows the texts, presses Enter there and
    // waits for it to go (it bears the frame's title).
    bool AnswerMessage(const std::string& what, const std::vector<std::string>& texts) {
        const auto showing = [&](const ScreenState& state, bool ready) {
            for (const ScreenWindow& window : state.windows) {
                if (window.modal && (!ready || (window.active && window.placed)) &&
                    window.root.Find([&](const ScreenNode& node) {
                        return std::all_of(texts.begin(), texts.end(),
                                           [&](const std::string& text) {
                                               return node.text.find(text) != std::string::npos;
                                           });
                    }) != nullptr) {
                    return true;
                }
            }
            return false;
        };
        if (!WaitUntil(what, [&](const ScreenState& state) { return showing(state, true); })) {
            return false;
        }
        SavePicture(what);
        return Key("Return") && WaitUntil(what + " gone", [&](const ScreenState& state) {
                   return !showing(state, false);
               });
    }

    std::string common_;
    std::string pid_file_;
    std::string folder_;
    int admin_port_ = 0;
    int client_port_ = 0;
};

// Placed into service, stopped and started again by its key: Start tells
// what the server said as it started. Logged in, Display Server Properties
// says the database folder is not open.
TEST_F(AdministratorLocalServer, StartOnAnUnusableFolderToldAndShownInTheProperties) {
    if (platform::IsSystemdRunning()) {
        GTEST_SKIP() << "systemd runs here: placing into service would change the machine";
    }
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY, {}, {{"KORVANE_ADMIN_PASSWORD", kPassword}}));
    const std::string complaint =
        "unable to connect to the database: its folder " + folder_ + " cannot be made or claimed";

    Step("Manage Local Server, placed into service");
    ASSERT_TRUE(ClickButton(kFrame, kLocal));
    ASSERT_FALSE(WaitForFramed(kLocal).title.empty());
    ASSERT_TRUE(TypeInto(kLocal, "the address", ControlId(2119), "127.0.0.1"));
    ASSERT_TRUE(
        TypeInto(kLocal, "the administrator port", ControlId(2120), std::to_string(admin_port_)));
    ASSERT_TRUE(TypeInto(kLocal, "the client port", ControlId(2121), std::to_string(client_port_)));
    ASSERT_TRUE(TypeInto(kLocal, "the database folder", ControlId(2122), folder_));
    ASSERT_TRUE(ClickButton(kLocal, "Place into Service"));
    ASSERT_TRUE(AnswerMessage("the question to apply the changes", {"Do you want to apply"}));
    ASSERT_TRUE(AnswerMessage("placed with errors", {"was placed into service", complaint}));
    ASSERT_FALSE(WaitForNode(kLocal, "the server running", Status("Running")).qt.empty());

    Step("Stop, then Start by its key");
    ASSERT_TRUE(ClickButton(kLocal, "Stop"));
    ASSERT_FALSE(WaitForNode(kLocal, "the server stopped", Status("Not Running")).qt.empty());
    ASSERT_TRUE(Key("alt+s"));
    ASSERT_TRUE(AnswerMessage(
        "Start's complaint",
        {"The Korvane Server runs, but it reported errors as it started", complaint}));
    ASSERT_FALSE(WaitForNode(kLocal, "the server running again", Status("Running")).qt.empty());
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitForWindowGone(kLocal));

    Step("log in, Display Server Properties");
    ASSERT_TRUE(ClickButton(kFrame, "Log In"));
    ASSERT_TRUE(
        FillAndPress(kLogIn, {{kLogInUser, "admin"}, {kLogInPassword, kPassword}}, "Log In"));
    ASSERT_TRUE(AnswerMessage("the log-in's word", {"runs without a database", complaint}));
    ASSERT_TRUE(
        ClickOn(kFrame, "the task Display Server Properties", Shown("Display Server Properties")));
    const std::string line = folder_ + " (not open: the server runs without a database)";
    EXPECT_FALSE(WaitForNode(kFrame, "the folder not open", [&](const ScreenNode& node) {
                     return node.text.find(line) != std::string::npos;
                 }).qt.empty());
    SavePicture("server-properties");

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
