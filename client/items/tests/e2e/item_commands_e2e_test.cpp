// The Manage Items panel's item commands in the real window against the
// seeded server: delete and link, and the rules that enable the commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "client/items/manage_items_preview_pane.h"
#include "client/items/set_due_date_dialog.h"
#include "client/resources/manage_items_resource_ids.h"
#include "manage_items_e2e_fixture.h"
#include "platform/ui/tool_bar.h"

namespace {

using ItemCommandsE2E = ManageItemsE2ETest;

// The administrator lowers the user to Read Only on P2 after the grid
// loaded: the first item goes, the P2 item is refused with 26586, the third
// is never sent, and the grid is refilled. The tool bar's route clears the
// preview before anything is deleted.
TEST_F(ItemCommandsE2E, DeleteStopsAtTheFirstRefusedItemAndRefillsTheGrid) {
    LogInAs(MakeUser("deleter"));
    // Newest first in the grid: P1, P2, P1.
    const int64_t third = NewItem(Server().p1, "delete-marker three");
    const int64_t second = NewItem(Server().p2, "delete-marker two");
    const int64_t first = NewItem(Server().p1, "delete-marker one");
    CManageItemsPanel& panel = Open();
    ApplyTextFilter(panel, "delete-marker");
    ASSERT_EQ(Rows(panel), (std::vector<int64_t>{first, second, third}));
    SetRightsOnP2(kRightsReadOnly);

    if (!panel.IsPreviewShown()) panel.OnTogglePreview();
    Select(panel, {first, second, third});
    ProcessEvents(10);
    ASSERT_NE(panel.GetPreviewPane()->GetShownItem(), nullptr);
    ASSERT_EQ(panel.GetPreviewPane()->GetShownItemId(), first);
    frame_->answers.push_back(ui::IDYES);
    // What the pane shows when the refusal is reported, after the first
    // item was deleted.
    bool shown_meanwhile = true;
    frame_->on_message = [&](const ShownMessage& message) {
        if (message.style == 0x10) shown_meanwhile = panel.GetPreviewPane()->GetShownItem() != nullptr;
    };
    ui::ToolBar* bar = panel.GetToolBar();
    bar->UpdateCommands();
    ASSERT_TRUE(bar->PressButton(kCommandDeleteItem));
    ProcessEvents(10);

    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[0].text, "Are you sure you want to delete the 3 selected items?");
    EXPECT_EQ(frame_->messages[0].style, 0x124u);
    const std::string number = std::to_string(Read(second)->ItemNumber);
    EXPECT_EQ(frame_->messages[1].text, "You do not have sufficient rights to delete item " + number +
                                            " for product '" + Name(Server().p2) +
                                            "'.\n\nContact your systems administrator to ensure you have "
                                            "proper rights to this product.");
    EXPECT_EQ(frame_->messages[1].style, 0x10u);
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(second));
    EXPECT_TRUE(Exists(third));
    EXPECT_EQ(Listed(panel), (std::set<int64_t>{second, third}));
    EXPECT_EQ(panel.FindItemRecord(first), nullptr);
    EXPECT_FALSE(shown_meanwhile);
}

// One item: the question names it and its product; No deletes nothing.
TEST_F(ItemCommandsE2E, DeleteOfOneItemAsksByNumberAndProduct) {
    LogInAs(MakeUser("asker"));
    const int64_t item = NewItem(Server().p1, "ask-marker");
    CManageItemsPanel& panel = Open();
    ApplyTextFilter(panel, "ask-marker");
    Select(panel, {item});
    frame_->answers.push_back(ui::IDNO);
    panel.OnCommand(kCommandDeleteItem, 0);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "Are you sure you want to delete item " +
                                            std::to_string(Read(item)->ItemNumber) + " for product '" +
                                            Name(Server().p1) + "'?");
    EXPECT_TRUE(Exists(item));
    EXPECT_EQ(Listed(panel), (std::set<int64_t>{item}));
}

// A full refresh that arrives while the server deletes the item reloads the
// records without it: the delete still counts, with no error shown.
TEST_F(ItemCommandsE2E, ADeleteWhoseRecordARefreshTookMeanwhileStillCounts) {
    LogInAs(MakeUser("refresher"));
    const int64_t item = NewItem(Server().p1, "refresh-marker");
    CManageItemsPanel& panel = Open();
    ApplyTextFilter(panel, "refresh-marker");
    ASSERT_EQ(Listed(panel), (std::set<int64_t>{item}));
    // The refresh applies the header's filter, which now finds nothing.
    panel.GetContentTextField().SetText(CBrixString("refresh-marker-none"));
    Select(panel, {item});
    frame_->answers.push_back(ui::IDYES);
    panel.PostMessage(kMsgManageItemsFullRefresh, 0, 0);
    panel.OnCommand(kCommandDeleteItem, 0);
    ProcessEvents(10);

    ASSERT_EQ(frame_->messages.size(), 1u) << frame_->messages.back().text;
    EXPECT_FALSE(Exists(item));
    EXPECT_TRUE(Listed(panel).empty());
}

// Four rows: every pair is linked once, and the message names the four.
TEST_F(ItemCommandsE2E, LinkItemsLinksEveryPairOfTheSelectedRows) {
    LogInAs(UserA());
    std::vector<int64_t> items;
    for (const char* summary : {"link-marker a", "link-marker b", "link-marker c", "link-marker d"}) {
        items.push_back(NewItem(Server().p1, summary));
    }
    CManageItemsPanel& panel = Open();
    ApplyTextFilter(panel, "link-marker");
    Select(panel, items);
    frame_->answers.push_back(ui::IDYES);
    panel.OnCommand(kCommandLinkItems, 0);

    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[0].text, "Do you want to link the selected items?");
    EXPECT_EQ(frame_->messages[1].text, "The 4 selected items have been successfully linked.");
    EXPECT_EQ(frame_->messages[1].style, 0x40u);
    for (int64_t item : items) {
        std::set<int64_t> others(items.begin(), items.end());
        others.erase(item);
        EXPECT_EQ(LinksOf(item), others) << item;
    }
}

// The re-read before the dialog brings another session's change into the
// row even when the dialog is cancelled.
// The rules of the commands this panel runs, for a user with no saved
// filter: by the number of selected rows.
TEST_F(ItemCommandsE2E, TheRulesFollowTheSelectionAndTheSavedFilters) {
    LogInAs(MakeUser("ruler"));
    const int64_t one = NewItem(Server().p1, "rule-marker one");
    const int64_t two = NewItem(Server().p1, "rule-marker two");
    CManageItemsPanel& panel = Open();
    ApplyTextFilter(panel, "rule-marker");
    ASSERT_EQ(panel.GetSavedFilterCount(), 0);
    struct Case {
        std::vector<int64_t> selected;
        int32_t command;
        bool enabled;
    } cases[] = {
        {{}, kCommandLinkItems, false},       {{one}, kCommandLinkItems, false},
        {{one, two}, kCommandLinkItems, true}, {{}, kCommandAddItemWatch, true},
        {{}, kCommandEditFilters, false},     {{}, kCommandRestoreFilter, false},
        {{}, kCommandSaveFilter, true},       {{}, kCommandAddItem, true},
        {{}, kCommandEditItem, false},        {{one, two}, kCommandEditItem, false},
        {{one}, kCommandCopyItem, true},      {{}, kCommandLimitView, true},
    };
    for (const Case& c : cases) {
        Select(panel, c.selected);
        EXPECT_EQ(panel.IsCommandEnabled(c.command), c.enabled) << c.command << " with " << c.selected.size();
        ui::CommandState state;
        state.id = c.command;
        ASSERT_TRUE(panel.OnUpdateCommand(state));
        EXPECT_EQ(state.enabled, c.enabled) << c.command;
    }
}

// A batch command chosen from the context menu, with the user lowered to
// Read Only on P2 after the grid loaded: Set Due Date stores the first two
// items, names the P2 item in 26604 and leaves the last two alone.
TEST_F(ItemCommandsE2E, SetDueDateFromTheMenuStopsAtTheRefusedItem) {
    LogInAs(MakeUser("scheduler"));
    std::vector<int64_t> items;
    for (int64_t product : {Server().p1, Server().p1, Server().p2, Server().p1, Server().p1}) {
        items.push_back(NewItem(product, "due-marker " + std::to_string(items.size())));
    }
    // The grid shows the newest first.
    std::reverse(items.begin(), items.end());
    CManageItemsPanel& panel = Open();
    ApplyTextFilter(panel, "due-marker");
    ASSERT_EQ(Rows(panel), items);
    ASSERT_EQ(Read(items[2])->ProductID, Server().p2);
    std::vector<int64_t> before;
    for (int64_t item : items) before.push_back(Read(item)->DueDate);
    SetRightsOnP2(kRightsReadOnly);
    Select(panel, items);

    int64_t chosen = 0;
    Scripted().QueueMenuChoice(kCommandSetDueDate);
    WhileOpen<CSetDueDateDialog>(
        [&] {
            panel.OnItemsContextMenu();
            ProcessEvents(100);
        },
        [&](CSetDueDateDialog& dialog) {
            // No date shared: OK waits for one chosen.
            dialog.GetDateField().SetTime(133'500'000'000'000'000);
            dialog.OnOK();
            chosen = dialog.GetDueDate();
        });
    ASSERT_NE(chosen, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(Read(items[i])->DueDate, i < 2 ? chosen : before[i]) << "item " << i + 1;
    }
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "An error occurred setting the due date for item " +
                                            std::to_string(static_cast<int32_t>(Read(items[2])->ItemNumber)) + ".");
}

}  // namespace
