// The item history against the seeded server.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/items/item_history_control.h"
#include "item_details_fixture.h"
#include "platform/ui/window_styles.h"

namespace {

// Hosts a history control in the base fixture's window and reads its rows back as text. Tests
// first make their events on the server and then call Open, because the rows are those the server
// holds at the moment of loading.
class ItemHistoryTest : public ItemDetailsTest {
protected:
    void TearDown() override {
        // The control lives in the host window and keeps the frame it was given, so it must go
        // before the base class takes those down.
        control_.reset();
        ItemDetailsTest::TearDown();
    }

    void Open(const CClientDataItem* item) {
        control_ = std::make_unique<CItemHistoryControl>();
        // The frame and the item are set first, since LoadHistory below needs to know which item
        // to ask for and through which session.
        control_->SetMainFrame(frame_.get());
        control_->SetItem(item);
        ASSERT_TRUE(control_->Create(Host(), 22078));
        control_->MoveWindow(ui::Rect{0, 0, 700, 300});
        control_->LoadHistory();
        ProcessEvents(10);
    }

    std::string Cell(int32_t row, int32_t column) {
        return control_->GetDisplay().GetEntryAt(row)->GetColumnText(column).GetAnsi();
    }

    // The time of the row's event in whole seconds, as the list sorts it.
    int64_t Second(int32_t row) {
        // A row stands for one of two record types. The checked cast finds an edit; whatever is
        // not an edit is taken to be a workflow event, so a third type would need its own branch
        // here.
        auto* entry = dynamic_cast<CItemHistoryControlDisplayEntry*>(control_->GetDisplay().GetEntryAt(row));
        if (const auto* edit = dynamic_cast<const CClientDataItemEditHistory*>(entry->GetRecord())) {
            // Timestamps count ten million units to the second, and the division drops the rest:
            // 133000000012345678 becomes 13300000001.
            return edit->RecordCreationTimestamp / 10000000;
        }
        return static_cast<const CClientDataWorkflowHistory*>(entry->GetRecord())->RecordCreationTimestamp / 10000000;
    }

    std::unique_ptr<CItemHistoryControl> control_;
};

// The server records an item's entry into its first step as a workflow
// event without a transition or a step left: that row comes on top of the
// edits and the transition.
TEST_F(ItemHistoryTest, CreatedEditedTwiceAndTransitionedShowsEveryEventNewestFirst) {
    LogInAs(UserA());
    const int64_t item_id = NewItem("History");
    // Each round fetches the item anew, so the second update starts from what the first one stored
    // and not from an outdated copy.
    for (const char* text : {"first change", "second change"}) {
        std::unique_ptr<CClientDataItem> item = Fetch(item_id);
        item->Description = CBrixString(text);
        ASSERT_EQ(Client().UpdateItem(*item, false), 0);
    }
    // The step is read before the move. The transition chosen from it must therefore have this
    // step as its source, which the checks of both workflow rows use later.
    const std::unique_ptr<CClientDataItem> before = Fetch(item_id);
    const SeededCatalogue::Transition* transition = Server().Catalogue().FirstTransitionFrom(before->StepID);
    ASSERT_NE(transition, nullptr);
    int64_t new_step = -1;
    ASSERT_EQ(Client().TransitionItem(item_id, transition->id, &new_step), 0);

    // A user the frame's cache has never seen edits it too: not listed.
    ServerSessionFixture& session = Server().Session();
    // The rights value 0 has to allow editing in P1, as the newcomer's update below must succeed.
    const int64_t group = session.AddGroup("History newcomers", {{Server().p1, 0}});
    ASSERT_NE(session.AddUser("newcomer", "Newcomer-Pass-1", group), -1);
    std::unique_ptr<CClientInterface> newcomer = session.LogOn("newcomer", "Newcomer-Pass-1");
    ASSERT_TRUE(newcomer);
    // A's session fetches the item, but the newcomer's session sends the update, so the change
    // belongs to the newcomer.
    std::unique_ptr<CClientDataItem> item = Fetch(item_id);
    item->Description = CBrixString("a stranger's change");
    ASSERT_EQ(newcomer->UpdateItem(*item, false), 0);

    item = Fetch(item_id);
    Open(item.get());
    CItemHistoryControlDisplay& list = control_->GetDisplay();
    // Five rows are the creation, two edits by A, the entry into the first step and the
    // transition. The newcomer's edit would be a sixth.
    ASSERT_EQ(list.GetDisplayCount(), 5);
    std::vector<std::string> events;
    for (int32_t row = 0; row < 5; ++row) {
        events.push_back(Cell(row, CItemHistoryControlDisplay::kEventType));
        EXPECT_EQ(Cell(row, CItemHistoryControlDisplay::kUser), UserA().name);
        if (row > 0) {
            // Equal seconds are allowed, because the events follow each other so quickly that
            // several can fall within one.
            EXPECT_GE(Second(row - 1), Second(row)) << "newest first";
        }
    }
    // Events of the same second may stand in either order, so the kinds are compared sorted, which
    // still checks how often each one occurs.
    std::vector<std::string> sorted = events;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Created", "Edited", "Edited", "Transitioned", "Transitioned"}));

    // The entry has no step left; the transition names both steps.
    int32_t entered = -1;
    int32_t moved = -1;
    // An empty from-step cell marks the entry, a filled one the transition. Just two rows are
    // workflow events, so if both looked alike one of the indexes would stay -1 and the assertions
    // below would stop the test.
    for (int32_t row = 0; row < 5; ++row) {
        if (events[row] == "Transitioned") {
            (Cell(row, CItemHistoryControlDisplay::kFromStep).empty() ? entered : moved) = row;
        }
    }
    ASSERT_NE(entered, -1);
    ASSERT_NE(moved, -1);
    EXPECT_TRUE(Cell(entered, CItemHistoryControlDisplay::kTransition).empty());
    // The item entered the workflow in the step it later left, so the entry's target is the
    // transition's source.
    EXPECT_EQ(Cell(entered, CItemHistoryControlDisplay::kToStep),
              frame_->FindWorkflowStep(transition->source_step_id)->Name.GetAnsi());
    EXPECT_FALSE(Cell(moved, CItemHistoryControlDisplay::kTransition).empty());
    EXPECT_EQ(Cell(moved, CItemHistoryControlDisplay::kFromStep),
              frame_->FindWorkflowStep(transition->source_step_id)->Name.GetAnsi());
    EXPECT_EQ(Cell(moved, CItemHistoryControlDisplay::kToStep),
              frame_->FindWorkflowStep(transition->target_step_id)->Name.GetAnsi());
    EXPECT_EQ(list.GetEntryAt(moved)->GetImage(), CItemHistoryControlDisplay::kWorkflowImage);
    for (int32_t row = 0; row < 5; ++row) {
        if (events[row] != "Transitioned") {
            EXPECT_TRUE(Cell(row, CItemHistoryControlDisplay::kTransition).empty());
            EXPECT_EQ(list.GetEntryAt(row)->GetImage(), CItemHistoryControlDisplay::kEditImage);
        }
    }

    // A second load replaces the rows.
    EXPECT_TRUE(control_->LoadHistory());
    // Rows added to the old ones would make ten.
    EXPECT_EQ(list.GetDisplayCount(), 5);
}

TEST_F(ItemHistoryTest, TheControlPaintsItsBackgroundAroundTheList) {
    LogInAs(UserA());
    // The second P1 item is only created by the seeding and never edited or moved, which keeps its
    // history down to the two rows expected below.
    const std::unique_ptr<CClientDataItem> item = Fetch(Seed().p1_items[1]);
    Open(item.get());
    // Created, and entered its first step.
    EXPECT_EQ(control_->GetDisplay().GetDisplayCount(), 2);
    // The list normally covers the control; shrinking it to a corner uncovers background. The
    // three points lie above and to the left of it, far to the lower right, and below it near the
    // left edge.
    control_->GetDisplay().MoveWindow(ui::Rect{20, 20, 200, 100});
    control_->Invalidate();
    const QImage image = Grab(control_.get());
    KeepImage(image, "history");
    for (const ui::Point& at : {ui::Point{5, 5}, ui::Point{600, 250}, ui::Point{10, 150}}) {
        EXPECT_EQ(PixelAt(image, at.x, at.y), ui::RGB(238, 238, 244)) << at.x << "," << at.y;
    }
}

}  // namespace
