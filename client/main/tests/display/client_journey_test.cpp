/*
 * Drives the client through its windows as a user would and checks the outcome both on the screen
 * and on a seeded server. One fixture holds the server and the helpers that read it back. Its
 * tests start the server where they need one, launch the client with that server's port, log in
 * and then work step by step, each step waiting for a window or node before acting on it. What the
 * client stores is read through a separate log-on as user B, so those checks don't rest on what
 * the client displays. Each test ends by closing the frame and expecting a clean exit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/main/tests/display/client_display.h"
#include "client/resources/item_dialog_resource_ids.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "platform/program_launch.h"
#include "testing/display/display_journey.h"
#include "testing/seeded_server.h"

namespace {

using client_display::kFrame;
using client_display::kLogIn;
using platform::ScreenNode;
using platform::ScreenWindow;

// Typed into the Add Item dialog, compared with the stored summary, and then used to find the
// item's row, so it must differ from other text shown in the frame.
constexpr char kSummary[] = "Printing stops after the first page";
// The item commands' dialogs.
constexpr char kTransitionTitle[] = "Transition Items";
constexpr char kAssignTitle[] = "Assign User to Items";
// Typed as the sprint's name, then looked for in the sprint list, on the server, in the Select
// Sprint dialog and in the selector.
constexpr char kSprint[] = "First Sprint";
// The paints an idle frame may make in two seconds (a caret's blink, a
// clock): far below one a frame, as an endless repaint makes.
constexpr int64_t kIdlePaintsAllowed = 20;

// Adds the seeded server and ways to read its stored data to the journey helpers. GoogleTest
// builds a new fixture for each test, so no item or sprint carries over from one test to the next.
class ClientOnDisplay : public DisplayJourney {
protected:
    void StartSeededServer() {
        ASSERT_TRUE(server_.Start()) << server_.Failure();
    }

    // Call after StartSeededServer: the command line carries the server's client port, which is
    // read at this call.
    bool LaunchForServer() {
        return Launch(KORVANE_CLIENT_BINARY, client_display::ServerArguments(server_));
    }

    // Through the log-in dialog the program opens with, once the window
    // manager shows it.
    void LogIn(const SeededUser& user) {
        ASSERT_TRUE(FillAndPress(
            kLogIn, client_display::LogInFields(user), "Log In"));
    }

    // The window with its frame lies on the 1600 x 1000 screen.
    void ExpectOnScreen(const ScreenWindow& window) {
        // An edge that just touches the screen's border passes: on a screen 1600 wide, a frame
        // from x 400 with width 1200 has its right edge at 1600 and is accepted. The limits come
        // from the display, so the check follows its real size.
        EXPECT_GE(window.frame.x, 0) << window.title;
        EXPECT_GE(window.frame.y, 0) << window.title;
        EXPECT_LE(window.frame.Right(), Display().ScreenWidth()) << window.title;
        EXPECT_LE(window.frame.Bottom(), Display().ScreenHeight()) << window.title;
    }

    // The items the user B sees, by id, with their summaries.
    std::vector<std::pair<int64_t, std::string>> StoredItems() {
        // Ids and summaries are copied out, because the item objects belong to the local vector
        // and go away on return. A failed read marks the test failed but still returns whatever
        // was found, so callers check the size before using an element.
        std::vector<std::pair<int64_t, std::string>> found;
        std::vector<std::unique_ptr<CClientDataItem>> items;
        EXPECT_TRUE(server_.ReadItems(server_.b, &items));
        for (const auto& item : items) {
            found.emplace_back(item->ID, item->Summary.GetAnsi());
        }
        return found;
    }

    // The stored item's step and assignee as the user B reads them.
    struct ItemState {
        int64_t step = -1;
        int64_t assignee = -1;
    };
    ItemState StoredItem(int64_t id) {
        // Logs on anew for each call, so a caller that polls gets the server's present state. If
        // the log-on or the read fails, the test is marked failed and the fields of the untouched
        // item are returned; during polling, one such failure counts even if a later attempt
        // succeeds.
        CClientDataItem item;
        std::unique_ptr<CClientInterface> reader = server_.LogOn(server_.b);
        EXPECT_NE(reader, nullptr);
        if (reader != nullptr) {
            EXPECT_EQ(reader->GetItem(id, item), 0);
        }
        return ItemState{item.StepID, item.AssignedUserID};
    }

    // The names of the stored sprints.
    std::vector<std::string> StoredSprints() {
        std::vector<std::string> names;
        std::unique_ptr<CClientInterface> reader = server_.LogOn(server_.b);
        EXPECT_NE(reader, nullptr);
        if (reader == nullptr) return names;
        CBrixOptimizedMap sprints;
        EXPECT_TRUE(reader->GetSprints(sprints));
        // The map hands out untyped pointers, and this function frees the sprints behind them. The
        // name is copied into the result before its sprint is deleted.
        for (void* value = sprints.GetFirst(); value != nullptr; value = sprints.GetNext()) {
            auto* sprint = static_cast<CClientDataSprintDefinition*>(value);
            names.push_back(sprint->Name.GetAnsi());
            delete sprint;
        }
        // The entries still hold the addresses just deleted, so they are dropped before the map
        // itself goes away.
        sprints.RemoveAll();
        return names;
    }

    // The list row that shows the item.
    platform::ScreenNode ItemRow() {
        // Matches the summary as a part of the node's text, so a row that shows other columns
        // beside it is still found. Callers look the row up again before each command instead of
        // keeping an old node, and take an empty qt to mean that it was not found.
        return WaitForNode(kFrame, "the item's row", [](const platform::ScreenNode& node) {
            return node.qt == "shown" && node.text.find(kSummary) != std::string::npos;
        });
    }

    // A drop-down of the dialog once it offers more than a blank entry; its
    // first entry that is not blank.
    std::string FirstChoice(const std::string& title, int32_t list) {
        // The wait is needed because a dialog can appear before its list is filled. Its condition
        // and the loop below use the same test for blank: with the entries "", "  " and "Fix", the
        // wait ends and "Fix" is returned. Only spaces count as blank. An empty result means that
        // no usable entry came.
        const platform::ScreenNode node = WaitForNode(title, "the list's entries", [&](const platform::ScreenNode& each) {
            return ControlId(list)(each) &&
                   std::any_of(each.items.begin(), each.items.end(),
                               [](const std::string& item) { return item.find_first_not_of(' ') != std::string::npos; });
        });
        for (const std::string& item : node.items) {
            if (item.find_first_not_of(' ') != std::string::npos) return item;
        }
        return {};
    }

    // As a member of the derived class it is destroyed before the base part of the fixture.
    SeededServer server_;
};

// Runs without a server argument and never starts the seeded server. The log-in dialog must be
// gone before the frame is closed, so that the close box is tried on the frame alone.
TEST_F(ClientOnDisplay, LogInDismissedAndFrameClosedEndsWithStatusZero) {
    ASSERT_TRUE(Launch(KORVANE_CLIENT_BINARY));
    Step("log-in dialog");
    ASSERT_FALSE(WaitForWindow(kLogIn).title.empty());
    Key("Escape");
    ASSERT_TRUE(WaitForWindowGone(kLogIn));
    Step("close box");
    ExpectCleanExit(kFrame);
}

// One long journey in which later steps live on what earlier ones left: the item added is
// filtered, edited, transitioned and assigned, and the sprint added is the one whose board is
// opened. Moving or removing a step can therefore break those after it.
TEST_F(ClientOnDisplay, FirstDayFromLogInToExit) {
    StartSeededServer();
    {
        // An item is added to a release of its product: P1 gets one.
        std::unique_ptr<CClientInterface> other = server_.LogOn(server_.b);
        // The log-on lives only in this block and is released before the client starts. The
        // release made here is also what the Add Sprint dialog needs later, when it chooses a
        // release of P1.
        ASSERT_NE(other, nullptr);
        int64_t release = -1;
        ASSERT_EQ(other->AddProductRelease(server_.p1, CBrixString("1.0"), CBrixString(), &release), 0);
    }
    ASSERT_TRUE(LaunchForServer());

    Step("log in");
    // Checked before logging in, since the dialog closes with the log-in.
    ExpectFixedFrame(kLogIn);
    LogIn(server_.a);
    const ScreenWindow frame = WaitForWindow(kFrame);
    ASSERT_FALSE(frame.title.empty());
    // Most of the 1600 x 1000 screen, the ribbon's commands shown.
    EXPECT_GE(frame.root.rect.w, 1200);
    EXPECT_GE(frame.root.rect.h, 800);
    // Waiting for the task list also means that the frame has been filled before its idle paints
    // are counted.
    ASSERT_FALSE(WaitForNode(kFrame, "the task Create and View Items", Shown("Create and View Items")).qt.empty());
    ExpectCommandsCurrent();

    Step("idle");
    {
        // Logged on and left alone, the frame does not paint without end.
        const std::optional<platform::ProbeCounters> before = Probe().Counters();
        ASSERT_TRUE(before.has_value());
        const auto start = std::chrono::steady_clock::now();
        // The clock starts after the first reading, so the two readings lie at least two seconds
        // apart.
        std::this_thread::sleep_until(start + std::chrono::seconds(2));
        const std::optional<platform::ProbeCounters> after = Probe().Counters();
        ASSERT_TRUE(after.has_value());
        std::string painted;
        for (const auto& [name, count] : after->painted) {
            const auto earlier = before->painted.find(name);
            // The counters run on from the start of the program, so only the difference matters:
            // 12 before and 15 after gives 3, and a name missing before counts from 0. The list
            // serves only the failure message.
            const int64_t made = count - (earlier != before->painted.end() ? earlier->second : 0);
            if (made > 0) painted += " " + name + "=" + std::to_string(made);
        }
        // The limit is on the sum over all names: 20 paints pass, 21 fail.
        EXPECT_LE(after->paints - before->paints, kIdlePaintsAllowed) << "painted:" << painted;
    }

    Step("open the items");
    ASSERT_TRUE(ClickOn(kFrame, "the task Create and View Items", Shown("Create and View Items")));
    ASSERT_FALSE(WaitForNode(kFrame, "Add Item", Caption("Add Item")).qt.empty());
    ExpectCommandsCurrent();

    Step("add an item");
    // One click: the first click in a panel just shown counts.
    ASSERT_TRUE(ClickButton(kFrame, "Add Item"));
    const ScreenWindow add = WaitForWindow("Add Item", 10000);
    ASSERT_FALSE(add.title.empty()) << "one click on Add Item did not open the dialog";
    ExpectCommandsCurrent();
    ASSERT_TRUE(ChooseInList("Add Item", ControlId(kItemProductList), "P1"));
    ASSERT_TRUE(TypeInto("Add Item", "the summary", ControlId(kItemSummary), kSummary));
    // The description is a rich text editor of ours: typed into once it
    // has the caret.
    ASSERT_TRUE(ClickOn("Add Item", "the description", ControlId(kItemDescription)));
    // The caret may sit in a node nested inside the control, so the search goes through the
    // control's own tree. Typing before the focus arrives would send the text elsewhere.
    ASSERT_FALSE(WaitForNode("Add Item", "the description with the caret", [](const platform::ScreenNode& node) {
                     return ControlId(kItemDescription)(node) &&
                            node.Find([](const platform::ScreenNode& each) { return each.focus; }) != nullptr;
                 }).qt.empty());
    ASSERT_TRUE(Type("The second page comes out blank."));
    ASSERT_TRUE(ClickButton("Add Item", "OK"));
    ASSERT_TRUE(WaitForWindowGone("Add Item"));
    {
        const auto stored = StoredItems();
        // Exactly one item also shows that the seeded server held none before. The transition step
        // relies on this when it takes the first stored item as its own.
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.front().second, kSummary);
    }
    ExpectCommandsCurrent();

    Step("apply a filter");
    // The filter header's Item Type list: the drop-down that offers Defect.
    ASSERT_TRUE(ChooseInList(kFrame, [](const platform::ScreenNode& node) {
        return node.qt == "QComboBox" &&
               std::find(node.items.begin(), node.items.end(), "Defect") != node.items.end();
    }, "Defect"));
    ASSERT_TRUE(ClickButton(kFrame, "Apply Filter"));
    EXPECT_FALSE(WaitForNode(kFrame, "the new item's row", [](const platform::ScreenNode& node) {
                     return node.qt == "shown" && node.text.find(kSummary) != std::string::npos;
                 }).qt.empty());
    // The row can be listed without a filter too, so it is the enabled Clear Filter button that
    // shows the filter in force.
    EXPECT_FALSE(WaitForNode(kFrame, "Clear Filter enabled", [](const platform::ScreenNode& node) {
                     return Caption("Clear Filter")(node) && node.enabled;
                 }).qt.empty());
    ExpectCommandsCurrent();

    Step("edit the item twice");
    {
        // Saved as it closes and restored as it opens, Edit Item keeps to
        // the screen and to its size.
        int32_t first_width = 0;
        // The first opening records the width and the second is held to it: 700 and then 716 would
        // fail. Pressing OK in between is what lets the dialog save its placement.
        for (int opening = 1; opening <= 2; ++opening) {
            const ScreenNode row = ItemRow();
            ASSERT_FALSE(row.qt.empty());
            Click(row);
            ASSERT_TRUE(ChooseFromContextMenu(row, "Edit Item..."));
            const ScreenWindow edit = WaitForFramed("Edit Item");
            ASSERT_FALSE(edit.title.empty()) << "opening " << opening;
            ExpectOnScreen(edit);
            if (opening == 1) first_width = edit.frame.w;
            EXPECT_EQ(edit.frame.w, first_width) << "opening " << opening;
            ASSERT_TRUE(ClickButton("Edit Item", "OK"));
            ASSERT_TRUE(WaitForWindowGone("Edit Item"));
        }
    }

    Step("transition the item");
    const int64_t item_id = StoredItems().front().first;
    // Read before the dialog opens, so that the later check needs only a change of step and no
    // knowledge of the workflow's step names.
    const int64_t first_step = StoredItem(item_id).step;
    platform::ScreenNode row = ItemRow();
    ASSERT_FALSE(row.qt.empty());
    Click(row);
    ASSERT_TRUE(ChooseFromContextMenu(row, "Transition..."));
    ASSERT_FALSE(WaitForWindow(kTransitionTitle, 10000).title.empty());
    ExpectFixedFrame(kTransitionTitle);
    ExpectCommandsCurrent();
    // Takes whichever transition is offered first, so the test doesn't depend on its name. It must
    // lead to another step, or the wait below runs out.
    const std::string transition = FirstChoice(kTransitionTitle, kTransitionItemsTransition);
    ASSERT_FALSE(transition.empty());
    ASSERT_TRUE(ChooseInList(kTransitionTitle, ControlId(kTransitionItemsTransition), transition));
    ASSERT_TRUE(ClickButton(kTransitionTitle, "OK"));
    ASSERT_TRUE(WaitForWindowGone(kTransitionTitle));
    // The dialog's closing doesn't prove that the server has stored the change, so the server is
    // asked repeatedly until the step differs.
    EXPECT_TRUE(WaitUntil("the transition \"" + transition + "\" on the server",
                          [&](const platform::ScreenState&) { return StoredItem(item_id).step != first_step; }));
    ExpectCommandsCurrent();

    Step("assign the item");
    row = ItemRow();
    ASSERT_FALSE(row.qt.empty());
    Click(row);
    ASSERT_TRUE(ChooseFromContextMenu(row, "Assign User..."));
    ASSERT_FALSE(WaitForWindow(kAssignTitle, 10000).title.empty());
    ExpectFixedFrame(kAssignTitle);
    ASSERT_TRUE(ClickOn(kAssignTitle, "the user selector", WindowClass("CAssignUserSelectControl")));
    ASSERT_FALSE(WaitForWindow("Select User").title.empty());
    // Select User opens on top of the assign dialog. Its OK only fills the selector, which is
    // checked next; the assignee is looked for on the server after the outer dialog's OK.
    ASSERT_TRUE(ClickOn("Select User", "the user B", Shown(server_.b.name)));
    ASSERT_TRUE(ClickButton("Select User", "OK"));
    ASSERT_TRUE(WaitForWindowGone("Select User"));
    // The selector shows the chosen user.
    EXPECT_FALSE(WaitForNode(kAssignTitle, "the chosen user", [&](const platform::ScreenNode& node) {
                     return WindowClass("CAssignUserSelectControl")(node) && node.Find(Shown(server_.b.name)) != nullptr;
                 }).qt.empty());
    ASSERT_TRUE(ClickButton(kAssignTitle, "OK"));
    ASSERT_TRUE(WaitForWindowGone(kAssignTitle));
    EXPECT_TRUE(WaitUntil("the assignee on the server",
                          [&](const platform::ScreenState&) { return StoredItem(item_id).assignee == server_.b.id; }));
    ExpectCommandsCurrent();

    Step("add a sprint");
    ASSERT_TRUE(ClickOn(kFrame, "the task Manage Sprints", Shown("Manage Sprints")));
    // The task's panel must be the current one before its Add Sprint button is pressed.
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Sprints"));
    ASSERT_TRUE(ClickButton(kFrame, "Add Sprint"));
    ASSERT_FALSE(WaitForWindow("Add Sprint", 10000).title.empty()) << "one click on Add Sprint did not open it";
    ExpectCommandsCurrent();
    ASSERT_TRUE(TypeInto("Add Sprint", "the name", ControlId(kAddSprintName), kSprint));
    ASSERT_TRUE(ChooseInList("Add Sprint", ControlId(kAddSprintProduct), "P1"));
    // The product is chosen first and the release after it. FirstChoice runs before the choice is
    // made, as its argument, and so also waits until the list has a release to offer.
    ASSERT_TRUE(ChooseInList("Add Sprint", ControlId(kAddSprintRelease), FirstChoice("Add Sprint", kAddSprintRelease)));
    ASSERT_TRUE(ClickButton("Add Sprint", "OK"));
    ASSERT_TRUE(WaitForWindowGone("Add Sprint"));
    EXPECT_FALSE(WaitForNode(kFrame, "the sprint's row", Shown(kSprint)).qt.empty());
    {
        const std::vector<std::string> sprints = StoredSprints();
        EXPECT_NE(std::find(sprints.begin(), sprints.end(), kSprint), sprints.end());
    }
    ExpectCommandsCurrent();

    Step("open the sprint's board");
    ASSERT_TRUE(ClickOn(kFrame, "the task View Sprint", Shown("View Sprint")));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "View Sprint"));
    ASSERT_TRUE(ClickOn(kFrame, "the sprint selector", WindowClass("CViewSprintSprintFilterControl")));
    ASSERT_FALSE(WaitForWindow("Select Sprint").title.empty());
    ASSERT_TRUE(ClickOn("Select Sprint", "the sprint", Shown(kSprint)));
    ASSERT_TRUE(ClickButton("Select Sprint", "OK"));
    ASSERT_TRUE(WaitForWindowGone("Select Sprint"));
    // The selector names the sprint, and its board replaces the box that
    // asks for one.
    EXPECT_FALSE(WaitForNode(kFrame, "the sprint in the selector", [](const platform::ScreenNode& node) {
                     return WindowClass("CViewSprintSprintFilterControl")(node) && node.Find(Shown(kSprint)) != nullptr;
                 }).qt.empty());
    EXPECT_FALSE(WaitForNode(kFrame, "the board", WindowClass("CViewSprintControl")).qt.empty());
    EXPECT_TRUE(WaitUntil("the sprint-choosing box gone", [](const platform::ScreenState& state) {
        // A frame that can't be found counts as not yet, so a missing window is never taken for a
        // box that has gone.
        const ScreenWindow* frame = state.Window(kFrame);
        return frame != nullptr && frame->root.Find(WindowClass("CViewSprintNotSelectedDisplay")) == nullptr;
    }));
    ExpectCommandsCurrent();

    Step("open a chart");
    // The group is clicked first so that its task New Items can be reached.
    ASSERT_TRUE(ClickOn(kFrame, "the group Item Count Charts", Shown("Item Count Charts")));
    ASSERT_TRUE(ClickOn(kFrame, "the task New Items", Shown("New Items")));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "New Items"));
    ASSERT_TRUE(ClickButton(kFrame, "Update Chart"));
    EXPECT_TRUE(WaitUntil("the chart in the box's place", [](const platform::ScreenState& state) {
        const ScreenWindow* frame = state.Window(kFrame);
        // All three must hold in the same reading of the screen: neither placeholder is left and
        // the chart panel is there. The panel alone could stand beside a placeholder, and no
        // placeholder alone could mean an empty frame.
        return frame != nullptr && frame->root.Find(WindowClass("CChartFilterNotAppliedDisplay")) == nullptr &&
               frame->root.Find(WindowClass("CChartNoResultsDisplay")) == nullptr &&
               frame->root.Find(WindowClass("CChartPanel")) != nullptr;
    }));
    ExpectCommandsCurrent();

    Step("exit");
    ExpectCleanExit(kFrame);
}

// The frame asks the server for unread messages every 30 s, and the
// question waits off the window's thread: while the server holds every
// answer back, each click still arrives.
TEST_F(ClientOnDisplay, ClicksWhileATimersRequestWaitsAllArrive) {
    StartSeededServer();
    ASSERT_TRUE(LaunchForServer());
    Step("log in");
    LogIn(server_.a);
    // The items panel loaded: no request of the user's waits any more.
    ASSERT_TRUE(ClickOn(kFrame, "the task Create and View Items", Shown("Create and View Items")));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Create and View Items"));
    // Must come before the pause below: a request of the user's still open then would stay
    // unanswered, and the test would no longer be about the timer's request alone.
    ASSERT_TRUE(WaitUntil("no reply awaited", [](const platform::ScreenState& state) { return !state.waiting; }));

    Step("clicks while the server answers nothing");
    const int server = server_.Session().Server().Pid();
    ASSERT_TRUE(platform::PauseProcess(server));
    // A failed ASSERT leaves the test at once, so the destructor is what wakes the server on that
    // path, before the fixture is torn down. When all goes well it runs as well, after the
    // explicit resume below.
    struct Resume {
        int pid;
        ~Resume() { platform::ResumeProcess(pid); }
    } resume{server};
    // Forty seconds take in at least one of the check's ticks.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    // Even clicks go to Help and odd ones to View, so each click must change the chosen tab.
    // Clicking the same tab twice would find it chosen already and hide a dropped click. The time
    // is checked only between rounds, so the last round may end a little after the forty seconds.
    for (int click = 0; std::chrono::steady_clock::now() < until; ++click) {
        const std::string tab = click % 2 == 0 ? "Help" : "View";
        const ScreenNode node = WaitForNode(kFrame, "the tab " + tab, Caption(tab));
        ASSERT_FALSE(node.qt.empty());
        Click(node);
        // A node without a checked state counts as not chosen.
        ASSERT_FALSE(WaitForNode(kFrame, "the tab " + tab + " chosen", [&](const ScreenNode& each) {
                         return Caption(tab)(each) && each.checked.value_or(false);
                     }, 10000).qt.empty())
            << "the click on " << tab << " (click " << click << ") was dropped";
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    // The server answers again before the frame is closed, so the exit is not tried with replies
    // held back.
    ASSERT_TRUE(platform::ResumeProcess(server));

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
