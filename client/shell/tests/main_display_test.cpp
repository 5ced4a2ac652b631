/*
 * Tests the main display of the client's frame: the task panel with its groups, the panel shown
 * beside it, and the timer that keeps the Messages item up to date. Each test that needs a frame
 * starts one from the shell fixture, and those that need a user log it in to a scripted server.
 * Recording panels stand in for the real ones and count creations and closings in a shared log,
 * which tells a panel that stayed from one that was built again. Their creators have to be
 * registered before the log-in, because that already opens the dashboard.
 */
#include "client/shell/main_display.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/chart_types.h"
#include "client/shell/tests/shell_frame_fixture.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/testing/click_witness.h"
#include "platform/ui/text.h"

namespace {

using MainDisplayTest = ShellFrameTest;

std::string Text(const CBrixString& text) { return ui::ToQString(text).toStdString(); }

// Lists the group's own items in display order and leaves out its sub-groups, which is why the
// Charts group is expected to be empty below.
std::vector<int32_t> Commands(const CTaskPanelGroup& group) {
    std::vector<int32_t> commands;
    for (const auto& item : group.GetItems()) {
        commands.push_back(item->command);
    }
    return commands;
}

TEST_F(MainDisplayTest, TaskPanelHoldsTheGroupsItemsAndImagesInOrder) {
    ShellTestFrame& frame = Start();
    CMainTaskPanel& tasks = frame.GetMainDisplay().GetMainTaskPanel();
    ASSERT_TRUE(tasks.IsWindow());
    EXPECT_EQ(tasks.GetDlgCtrlID(), kTaskPanelId);
    EXPECT_EQ(frame.GetMainDisplay().GetDlgCtrlID(), kMainDisplayId);
    EXPECT_EQ(tasks.GetGroupGlyphs().size(), 2u);

    struct Expected {
        const char* title;
        std::vector<int32_t> commands;
        std::vector<int32_t> images;
    };
    const std::vector<Expected> groups = {
        {"Summary", {24111}, {0}},
        {"Work Items", {24061, 24102}, {1, 7}},
        {"Messages and Conversations", {24088, 24041}, {2, 6}},
        {"Sprints", {24106, 24148}, {10, 9}},
        {"Manage Product Definitions", {24094}, {4}},
        {"Charts", {}, {}},
    };
    // The loop below indexes the expected groups by the panel's count, so a different count has to
    // end the test here.
    ASSERT_EQ(tasks.GetGroupCount(), static_cast<int32_t>(groups.size()));
    for (int32_t g = 0; g < tasks.GetGroupCount(); ++g) {
        const CTaskPanelGroup& group = *tasks.GetGroupAt(g);
        SCOPED_TRACE(groups[g].title);
        EXPECT_EQ(Text(group.GetTitle()), groups[g].title);
        EXPECT_EQ(Commands(group), groups[g].commands);
        for (size_t i = 0; i < groups[g].images.size(); ++i) {
            EXPECT_EQ(group.GetItems()[i]->image, groups[g].images[i]);
        }
    }

    // The chart sub-groups start collapsed; each item is named as its chart
    // type and shows the chart image.
    const std::vector<std::pair<const char*, std::vector<int32_t>>> charts = {
        {"Item Count Charts", {24016, 24013, 24019, 24004, 24014, 24015, 24012, 24017}},
        {"Comparison Charts", {24006, 24005, 24007}},
        {"Roadmap Charts", {24020, 24021}},
        {"Sprint Charts", {24022, 24024, 24023}},
        {"System Activity Charts", {24011, 24010, 24009, 24008}},
    };
    // Index 5 is Charts, the last of the groups above.
    const auto& subs = tasks.GetGroupAt(5)->GetSubGroups();
    ASSERT_EQ(subs.size(), charts.size());
    for (size_t s = 0; s < subs.size(); ++s) {
        SCOPED_TRACE(charts[s].first);
        EXPECT_EQ(Text(subs[s]->GetTitle()), charts[s].first);
        EXPECT_FALSE(subs[s]->IsExpanded());
        EXPECT_EQ(Commands(*subs[s]), charts[s].second);
        for (const auto& item : subs[s]->GetItems()) {
            EXPECT_EQ(item->image, 8);
            // The expected name is looked up by way of the item's command, so this fails if the
            // panel and the chart type table disagree about a chart.
            EXPECT_EQ(Text(item->text), Text(frame.GetChartTypeName(GetChartTypeIndex(item->command))));
        }
    }
}

TEST_F(MainDisplayTest, ChartTypesMapIndexesCommandsAndNames) {
    ShellTestFrame& frame = Start();
    // The five chart sub-groups hold 8 + 3 + 2 + 3 + 4 = 20 charts, so 19 is the last index with a
    // name. An index outside the range gives an empty name, not a failure.
    EXPECT_EQ(Text(frame.GetChartTypeName(0)), "New Items");
    EXPECT_EQ(Text(frame.GetChartTypeName(9)), "Items by Step");
    EXPECT_EQ(Text(frame.GetChartTypeName(19)), "Sprint Burndown");
    EXPECT_TRUE(frame.GetChartTypeName(20).IsEmpty());
    EXPECT_TRUE(frame.GetChartTypeName(-1).IsEmpty());
    for (int32_t index = 0; index < kChartTypeCount; ++index) {
        EXPECT_EQ(GetChartTypeIndex(GetChartTypeCommand(index)), index);
    }
    // A command that belongs to no chart gives -1, the same index for which the name is empty.
    EXPECT_EQ(GetChartTypeIndex(kCommandNotAChart), -1);
    EXPECT_EQ(GetChartTypeIndex(kCommandMessages), -1);
}

TEST_F(MainDisplayTest, LogInShowsTheDashboardAndPanelsSwitchByCreator) {
    RegisterRecordingPanels({kCommandDashboardSummary, kCommandCreateAndViewItems, kCommandManageSprints});
    ShellTestFrame& frame = Start();
    CMainDisplay& display = frame.GetMainDisplay();
    EXPECT_FALSE(display.IsWindowVisible());
    // Nothing is shown while logged out.
    EXPECT_FALSE(display.ShowPanel(kCommandCreateAndViewItems, 0));
    EXPECT_EQ(log_.created, 0);

    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(display.IsWindowVisible());
    EXPECT_FALSE(frame.GetNotLoggedInDisplay().IsWindowVisible());
    // The dashboard comes first, flagged as shown by default, and its item
    // is marked.
    EXPECT_EQ(display.GetCurrentCommand(), kCommandDashboardSummary);
    ASSERT_NE(panel(), nullptr);
    // The flag is 1 for the panel that log-in opens by itself and 0 for one the user picks, as the
    // click further down shows.
    EXPECT_EQ(panel()->GetFlag(), 1);
    EXPECT_EQ(panel()->GetDlgCtrlID(), CTaskPanelControlContainer::kContentPanelId);
    EXPECT_EQ(panel()->GetMainDisplay(), &display);
    EXPECT_EQ(SelectedCommand(), kCommandDashboardSummary);

    // The panel already shown stays.
    RecordingPanel* dashboard = panel();
    // ShowPanel also returns false when the panel is already up, so the result alone does not mean
    // failure; the unchanged pointer and count show that nothing was rebuilt.
    EXPECT_FALSE(display.ShowPanel(kCommandDashboardSummary, 0));
    EXPECT_EQ(panel(), dashboard);
    EXPECT_EQ(log_.created, 1);

    // A click on an item shows its panel; the old one stores its settings.
    CTaskPanelItem* items = display.GetMainTaskPanel().FindItem(kCommandCreateAndViewItems);
    ASSERT_NE(items, nullptr);
    // An item that has not been laid out has an empty rectangle, and the click computed from it
    // would miss.
    ASSERT_FALSE(items->rect.IsEmpty());
    const ui::Point centre{(items->rect.left + items->rect.right) / 2, (items->rect.top + items->rect.bottom) / 2};
    Click(&display.GetMainTaskPanel(), centre);
    ProcessEvents(20);
    EXPECT_EQ(display.GetCurrentCommand(), kCommandCreateAndViewItems);
    EXPECT_EQ(SelectedCommand(), kCommandCreateAndViewItems);
    // Only the dashboard has closed so far; the refused switch to the sprints below has to leave
    // the items panel open.
    EXPECT_EQ(log_.closed, 1);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->GetFlag(), 0);

    // A panel holding unsaved changes that the user keeps stays, with its
    // item marked.
    panel()->may_close = false;
    EXPECT_FALSE(display.ShowPanel(kCommandManageSprints, 0));
    EXPECT_EQ(display.GetCurrentCommand(), kCommandCreateAndViewItems);
    EXPECT_EQ(SelectedCommand(), kCommandCreateAndViewItems);
    // Left at false, the panel would refuse the next switch as well.
    panel()->may_close = true;

    // A command without a creator could not be created: nothing shows, and
    // the command stays the current one.
    EXPECT_FALSE(display.ShowPanel(24016, 0));
    EXPECT_EQ(display.GetCurrentCommand(), 24016);
    EXPECT_EQ(display.GetCurrentPanel(), nullptr);
    // 24016 is an item of the task panel, yet it is not marked, because no panel stands behind it.
    EXPECT_EQ(SelectedCommand(), 0);

    // The dashboard's "show the items" message.
    ui::PostMessage(&frame, kMsgShowItemsPanel, 0, 0);
    // The message is only queued by PostMessage, so the panel changes while the events are
    // processed.
    ProcessEvents(20);
    EXPECT_EQ(display.GetCurrentCommand(), kCommandCreateAndViewItems);

    // The logged-out view closes the panel and forgets its command.
    frame.SetLoggedInView(false);
    EXPECT_EQ(display.GetCurrentCommand(), 0);
    EXPECT_EQ(display.GetCurrentPanel(), nullptr);
    EXPECT_FALSE(display.IsWindowVisible());
    EXPECT_TRUE(frame.GetNotLoggedInDisplay().IsWindowVisible());
}

TEST_F(MainDisplayTest, ClosingTheFrameStoresThePanelsSettingsInItsUsersSection) {
    RegisterRecordingPanels({kCommandDashboardSummary});
    Start();
    ASSERT_TRUE(LogIn());
    ASSERT_NE(panel(), nullptr);
    // The recording panel stores its column layout when it is closed, and closing the frame has to
    // close the panel first.
    Close();
    EXPECT_EQ(log_.closed, 1);
    // A fresh options object reads what was stored, not what the closed frame held in memory.
    CClientOptions saved;
    saved.LoadAndSelectClient();
    CBrixString layout;
    // Before a user is selected the layout must be missing; found here, it would have been written
    // for the whole client instead of for the user.
    EXPECT_FALSE(saved.GetString(kClientOptionMessagesColumnLayout, &layout));
    saved.SelectUser(CBrixString("dana"));
    ASSERT_TRUE(saved.GetString(kClientOptionMessagesColumnLayout, &layout));
    EXPECT_EQ(Text(layout), "12,34");
}

TEST_F(MainDisplayTest, HandedOverConversationOpensOnceInTheConversationsPanel) {
    RegisterRecordingPanels({kCommandDashboardSummary, kCommandCollaborate});
    ShellTestFrame& frame = Start();
    ASSERT_TRUE(LogIn());

    // The low half -1 alone is a document id like any other.
    frame.SetDocumentToOpen((int64_t{5} << 32) | 0xFFFFFFFF);
    ui::PostMessage(&frame, kMsgOpenConversation, 0, 0);
    ProcessEvents(20);
    EXPECT_EQ(frame.GetMainDisplay().GetCurrentCommand(), kCommandCollaborate);
    // The id is 5 * 2^32 + 4294967295 = 25769803775. Its low 32 bits read as a signed number are
    // -1 and its high half is 5. The literal in it is unsigned; a signed -1 would have filled the
    // high half too and made the whole id -1, which means no document.
    EXPECT_EQ(log_.shown_low, -1);
    EXPECT_EQ(log_.shown_high, 5);
    // The id is cleared once it has been handed on, so a repeated message finds nothing to open.
    EXPECT_EQ(frame.GetDocumentToOpen(), -1);

    // With the panel shown, a second document opens in it; with none
    // handed over, nothing happens.
    frame.SetDocumentToOpen(9);
    ui::PostMessage(&frame, kMsgOpenConversation, 0, 0);
    ProcessEvents(20);
    EXPECT_EQ(log_.shown_low, 9);
    EXPECT_EQ(log_.shown_high, 0);
    // Cleared so that opening document 9 a second time would show up.
    log_.shown_low = 0;
    ui::PostMessage(&frame, kMsgOpenConversation, 0, 0);
    ProcessEvents(20);
    EXPECT_EQ(log_.shown_low, 0);
    // The dashboard and one conversations panel: the second document went to the panel already
    // open.
    EXPECT_EQ(log_.created, 2);
}

TEST_F(MainDisplayTest, ContextMenuExpandsAndCollapsesEveryGroup) {
    ui::Menu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuPopups));
    const ui::Menu popup = menu.GetSubMenu(kTaskPanelPopupPosition);
    ASSERT_EQ(popup.GetMenuItemCount(), 2);
    EXPECT_EQ(popup.GetMenuItemID(0), kCommandExpandAll);
    EXPECT_EQ(popup.GetMenuItemID(1), kCommandCollapseAll);

    ShellTestFrame& frame = Start();
    CMainTaskPanel& tasks = frame.GetMainDisplay().GetMainTaskPanel();
    // Looks at the top-level groups only; the chart sub-groups, which start collapsed, do not
    // count.
    auto all_expanded = [&](bool expanded) {
        for (int32_t g = 0; g < tasks.GetGroupCount(); ++g) {
            if (tasks.GetGroupAt(g)->IsExpanded() != expanded) return false;
        }
        return true;
    };
    ASSERT_TRUE(all_expanded(true));
    // The choice has to be queued before the menu opens, because the scripted interface answers
    // the menu from that queue.
    Scripted().QueueMenuChoice(kCommandCollapseAll);
    const int32_t tracked = Scripted().menus_tracked;
    tasks.ShowContextMenu();
    EXPECT_EQ(Scripted().menus_tracked, tracked + 1);
    // The command may take effect after ShowContextMenu has returned, so the result is awaited.
    EXPECT_TRUE(WaitUntil([&] { return all_expanded(false); }));
    Scripted().QueueMenuChoice(kCommandExpandAll);
    tasks.ShowContextMenu();
    EXPECT_TRUE(WaitUntil([&] { return all_expanded(true); }));
    // Dismissed: nothing changes.
    tasks.ShowContextMenu();
    // No choice is queued for this menu, which counts as dismissing it. Processing events gives a
    // wrongly sent command the time to show.
    ProcessEvents(20);
    EXPECT_TRUE(all_expanded(true));
}

TEST_F(MainDisplayTest, UnreadMessagesTurnTheMessagesItemAtTheNextTick) {
    ShellTestFrame& frame = Start();
    CMainTaskPanel& tasks = frame.GetMainDisplay().GetMainTaskPanel();
    // Logged out: nothing is asked.
    EXPECT_FALSE(frame.UpdateUnreadMessageIndicator());
    // LastRequest returns false when no such request has arrived, so the logged-out frame did not
    // even ask.
    EXPECT_FALSE(server_.LastRequest(COMM_TRANSACTION_232_HAS_UNREAD_MESSAGES, nullptr));
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(tasks.GetItemImage(kCommandMessages), kImageNoUnreadMessages);

    // The first byte of the body says whether there are unread messages. The reply is set before
    // the timer is sped up, so the fast ticks already find it.
    server_.SetReply(COMM_TRANSACTION_232_HAS_UNREAD_MESSAGES, {7, ScriptedBody().U8(1).U8(0)});
    frame.GetUnreadMessageTimer().SetPeriod(30);
    EXPECT_TRUE(WaitUntil([&] { return tasks.GetItemImage(kCommandMessages) == kImageUnreadMessages; }));
    ScriptedRequest asked;
    ASSERT_TRUE(server_.LastRequest(COMM_TRANSACTION_232_HAS_UNREAD_MESSAGES, &asked));
    EXPECT_EQ(asked.logged_in_user_id, kUserId);

    // Read, and a request that fails, both show no unread messages.
    server_.SetReply(COMM_TRANSACTION_232_HAS_UNREAD_MESSAGES, {7, ScriptedBody().U8(0).U8(0)});
    EXPECT_TRUE(WaitUntil([&] { return tasks.GetItemImage(kCommandMessages) == kImageNoUnreadMessages; }));
    // The item has to show unread messages again first; otherwise it would already have the image
    // expected after the failure, and that check would prove nothing.
    server_.SetReply(COMM_TRANSACTION_232_HAS_UNREAD_MESSAGES, {7, ScriptedBody().U8(1).U8(0)});
    EXPECT_TRUE(WaitUntil([&] { return tasks.GetItemImage(kCommandMessages) == kImageUnreadMessages; }));
    server_.SetReply(COMM_TRANSACTION_232_HAS_UNREAD_MESSAGES, {6, {}});
    EXPECT_TRUE(WaitUntil([&] { return tasks.GetItemImage(kCommandMessages) == kImageNoUnreadMessages; }));
}

// The timer's question waits off the window's thread: a click made while
// the server holds it back reaches its window, and the answer still turns
// the Messages item once it comes.
TEST_F(MainDisplayTest, TheTimersCheckForUnreadMessagesNeverShutsOutInput) {
    ShellTestFrame& frame = Start();
    CMainTaskPanel& tasks = frame.GetMainDisplay().GetMainTaskPanel();
    ASSERT_TRUE(LogIn());
    std::promise<void> release;
    // The handler is copied, which a promise does not allow, so it holds a shared future. Should
    // the test end early, destroying the promise also makes the future ready and frees the
    // server's thread.
    const std::shared_future<void> released = release.get_future().share();
    // The server's thread may answer a later tick's check after the test
    // has ended: the handler owns what it uses.
    const auto asked = std::make_shared<std::atomic<int>>(0);
    // Installed only after the log-in, because it answers every other request with a failure.
    server_.SetHandler([released, asked](const ScriptedRequest& request) -> ScriptedReply {
        if (request.type != COMM_TRANSACTION_232_HAS_UNREAD_MESSAGES) return {6, {}};
        // Counted before the wait, so that the witness learns of the request while the server
        // still holds it.
        ++*asked;
        // Bounded, so that a window thread stuck in the wait ends the test.
        released.wait_for(std::chrono::seconds(10));
        return {7, ScriptedBody().U8(1).U8(0)};
    });

    // The condition is true from the moment the server has received a check, so the click falls
    // into the time the answer is held back.
    ClickWitness witness([&] { return asked->load() > 0; });
    frame.GetUnreadMessageTimer().SetPeriod(30);

    // The limit of 15000 outlasts the handler's ten seconds. A window thread stuck in the request
    // is therefore freed first, and the next checks can name the fault instead of this wait
    // running out.
    EXPECT_TRUE(WaitUntil([&] { return witness.Clicked(); }, 15000));
    EXPECT_FALSE(witness.WaitingAtClick()) << "the window's thread waited for the timer's request";
    EXPECT_EQ(witness.Clicks(), 1) << "the click made meanwhile was dropped";
    EXPECT_EQ(tasks.GetItemImage(kCommandMessages), kImageNoUnreadMessages) << "no answer yet";
    // With a period of 30 further ticks fall due while the first check is held, and they must not
    // send another.
    EXPECT_EQ(asked->load(), 1) << "one check at a time, however many ticks";
    // Everything that depends on the held answer is checked above. From here on the future stays
    // ready, so later checks are answered at once.
    release.set_value();
    EXPECT_TRUE(WaitUntil([&] { return tasks.GetItemImage(kCommandMessages) == kImageUnreadMessages; }));
}

}  // namespace
