// KorvaneAdministrator driven by the keyboard alone on a real display: log
// in, and in a panel add, edit and delete a record through Insert, the
// context menu's keys (Shift+F10, the Menu key), Enter, Delete and the
// command bar reached by Tab and F6, reading back what the server stored.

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

// The control id ControlId() looks for to find the name field of Add Group; it has to match the id
// the program gives that field.
constexpr int32_t kGroupName = 2030;
// Typed into Add Group, then looked for on the server and in the list. The journey selects the row
// by typing Dev, so a different name here needs those typed letters changed as well.
constexpr char kGroup[] = "Developers";
constexpr char kGroupsList[] = "CManageGroupsDisplay";

// Gives each test its own running server and launched program. What the program did is judged
// twice: on the screen through the inherited waits, and on the server through StoredGroups(),
// which logs in separately.
class AdministratorKeyboardDay : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before a server is started.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        // A second administrator, so that reading the server back does not use the account the
        // program is logged on with. It is added through the fixture's own session, hence before
        // the Disconnect below.
        ASSERT_TRUE(server_.Admin().AddAdministrator(CBrixString(kChecker), CBrixString(kCheckerPassword), true));
        server_.Admin().Disconnect();
    }

    // The names of the groups the server stores.
    std::vector<std::string> StoredGroups() {
        // Each call logs in anew and asks the server, so a polling caller sees the present state
        // and not an earlier answer.
        CAdminInterface checker;
        std::vector<std::string> names;
        if (!administrator_display::LogInChecker(checker, server_.Server().AdministratorPort())) {
            // An empty result also means that no groups are stored, which GroupStored(false) waits
            // for; the recorded failure keeps a failed log-in from passing as that.
            ADD_FAILURE() << "the checker could not log in";
            return names;
        }
        CBrixList list;
        EXPECT_TRUE(checker.GetGroups(list));
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            // The list carries untyped values; the cast relies on GetGroups filling it with
            // CAdminDataGroup records, which this loop has to delete. The name is copied out
            // before its record goes.
            auto* group = static_cast<CAdminDataGroup*>(e->value);
            names.push_back(CBrixString(group->Name).GetAnsi());
            delete group;
        }
        // The elements still point at the records deleted above, so they are dropped before the
        // list itself is destroyed.
        list.RemoveAll();
        return names;
    }

    // Polls the server until the group's presence equals the argument. With stored false and the
    // group still listed, true == false fails and the wait goes on; once it is missing, false ==
    // false ends it.
    bool GroupStored(bool stored) {
        return WaitUntil(std::string("the group ") + (stored ? "stored" : "gone") + " on the server",
                         [&](const ScreenState&) {
                             const std::vector<std::string> names = StoredGroups();
                             // The whole name has to match, so a group whose name merely contains
                             // it does not count.
                             return (std::find(names.begin(), names.end(), kGroup) != names.end()) == stored;
                         });
    }

    // Waits until a node of the window that matches has the keyboard.
    bool KeyboardOn(const std::string& title, const std::string& what, const NodeMatch& match) {
        // A node with an empty qt is how WaitForNode reports that nothing matched in time. Match
        // and focus are tested on the same node, so the control being present without the keyboard
        // is not enough.
        return !WaitForNode(title, what + " with the keyboard", [&](const ScreenNode& node) {
                    return match(node) && node.focus;
                }).qt.empty();
    }

    // A command bar's button with the keyboard; its caption, "" when none.
    std::string FocusedToolButton() {
        return administrator_display::FocusedToolButton(Screen());
    }

    // The shown menu's entries; empty while none is open.
    static std::vector<std::string> MenuEntries(const ScreenState& state) {
        // Goes through every window, since an open menu need not belong to the frame's own tree.
        // The texts keep their ampersand, so callers compare with "&Edit Group..." and not the
        // plain caption.
        std::vector<std::string> entries;
        for (const ScreenWindow& window : state.windows) {
            for (const ScreenNode* entry :
                 window.root.FindAll([](const ScreenNode& node) { return node.qt == "menu-entry"; })) {
                entries.push_back(entry->text);
            }
        }
        return entries;
    }

    // Opens the context menu by the key and picks its entry by its marked
    // letter; the dialog that opens, or "" with a failure.
    void OpenByMenu(const std::string& key, const std::string& entry, const std::string& letter) {
        ASSERT_TRUE(Key(key));
        // The letter must not be sent before the menu is up: the list underneath takes letters
        // too, as a search for a row.
        ASSERT_TRUE(WaitUntil("the context menu offering " + entry, [&](const ScreenState& state) {
            const std::vector<std::string> entries = MenuEntries(state);
            return std::find(entries.begin(), entries.end(), entry) != entries.end();
        }));
        // Any key name will do here; the journey also passes Escape, to look at the menu and close
        // it without choosing.
        ASSERT_TRUE(Key(letter));
    }

    ServerSessionFixture server_;
};

TEST_F(AdministratorKeyboardDay, ADisplayJourneyRunsTheWholeDayWithKeysOnly) {
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY,
                       {"--server", "127.0.0.1:" + std::to_string(server_.Server().AdministratorPort())}));

    Step("log in");
    ASSERT_FALSE(WaitForFramed(kLogIn).title.empty());
    // Typed text goes to whatever has the keyboard, so the field's focus is awaited first; Tab
    // then leads from it to the password.
    ASSERT_TRUE(KeyboardOn(kLogIn, "the user name", ControlId(kLogInUser)));
    ASSERT_TRUE(Type("admin"));
    ASSERT_TRUE(Key("Tab"));
    ASSERT_TRUE(Type(ServerSessionFixture::kAdministratorPassword));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone(kLogIn));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Workflow"));

    Step("the groups by their key");
    // Keys pressed while the program still waits for its log-in's replies
    // are shut out, as a user's would be.
    ASSERT_TRUE(WaitForInputTaken());
    ASSERT_TRUE(Key("ctrl+g"));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Security Groups"));
    // Insert is meant for the list, so the list itself must hold the keyboard and not merely be
    // shown.
    ASSERT_TRUE(KeyboardOn(kFrame, "the list", WindowClass(kGroupsList)));

    Step("Insert adds a group");
    ASSERT_TRUE(Key("Insert"));
    ASSERT_FALSE(WaitForFramed("Add Group").title.empty()) << "Insert did not open Add Group";
    ASSERT_TRUE(KeyboardOn("Add Group", "the name", ControlId(kGroupName)));
    ASSERT_TRUE(Type(kGroup));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Add Group"));
    // The server is asked first and the row looked for afterwards, so a row drawn without a stored
    // group would not pass.
    ASSERT_TRUE(GroupStored(true));
    ASSERT_FALSE(WaitForNode(kFrame, "the group's row", Shown(kGroup)).qt.empty());
    ASSERT_TRUE(KeyboardOn(kFrame, "the list after Add Group", WindowClass(kGroupsList)));

    Step("the row by its name");
    ASSERT_TRUE(Type("Dev"));
    // The checked value is how a selected row shows itself here; a node that carries none counts
    // as not selected.
    ASSERT_FALSE(WaitForNode(kFrame, "the group's row selected", [](const ScreenNode& node) {
                     return Shown(kGroup)(node) && node.checked.value_or(false);
                 }).qt.empty());

    Step("Shift+F10 edits it");
    OpenByMenu("shift+F10", "&Edit Group...", "e");
    // An ASSERT_ that fails inside OpenByMenu leaves only that helper, so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(WaitForFramed("Edit Group").title.empty()) << "the menu's Edit Group did not open it";
    SavePicture("edit-group");
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitForWindowGone("Edit Group"));
    ASSERT_TRUE(KeyboardOn(kFrame, "the list after Edit Group", WindowClass(kGroupsList)));

    Step("the Menu key and Enter");
    // Only shows that the Menu key opens the same menu: Escape stands in for the letter, and no
    // command runs.
    OpenByMenu("Menu", "&Set Group Policy...", "Escape");
    ASSERT_FALSE(HasFatalFailure());
    // Enter pressed while the menu is still open would go to the menu; once it is gone, the key
    // reaches the list and its selected row.
    ASSERT_TRUE(WaitUntil("the menu closed", [](const ScreenState& state) { return MenuEntries(state).empty(); }));
    ASSERT_TRUE(Key("Return"));
    ASSERT_FALSE(WaitForFramed("Edit Group").title.empty()) << "Enter did not open Edit Group";
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitForWindowGone("Edit Group"));

    Step("Tab reaches the command bar");
    // Just after the list in the Tab order.
    std::string button;
    // Stops at the first press that lands on a command button, and gives up after four. The wait
    // for input to be taken keeps the focus from being read before the program has acted on the
    // Tab.
    for (int press = 0; press < 4 && button.empty(); ++press) {
        ASSERT_TRUE(Key("Tab"));
        ASSERT_TRUE(WaitForInputTaken());
        button = FocusedToolButton();
    }
    ASSERT_FALSE(button.empty()) << "Tab never reached the command bar";
    // Tab may enter the bar at some other button; Home brings the keyboard to Add Group wherever
    // it started.
    ASSERT_TRUE(Key("Home"));
    ASSERT_TRUE(WaitUntil("Add Group with the keyboard", [&](const ScreenState&) {
        return FocusedToolButton() == "Add Group";
    }));
    SavePicture("command-bar");
    ASSERT_TRUE(Key("Return"));
    ASSERT_FALSE(WaitForFramed("Add Group").title.empty()) << "Enter on the command bar did not press Add Group";
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitForWindowGone("Add Group"));

    Step("F6 back to the list, Delete deletes the group");
    // From the command bar round the panes: the task panel, the panel.
    bool on_list = false;
    for (int press = 0; press < 6 && !on_list; ++press) {
        ASSERT_TRUE(Key("F6"));
        ASSERT_TRUE(WaitForInputTaken());
        // Kept in a local because frame and list point into it. A missing frame or list counts as
        // not reached, and F6 is pressed again, six times at most.
        const ScreenState state = Screen();
        const ScreenWindow* frame = state.Window(kFrame);
        const ScreenNode* list = frame != nullptr ? frame->root.Find(WindowClass(kGroupsList)) : nullptr;
        on_list = list != nullptr && list->focus;
    }
    ASSERT_TRUE(on_list) << "F6 never gave the list the keyboard";
    // Puts the selection on the group again before Delete, which acts on the list's current row.
    ASSERT_TRUE(Type("Dev"));
    ASSERT_TRUE(Key("Delete"));
    // Looks in the modal windows for the wording of the question, so that y is not pressed before
    // there is something to answer.
    ASSERT_TRUE(WaitUntil("the question whether to delete", [](const ScreenState& state) {
        return std::any_of(state.windows.begin(), state.windows.end(), [](const ScreenWindow& window) {
            return window.modal && window.root.Find([](const ScreenNode& node) {
                       return node.text.find("delete group") != std::string::npos;
                   }) != nullptr;
        });
    }));
    ASSERT_TRUE(Key("y"));
    ASSERT_TRUE(GroupStored(false));

    Step("exit");
    ExpectCleanExit(kFrame);
}

// Alt and the Server tab's letter give the keyboard to the tab's buttons:
// End reaches its last, Manage User Assignments, and Enter runs it.
TEST_F(AdministratorKeyboardDay, AltSAndTheArrowsReachTheServerTabsButtons) {
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY,
                       {"--server", "127.0.0.1:" + std::to_string(server_.Server().AdministratorPort())}));
    Step("log in");
    ASSERT_FALSE(WaitForFramed(kLogIn).title.empty());
    ASSERT_TRUE(KeyboardOn(kLogIn, "the user name", ControlId(kLogInUser)));
    ASSERT_TRUE(Type("admin"));
    ASSERT_TRUE(Key("Tab"));
    ASSERT_TRUE(Type(ServerSessionFixture::kAdministratorPassword));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone(kLogIn));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Workflow"));
    // Without this wait Alt+S could arrive while the log-in's replies are still awaited, and be
    // shut out.
    ASSERT_TRUE(WaitForInputTaken());

    Step("Alt+S: the Server tab's first button");
    ASSERT_TRUE(Key("alt+s"));
    // Whichever button has the keyboard is good enough, since End moves to the last one from
    // there.
    ASSERT_TRUE(WaitUntil("a Server button with the keyboard", [&](const ScreenState&) {
        return !FocusedToolButton().empty();
    }));
    SavePicture("server-tab");
    Step("End and Enter: Manage User Assignments");
    ASSERT_TRUE(Key("End"));
    ASSERT_TRUE(WaitUntil("Manage User Assignments with the keyboard", [&](const ScreenState&) {
        // A narrow ribbon breaks the caption onto two lines.
        std::string caption = FocusedToolButton();
        // "Manage User\nAssignments" becomes "Manage User Assignments", so the comparison holds
        // for either width of the ribbon.
        std::replace(caption.begin(), caption.end(), '\n', ' ');
        return caption == "Manage User Assignments";
    }));
    ASSERT_TRUE(Key("Return"));
    ASSERT_FALSE(WaitForFramed("Manage User Assignments").title.empty()) << "Enter ran no Manage User Assignments";
    SavePicture("manage-user-assignments");
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitForWindowGone("Manage User Assignments"));

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
