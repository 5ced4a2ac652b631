// The connection ends while a panel's command runs a modal dialog: the
// dialog closes as Cancel, then the user is told why, and the logged-out view
// replaces the panels only once the dialog's loop and the command that ran
// it have returned. A panel destroyed under its own handler is a use after
// free, which the sanitizer build reports.

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/collaboration/manage_conversations_panel.h"
#include "client/items/manage_items_panel.h"
#include "client/main/client_app.h"
#include "client/planning/release_panel.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/manage_items_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/main_display.h"
#include "client/testing/seeded_client_fixture.h"
#include "platform/ui/dialog.h"

namespace {

constexpr char kLoggedInElsewhere[] = "You logged in from another place.";

// A modal dialog the program runs now, if any.
ui::Dialog* RunningDialog() {
    for (ui::Window* window : ui::Window::GetTopLevelWindows()) {
        auto* dialog = dynamic_cast<ui::Dialog*>(window);
        if (dialog != nullptr && dialog->IsModalRunning() && dialog->IsWindowVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

class LostConnectionTest : public SeededClientTest {
protected:
    void SetUp() override {
        SeededClientTest::SetUp();
        RegisterClientPanels();
    }

    // The user's one item of P1, made once.
    int64_t Item() {
        if (item_ == -1) {
            CClientInterface& client = *frame_->GetClientInterface();
            int64_t release = -1;
            EXPECT_EQ(client.AddProductRelease(seeded_.p1, CBrixString("1.0"), CBrixString(), &release), 0);
            CClientDataItem item;
            item.ProductID = seeded_.p1;
            item.ProductReleaseID = release;
            item.ItemTypeID = seeded_.Catalogue().item_type_ids[0];
            item.ItemPriorityID = seeded_.Catalogue().priority_id;
            item.Summary = CBrixString("Under the dialog");
            item.Description = CBrixString("Described.");
            EXPECT_EQ(client.AddItem(item), 0);
            item_ = item.ID;
            frame_->ReloadProductReleaseCache();
        }
        return item_;
    }

    // The panel of the task panel's command, shown.
    template <class Panel>
    Panel* Show(int32_t command) {
        ProcessEvents(20);
        frame_->GetMainDisplay().ShowPanel(command, 0);
        ProcessEvents(20);
        auto* panel = dynamic_cast<Panel*>(frame_->GetMainDisplay().GetCurrentPanel());
        EXPECT_NE(panel, nullptr) << command;
        return panel;
    }

    // The items panel with the item's row selected.
    CManageItemsPanel* ItemsWithRow() {
        const int64_t item = Item();
        CManageItemsPanel* panel = Show<CManageItemsPanel>(kCommandCreateAndViewItems);
        if (panel == nullptr) return nullptr;
        frame_->answers.push_back(ui::IDYES);
        panel->OnApplyFilter();
        EXPECT_TRUE(panel->GetGrid().SelectEntryWithId(item));
        return panel;
    }

    int64_t item_ = -1;
};

TEST_F(LostConnectionTest, UnderEveryModalOfAPanelTheClientSurvivesAndTellsWhy) {
    struct Row {
        const char* name;
        // Shows the panel and runs the command that opens a modal dialog;
        // returns once the command has.
        std::function<void()> run;
    };
    const auto items_command = [this](int32_t command) {
        return [this, command] {
            if (CManageItemsPanel* panel = ItemsWithRow()) panel->OnCommand(command, 0);
        };
    };
    const std::vector<Row> rows = {
        {"Add Item", items_command(kCommandAddItem)},
        {"Edit Item", items_command(kCommandEditItem)},
        {"Copy Item", items_command(kCommandCopyItem)},
        {"Set Due Date", items_command(kCommandSetDueDate)},
        {"Transition", items_command(kCommandTransition)},
        {"Assign User", items_command(kCommandAssignUser)},
        {"Add Item Watch", items_command(kCommandAddItemWatch)},
        {"Save Filter", items_command(kCommandSaveFilter)},
        {"Limit View", items_command(kCommandLimitView)},
        {"Add Release",
         [this] {
             if (auto* panel = Show<CManageProductDefinitionPanel>(kCommandProductDefinitions)) {
                 panel->GetControl().OnCommand(kCommandAddRelease, 0);
             }
         }},
        {"Add Sprint",
         [this] {
             if (auto* panel = Show<ui::Window>(kCommandManageSprints)) panel->OnCommand(kCommandAddSprint, 0);
         }},
        {"Add Conversation Group",
         [this] {
             if (auto* panel = Show<CManageConversationsPanel>(kCommandCollaborate)) {
                 panel->GetNavigationControl().OnCommand(kCommandAddConversationGroup, 0);
             }
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogInAs(seeded_.a);
        Item();
        frame_->messages.clear();
        // Once the dialog shows, the user logs in elsewhere: the server ends
        // this session.
        std::unique_ptr<CClientInterface> elsewhere;
        std::string dialog_seen;
        // The dialog has closed by the time the user is told.
        bool told_over_dialog = false;
        frame_->on_message = [&](const ShownMessage& message) {
            if (message.text == kLoggedInElsewhere) told_over_dialog = RunningDialog() != nullptr;
        };
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            ui::Dialog* dialog = RunningDialog();
            if (dialog == nullptr || elsewhere != nullptr) return;
            dialog_seen = CBrixString(dialog->GetWindowText()).GetAnsi();
            elsewhere = seeded_.LogOn(seeded_.a);
        });
        poll.start();
        row.run();
        poll.stop();
        ASSERT_NE(elsewhere, nullptr) << "no dialog opened";
        EXPECT_TRUE(WaitUntil([&] { return !frame_->GetMainDisplay().IsActive(); }, 30000))
            << "the panels stay under " << dialog_seen;
        EXPECT_FALSE(frame_->IsLoggedIn());
        EXPECT_EQ(RunningDialog(), nullptr);
        bool told = false;
        for (const ShownMessage& message : frame_->messages) told = told || message.text == kLoggedInElsewhere;
        EXPECT_TRUE(told) << dialog_seen;
        EXPECT_FALSE(told_over_dialog) << "told while " << dialog_seen << " was still open";
        frame_->on_message = nullptr;
    }
}

}  // namespace
