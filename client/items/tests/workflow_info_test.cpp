/*
 * Checks the table that maps a product and item type to its workflow and role steps: how records
 * become entries, what look-ups answer for unknown pairs, and that a failed load leaves it empty.
 * Rows written as tuples become heap records and go in through AddRecords, the path a successful
 * load also takes, so the table can be filled without a server. The load test needs the frame
 * fixture because LoadWorkflowInfo looks at a frame's login state.
 */
#include "client/items/workflow_info.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "client/testing/client_frame_fixture.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_list.h"

namespace {

// product, type, workflow, then the entry, terminal, resolve, in-progress and
// defer steps.
using Row = std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t>;

void Add(CManageItemsWorkflowInfo& info, const std::vector<Row>& rows) {
    CBrixList records;
    for (const auto& [product, type, workflow, entry, terminal, resolve, progress, defer] : rows) {
        // Allocated singly with new because AddRecords takes ownership and deletes each one.
        auto* record = new CClientDataWorkflowProductItemTypeStepInfo;
        record->ProductID = product;
        record->ItemTypeID = type;
        record->WorkflowID = workflow;
        record->EntryStepID = entry;
        record->TerminalStepID = terminal;
        record->ResolveStepID = resolve;
        record->InProgressStepID = progress;
        record->DeferStepID = defer;
        records.AddTail(record);
    }
    info.AddRecords(records);
    EXPECT_EQ(records.GetHead(), nullptr) << "the records are taken";
}

TEST(WorkflowInfoTest, TheFirstRecordOfAPairWinsAndTypeMinusOneMakesOnlyTheProduct) {
    CManageItemsWorkflowInfo info;
    // The third row repeats product 1, type 10, so its 900s are dropped and 100 and 11 stay. The
    // fourth has type -1 and makes product 2 without any types.
    Add(info, {{1, 10, 100, 11, 12, 13, 14, 15},
               {1, 20, 200, 21, -1, -1, -1, -1},
               {1, 10, 900, 91, 92, 93, 94, 95},
               {2, -1, 300, 31, 32, 33, 34, 35}});
    EXPECT_EQ(info.GetWorkflowId(1, 10), 100);
    EXPECT_EQ(info.GetEntryStepId(1, 10), 11);
    // Each step has its own number, so two steps swapped on the way into the entry would show.
    const CManageItemsWorkflowInfoItemEntry* first = info.FindItemTypeEntry(1, 10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::make_tuple(first->terminal_step_id, first->resolve_step_id,
                              first->in_progress_step_id, first->defer_step_id),
              std::make_tuple(12, 13, 14, 15));
    EXPECT_EQ(info.GetEntryStepId(1, 20), 21);

    ASSERT_NE(info.FindProductEntry(2), nullptr);
    EXPECT_EQ(info.FindProductEntry(2)->GetItemTypeCount(), 0);
    // The 300 from that row is not kept under type -1.
    EXPECT_EQ(info.GetWorkflowId(2, -1), -1);

    // The walk keeps the order the types came in.
    CManageItemsWorkflowInfoEntry* product = const_cast<CManageItemsWorkflowInfoEntry*>(info.FindProductEntry(1));
    std::vector<int64_t> types;
    int64_t type = -1;
    for (auto* e = product->GetFirstItemTypeEntry(&type); e != nullptr; e = product->GetNextItemTypeEntry(&type)) {
        types.push_back(type);
    }
    product->EndItemTypeWalk();
    EXPECT_EQ(types, (std::vector<int64_t>{10, 20}));

    CClientDataItem item;
    item.ProductID = 1;
    item.ItemTypeID = 20;
    EXPECT_EQ(info.GetItemEntryStepId(&item), 21);
    EXPECT_EQ(info.GetItemEntryStepId(nullptr), -1);
    // An unknown product, a known product with an unknown type, and the pair an item without
    // either would have.
    for (const auto& [p, t] : std::vector<std::pair<int64_t, int64_t>>{{3, 10}, {1, 30}, {-1, -1}}) {
        EXPECT_EQ(info.GetWorkflowId(p, t), -1) << p << "/" << t;
        EXPECT_EQ(info.GetEntryStepId(p, t), -1) << p << "/" << t;
    }
}

class WorkflowInfoFrameTest : public ClientFrameTest {};

TEST_F(WorkflowInfoFrameTest, ALoadThatCannotAskForgetsWhatWasKnown) {
    CManageItemsWorkflowInfo info;
    Add(info, {{1, 10, 100, 11, 12, 13, 14, 15}});
    // The table was filled first, so a count of 0 proves the load cleared it.
    EXPECT_FALSE(info.LoadWorkflowInfo(nullptr));
    EXPECT_EQ(info.GetProductCount(), 0);

    // Filled again, because the load above emptied it.
    Add(info, {{1, 10, 100, 11, 12, 13, 14, 15}});
    CreateFrameFor("");
    ASSERT_FALSE(frame_->IsLoggedIn());
    EXPECT_FALSE(info.LoadWorkflowInfo(frame_.get()));
    EXPECT_EQ(info.GetEntryStepId(1, 10), -1);
}

}  // namespace
