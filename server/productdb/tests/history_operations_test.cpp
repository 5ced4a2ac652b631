/*
 * Checks the queries over the two item logs of the product database, workflow transitions and item
 * edits. SetUp writes five rows to each log, one minute apart on a fake clock, and RowsOf turns
 * the creation time of each returned record back into its row number. Expected results can
 * therefore be written as short lists of rows from the table below. The tests cover filters, time
 * ranges, the last entry into a step, and reading and deleting the log of one item.
 */
#include <gtest/gtest.h>

#include <vector>

#include "server/productdb/tests/tables_test_util.h"

namespace {

// Timestamps count steps of 100 nanoseconds: 60 seconds divided by 600'000'000 steps.
constexpr int64_t kMinute = 600'000'000;

// Transitions one minute apart:
//   row  item product user type workflow  target
//    0    1     1      7    1     40       10
//    1    1     2      8    2     40       20
//    2    2     3      7    1     41       10
//    3    1     1      9    2     40       30
//    4    2     2      7    1     41       10
class HistoryTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // Taken before the first add, so row 0 is stamped exactly start_ and row n is stamped
        // start_ + n * kMinute.
        start_ = FakeClock::now;
        const int64_t rows[][6] = {{1, 1, 7, 1, 40, 10},
                                   {1, 2, 8, 2, 40, 20},
                                   {2, 3, 7, 1, 41, 10},
                                   {1, 1, 9, 2, 40, 30},
                                   {2, 2, 7, 1, 41, 10}};
        for (const auto& r : rows) {
            CKorvaneDataWorkflowHistory history;
            history.ItemID = r[0];
            history.ProductID = r[1];
            history.UserID = r[2];
            history.ItemTypeID = r[3];
            history.WorkflowID = r[4];
            history.TargetStepID = r[5];
            ASSERT_TRUE(db_.AddWorkflowHistory(history));
            // The edit repeats the first four fields and carries the same stamp as the transition,
            // so both logs share their row numbers. It gets no workflow and no step.
            CKorvaneDataItemEditHistory edit;
            edit.ItemID = r[0];
            edit.ProductID = r[1];
            edit.UserID = r[2];
            edit.ItemTypeID = r[3];
            ASSERT_TRUE(db_.AddItemEditHistory(edit));
            // Also runs after the last row. The tests start with the clock at start_ + 5 *
            // kMinute, one minute past row 4.
            FakeClock::now += kMinute;
        }
    }

    // Row numbers (by time) of a history list, oldest first.
    template <typename Record>
    std::vector<int64_t> RowsOf(CBrixList& list) {
        // A record stamped start_ + 3 * kMinute gives 3. Rows come out in list order and are not
        // sorted here, so comparing the result also checks the order of the query.
        std::vector<int64_t> rows;
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            rows.push_back((static_cast<Record*>(e->value)->RecordCreationTimestamp - start_) /
                           kMinute);
        }
        // Frees the records of the list, which lets callers hand the same list to their next
        // query.
        FreeList<Record>(list);
        return rows;
    }

    int64_t start_ = 0;
};

TEST_F(HistoryTest, FilterQueriesUseEveryFieldAndEverySetMember) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can't capture anything. The start time is
        // passed in for that reason.
        void (*set)(CClientDataItemFilter&, int64_t start);
        std::vector<int64_t> transitions;
        std::vector<int64_t> edits;
    } cases[] = {
        {"no criteria", [](CClientDataItemFilter&, int64_t) {}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {"inclusive range",
         [](CClientDataItemFilter& f, int64_t s) {
             // The range runs from minute 1 to minute 3 and both ends count, giving rows 1, 2 and
             // 3. In the next case this flag stays off, and the end time set there, which would
             // leave only row 0, has no effect.
             f.CreationTimeActive = true;
             f.CreationStartTime = s + kMinute;
             f.CreationEndTime = s + 3 * kMinute;
         },
         {1, 2, 3},
         {1, 2, 3}},
        {"range not in force",
         [](CClientDataItemFilter& f, int64_t s) { f.CreationEndTime = s; },
         {0, 1, 2, 3, 4},
         {0, 1, 2, 3, 4}},
        {"one product",
         [](CClientDataItemFilter& f, int64_t) { f.AddProductID(2); },
         {1, 4},
         {1, 4}},
        {"two products",
         [](CClientDataItemFilter& f, int64_t) {
             // Members of the set are alternatives: product 2 gives rows 1 and 4, product 3 adds
             // row 2.
             f.AddProductID(2);
             f.AddProductID(3);
         },
         {1, 2, 4},
         {1, 2, 4}},
        {"not two products",
         [](CClientDataItemFilter& f, int64_t) {
             f.AddProductID(2);
             f.AddProductID(3);
             // The negation applies to the set as a whole, so a row must have neither product.
             // Negating each member and joining them with "or" would let every row through, since
             // no row has both 2 and 3.
             f.NegateProduct = true;
         },
         {0, 3},
         {0, 3}},
        {"user",
         [](CClientDataItemFilter& f, int64_t) { f.CreationUserID = 7; },
         {0, 2, 4},
         {0, 2, 4}},
        {"not user",
         [](CClientDataItemFilter& f, int64_t) {
             f.CreationUserID = 7;
             f.NegateCreationUser = true;
         },
         {1, 3},
         {1, 3}},
        {"not type",
         [](CClientDataItemFilter& f, int64_t) {
             f.ItemTypeID = 1;
             f.NegateItemType = true;
         },
         {1, 3},
         {1, 3}},
        // The workflow and steps narrow transitions only.
        {"workflow",
         [](CClientDataItemFilter& f, int64_t) { f.WorkflowID = 41; },
         {2, 4},
         {0, 1, 2, 3, 4}},
        {"two steps",
         [](CClientDataItemFilter& f, int64_t) {
             f.AddStepID(20);
             f.AddStepID(30);
         },
         {1, 3},
         {0, 1, 2, 3, 4}},
        {"not two steps",
         [](CClientDataItemFilter& f, int64_t) {
             f.AddStepID(20);
             f.AddStepID(30);
             // As with products, a row must have none of the steps. Steps 20 and 30 take out rows
             // 1 and 3, and the three rows with step 10 remain.
             f.NegateStep = true;
         },
         {0, 2, 4},
         {0, 1, 2, 3, 4}},
        {"everything at once",
         [](CClientDataItemFilter& f, int64_t s) {
             // The criteria narrow each other. Products 1 and 2 drop row 2, and user 7 with type 1
             // leaves rows 0 and 4. Workflow 41 then drops row 0 from the transitions, while the
             // edits keep it. Row 4 lies exactly on the end of the range.
             f.CreationTimeActive = true;
             f.CreationStartTime = s;
             f.CreationEndTime = s + 4 * kMinute;
             f.AddProductID(1);
             f.AddProductID(2);
             f.CreationUserID = 7;
             f.ItemTypeID = 1;
             f.WorkflowID = 41;
             f.AddStepID(10);
         },
         {4},
         {0, 4}},
        {"nothing matches", [](CClientDataItemFilter& f, int64_t) { f.AddProductID(99); }, {}, {}},
    };
    for (const Case& c : cases) {
        CClientDataItemFilter filter;
        c.set(filter, start_);
        CBrixList list;
        // The queries return true only when they found something, so an empty expectation also
        // expects false.
        EXPECT_EQ(db_.QueryWorkflowHistoryByRange(filter, list), !c.transitions.empty()) << c.name;
        EXPECT_EQ(RowsOf<CKorvaneDataWorkflowHistory>(list), c.transitions) << c.name;
        EXPECT_EQ(db_.QueryItemEditHistory(filter, list), !c.edits.empty()) << c.name;
        EXPECT_EQ(RowsOf<CKorvaneDataItemEditHistory>(list), c.edits) << c.name;
    }
}

TEST_F(HistoryTest, OpenEndedRangeEndsNow) {
    CClientDataItemFilter filter;
    filter.CreationTimeActive = true;
    filter.CreationRangeType = CClientDataItemFilter::kOpenEndedRange;
    filter.CreationStartTime = start_ + 3 * kMinute;
    // This end lies before the start and would match nothing if it were used.
    filter.CreationEndTime = start_;  // replaced by now
    CBrixList list;
    ASSERT_TRUE(db_.QueryWorkflowHistoryByRange(filter, list));
    EXPECT_EQ(RowsOf<CKorvaneDataWorkflowHistory>(list), (std::vector<int64_t>{3, 4}));
    // The query writes the end it used back into the caller's filter.
    EXPECT_EQ(filter.CreationEndTime, FakeClock::now);
}

TEST_F(HistoryTest, ProductRangeWithItemAndStepSets) {
    struct Case {
        const char* name;
        int64_t product;
        // An empty set means no restriction, not "no match". With steps 30 and 20, product 1 gives
        // row 3 only: row 1 has step 20 but belongs to product 2.
        std::initializer_list<int64_t> items, steps;
        std::vector<int64_t> rows;
    } cases[] = {
        {"every transition of the product", 1, {}, {}, {0, 3}},
        {"steps", 1, {}, {30, 20}, {3}},
        {"items", 2, {2}, {}, {4}},
        {"items and steps", 2, {1, 2}, {10, 20}, {1, 4}},
        {"no product", -1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        CBrixList items, steps, list;
        Ids(items, c.items);
        Ids(steps, c.steps);
        EXPECT_EQ(
            db_.QueryWorkflowHistory(c.product, start_, start_ + 4 * kMinute, items, steps, list),
            !c.rows.empty())
            << c.name;
        EXPECT_EQ(RowsOf<CKorvaneDataWorkflowHistory>(list), c.rows) << c.name;
    }
    // The end of the range counts.
    CBrixList none, list;
    none.UseInt64Keys();
    // A range of a single instant, the time of row 4, still finds that row, so both its start and
    // its end are inclusive.
    ASSERT_TRUE(
        db_.QueryWorkflowHistory(2, start_ + 4 * kMinute, start_ + 4 * kMinute, none, none, list));
    EXPECT_EQ(RowsOf<CKorvaneDataWorkflowHistory>(list), std::vector<int64_t>{4});
}

TEST_F(HistoryTest, StepEntryTimesAreTheLastEntries) {
    // Item 2 entered step 10 twice (rows 2 and 4); item 1 entered 10 once.
    struct Case {
        const char* name;
        // When a and b name the same step, only A is answered: for item 1 and step 10 it gets row
        // 0, and B is reported as not found.
        int64_t item, a, b;
        bool result, found_a, found_b;
        int64_t row_a, row_b;  // -1: the time of the call
    } cases[] = {
        {"entered twice", 2, 10, 30, true, true, false, 4, -1},
        {"both found", 1, 10, 30, true, true, true, 0, 3},
        {"only B asked", 1, -1, 20, true, false, true, -1, 1},
        {"A equals B", 1, 10, 10, true, true, false, 0, -1},
        {"neither step", 1, -1, -1, false, false, false, -1, -1},
        {"never entered", 1, 99, 98, false, false, false, -1, -1},
    };
    // Now becomes start_ + 6 * kMinute, which no stored row has, so an answer of "now" can't be
    // mistaken for a row.
    FakeClock::now += kMinute;
    for (const Case& c : cases) {
        // Set to values that the cases don't expect as times, and to true, so that the call has to
        // write each of its results, including "not found".
        int64_t time_a = 1, time_b = 1;
        bool found_a = true, found_b = true;
        EXPECT_EQ(db_.GetItemStepEntryTimes(c.item, c.a, c.b, time_a, found_a, time_b, found_b),
                  c.result)
            << c.name;
        EXPECT_EQ(found_a, c.found_a) << c.name;
        EXPECT_EQ(found_b, c.found_b) << c.name;
        EXPECT_EQ(time_a, c.row_a == -1 ? FakeClock::now : start_ + c.row_a * kMinute) << c.name;
        EXPECT_EQ(time_b, c.row_b == -1 ? FakeClock::now : start_ + c.row_b * kMinute) << c.name;
    }
    int64_t untouched = 1;
    bool flag = true;
    // An item without an ID is refused before any result is written: the 1 is still there
    // afterwards.
    EXPECT_FALSE(db_.GetItemStepEntryTimes(-1, 10, 20, untouched, flag, untouched, flag));
    EXPECT_EQ(untouched, 1);

    // All of them at once, as a list asks, each answered as alone; an item
    // asked twice and one without an id as well.
    std::vector<CKorvaneDatabaseInterface::ItemStepEntryTimes> batch;
    for (const Case& c : cases) {
        batch.push_back({c.item, c.a, c.b, 1, 1, true, true});
    }
    // Goes last so that batch[i] still belongs to cases[i]. In a batch such an item doesn't fail
    // the call. It is answered as not found with the current time, unlike the single call above.
    batch.push_back({-1, 10, 30, 1, 1, true, true});
    ASSERT_TRUE(db_.GetItemsStepEntryTimes(batch));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(batch[i].found_a, c.found_a) << c.name;
        EXPECT_EQ(batch[i].found_b, c.found_b) << c.name;
        EXPECT_EQ(batch[i].time_a, c.row_a == -1 ? FakeClock::now : start_ + c.row_a * kMinute)
            << c.name;
        EXPECT_EQ(batch[i].time_b, c.row_b == -1 ? FakeClock::now : start_ + c.row_b * kMinute)
            << c.name;
    }
    EXPECT_FALSE(batch.back().found_a || batch.back().found_b);
    EXPECT_EQ(batch.back().time_a, FakeClock::now);
}

TEST_F(HistoryTest, ItemLogsAreListedOldestFirstAndDeletedWithTheirItem) {
    CBrixList list;
    ASSERT_TRUE(db_.GetItemWorkflowHistory(1, list));
    EXPECT_EQ(RowsOf<CKorvaneDataWorkflowHistory>(list), (std::vector<int64_t>{0, 1, 3}));
    ASSERT_TRUE(db_.GetItemEditHistory(2, list));
    EXPECT_EQ(RowsOf<CKorvaneDataItemEditHistory>(list), (std::vector<int64_t>{2, 4}));
    EXPECT_TRUE(db_.DeleteItemWorkflowHistory(1));
    EXPECT_TRUE(db_.DeleteItemEditHistory(1));
    // The second delete finds nothing left and says so. Item 2 keeps its rows 2 and 4 through all
    // of this, as the last check shows.
    EXPECT_FALSE(db_.DeleteItemWorkflowHistory(1));
    EXPECT_FALSE(db_.GetItemWorkflowHistory(1, list));
    EXPECT_FALSE(db_.GetItemEditHistory(1, list));
    EXPECT_FALSE(db_.GetItemWorkflowHistory(-1, list));
    ASSERT_TRUE(db_.GetItemWorkflowHistory(2, list));
    EXPECT_EQ(RowsOf<CKorvaneDataWorkflowHistory>(list), (std::vector<int64_t>{2, 4}));
}

}  // namespace
