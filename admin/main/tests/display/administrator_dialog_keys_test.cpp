// KorvaneAdministrator's dialogs and main window at the keyboard on a real
// display, input through the X server: a list of one row is chosen from the
// keyboard, the keys meant for an open menu stay in the menu, Enter with OK
// greyed does nothing, and after a dialog the keyboard is back in the
// panel's list; in the main window the task panel follows the arrows and
// Enter, the ribbon's tabs answer Alt and their letter, and a panel shown
// by its key has the keyboard in its list.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/admin_interface.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/catalogue_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_interface.h"
#include "foundation/text/brix_list.h"
#include "testing/display/dialog_keys_journey.h"
#include "testing/server_session_fixture.h"

namespace {

using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

constexpr char kFrame[] = "Korvane Administrator";
constexpr char kLogIn[] = "Log In to Korvane Server";
constexpr char kNotifications[] = "Manage Notifications for Opened";
constexpr char kAssignments[] = "Manage User Assignments";
// Manage Notifications' list, which the dialog makes itself.
constexpr int32_t kNotificationList = 1;
constexpr char kChecker[] = "checker";
constexpr char kCheckerPassword[] = "Checker-Pass-1";

class AdministratorDialogKeys : public DialogKeysJourney {
protected:
    void SetUp() override {
        DialogKeysJourney::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        group_ = server_.AddGroup("Developers", {});
        ASSERT_GE(group_, 0);
        ASSERT_GE(server_.AddUser("ann", "Ann-Pass-1", group_), 0);
        ASSERT_GE(server_.AddUser("bob", "Bob-Pass-1", -1), 0);
        // A second administrator reads back what reached the server.
        ASSERT_TRUE(server_.Admin().AddAdministrator(CBrixString(kChecker), CBrixString(kCheckerPassword), true));
        // The program logs on as the same administrator.
        server_.Admin().Disconnect();
    }

    void LaunchAndLogIn() {
        ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY,
                           {"--server", "127.0.0.1:" + std::to_string(server_.Server().AdministratorPort())}));
        ASSERT_TRUE(FillAndPress(
            kLogIn, {{IDC_LOGIN_USER, "admin"}, {IDC_LOGIN_PASSWORD, ServerSessionFixture::kAdministratorPassword}},
            "Log In"));
        ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Workflow"));
    }

    // A task panel item by its whole text ("Manage Workflow" is also the
    // start of "Manage Workflow Steps").
    static NodeMatch Task(const std::string& text) {
        return [text](const ScreenNode& node) { return node.qt == "shown" && node.text == text; };
    }

    // Opens the task's panel: its group first when the task does not show,
    // then the task once it has slid into place.
    void OpenTask(const std::string& group, const std::string& task) {
        ASSERT_TRUE(BringToFront(kFrame));
        if (Screen().Window(kFrame)->root.Find(Task(task)) == nullptr) {
            ASSERT_TRUE(ClickOn(kFrame, "the group " + group, Task(group)));
        }
        ScreenNode shown;
        auto moved = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitUntil("the task " + task + " in place", [&](const ScreenState& state) {
            const ScreenWindow* frame = state.Window(kFrame);
            const std::vector<const ScreenNode*> named =
                frame != nullptr ? frame->root.FindAll(Task(task)) : std::vector<const ScreenNode*>{};
            if (named.empty()) return false;
            if (shown.qt.empty() || named.back()->rect.y != shown.rect.y) {
                shown = *named.back();
                moved = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - moved > std::chrono::milliseconds(500);
        }));
        Click(shown);
        ASSERT_TRUE(WaitForTaskChosen(kFrame, task));
        ASSERT_TRUE(WaitForInputTaken());
    }

    // Opens a dialog by a button of a window, clicked once.
    void OpenByButton(const std::string& window, const std::string& button, const std::string& title) {
        ASSERT_TRUE(ClickButton(window, button));
        ASSERT_FALSE(WaitForFramed(title).title.empty()) << "\"" << button << "\" did not open \"" << title << "\"";
    }

    // In the picker that opened with its list's keyboard, the first row
    // selected: by Down where it opened with no row selected, or as it
    // opened where it opens on its first row; its text.
    std::string FirstRowChosen(const std::string& title, bool opens_on_first) {
        const auto rows = [&](const ScreenState& state) {
            std::vector<ScreenNode> shown;
            const ScreenWindow* window = state.Window(title);
            const ScreenNode* list = window != nullptr ? window->root.Find([](const ScreenNode& node) {
                return !node.cls.empty() && !node.parts.empty() && node.parts.front().qt == "shown";
            }) : nullptr;
            if (list != nullptr) shown = list->parts;
            return shown;
        };
        std::string first;
        EXPECT_TRUE(WaitUntil("the picker's rows", [&](const ScreenState& state) {
            const std::vector<ScreenNode> shown = rows(state);
            if (shown.empty()) return false;
            first = shown.front().text;
            if (opens_on_first) return true;
            for (const ScreenNode& row : shown) {
                if (row.checked.value_or(false)) return false;
            }
            return true;
        }));
        if (!opens_on_first) {
            EXPECT_TRUE(Key("Down"));
        }
        EXPECT_TRUE(WaitUntil("the first row selected, and it alone", [&](const ScreenState& state) {
            const std::vector<ScreenNode> shown = rows(state);
            if (shown.empty() || !shown.front().checked.value_or(false)) return false;
            for (size_t i = 1; i < shown.size(); ++i) {
                if (shown[i].checked.value_or(false)) return false;
            }
            return true;
        }));
        return first;
    }

    // The user's group as the server holds it (-1: none).
    int64_t GroupOf(const std::string& user) {
        CBrixList list;
        EXPECT_TRUE(Checker()->GetUsers(list, false));
        int64_t group = -1;
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            auto* record = static_cast<CAdminDataUser*>(e->value);
            if (record->UserName == CBrixString(user.c_str())) group = record->GroupID;
        }
        DeleteAll<CAdminDataUser>(list);
        return group;
    }

    // A second administrator's connection, to read back what reached the
    // server.
    std::unique_ptr<CAdminInterface> Checker() {
        auto checker = std::make_unique<CAdminInterface>();
        checker->SetServerHost(CBrixString("127.0.0.1"));
        checker->SetServerPort(server_.Server().AdministratorPort());
        EXPECT_EQ(checker->ConnectAndLogin(CBrixString(kChecker), CBrixString(kCheckerPassword)), kAdminLoginSucceeded);
        return checker;
    }

    // The names the server holds of products, item types, groups and users
    // (with their groups) and workflow steps: what no key left in a dialog
    // may change.
    std::vector<std::string> Stored() {
        std::vector<std::string> names;
        std::unique_ptr<CAdminInterface> checker = Checker();
        const auto take = [&](const char* kind, CBrixList& list, auto name) {
            for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
                names.push_back(std::string(kind) + ": " + name(e->value));
            }
        };
        CBrixList products, types, groups, users, steps;
        checker->GetProducts(products, false);
        take("product", products, [](void* v) { return static_cast<CKorvaneDataProduct*>(v)->Name.GetAnsi(); });
        checker->GetItemTypes(types);
        take("item type", types, [](void* v) { return static_cast<CKorvaneDataItemType*>(v)->Name.GetAnsi(); });
        checker->GetGroups(groups);
        take("group", groups, [](void* v) { return static_cast<CAdminDataGroup*>(v)->Name.GetAnsi(); });
        checker->GetUsers(users, false);
        take("user", users, [](void* v) {
            auto* user = static_cast<CAdminDataUser*>(v);
            return std::string(user->UserName.GetAnsi()) + " in " + std::to_string(user->GroupID);
        });
        checker->GetWorkflowSteps(steps, false);
        take("step", steps, [](void* v) { return static_cast<CKorvaneDataWorkflowStep*>(v)->Name.GetAnsi(); });
        DeleteAll<CKorvaneDataProduct>(products);
        DeleteAll<CKorvaneDataItemType>(types);
        DeleteAll<CAdminDataGroup>(groups);
        DeleteAll<CAdminDataUser>(users);
        DeleteAll<CKorvaneDataWorkflowStep>(steps);
        std::sort(names.begin(), names.end());
        return names;
    }
    template <class Record>
    static void DeleteAll(CBrixList& list) {
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) delete static_cast<Record*>(e->value);
        list.RemoveAll();
    }

    // The workflow schemas' panel with the step Opened of the default
    // schema's diagram selected, and its Manage Notifications opened.
    void OpenManageNotifications() {
        OpenTask("Manage Workflow", "Manage Workflow Schemas");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ClickOn(kFrame, "the step Opened", Shown("Opened")));
        OpenByButton(kFrame, "Manage Notifications", kNotifications);
    }

    ServerSessionFixture server_;
    int64_t group_ = -1;
};

// A picker's list has the keyboard: Down selects the row under the caret
// (the first, unselected as the picker opens; Select Item Type opens on its
// first row), even where the list has one row, and Enter chooses it.
TEST_F(AdministratorDialogKeys, APickersFirstRowIsChosenFromTheKeyboard) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    OpenTask("Manage Workflow", "Manage Workflow Schemas");
    ASSERT_FALSE(HasFatalFailure());
    OpenByButton(kFrame, "Add", "Add Workflow Schema");
    ASSERT_FALSE(HasFatalFailure());

    struct Picker {
        std::string title;
        int32_t button;       // in Add Workflow Schema
        int32_t chosen;       // where Add Workflow Schema shows the choice
        bool opens_on_first;  // the picker selects its first row itself
    };
    // A fresh database has one workflow and several item types.
    for (const Picker& picker :
         {Picker{"Select Workflow", IDC_CHOOSE_WORKFLOW, IDC_CHOSEN_WORKFLOW, false},
          Picker{"Select Item Type", IDC_CHOOSE_ITEM_TYPE, IDC_CHOSEN_ITEM_TYPE, true}}) {
        SCOPED_TRACE(picker.title);
        Step(picker.title + ": Down");
        ASSERT_TRUE(ClickOn("Add Workflow Schema", "the picker's button", ControlId(picker.button)));
        ASSERT_FALSE(WaitForFramed(picker.title).title.empty());
        const std::string first = FirstRowChosen(picker.title, picker.opens_on_first);
        ASSERT_FALSE(HasFatalFailure());

        Step(picker.title + ": Enter");
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(WaitForWindowGone(picker.title));
        EXPECT_FALSE(WaitForNode("Add Workflow Schema", "the choice \"" + first + "\"", [&](const ScreenNode& node) {
                         return ControlId(picker.chosen)(node) && first.rfind(node.text, 0) == 0 && !node.text.empty();
                     }).qt.empty());
    }
    ASSERT_TRUE(ClickButton("Add Workflow Schema", "Cancel"));
    ASSERT_TRUE(WaitForWindowGone("Add Workflow Schema"));

    Step("Select Group with one group");
    OpenTask("Manage Users and Security", "Manage Users");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ClickOn(kFrame, "bob, in no group", Shown("bob")));
    OpenByButton(kFrame, "Select Group", "Select Group");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(FirstRowChosen("Select Group", false).rfind("Developers", 0), 0u);
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Select Group"));
    EXPECT_TRUE(WaitUntil("bob in Developers on the server", [&](const ScreenState&) { return GroupOf("bob") == group_; }));

    Step("exit");
    ExpectCleanExit(kFrame);
}


// With OK grey, Enter in a field leaves the dialog open, says nothing and
// sends nothing: it neither presses OK nor runs OK's handler in its place.
TEST_F(AdministratorDialogKeys, EnterWithOkGreyLeavesTheDialogOpen) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> before = Stored();
    const auto through_panel = [&](const std::string& group, const std::string& task, const std::string& button,
                                   const std::string& title) {
        OpenTask(group, task);
        ASSERT_FALSE(HasFatalFailure());
        OpenByButton(kFrame, button, title);
    };
    const auto type = [&](const std::string& title, int32_t field, const std::string& text) {
        ASSERT_TRUE(TypeInto(title, "a field", ControlId(field), text));
    };
    const auto list = [](const ScreenNode& node) {
        return !node.cls.empty() && !node.parts.empty() && node.parts.front().qt == "shown";
    };
    const auto close_notifications = [&] { CancelDialog(kNotifications); };
    const std::vector<GreyedDialog> dialogs = {
        // Korvane Message chosen, no user.
        {"Add Notification",
         [&] {
             OpenManageNotifications();
             ASSERT_FALSE(HasFatalFailure());
             OpenByButton(kNotifications, "Add", "Add Notification");
         },
         nullptr, ControlId(IDC_NOTIFY_BY_MESSAGE), close_notifications},
        // No row changed.
        {kAssignments, [&] { OpenByButton(kFrame, kAssignments, kAssignments); }, nullptr, list},
        {"Add Product", [&] { through_panel("Manage Products", "Manage Products", "Add", "Add Product"); }, nullptr,
         ControlId(IDC_PRODUCT_NAME)},
        {"Add Item Type", [&] { through_panel("Item Data Definition", "Manage Item Types", "Add", "Add Item Type"); },
         nullptr, ControlId(IDC_ITEM_TYPE_NAME)},
        {"Add Group",
         [&] { through_panel("Manage Users and Security", "Manage Security Groups", "Add Group", "Add Group"); },
         nullptr, ControlId(IDC_GROUP_NAME)},
        {"Add User", [&] { through_panel("Manage Users and Security", "Manage Users", "Add User", "Add User"); },
         nullptr, ControlId(IDC_USER_NAME)},
        // The confirmation differs from the password.
        {"Add Administrator",
         [&] { through_panel("Manage Users and Security", "Manage Administrators", "Add", "Add Administrator"); },
         [&] {
             type("Add Administrator", IDC_ADMINISTRATOR_NAME, "second");
             type("Add Administrator", IDC_ADMINISTRATOR_PASSWORD, "Second-Pass-1");
         },
         ControlId(IDC_ADMINISTRATOR_NAME)},
        {"Add Workflow Step",
         [&] { through_panel("Manage Workflow", "Manage Workflow Steps", "Add", "Add Workflow Step"); }, nullptr,
         ControlId(IDC_WORKFLOW_STEP_NAME)},
        {"Add Workflow Schema",
         [&] { through_panel("Manage Workflow", "Manage Workflow Schemas", "Add", "Add Workflow Schema"); },
         [&] { type("Add Workflow Schema", IDC_WORKFLOW_SCHEMA_NAME, "Never stored"); },
         ControlId(IDC_WORKFLOW_SCHEMA_NAME)},
        // bob is in no group, and none is selected.
        {"Select Group",
         [&] {
             OpenTask("Manage Users and Security", "Manage Users");
             ASSERT_FALSE(HasFatalFailure());
             ASSERT_TRUE(ClickOn(kFrame, "bob, in no group", Shown("bob")));
             OpenByButton(kFrame, "Select Group", "Select Group");
         },
         nullptr, list},
    };
    for (const GreyedDialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.title);
        ExpectEnterWithOkGreyDoesNothing(dialog);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<std::string> now = Stored();
        EXPECT_EQ(now, before) << "Enter with OK grey reached the server";
        before = now;
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// A look is no change in Set Policy: the level a product has clicked
// again, and a box ticked and unticked, leave OK grey; Cancel then asks
// nothing, and the policy and its logged-on member stay as they were.
TEST_F(AdministratorDialogKeys, SetPolicyClickedWithoutAChangeKeepsOkGreyAndCancelAsksNothing) {
    int64_t product = -1;
    ASSERT_EQ(Checker()->AddProduct(CBrixString("Tracker"), CBrixString(), &product), 0);
    const auto stored_policy = [&] {
        CAdminDataGroup group;
        group.GroupID = group_;
        group.Name = "Developers";
        CKorvaneUserRightsManager rights;
        EXPECT_TRUE(Checker()->GetGroupPolicy(group, rights));
        return std::to_string(group.ExplicitLoginRequired) + std::to_string(group.MayChangePassword) + " " +
               std::to_string(rights.GetProductRights(product));
    };
    {
        CAdminDataGroup group;
        group.GroupID = group_;
        group.Name = "Developers";
        CKorvaneUserRightsManager rights;
        rights.SetProductRights(product, kRightsReadOnly);
        ASSERT_TRUE(Checker()->SetGroupPolicy(group, rights));
    }
    const std::string before = stored_policy();
    std::unique_ptr<CClientInterface> ann = server_.LogOn("ann", "Ann-Pass-1");
    ASSERT_NE(ann, nullptr);
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    OpenTask("Manage Users and Security", "Manage Security Groups");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ClickOn(kFrame, "the group Developers", Shown("Developers")));
    const std::string policy = "Set Policy for Developers";
    OpenByButton(kFrame, "Set Policy", policy);
    ASSERT_FALSE(HasFatalFailure());
    const auto ok_enabled = [&](bool enabled) {
        EXPECT_TRUE(WaitForInputTaken());
        const ScreenState state = Screen();
        const ScreenWindow* window = state.Window(policy);
        const ScreenNode* ok = window != nullptr ? window->root.Find(Caption("OK")) : nullptr;
        return ok != nullptr && ok->enabled == enabled;
    };

    Step("Read Only clicked again");
    ASSERT_TRUE(ClickOn(policy, "the product Tracker", Shown("Tracker")));
    ASSERT_FALSE(WaitForNode(policy, "Read Only checked", [](const ScreenNode& node) {
                     return Caption("Read Only")(node) && node.checked.value_or(false);
                 }).qt.empty());
    ASSERT_TRUE(ClickButton(policy, "Read Only"));
    EXPECT_TRUE(ok_enabled(false)) << "the level Tracker has turned OK on";
    for (const std::string box : {"Require Explicit User Log In", "Allow Users to Change Their Passwords"}) {
        Step(box + " ticked and unticked");
        ASSERT_TRUE(ClickButton(policy, box));
        EXPECT_TRUE(ok_enabled(true)) << "a change leaves OK grey";
        ASSERT_TRUE(ClickButton(policy, box));
        EXPECT_TRUE(ok_enabled(false)) << "the box back as it was leaves OK on";
    }
    SavePicture("nothing-changed");

    Step("Cancel");
    ASSERT_TRUE(ClickButton(policy, "Cancel"));
    ASSERT_TRUE(WaitForWindowGone(policy));
    ASSERT_TRUE(WaitForInputTaken());
    EXPECT_EQ(Titled(Screen()), std::vector<std::string>{kFrame}) << "Cancel asked a question";
    EXPECT_EQ(stored_policy(), before);
    CBrixList users;
    ASSERT_TRUE(Checker()->GetUsers(users, false));
    bool logged_in = false;
    for (CBrixListElement* e = users.GetHead(); e != nullptr; e = e->next) {
        auto* user = static_cast<CAdminDataUser*>(e->value);
        logged_in = logged_in || (user->UserName == CBrixString("ann") && user->LoggedIn);
    }
    DeleteAll<CAdminDataUser>(users);
    EXPECT_TRUE(logged_in && ann->IsConnected()) << "the group's member was logged off";

    Step("exit");
    ExpectCleanExit(kFrame);
}

// One dialog with a list whose menu opens by a right click.
struct MenuDialog {
    std::string title;
    std::function<void()> open;
    // Where the right click opens the menu.
    std::function<bool(const ScreenNode&)> at;
};

// Esc in a dialog's open menu closes the menu alone; Down and Enter run
// the menu's entry, never the dialog's OK or Cancel.
TEST_F(AdministratorDialogKeys, KeysMeantForAnOpenMenuStayInTheMenu) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<MenuDialog> dialogs = {
        {kNotifications, [&] { OpenManageNotifications(); },
         [](const ScreenNode& node) { return node.id == kNotificationList && !node.cls.empty(); }},
        {kAssignments, [&] { OpenByButton(kFrame, kAssignments, kAssignments); }, Shown("ann")},
        {"Select Group",
         [&] {
             OpenTask("Manage Users and Security", "Manage Users");
             ASSERT_FALSE(HasFatalFailure());
             ASSERT_TRUE(ClickOn(kFrame, "ann", Shown("ann")));
             OpenByButton(kFrame, "Select Group", "Select Group");
         },
         Shown("Developers")},
    };
    for (const MenuDialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.title);
        Step(dialog.title + ": open");
        dialog.open();
        ASSERT_FALSE(HasFatalFailure());
        const ScreenNode at = WaitForNode(dialog.title, "where the menu opens", dialog.at);
        ASSERT_FALSE(at.qt.empty());
        const auto open_menu = [&] { Display().Click(at.rect.CentreX(), at.rect.CentreY(), 3); };

        Step(dialog.title + ": Esc in the open menu");
        if (!ExpectPopupKeysLeaveTheDialog(dialog.title, open_menu, {"Escape"}, true)) continue;

        Step(dialog.title + ": Down and Enter in the open menu");
        // The entry runs: a dialog of its own may open over this one.
        if (!ExpectPopupKeysLeaveTheDialog(dialog.title, open_menu, {"Down", "Return"}, false)) continue;
        SavePicture("entry-chosen");
        for (const std::string& title : Titled(Screen())) {
            if (title != dialog.title && title != kFrame) CancelDialog(title);
        }
        CancelDialog(dialog.title);
        ASSERT_FALSE(HasFatalFailure());
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// After Add closes, the keyboard is back in the panel's list: F5 there
// reads it again at once.
TEST_F(AdministratorDialogKeys, AfterAnAddDialogTheKeyboardIsBackInTheList) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    OpenTask("Manage Products", "Manage Products");
    ASSERT_FALSE(HasFatalFailure());
    const NodeMatch list = WindowClass("CManageProductsDisplay");
    int added = 0;
    for (const std::string closed_by : {"Cancel", "OK"}) {
        SCOPED_TRACE(closed_by);
        Step("Add, closed by " + closed_by);
        OpenByButton(kFrame, "Add", "Add Product");
        ASSERT_FALSE(HasFatalFailure());
        if (closed_by == "OK") {
            ASSERT_TRUE(TypeInto("Add Product", "the name", ControlId(IDC_PRODUCT_NAME), "Tracker"));
        }
        ASSERT_TRUE(ClickButton("Add Product", closed_by));
        ASSERT_TRUE(WaitForWindowGone("Add Product"));
        EXPECT_FALSE(WaitForNode(kFrame, "the list with the keyboard", [&](const ScreenNode& node) {
                         return list(node) && node.focus;
                     }).qt.empty());

        Step("F5 after another administrator's product, " + closed_by);
        const std::string name = "Added meanwhile " + std::to_string(++added);
        int64_t id = -1;
        ASSERT_EQ(Checker()->AddProduct(CBrixString(name.c_str()), CBrixString(), &id), 0);
        ASSERT_TRUE(Key("F5"));
        EXPECT_FALSE(WaitForNode(kFrame, "the other administrator's product", Shown(name)).qt.empty());
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// The task panel, once clicked, has the keyboard: Up and Down move over
// the tasks and the group headers shown, Enter opens the task (or opens
// the group) there, and the keyboard stays in the task panel.
TEST_F(AdministratorDialogKeys, TheTaskPanelFollowsTheArrowsAndEnter) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    OpenTask("Manage Workflow", "Manage Workflow Schemas");
    ASSERT_FALSE(HasFatalFailure());
    const NodeMatch task_panel = WindowClass("CMainTaskPanel");
    ASSERT_FALSE(WaitForNode(kFrame, "the task panel with the keyboard", [&](const ScreenNode& node) {
                     return task_panel(node) && node.focus;
                 }).qt.empty());

    // What the keys lead to: the task chosen, or where a group header
    // opened or closed its group, the task shown or gone.
    enum class Then { kChosen, kShown, kGone };
    struct Move {
        std::vector<std::string> keys;
        std::string task;
        Then then;
    };
    // The workflow group lists Manage Workflow, Manage Workflow Schemas,
    // Manage Workflow Steps and Manage Workflow Transitions; the item data
    // group below it starts open.
    const Move moves[] = {
        {{"Down", "Return"}, "Manage Workflow Steps", Then::kChosen},
        {{"Up", "Up", "Return"}, "Manage Workflow", Then::kChosen},
        {{"Down", "Down", "Down", "Down", "Return"}, "Manage Item Categories", Then::kGone},
        {{"Return"}, "Manage Item Types", Then::kShown},
        {{"Down", "Return"}, "Manage Item Types", Then::kChosen},
    };
    for (const Move& move : moves) {
        std::string keys;
        for (const std::string& key : move.keys) keys += key + " ";
        SCOPED_TRACE(keys);
        Step(keys);
        // Keys sent while a panel loads are shut out, as a user's are.
        ASSERT_TRUE(WaitForInputTaken());
        for (const std::string& key : move.keys) ASSERT_TRUE(Key(key));
        // A group's tasks slide in from the bottom, the first last, and out
        // from the top, the first first.
        switch (move.then) {
        case Then::kChosen: EXPECT_TRUE(WaitForTaskChosen(kFrame, move.task)); break;
        case Then::kShown:
            EXPECT_FALSE(WaitForNode(kFrame, "the task " + move.task, Task(move.task)).qt.empty());
            break;
        case Then::kGone:
            EXPECT_TRUE(WaitUntil("the task " + move.task + " gone", [&](const ScreenState& state) {
                const ScreenWindow* frame = state.Window(kFrame);
                return frame != nullptr && frame->root.Find(Task(move.task)) == nullptr;
            }));
            break;
        }
        EXPECT_FALSE(WaitForNode(kFrame, "the task panel with the keyboard still", [&](const ScreenNode& node) {
                         return task_panel(node) && node.focus;
                     }).qt.empty());
        SavePicture("moved");
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// Alt and the marked letter of a ribbon tab's caption make it the current
// tab, with its commands shown, wherever the keyboard is in the window.
TEST_F(AdministratorDialogKeys, TheRibbonTabsAnswerAltAndTheirLetter) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    OpenTask("Manage Products", "Manage Products");
    ASSERT_FALSE(HasFatalFailure());
    struct Tab {
        std::string key;
        std::string caption;
        int32_t command;  // one of its page's
    };
    const Tab tabs[] = {
        {"alt+n", "Network", ID_SETUP_NETWORK},
        {"alt+v", "View", ID_RESET_VIEW_POSITIONS},
        {"alt+h", "Help", ID_APP_ABOUT},
        {"alt+s", "Server", ID_BACKUP_DATABASE},
    };
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.key);
        Step(tab.key);
        ASSERT_TRUE(Key(tab.key));
        EXPECT_FALSE(WaitForNode(kFrame, "the tab " + tab.caption + " current", [&](const ScreenNode& node) {
                         return Caption(tab.caption)(node) && node.qt == "tab" && node.checked.value_or(false);
                     }).qt.empty());
        EXPECT_FALSE(WaitForNode(kFrame, "a command of the tab " + tab.caption, Command(tab.command)).qt.empty());
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// A panel shown by its key (Ctrl+G, Ctrl+A, Ctrl+U) has the keyboard in its
// list, where F5 and the arrows work at once, as has a panel shown again by
// its key; a dialog opened from the frame gives it back there as it closes.
TEST_F(AdministratorDialogKeys, APanelShownByItsKeyHasTheKeyboardInItsList) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    const auto list_has_keyboard = [&](const std::string& list_class) {
        const NodeMatch list = WindowClass(list_class);
        return !WaitForNode(kFrame, list_class + " with the keyboard", [&](const ScreenNode& node) {
                    return list(node) && node.focus;
                }).qt.empty();
    };
    struct Shown {
        std::string key;
        std::string task;
        std::string list_class;
    };
    const Shown panels[] = {
        {"ctrl+g", "Manage Security Groups", "CManageGroupsDisplay"},
        {"ctrl+a", "Manage Administrators", "CManageAdminDisplay"},
        {"ctrl+a", "Manage Administrators", "CManageAdminDisplay"},
        {"ctrl+u", "Manage Users", "CManageUsersDisplay"},
    };
    for (const Shown& panel : panels) {
        SCOPED_TRACE(panel.key);
        Step(panel.key);
        ASSERT_TRUE(Key(panel.key));
        ASSERT_TRUE(WaitForTaskChosen(kFrame, panel.task));
        EXPECT_TRUE(list_has_keyboard(panel.list_class));
    }

    struct FrameDialog {
        std::string title;
        std::function<void()> open;
    };
    // By its key, and by a click on the ribbon, which leaves the keyboard
    // where it was.
    const FrameDialog dialogs[] = {
        {"Global Options", [&] { ASSERT_TRUE(Key("ctrl+o")); }},
        {kAssignments,
         [&] {
             ASSERT_TRUE(ClickOn(kFrame, "the tab Server", Caption("Server")));
             ASSERT_TRUE(ClickButton(kFrame, kAssignments));
         }},
    };
    for (const FrameDialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.title);
        Step(dialog.title);
        dialog.open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(WaitForFramed(dialog.title).title.empty());
        CancelDialog(dialog.title);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(list_has_keyboard("CManageUsersDisplay"));
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
