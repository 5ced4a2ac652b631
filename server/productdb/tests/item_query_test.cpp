/*
 * Exercises item queries from the bottom up: item number text becomes exact numbers and ranges, a
 * filter record survives encoding and decoding with the request layout, and finally filters run
 * against a real database. The database cases share one seeded database and the map from item
 * number to row id, both filled once before the first case; they only read the rows, so they do
 * not depend on each other's order. A query puts heap-allocated records into a map keyed by row
 * id, and the helper that collects their numbers also frees them and empties the map, so it has to
 * follow each query.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_layouts.h"
#include "server/productdb/item_number_criteria.h"
#include "server/productdb/tests/seed_rows.h"
#include "testing/product_database_fixture.h"

namespace {

using Numbers = std::vector<int64_t>;
using Ranges = std::vector<std::pair<int64_t, int64_t>>;

// Pins the number syntax as a table. Numbers keep the order of their first appearance, which is
// why "7, 9-11, x" gives 7 then 0. Ranges are kept apart from numbers and do not absorb them:
// "3,3,2-4" drops the repeated 3 but still lists 3 beside the range 2 to 4.
TEST(ItemNumberCriteriaTest, TokensBecomeNumbersAndRanges) {
    struct Case {
        const char* text;
        Numbers numbers;
        Ranges ranges;
    };
    // A token with "-" is split at the first one. For "5-3-1" the bounds are 5 and 3, the rest is
    // ignored, and since 5 is above 3 the result is the single number 3. Equal bounds also
    // collapse to one number, so "5-5, 5" leaves a single 5.
    const Case cases[] = {
        {"12,15-18", {12}, {{15, 18}}},
        {"7, 9-11, x", {7, 0}, {{9, 11}}},  // x does not convert: 0
        {"5-3", {3}, {}},                   // a reversed range gives its second bound
        {"-4,4-", {}, {}},                  // negative numbers are never taken
        {" -4", {}, {}},
        {"3,3,2-4", {3}, {{2, 4}}},
        {"5-5, 5", {5}, {}},
        {"\t8\x01", {8}, {}},  // control characters are blanks
        {",,", {}, {}},
        {"", {}, {}},
        {"1-10000000000", {}, {{1, 10'000'000'000}}},
        {"99999999999999999999-1", {1}, {}},  // held at the limit, then reversed
        {"5-3-1", {3}, {}},                   // cut at the first "-"
    };
    for (const Case& c : cases) {
        CKorvaneItemNumberCriteria criteria;
        // Parse reports whether it found any condition, so text made only of commas or negative
        // tokens returns false, just like empty text.
        EXPECT_EQ(criteria.Parse(c.text), !c.numbers.empty() || !c.ranges.empty()) << c.text;
        EXPECT_EQ(criteria.GetNumbers(), c.numbers) << c.text;
        EXPECT_EQ(criteria.GetRanges(), c.ranges) << c.text;
    }
    CKorvaneItemNumberCriteria criteria;
    criteria.Parse("3,3,2-4");
    // Both bounds belong to the range: 2 and 4 match although only 3 is stored as a number of its
    // own.
    for (int64_t n : {2, 3, 4}) {
        EXPECT_TRUE(criteria.Contains(n));
    }
    EXPECT_FALSE(criteria.Contains(5));
    // Ten billion numbers stay two bounds.
    criteria.Parse("1-10000000000");
    // Neither value fits in 32 bits, so this also catches a bound that gets narrowed on the way.
    EXPECT_TRUE(criteria.Contains(9'999'999'999));
    EXPECT_FALSE(criteria.Contains(10'000'000'001));
    // The same object held the number 3 from the previous text, so an empty list shows that Parse
    // replaces earlier results instead of adding to them.
    EXPECT_TRUE(criteria.GetNumbers().empty());
}

// Covers the id sets, the trip through the request body and the return to defaults. No database is
// needed, because the filter is a plain record until a query reads it.
TEST(ItemFilterRecordTest, ResetSetsAndTheRequestIsTheQuerysFilter) {
    CClientDataItemFilter filter;
    EXPECT_EQ(filter.KindCode, kClientDataItemFilter);
    EXPECT_FALSE(filter.ShowInactive);
    // -1 stands for "no id", so it is refused as a set member. A repeated id is refused too, and
    // the return value tells the caller that the set did not change.
    EXPECT_FALSE(filter.AddStepID(-1));
    EXPECT_TRUE(filter.AddStepID(8));
    EXPECT_TRUE(filter.AddStepID(3));
    EXPECT_FALSE(filter.AddStepID(8));
    std::vector<int64_t> walked;
    // The walk uses a cursor kept in the filter: GetFirstStepID starts it, nullptr ends it, and
    // EndStepIDs closes it. Ids come back in the order they were added, 8 before 3, not sorted.
    for (int64_t* id = filter.GetFirstStepID(); id != nullptr; id = filter.GetNextStepID()) {
        walked.push_back(*id);
    }
    filter.EndStepIDs();
    EXPECT_EQ(walked, (std::vector<int64_t>{8, 3}));
    // The single-id getter returns the first id added, or -1 when the set is empty, as for the
    // products here.
    EXPECT_EQ(filter.GetStepID(), 8);
    EXPECT_EQ(filter.GetProductID(), -1);

    // Decoded from a request with the client's layout, the record the query
    // reads.
    CClientDataItemFilter sent;
    sent.CreationTimeActive = 1;
    sent.CreationRangeType = 3;
    sent.ItemTypeID = 5;
    sent.NegateAssignedUser = 1;
    sent.AssignedUserID = 9;
    sent.ShowInactive = 1;
    sent.ReportLinks = 1;
    sent.ItemNumber = "4-6";
    sent.Text = "crash";
    sent.Filename = "*.log";
    sent.AddStepID(60);
    sent.AddStepID(61);
    sent.AddProductID(10);
    sent.AddReleaseID(20);
    sent.AddTargetReleaseID(22);
    // One layout function drives three passes: measuring, writing and reading. The measured length
    // sizes the buffer, and the write must return exactly that length, otherwise the two passes
    // disagree about the fields.
    CClientBodyMeasure measure;
    const int64_t length = kItemQueryRequest(measure, sent);
    std::vector<uint8_t> body(static_cast<size_t>(length), 0);
    CClientBodyWriter writer(body.data(), body.data() + body.size());
    ASSERT_EQ(kItemQueryRequest(writer, sent), length);
    CClientDataItemFilter received;
    CClientBodyReader reader(body.data(), body.data() + body.size());
    kItemQueryRequest(reader, received);
    // The checks below mean something only if the whole body decoded, so a failed read stops the
    // test here.
    ASSERT_TRUE(reader.Ok());

    EXPECT_TRUE(received.CreationTimeActive);
    EXPECT_EQ(received.CreationRangeType, 3);
    EXPECT_EQ(received.ItemTypeID, 5);
    EXPECT_TRUE(received.NegateAssignedUser);
    EXPECT_EQ(received.AssignedUserID, 9);
    EXPECT_TRUE(received.ShowInactive);
    EXPECT_TRUE(received.ReportLinks);
    EXPECT_STREQ(received.ItemNumber.GetAnsi(), "4-6");
    EXPECT_STREQ(received.Filename.GetAnsi(), "*.log");
    EXPECT_EQ(received.GetReleaseID(), 20);
    EXPECT_EQ(received.GetTargetReleaseID(), 22);
    EXPECT_EQ(received.GetStepID(), 60);
    EXPECT_EQ(received.StepIDs.GetCount(), 2);
    EXPECT_EQ(received.NegateAssignedUser, 1);
    EXPECT_STREQ(received.Text.GetAnsi(), "crash");

    // Reset has to empty the id sets as well as the plain fields; ids left behind would keep
    // narrowing the next query that reuses the record.
    received.Reset();
    EXPECT_EQ(received.StepIDs.GetCount(), 0);
    EXPECT_EQ(received.ItemTypeID, -1);
    EXPECT_TRUE(received.ItemNumber.IsEmpty());
}

constexpr int64_t kDay = kFileTimeDay;
constexpr int64_t kBase = 133'000'000'000'000'000;
// Larger than a 32-bit integer can hold, so an item with this number shows that numbers stay
// 64-bit from seeding through filtering to the result.
constexpr int64_t kTenBillion = 10'000'000'000;

// One database with a handful of items, attachments and sprints, opened once
// for every case: opening costs seconds.
class ItemQueryTest : public SharedProductDatabaseTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(OpenSharedDatabase());
        // In the id fields -1 means the item has no such reference, for example no resolver.
        // Types, priorities and the like are deliberately shared by some items and not by others,
        // so each condition picks a distinct subset.
        struct Item {
            int64_t number, product, release, target, type, priority, category, step, workflow;
            int64_t creator, assignee, resolver;
            bool active;
            const char* summary;
            const char* description;
            const char* steps;
            const char* resolution;
            int64_t created, modified;  // days after the base
        };
        // Item 3 is the only inactive one. Creation days run from 1 to 7 without repeats, while
        // modification days differ from them for items 1 and 7, so a query reading the wrong
        // timestamp column gives a different answer.
        const Item items[] = {
            {1, 10, 20, -1, 30, 40, 50, 60, 70, 100, 101, -1, true, "Crash on start", "", "", "", 1,
             5},
            {2, 10, 21, 22, 31, 41, 50, 61, 70, 101, 100, 102, true, "Slow list", "takes ages", "",
             "", 2, 2},
            {3, 11, 20, 22, 30, 40, 51, 60, 71, 100, -1, -1, false, "Old report", "", "click TWICE",
             "", 3, 3},
            {4, 11, 23, -1, 32, 42, 52, 62, 71, 102, 101, 100, true, "Typo", "", "",
             "fixed spelling", 4, 4},
            {7, 12, 24, -1, 33, 43, 53, 63, 72, 103, 103, -1, true, "Seven", "", "", "", 5, 6},
            {10, 12, 24, -1, 33, 43, 53, 63, 72, 103, 103, -1, true, "Ten", "", "", "", 6, 6},
            {kTenBillion, 12, 24, -1, 33, 43, 53, 63, 72, 103, 103, -1, true, "Far", "", "", "", 7,
             7},
        };
        for (const Item& item : items) {
            // Each row gets "layout mentions crash" in DescriptionIL. A text search for "crash"
            // that looked in that column would return the whole table instead of item 1 alone.
            // Text columns pass their value in the third slot, with 0 in the numeric one.
            const int64_t row = SeedRow(*db_, "KorvaneItem",
                                        {{"ItemNumber", item.number},
                                         {"ProductID", item.product},
                                         {"ProductReleaseID", item.release},
                                         {"TargetProductReleaseID", item.target},
                                         {"ItemTypeID", item.type},
                                         {"ItemPriorityID", item.priority},
                                         {"ItemCategoryID", item.category},
                                         {"StepID", item.step},
                                         {"WorkflowID", item.workflow},
                                         {"CreationUserID", item.creator},
                                         {"AssignedUserID", item.assignee},
                                         {"ResolutionUserID", item.resolver},
                                         {"ItemActive", item.active ? 1 : 0},
                                         {"Summary", 0, item.summary},
                                         {"Description", 0, item.description},
                                         {"DescriptionIL", 0, "layout mentions crash"},
                                         {"StepsToReproduce", 0, item.steps},
                                         {"Resolution", 0, item.resolution},
                                         {kRecordCreationTimestamp, kBase + item.created * kDay},
                                         {kRecordLastModTimestamp, kBase + item.modified * kDay}});
            ASSERT_NE(row, -1);
            // Attachments and sprint entries refer to items by row id, and query results are keyed
            // by it, so the ids are kept. The items must therefore be seeded before the two loops
            // that follow.
            rows_[item.number] = row;
        }
        struct Attachment {
            int64_t item;
            const char* name;
            int32_t display_type;
        };
        // Item 2 has a "log.txt" like item 1 but with display type 1, and the file name cases
        // expect it not to match. Item 4 has two names that fit "*.log", which would show up as a
        // duplicate if the query returned one record per attachment.
        for (const Attachment& a : {Attachment{1, "log.txt", 0}, Attachment{1, "shot.png", 0},
                                    Attachment{2, "log.txt", 1}, Attachment{4, "trace.log", 0},
                                    Attachment{4, "trace2.log", 0}}) {
            ASSERT_NE(SeedRow(*db_, "KorvaneItemExtFileRef",
                              {{"ItemID", rows_[a.item]},
                               {"DisplayFilename", 0, a.name},
                               {"DisplayType", a.display_type}}),
                      -1);
        }
        for (int64_t number : {2, 4}) {
            ASSERT_NE(SeedRow(*db_, "KorvaneSprintItem",
                              {{"SprintDefID", 900}, {"ItemID", rows_[number]}}),
                      -1);
        }
    }
    static void TearDownTestSuite() {
        SharedProductDatabaseTest::TearDownTestSuite();
        // The cases install a fake clock and leave it in place, so the time source is cleared once
        // here for the whole suite.
        SetFileTimeSource(nullptr);
    }

    // Item numbers of the records a query handed over, in hand-over order;
    // the records are freed.
    static std::vector<int64_t> TakeNumbers(CBrixOptimizedMap& map) {
        std::vector<int64_t> numbers;
        for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
            // The map stores untyped pointers. They are taken as the common base first, because
            // KindCode must be read before it is known which record type holds the item number.
            auto* record = static_cast<CClientDataBase*>(v);
            if (record->KindCode == kClientDataItemForChart) {
                numbers.push_back(static_cast<CClientDataItemForChart*>(record)->ItemNumber);
            } else {
                numbers.push_back(static_cast<CClientDataItem*>(record)->ItemNumber);
            }
            // The map still holds the freed pointer until RemoveAll below, so nothing may look
            // records up in between.
            delete record;
        }
        map.ResetCursor();
        map.RemoveAll();
        return numbers;
    }

    static inline std::map<int64_t, int64_t> rows_;  // item number -> row id
};

// Runs each filter in the list form and compares the exact set of item numbers. Different
// conditions combine with "and", while several ids within one set combine with "or".
TEST_F(ItemQueryTest, EachConditionSelectsItsItems) {
    using Setup = std::function<void(CClientDataItemFilter&)>;
    struct Case {
        const char* name;
        Setup setup;
        std::set<int64_t> expected;  // item numbers; empty: the query returns false
    };
    const std::set<int64_t> all = {1, 2, 3, 4, 7, 10, kTenBillion};
    const Case cases[] = {
        {"nothing set", [](auto&) {}, all},
        {"active only", [](auto& f) { f.ShowInactive = false; }, {1, 2, 4, 7, 10, kTenBillion}},
        {"item type", [](auto& f) { f.ItemTypeID = 30; }, {1, 3}},
        {"item type negated",
         [](auto& f) {
             // Items 1 and 3 have type 30, so negation leaves the other five, including items of
             // several other types.
             f.ItemTypeID = 30;
             f.NegateItemType = true;
         },
         {2, 4, 7, 10, kTenBillion}},
        {"negation without an id adds nothing", [](auto& f) { f.NegateItemType = true; }, all},
        {"priority negated",
         [](auto& f) {
             f.ItemPriorityID = 43;
             f.NegateItemPriority = true;
         },
         {1, 2, 3, 4}},
        {"category", [](auto& f) { f.ItemCategoryID = 50; }, {1, 2}},
        {"step set",
         [](auto& f) {
             // Step 60 brings items 1 and 3, step 62 brings item 4; an item needs to match only
             // one id of the set.
             f.AddStepID(60);
             f.AddStepID(62);
         },
         {1, 3, 4}},
        {"product set", [](auto& f) { f.AddProductID(11); }, {3, 4}},
        {"set negation is carried, not applied",
         [](auto& f) {
             // The result is the same as without the flag: for id sets the negation travels in the
             // record but does not change the selection.
             f.AddProductID(11);
             f.NegateProduct = true;
         },
         {3, 4}},
        {"release set", [](auto& f) { f.AddReleaseID(20); }, {1, 3}},
        {"target release set", [](auto& f) { f.AddTargetReleaseID(22); }, {2, 3}},
        {"workflow", [](auto& f) { f.WorkflowID = 71; }, {3, 4}},
        {"creator", [](auto& f) { f.CreationUserID = 100; }, {1, 3}},
        {"creator negated",
         [](auto& f) {
             f.CreationUserID = 100;
             f.NegateCreationUser = true;
         },
         {2, 4, 7, 10, kTenBillion}},
        {"assignee", [](auto& f) { f.AssignedUserID = 101; }, {1, 4}},
        {"resolver", [](auto& f) { f.ResolutionUserID = 100; }, {4}},
        {"resolver negated",
         [](auto& f) {
             // With -1 there is no id to negate, so no condition is added. Comparing against -1
             // literally would leave only items 2 and 4, the ones that have a resolver.
             f.ResolutionUserID = -1;
             f.NegateResolutionUser = true;
         },
         all},
        {"creation range",
         [](auto& f) {
             // Both ends are inclusive: items 2 and 3 were created exactly on day 2 and day 3.
             f.CreationTimeActive = true;
             f.CreationStartTime = kBase + 2 * kDay;
             f.CreationEndTime = kBase + 3 * kDay;
         },
         {2, 3}},
        {"modification range",
         [](auto& f) {
             f.ModifiedTimeActive = true;
             f.ModifiedStartTime = kBase + 4 * kDay;
             f.ModifiedEndTime = kBase + 5 * kDay;
         },
         {1, 4}},
        {"inactive range is ignored",
         [](auto& f) {
             // Times are set but the active flag is not, so they must not restrict anything.
             f.CreationStartTime = kBase + 2 * kDay;
             f.CreationEndTime = kBase + 3 * kDay;
         },
         all},
        {"open-ended range ends now",
         [](auto& f) {
             // The stored end lies before the start and would match nothing if used. The
             // open-ended type replaces it with the current time, day 30 here, so items created on
             // days 5, 6 and 7 are found.
             f.CreationTimeActive = true;
             f.CreationRangeType = CClientDataItemFilter::kOpenEndedRange;
             f.CreationStartTime = kBase + 5 * kDay;
             f.CreationEndTime = kBase;
         },
         {7, 10, kTenBillion}},
        {"numbers and ranges", [](auto& f) { f.ItemNumber = "7, 9-11, x"; }, {7, 10}},
        {"reversed range", [](auto& f) { f.ItemNumber = "5-3"; }, {3}},
        {"negative tokens add no condition", [](auto& f) { f.ItemNumber = "-4,4-"; }, all},
        {"repeated numbers", [](auto& f) { f.ItemNumber = "3,3,2-4"; }, {2, 3, 4}},
        {"ten billion numbers",
         [](auto& f) { f.ItemNumber = "2-10000000000"; },
         {2, 3, 4, 7, 10, kTenBillion}},
        {"range with another condition",
         [](auto& f) {
             // Number 2 lies in the range but has type 31, so the number condition must be joined
             // with the type condition, not replace it.
             f.ItemNumber = "1-3";
             f.ItemTypeID = 30;
         },
         {1, 3}},
        {"text in the summary ignoring case", [](auto& f) { f.Text = "CRASH"; }, {1}},
        {"text in the steps", [](auto& f) { f.Text = "twice"; }, {3}},
        {"text in the description", [](auto& f) { f.Text = "ages"; }, {2}},
        {"text in the resolution", [](auto& f) { f.Text = "spelling"; }, {4}},
        {"text not in layout columns", [](auto& f) { f.Text = "layout"; }, {}},
        {"file name", [](auto& f) { f.Filename = "log.txt"; }, {1}},
        {"file name of two attachments", [](auto& f) { f.Filename = "*.log"; }, {4}},
        {"file name matching nothing", [](auto& f) { f.Filename = "*.zip"; }, {}},
        {"file name with another condition",
         [](auto& f) {
             // Only item 4 has a matching file, and its type is 32, so the two conditions together
             // select nothing.
             f.Filename = "*.log";
             f.ItemTypeID = 30;
         },
         {}},
        {"file name and product",
         [](auto& f) {
             // Product 10 covers items 1 and 2, but the only attachment of item 2 has display type
             // 1, so even "*" does not bring it in.
             f.Filename = "*";
             f.AddProductID(10);
         },
         {1}},
        {"sprint", [](auto& f) { f.SprintDefID = 900; }, {2, 4}},
        {"sprint and creator",
         [](auto& f) {
             f.SprintDefID = 900;
             f.CreationUserID = 102;
         },
         {4}},
        {"sprint without items", [](auto& f) { f.SprintDefID = 901; }, {}},
        {"several conditions",
         [](auto& f) {
             f.AddProductID(10);
             f.ItemTypeID = 31;
             f.ShowInactive = false;
         },
         {2}},
    };
    // Later than each seeded timestamp, so a range that ends now reaches the newest item.
    FakeClock::Install(kBase + 30 * kDay);
    for (const Case& c : cases) {
        // A new filter leaves inactive items out; the cases start from one
        // that shows them.
        CClientDataItemFilter filter;
        // Set before the case's own setup runs, so that a case can switch it off again.
        filter.ShowInactive = 1;
        c.setup(filter);
        CBrixOptimizedMap result;
        const bool any = db_->QueryItems(filter, result, false, true);
        std::vector<int64_t> numbers = TakeNumbers(result);
        EXPECT_EQ(any, !c.expected.empty()) << c.name;
        EXPECT_EQ(std::set<int64_t>(numbers.begin(), numbers.end()), c.expected) << c.name;
        // The set comparison above hides repeats; comparing the plain count exposes an item
        // returned once per attachment.
        EXPECT_EQ(numbers.size(), c.expected.size()) << c.name << ": an item handed over twice";
    }
}

// The same filter runs three times with different flags: list form, full form and chart form. The
// last flag leaves out long texts, and the third argument selects the smaller chart record. Item 2
// is active, so the default filter finds it.
TEST_F(ItemQueryTest, FormsReadTheirColumns) {
    CClientDataItemFilter filter;
    filter.ItemNumber = "2";
    CBrixOptimizedMap result;

    ASSERT_TRUE(db_->QueryItems(filter, result, false, true));
    // Lookup goes by row id, not by item number, hence the detour through rows_.
    auto* listed = static_cast<CClientDataItem*>(result.Lookup(rows_[2]));
    ASSERT_NE(listed, nullptr);
    EXPECT_STREQ(listed->Summary.GetAnsi(), "Slow list");
    EXPECT_TRUE(listed->Description.IsEmpty());  // long texts are not read for lists
    EXPECT_EQ(listed->TargetProductReleaseID, 22);
    EXPECT_EQ(listed->RecordCreationTimestamp, kBase + 2 * kDay);
    // Frees the record behind "listed" and leaves the map empty, so the next query cannot be
    // satisfied by a leftover entry.
    TakeNumbers(result);

    ASSERT_TRUE(db_->QueryItems(filter, result, false, false));
    auto* full = static_cast<CClientDataItem*>(result.Lookup(rows_[2]));
    ASSERT_NE(full, nullptr);
    EXPECT_STREQ(full->Description.GetAnsi(), "takes ages");
    TakeNumbers(result);

    ASSERT_TRUE(db_->QueryItems(filter, result, true, false));
    // Cast only to the base until the kind is checked, since this form hands over a different
    // record type.
    auto* chart = static_cast<CClientDataBase*>(result.Lookup(rows_[2]));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->KindCode, kClientDataItemForChart);
    EXPECT_EQ(static_cast<CClientDataItemForChart*>(chart)->AssignedUserID, 100);
    TakeNumbers(result);
}

// QueryItems takes the filter by reference and writes the resolved end time back into it, so a
// caller that keeps the filter sees the time actually used.
TEST_F(ItemQueryTest, OpenEndedRangeIsResolvedInTheCallersFilter) {
    FakeClock::Install(kBase + 40 * kDay);
    CClientDataItemFilter filter;
    filter.ShowInactive = 1;
    filter.ModifiedTimeActive = true;
    filter.ModifiedRangeType = CClientDataItemFilter::kOpenEndedRange;
    filter.ModifiedStartTime = kBase;
    // Starts equal to the range start, before any modification time, so finding items at all
    // requires the replacement.
    filter.ModifiedEndTime = kBase;
    CBrixOptimizedMap result;
    EXPECT_TRUE(db_->QueryItems(filter, result, true, false));
    EXPECT_EQ(filter.ModifiedEndTime, kBase + 40 * kDay);
    // Items were modified on days 2 to 7, all between the base and day 40, and inactive ones are
    // shown, so the whole table comes back.
    EXPECT_EQ(TakeNumbers(result).size(), 7u);
}

}  // namespace
