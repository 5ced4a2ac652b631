// The item grid and the workflow information against the seeded server.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "client/items/item_display_names.h"
#include "client/items/manage_items_display.h"
#include "client/items/manage_items_display_owner.h"
#include "client/items/workflow_info.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_optimized_map.h"
#include "item_e2e_fixture.h"
#include "platform/ui/window_styles.h"

namespace {

// The records of one query, owned as the item panel owns them.
class QueryOwner : public CManageItemsDisplayOwner {
public:
    // The map stores plain void pointers, so each record must be cast back to its real type for
    // its destructor to run.
    ~QueryOwner() override {
        for (void* value = items.GetFirst(); value != nullptr; value = items.GetNext()) {
            delete static_cast<CClientDataItem*>(value);
        }
        items.ResetCursor();
    }
    // The grid knows its rows by item id and comes back here for the record behind one, so the map
    // must be keyed by item id.
    CClientDataItem* FindItemRecord(int64_t id) override {
        return static_cast<CClientDataItem*>(items.Lookup(id));
    }
    CBrixOptimizedMap items;
};

class ItemGridE2ETest : public ItemE2ETest {
protected:
    // Queries every item as the logged-in user (request 181) and fills the
    // grid with the names resolved as the item panel resolves them.
    void FillGrid() {
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{50, 50, 1050, 450}));
        grid_.SetMainFrame(frame_.get());
        grid_.SetOwner(&owner_);
        ASSERT_TRUE(grid_.CreateDefault(&parent_, ui::Rect{0, 0, 1000, 400}));
        CClientDataItemFilter filter;
        filter.ShowInactive = 1;
        ASSERT_EQ(frame_->GetClientInterface()->QueryItems(filter, owner_.items), 0);
        // The step and release names are written into each record before its row is added. A step
        // or release that the frame does not know leaves the name as the query returned it.
        for (void* value = owner_.items.GetFirst(); value != nullptr; value = owner_.items.GetNext()) {
            auto* record = static_cast<CClientDataItem*>(value);
            if (const CClientDataWorkflowStep* step = frame_->FindWorkflowStep(record->StepID)) {
                SetStepName(*record, step->Name);
            }
            if (const CClientDataProductRelease* release = frame_->FindProductRelease(record->ProductReleaseID)) {
                SetReleaseName(*record, release->Version);
            }
            // The grid gets the same pointer that the owner's map holds; the record stays the
            // owner's to delete.
            grid_.AddItemEntry(record, 0);
        }
        owner_.items.ResetCursor();
        // Rows and the totals work on the displayed rows, so the list is rebuilt once after the
        // last entry is added, not once per entry.
        grid_.RebuildDisplayList();
        grid_.AutoSizeColumns();
    }
    // A set makes the comparisons independent of how the grid sorts its rows.
    std::set<int64_t> Rows() {
        std::set<int64_t> ids;
        for (int32_t row = 0; row < grid_.GetDisplayCount(); ++row) {
            ids.insert(grid_.GetEntryObjectId(*grid_.GetEntryAt(row)));
        }
        return ids;
    }
    // The marker for a missing row keeps it apart from a row whose cell is empty, and shows up
    // readably in a failed comparison.
    std::string Cell(int64_t id, int32_t column) {
        CManageItemsDisplayEntry* entry = grid_.FindEntryByItemId(id);
        return entry == nullptr ? "<no row>" : entry->GetColumnText(column).GetAnsi();
    }

    // Members are destroyed in reverse order, so the grid goes first, while the records of its
    // owner and its parent window still exist.
    ui::Window parent_;
    QueryOwner owner_;
    CManageItemsDisplay grid_;
};

TEST_F(ItemGridE2ETest, UserBSeesTheItemsOfP1AndP2ButNoneOfP3) {
    LogInAs(UserB());
    FillGrid();
    const SeededItems& seed = Seed();
    // Four items are seeded: two in P1, one in P2 and one in P3. B's group has no rights on P3,
    // which leaves three.
    EXPECT_EQ(Rows(), (std::set<int64_t>{seed.p1_items[0], seed.p1_items[1], seed.p2_items[0]}));
    const int64_t first = seed.p1_items[0];
    EXPECT_EQ(Cell(first, CManageItemsDisplay::kSummary), "Login fails");
    EXPECT_EQ(Cell(first, CManageItemsDisplay::kProduct), "P1");
    EXPECT_EQ(Cell(first, CManageItemsDisplay::kCategory), "Interface");
    EXPECT_EQ(Cell(first, CManageItemsDisplay::kRelease), "1.0");
    EXPECT_EQ(Cell(first, CManageItemsDisplay::kSprint), "Sprint 1");
    // The items were made through A's session, so A is their creator although B is looking.
    EXPECT_EQ(Cell(first, CManageItemsDisplay::kCreatedBy), UserA().name);
    // The exact comparisons above already prove that the row exists. That matters here, because
    // the marker for a missing row is not empty either.
    EXPECT_FALSE(Cell(first, CManageItemsDisplay::kCurrentStep).empty());
    EXPECT_FALSE(Cell(first, CManageItemsDisplay::kItemType).empty());
    EXPECT_EQ(Cell(seed.p2_items[0], CManageItemsDisplay::kProduct), "P2");
    ASSERT_TRUE(grid_.UpdateTotalsText());
    EXPECT_EQ(std::string(frame_->GetStatusBar()->GetPaneText(1).GetAnsi()), "Total Items Displayed: 3");
}

TEST_F(ItemGridE2ETest, LimitingToATextOnlyACommentHoldsNeedsSearchComments) {
    LogInAs(UserB());
    FillGrid();
    const std::set<int64_t> all = Rows();
    ASSERT_EQ(all.size(), 3u);

    // The last argument decides whether comments are searched. Without them nothing matches, and
    // the grid refuses the limit with one message instead of emptying itself, so the rows must
    // equal those from before.
    EXPECT_FALSE(grid_.LimitToMatchingText(CBrixString(kCommentOnlyText), false, false));
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, std::string("No items contain the text '") + kCommentOnlyText +
                                            "'. Limiting the items in the view would result in a blank display.");
    EXPECT_EQ(Rows(), all);

    // With comments included, the text is found in B's comment on the first P1 item, so that one
    // row remains and is also selected.
    ASSERT_TRUE(grid_.LimitToMatchingText(CBrixString(kCommentOnlyText), false, true));
    EXPECT_EQ(Rows(), (std::set<int64_t>{Seed().p1_items[0]}));
    EXPECT_EQ(grid_.GetFirstSelectedEntryId(), Seed().p1_items[0]);
}

TEST_F(ItemGridE2ETest, WorkflowInformationGivesEachProductAndTypeItsEntryStep) {
    LogInAs(UserA());
    CManageItemsWorkflowInfo info;
    ASSERT_TRUE(info.LoadWorkflowInfo(frame_.get()));
    const SeededCatalogue& catalogue = Server().Catalogue();
    // P3 can be checked like the others only because the seeding gave it the same schema as P1 and
    // P2.
    for (int64_t product : {Server().p1, Server().p2, Server().p3}) {
        for (int64_t type : catalogue.item_type_ids) {
            EXPECT_EQ(info.GetEntryStepId(product, type), catalogue.entry_step_id) << product << "/" << type;
            EXPECT_EQ(info.GetWorkflowId(product, type), catalogue.workflow_id) << product << "/" << type;
        }
    }
    CClientDataItem item;
    ASSERT_EQ(frame_->GetClientInterface()->GetItem(Seed().p1_items[0], item), 0);
    // The seeding never moves an item through its workflow, so the step the server gives this one
    // must be the entry step.
    EXPECT_EQ(info.GetItemEntryStepId(&item), item.StepID) << "a new item stands in the entry step";
    // The first frame is closed and destroyed before LogInAs builds another for the next user.
    frame_->CloseWithoutSaving();
    frame_.reset();

    // The outsider's request fails: nothing stays known.
    LogInAs(Outsider());
    // The object still holds what A's load found, so the checks below would catch a failed load
    // that kept the old entries. An unknown pair of product and type gives -1.
    EXPECT_FALSE(info.LoadWorkflowInfo(frame_.get()));
    EXPECT_EQ(info.GetProductCount(), 0);
    EXPECT_EQ(info.GetEntryStepId(Server().p1, catalogue.item_type_ids[0]), -1);
}

}  // namespace
