/*
 * Runs one long scenario over the smaller tables of the product database. It writes linked rows,
 * reopens the database, checks and changes what it reads, then moves one user's rows to a new id
 * and reopens once more. Ids gathered in the first part, such as those of the dashboard, the
 * sprint and the groups, are used to the end, so they must stay the same across both reopenings.
 * Time comes from a fake clock that moves only in the loop of transitions, which makes the stamps
 * and time ranges exact.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "server/productdb/tests/tables_test_util.h"

namespace {

// Four different ids, so a row that ends up with the wrong user is noticed. kNewAnn is used by no
// row until the handover near the end.
constexpr int64_t kAnn = 7, kBob = 8, kCarl = 3, kNewAnn = 9;
// FILETIME counts steps of 100 ns, so an hour is 3600 * 10,000,000 of them.
constexpr int64_t kHour = 36'000'000'000;

class TablesScenarioTest : public TablesTest {};

// Collects the recipients in list order. The list keeps its messages, and the caller still has to
// free them.
std::vector<int64_t> MessageRecipients(CBrixList& messages) {
    std::vector<int64_t> recipients;
    for (CBrixListElement* e = messages.GetHead(); e != nullptr; e = e->next) {
        recipients.push_back(static_cast<CKorvaneDataMessage*>(e->value)->RecipientUserID);
    }
    return recipients;
}

// Every kind of row these tables hold is written, the database closed and
// opened again, and everything read back, changed and rewritten.
TEST_F(TablesScenarioTest, EverythingSurvivesCloseAndReopen) {
    // Taken before the clock moves, so it is both the creation time expected of the messages and
    // the start of the range query.
    const int64_t start = FakeClock::now;

    // Messages from Carl to Ann (two) and to Bob.
    for (int64_t recipient : {kAnn, kAnn, kBob}) {
        CKorvaneDataMessage message;
        message.Text = recipient == kAnn ? "Item 12 was assigned to you" : "Item 12 changed";
        message.ItemID = 100;
        message.ItemNumber = 12;
        message.NotificationUserID = kCarl;
        message.RecipientUserID = recipient;
        ASSERT_TRUE(db_.AddMessage(message));
    }

    // Attachments: bytes in the BLOB store, references beside them.
    const std::vector<uint8_t> plan = {'%', 'P', 'D', 'F', 0, 1, 2, 3, 255};
    const int64_t blob = db_.AddBLOB(plan.data(), static_cast<int64_t>(plan.size()));
    ASSERT_NE(blob, -1);
    struct Attachment {
        int64_t item, comment;
        const char* name;
        int32_t display_type;
    } attachments[] = {
        {100, -1, "Plan.pdf", 0}, {101, 5, "notes.txt", 0}, {102, -1, "Hidden.pdf", 1}};
    // All three references share one BLOB. They differ in item, comment, name and display type,
    // which is what the searches further down tell apart.
    for (const Attachment& a : attachments) {
        CKorvaneDataItemExternalFileRef ref;
        ref.ItemID = a.item;
        ref.CommentID = a.comment;
        ref.DisplayFilename = a.name;
        ref.DisplayType = a.display_type;
        ref.ExternalFileID = blob;
        ref.OriginalFileSize = static_cast<int64_t>(plan.size());
        ref.CreationUserID = kAnn;
        ASSERT_TRUE(db_.AddExternalFileRef(ref));
    }

    // Three transitions an hour apart in products 1, 2 and 3, and two edits.
    for (int64_t product : {1, 2, 3}) {
        CKorvaneDataWorkflowHistory history;
        history.ItemID = 100 + product;
        // Two transitions belong to Ann and one to Bob, so the query by user at the end has to
        // find 2.
        history.UserID = product == 3 ? kBob : kAnn;
        history.ProductID = product;
        history.TargetStepID = 10 * product;
        ASSERT_TRUE(db_.AddWorkflowHistory(history));
        CKorvaneDataItemEditHistory edit;
        edit.ItemID = 100 + product;
        edit.UserID = kAnn;
        edit.ProductID = product;
        edit.EventType = 1;
        // Product 2 gets a transition but no edit, so the same negated filter later finds a row in
        // one history and none in the other.
        if (product != 2) {
            ASSERT_TRUE(db_.AddItemEditHistory(edit));
        }
        // The transitions are thus stamped start, start + 1 h and start + 2 h.
        FakeClock::now += kHour;
    }

    // Ann's dashboard with charts stored out of order, one with filter ids.
    CClientDataDashboardDef dashboard;
    dashboard.UserID = kAnn;
    ASSERT_TRUE(db_.AddDashboard(dashboard));
    int64_t second_chart = -1;
    // Stored as 2, 0, 1 so that insertion order cannot pass for display order. The chart type is
    // derived from the order, 12, 10 and 11, to tie each chart read back to its row.
    for (int32_t order : {2, 0, 1}) {
        CClientDataDashboardChartDef chart;
        chart.DashboardDefID = dashboard.ID;
        chart.DisplayOrder = order;
        chart.ChartType = 10 + order;
        chart.AddProductID(4);
        chart.AddProductID(5);
        ASSERT_TRUE(db_.AddDashboardChart(chart));
        // The add fills in the chart's ID. The chart with order 1 is the only one that gets filter
        // id rows below.
        if (order == 1) {
            second_chart = chart.ID;
        }
    }
    for (int64_t product : {4, 5}) {
        CClientDataDashboardChartFilterID filter_id;
        filter_id.DashboardDefID = dashboard.ID;
        filter_id.DashboardChartDefID = second_chart;
        filter_id.FilterEntityID = product;
        ASSERT_TRUE(db_.AddDashboardChartFilterID(filter_id));
    }

    // A saved filter with two products and one step.
    const int64_t saved = AddSavedFilter(kAnn, "Open bugs");
    ASSERT_NE(saved, -1);
    // The second argument selects the id set: the checks after reopening expect 0 to land in the
    // products and 3 in the steps.
    EXPECT_TRUE(db_.AddUserItemFilterIDReference(saved, 0, 4));
    EXPECT_TRUE(db_.AddUserItemFilterIDReference(saved, 0, 5));
    EXPECT_TRUE(db_.AddUserItemFilterIDReference(saved, 3, 30));

    // A sprint with three items; the last one is moved to the front.
    CKorvaneDataSprintDefinition sprint;
    sprint.Name = "Sprint 1";
    sprint.ProductID = 1;
    sprint.TargetReleaseID = 2;
    sprint.CreationUserID = kAnn;
    ASSERT_TRUE(db_.AddSprint(sprint));
    for (int64_t item : {101, 102, 103}) {
        CKorvaneDataSprintItemDefinition entry;
        entry.SprintDefID = sprint.ID;
        entry.ItemID = item;
        // The count before the add is the next free position, so items 101, 102 and 103 get 0, 1
        // and 2.
        entry.DisplayOrder = db_.GetSprintItemCount(sprint.ID);
        ASSERT_TRUE(db_.AddSprintItem(entry));
    }
    // -1 sorts ahead of position 0, so the other two items keep their numbers.
    EXPECT_TRUE(db_.SetSprintItemOrder(sprint.ID, 103, -1));
    EXPECT_TRUE(db_.AddSprintUser(sprint.ID, kAnn));

    // Links made from either end, and the item counter.
    EXPECT_TRUE(db_.AddItemLink(100, 101));
    EXPECT_TRUE(db_.AddItemLink(102, 100));
    EXPECT_TRUE(db_.SetNextItemNumber(17));

    // Groups A (product 5) > B > C; moving A below C is refused.
    int64_t groups[3];
    int64_t parent = -1;
    for (int i = 0; i < 3; ++i) {
        CKorvaneDataConversationGroup group;
        group.Name = i == 0 ? "A" : (i == 1 ? "B" : "C");
        group.ParentGroupID = parent;
        group.ProductID = i == 0 ? 5 : -1;
        group.CreationUserID = kAnn;
        ASSERT_TRUE(db_.AddConversationGroup(group));
        // Each group becomes the parent of the next one, which builds the chain A, B, C. Only A
        // has a product; the others store -1.
        groups[i] = parent = group.ID;
    }
    // C lies below A through B, so accepting this would close the chain into a loop with no top.
    EXPECT_FALSE(db_.SetConversationGroupParent(groups[0], groups[2]));

    EXPECT_TRUE(db_.AddDatabaseUser(kAnn, "ann", "Ann Archer"));
    EXPECT_TRUE(db_.AddDatabaseUser(kBob, "bob", "Bob Baker"));

    Reopen();

    // Messages: read and mark read one by one.
    CBrixList inbox;
    ASSERT_TRUE(db_.GetUserMessages(kAnn, inbox));
    EXPECT_EQ(MessageRecipients(inbox), (std::vector<int64_t>{kAnn, kAnn}));
    EXPECT_TRUE(db_.HasUnreadMessages(kAnn));
    // Each message is fetched again by its ID into a separate object, so single reads and updates
    // are covered as well as the list.
    for (CBrixListElement* e = inbox.GetHead(); e != nullptr; e = e->next) {
        CKorvaneDataMessage read;
        ASSERT_TRUE(db_.GetMessage(static_cast<CKorvaneDataMessage*>(e->value)->ID, read));
        EXPECT_STREQ(read.Text.GetAnsi(), "Item 12 was assigned to you");
        EXPECT_EQ(read.NotificationUserID, kCarl);
        EXPECT_EQ(read.RecordCreationTimestamp, start);
        read.MessageRead = true;
        ASSERT_TRUE(db_.UpdateMessage(read));
    }
    FreeList<CKorvaneDataMessage>(inbox);
    EXPECT_FALSE(db_.HasUnreadMessages(kAnn));
    // Bob's message was not touched, which shows that the unread check goes by recipient.
    EXPECT_TRUE(db_.HasUnreadMessages(kBob));

    // Attachments by name pattern; the bytes come back from the BLOB store.
    CBrixOptimizedMap found;
    EXPECT_TRUE(db_.FindItemsByAttachmentName("*.pdf", found));
    // Item 102 also has a name ending in .pdf, but its display type is 1 and it must not be found.
    EXPECT_EQ(Keys(found), std::vector<int64_t>{100});
    EXPECT_TRUE(db_.FindItemsByAttachmentName("NOTES.t?t", found));
    // The map was not emptied, so the second search adds item 101 to the 100 already there. The
    // pattern also has to match without regard to case.
    EXPECT_EQ(Keys(found), (std::vector<int64_t>{100, 101}));
    found.RemoveAllAndFreeValues();
    CBrixList refs;
    ASSERT_TRUE(db_.GetItemFileRefs(100, -1, refs));
    ASSERT_EQ(refs.GetCount(), 1);
    auto* ref = static_cast<CKorvaneDataItemExternalFileRef*>(refs.GetHeadValue());
    void* bytes = nullptr;
    int64_t size = 0;
    ASSERT_TRUE(db_.GetBLOB(ref->ExternalFileID, &bytes, &size));
    ASSERT_EQ(size, static_cast<int64_t>(plan.size()));
    EXPECT_EQ(std::memcmp(bytes, plan.data(), plan.size()), 0);
    // GetBLOB hands over a buffer that the caller releases with free.
    std::free(bytes);
    FreeList<CKorvaneDataItemExternalFileRef>(refs);

    // Histories by range and negated product sets: every id of a set counts.
    CClientDataItemFilter filter;
    filter.CreationTimeActive = true;
    filter.CreationStartTime = start;
    // Both ends of the range count: the transition of product 1 lies exactly on the start and that
    // of product 2 exactly on the end.
    filter.CreationEndTime = start + kHour;
    filter.AddProductID(1);
    filter.AddProductID(2);
    filter.AddProductID(3);
    CBrixList history;
    ASSERT_TRUE(db_.QueryWorkflowHistoryByRange(filter, history));
    EXPECT_EQ(history.GetCount(), 2);  // products 1 and 2 inside the hour
    FreeList<CKorvaneDataWorkflowHistory>(history);
    CClientDataItemFilter others;
    others.AddProductID(1);
    others.AddProductID(3);
    // Negation covers the set as a whole: a row matches when its product is neither 1 nor 3, which
    // leaves product 2.
    others.NegateProduct = true;
    ASSERT_TRUE(db_.QueryWorkflowHistoryByRange(others, history));
    ASSERT_EQ(history.GetCount(), 1);
    EXPECT_EQ(static_cast<CKorvaneDataWorkflowHistory*>(history.GetHeadValue())->ProductID, 2);
    FreeList<CKorvaneDataWorkflowHistory>(history);
    // A query without a match returns false and leaves the list empty.
    EXPECT_FALSE(db_.QueryItemEditHistory(others, history));  // product 2 has no edit
    EXPECT_EQ(history.GetCount(), 0);
    others.NegateProduct = false;
    ASSERT_TRUE(db_.QueryItemEditHistory(others, history));
    EXPECT_EQ(history.GetCount(), 2);
    // The same list held workflow rows before. Its values are untyped pointers, so the type named
    // here has to be that of the rows just read.
    FreeList<CKorvaneDataItemEditHistory>(history);

    // Dashboard charts in display order, with one product of their filter.
    CBrixList charts;
    ASSERT_TRUE(db_.GetDashboardCharts(kAnn, charts));
    std::vector<int32_t> orders;
    for (CBrixListElement* e = charts.GetHead(); e != nullptr; e = e->next) {
        auto* chart = static_cast<CClientDataDashboardChartDef*>(e->value);
        orders.push_back(chart->DisplayOrder);
        EXPECT_EQ(chart->ChartType, 10 + chart->DisplayOrder);
        // Each chart was given products 4 and 5, but the chart row has a single product column, so
        // only the first comes back. Further ids live in the filter id rows.
        EXPECT_EQ(chart->ProductIDs.GetCount(), 1);
        EXPECT_EQ(chart->GetProductID(), 4);
        EXPECT_EQ(chart->ReleaseIDs.GetCount(), 0);
    }
    EXPECT_EQ(orders, (std::vector<int32_t>{0, 1, 2}));
    FreeList<CClientDataDashboardChartDef>(charts);
    CBrixList filter_ids;
    ASSERT_TRUE(db_.GetDashboardChartFilterIDs(second_chart, filter_ids));
    EXPECT_EQ(filter_ids.GetCount(), 2);
    FreeList<CClientDataDashboardChartFilterID>(filter_ids);
    EXPECT_EQ(db_.GetDashboardChartCount(kAnn), 3);

    // The saved filter's id sets.
    CClientDataUserItemFilter saved_filter;
    saved_filter.ID = saved;
    // Only the ID is set beforehand; the call fills the id sets of the criteria from the reference
    // rows.
    db_.GetUserItemFilterIDReferences(saved_filter);
    EXPECT_EQ(saved_filter.Criteria.ProductIDs.GetCount(), 2);
    EXPECT_EQ(saved_filter.Criteria.GetStepID(), 30);
    EXPECT_EQ(db_.FindUserItemFilterID(kAnn, "OPEN BUGS"), saved);

    // Sprint items by their order.
    CBrixList entries;
    ASSERT_TRUE(db_.GetItemSprint(sprint.ID, entries));
    std::vector<std::pair<int32_t, int64_t>> board;
    for (CBrixListElement* e = entries.GetHead(); e != nullptr; e = e->next) {
        auto* entry = static_cast<CKorvaneDataSprintItemDefinition*>(e->value);
        board.emplace_back(entry->DisplayOrder, entry->ItemID);
    }
    // Pairs compare by display order first, so the expected board does not depend on the order in
    // which the rows are returned.
    std::sort(board.begin(), board.end());
    EXPECT_EQ(board, (std::vector<std::pair<int32_t, int64_t>>{{-1, 103}, {0, 101}, {1, 102}}));
    FreeList<CKorvaneDataSprintItemDefinition>(entries);
    EXPECT_EQ(db_.GetItemSprintID(102), sprint.ID);

    // Links in both directions, the counter, the inherited product.
    CBrixOptimizedMap linked;
    EXPECT_TRUE(db_.GetItemLinks(100, linked));
    // One link was stored with 100 as its source and the other with 100 as its target; both must
    // be reported.
    EXPECT_EQ(Keys(linked), (std::vector<int64_t>{101, 102}));
    linked.RemoveAllAndFreeValues();
    EXPECT_TRUE(db_.ItemLinkExists(101, 100));
    EXPECT_EQ(db_.GetNextItemNumber(), 17);
    // C and B have no product of their own, so the lookup has to climb to A to find 5.
    EXPECT_EQ(db_.GetConversationGroupProductID(groups[2]), 5);
    CKorvaneDataConversationGroup top;
    ASSERT_TRUE(db_.GetConversationGroup(groups[0], top));
    // The refused move must not have changed A, which is still a top group.
    EXPECT_EQ(top.ParentGroupID, -1);

    // Ann's account is handed to a new id: every column that names her moves.
    const struct {
        const char* table;
        const char* column;
    } user_columns[] = {{"KorvaneMessage", "RecipientUserID"},
                        {"KorvaneMessage", "NotificationUserID"},
                        {"KorvaneItemExtFileRef", "CreationUserID"},
                        {"KorvaneWorkflowHistory", "UserID"},
                        {"KorvaneItemEditHistory", "UserID"},
                        {"KorvaneDashboardDef", "UserID"},
                        {"KorvaneUserItemFilter", "UserID"},
                        {"KorvaneSprintDefinition", "CreationUserID"},
                        {"KorvaneSprintUser", "UserID"},
                        {"KorvaneConversationGroup", "CreationUserID"},
                        {"KorvaneUsers", "UserID"}};
    for (const auto& c : user_columns) {
        // The notifying user of each message is Carl, so Ann's id is not in that column and the
        // call has to return false. The other columns hold it at least once.
        const bool holds_ann = std::strcmp(c.column, "NotificationUserID") != 0;
        EXPECT_EQ(db_.ReplaceColumnValue(kAnn, kNewAnn, c.table, c.column), holds_ann) << c.table;
    }
    Reopen();
    // The messages were marked read under the old id, and that flag has to survive the handover
    // and the second reopening.
    EXPECT_FALSE(db_.HasUnreadMessages(kNewAnn));
    ASSERT_TRUE(db_.GetUserMessages(kNewAnn, inbox));
    EXPECT_EQ(inbox.GetCount(), 2);
    FreeList<CKorvaneDataMessage>(inbox);
    EXPECT_FALSE(db_.GetUserMessages(kAnn, inbox));
    EXPECT_EQ(db_.GetDashboardID(kNewAnn), dashboard.ID);
    EXPECT_EQ(db_.GetDashboardID(kAnn), -1);
    EXPECT_EQ(db_.GetUserItemFilterCount(kNewAnn), 1);
    EXPECT_EQ(db_.FindDatabaseUserRowID(kAnn), -1);
    EXPECT_NE(db_.FindDatabaseUserRowID(kNewAnn), -1);
    CBrixList users;
    ASSERT_TRUE(db_.GetSprintUsers(sprint.ID, users));
    EXPECT_EQ(*static_cast<int64_t*>(users.GetHeadValue()), kNewAnn);
    CClientDataItemFilter by_ann;
    // For the workflow history the creation user of the filter is matched against the row's
    // UserID. The two transitions that were Ann's now carry the new id, and Bob's is left out.
    by_ann.CreationUserID = kNewAnn;
    ASSERT_TRUE(db_.QueryWorkflowHistoryByRange(by_ann, history));
    EXPECT_EQ(history.GetCount(), 2);
    FreeList<CKorvaneDataWorkflowHistory>(history);
}

}  // namespace
