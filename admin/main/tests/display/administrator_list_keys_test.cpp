// The keys of KorvaneAdministrator's lists on a real display: the arrows
// move the highlighted row with the caret, so that the menu the keyboard
// opens and the command chosen in it act on the row the user sees; only a
// plain Insert adds. What the server stores is read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin_protocol/admin_records.h"
#include "foundation/text/brix_list.h"
#include "admin/main/tests/display/administrator_display.h"
#include "testing/display/display_journey.h"
#include "testing/server_session_fixture.h"

namespace {

using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;
using administrator_display::kChecker;
using administrator_display::kCheckerPassword;
using administrator_display::kFrame;
using administrator_display::kLogIn;
using administrator_display::kLogInUser;

// The window class by which the users list is found in the frame, both for its focus and for its
// highlighted rows.
constexpr char kUsersList[] = "CManageUsersDisplay";

// Runs each test against its own server with five known users, and compares the rows highlighted
// on the screen with the users left on the server.
class AdministratorListKeys : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        // The names fix the path of the test: bo is the only one with a b, two rows down from it
        // comes u01, and zed is the last row to appear. Adding a name between them changes where
        // the arrows end.
        for (const char* name : {"al", "bo", "cy", "u01", "zed"}) {
            ASSERT_GE(server_.AddUser(name, "User-Pass-1", -1), 0) << name;
        }
        // The program logs on as the administrator; the server is read back
        // as another one.
        ASSERT_TRUE(server_.Admin().AddAdministrator(CBrixString(kChecker),
                                                     CBrixString(kCheckerPassword), true));
        // Ends the fixture's session only after the users and the checker, which are added through
        // the fixture, are in place.
        server_.Admin().Disconnect();
    }

    // The names of the users the server stores, in order.
    std::vector<std::string> StoredUsers() {
        std::vector<std::string> names;
        CAdminInterface checker;
        if (!administrator_display::LogInChecker(checker, server_.Server().AdministratorPort())) {
            ADD_FAILURE() << "the checker could not log in";
            return names;
        }
        CBrixList list;
        EXPECT_TRUE(checker.GetUsers(list, false));
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            // The records come as untyped values and are this loop's to delete; the name is copied
            // out first.
            auto* user = static_cast<CAdminDataUser*>(e->value);
            names.push_back(CBrixString(user->UserName).GetAnsi());
            delete user;
        }
        list.RemoveAll();
        // Sorted so that callers can compare the whole list at once, whatever order the server
        // answers in.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The rows of the users list the program highlights.
    std::vector<std::string> HighlightedRows() {
        // Stays empty when the frame or its list is not on the screen, which a polling caller
        // simply takes as not yet.
        std::vector<std::string> rows;
        const ScreenState state = Screen();
        const ScreenWindow* frame = state.Window(kFrame);
        const ScreenNode* list =
            frame != nullptr ? frame->root.Find(WindowClass(kUsersList)) : nullptr;
        if (list == nullptr)
            return rows;
        for (const ScreenNode* row :
             list->FindAll([](const ScreenNode& node) { return node.checked.value_or(false); })) {
            // A row's text holds its columns parted by tabs, and only the first is kept: "bo\tx"
            // gives "bo". Without a tab, find returns npos and substr keeps the whole text.
            rows.push_back(row->text.substr(0, row->text.find('\t')));
        }
        return rows;
    }

    bool Highlighted(const std::string& name) {
        return WaitUntil("only " + name + " highlighted", [&](const ScreenState&) {
            // Compares the full set of highlighted rows, so an old highlight left behind beside
            // the new one keeps the wait from ending.
            return HighlightedRows() == std::vector<std::string>{name};
        });
    }

    // Ends with the main window ready for keys. Its ASSERT_ checks return only from here, so a
    // test has to look at HasFatalFailure() after calling it.
    void LogIn() {
        ASSERT_TRUE(Launch(
            KORVANE_ADMINISTRATOR_BINARY,
            {"--server", "127.0.0.1:" + std::to_string(server_.Server().AdministratorPort())}));
        ASSERT_FALSE(WaitForFramed(kLogIn).title.empty());
        ASSERT_FALSE(
            WaitForNode(kLogIn, "the user name with the keyboard", [](const ScreenNode& node) {
                return ControlId(kLogInUser)(node) && node.focus;
            }).qt.empty());
        ASSERT_TRUE(Type("admin"));
        ASSERT_TRUE(Key("Tab"));
        ASSERT_TRUE(Type(ServerSessionFixture::kAdministratorPassword));
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(WaitForWindowGone(kLogIn));
        ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Workflow"));
        ASSERT_TRUE(WaitForInputTaken());
    }

    ServerSessionFixture server_;
};

TEST_F(AdministratorListKeys, TheMenuOfTheRowTheArrowsReachedDeletesThatRowAlone) {
    LogIn();
    ASSERT_FALSE(HasFatalFailure());

    Step("the users by their key");
    ASSERT_TRUE(Key("ctrl+u"));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Users"));
    ASSERT_FALSE(WaitForNode(kFrame, "the list with the keyboard", [](const ScreenNode& node) {
                     return WindowClass(kUsersList)(node) && node.focus;
                 }).qt.empty());
    // The row of the last user shows that the list is filled; letters and arrows sent earlier
    // could find fewer rows.
    ASSERT_FALSE(WaitForNode(kFrame, "the last user's row", Shown("zed")).qt.empty());

    Step("Shift+Insert and Alt+Insert add nothing");
    for (const char* key : {"shift+Insert", "alt+Insert"}) {
        ASSERT_TRUE(Key(key));
        // Nothing is expected to appear, so there is no window to wait for; the screen is read
        // once the program has taken the key.
        ASSERT_TRUE(WaitForInputTaken());
        const ScreenState state = Screen();
        EXPECT_EQ(state.Window("Add User"), nullptr) << key << " opened Add User";
        // The failure above is not fatal. Closing the dialog lets the second key be tried and
        // keeps later keys from going into it.
        if (state.Window("Add User") != nullptr) {
            ASSERT_TRUE(Key("Escape"));
            ASSERT_TRUE(WaitForWindowGone("Add User"));
        }
    }

    Step("a letter, then the arrows");
    ASSERT_TRUE(Type("b"));
    ASSERT_TRUE(Highlighted("bo"));
    // From bo the first Down goes to cy and the second to u01, so the highlight has to follow the
    // caret over two rows, away from the one the letter chose.
    ASSERT_TRUE(Key("Down"));
    ASSERT_TRUE(Key("Down"));
    ASSERT_TRUE(Highlighted("u01"));
    SavePicture("u01-highlighted");

    Step("Shift+F10, Delete User, Yes");
    ASSERT_TRUE(Key("shift+F10"));
    ASSERT_TRUE(WaitUntil("the context menu offering Delete User", [](const ScreenState& state) {
        for (const ScreenWindow& window : state.windows) {
            if (window.root.Find([](const ScreenNode& node) {
                    // The entry's text includes the ampersand that marks D as its letter, the key
                    // pressed next.
                    return node.qt == "menu-entry" && node.text == "&Delete User";
                }) != nullptr) {
                return true;
            }
        }
        return false;
    }));
    ASSERT_TRUE(Key("d"));
    ASSERT_TRUE(
        WaitUntil("the question naming u01 with the keyboard", [](const ScreenState& state) {
            // The question must be active and placed, and the program no longer busy, before y is
            // sent; otherwise the key could miss it.
            return !state.waiting &&
                   std::any_of(
                       state.windows.begin(), state.windows.end(), [](const ScreenWindow& window) {
                           return window.modal && window.root.Find([](const ScreenNode& node) {
                               // The full sentence is compared because it names the user: a
                               // command acting on bo, where the letter had left the selection,
                               // would ask about bo.
                               return node.text == "Are you sure you want to delete user 'u01'?";
                           }) != nullptr &&
                                  window.active && window.placed;
                       });
        }));
    ASSERT_TRUE(Key("y"));
    ASSERT_TRUE(WaitUntil("u01 gone on the server", [&](const ScreenState&) {
        // Compares all remaining users, so both a surviving u01 and the loss of another user keep
        // this from passing.
        return StoredUsers() == std::vector<std::string>{"al", "bo", "cy", "zed"};
    }));

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
