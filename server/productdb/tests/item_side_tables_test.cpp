/*
 * Exercises the database calls for the records kept around items: comments, messages, attachments,
 * sprints, links, saved filters, dashboards and users. Rows go in through db_, come back through
 * its queries and are then deleted, with return values and remaining row counts showing whether
 * anything was found or changed. Output lists and maps are often seeded first, because some calls
 * empty their output while others add to it. Records returned in a list or map belong to the test,
 * which frees them with the matching record type. FakeClock is moved forward where a test must
 * tell a new time stamp from an old one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "server/productdb/tests/tables_test_util.h"

namespace {

class ItemSideTablesTest : public TablesTest {
protected:
    // The returned ID is read from the record after the add, so the tests rely on AddMessage
    // writing the new row's ID back into its argument. EXPECT is used because a fatal ASSERT can't
    // appear in a function that returns a value.
    int64_t AddMessage(int64_t item, int64_t recipient, bool read) {
        CKorvaneDataMessage message;
        message.Text = "m";
        message.ItemID = item;
        message.RecipientUserID = recipient;
        message.MessageRead = read;
        EXPECT_TRUE(db_.AddMessage(message));
        return message.ID;
    }

    // An owner or comment that does not apply is passed as -1 and stored that way. Several queries
    // below depend on this, since a stored -1 must not be confused with -1 used as a search
    // argument.
    int64_t AddRef(int64_t item, int64_t document, int64_t comment, const char* name,
                   int32_t display_type = 0) {
        CKorvaneDataItemExternalFileRef ref;
        ref.ItemID = item;
        ref.ConversationDocumentID = document;
        ref.CommentID = comment;
        ref.DisplayFilename = name;
        ref.DisplayType = display_type;
        EXPECT_TRUE(db_.AddExternalFileRef(ref));
        return ref.ID;
    }

    // Takes over the records in the list: the ids are copied out first, then the records are
    // freed. The caller must not use the records afterwards, but can hand the same list to the
    // next query.
    std::vector<int64_t> RefIDs(CBrixList& refs) {
        std::vector<int64_t> ids;
        for (CBrixListElement* e = refs.GetHead(); e != nullptr; e = e->next) {
            // The list stores untyped pointers, so the cast must name the type that the query put
            // in. FreeList needs the same type below.
            ids.push_back(static_cast<CKorvaneDataItemExternalFileRef*>(e->value)->ID);
        }
        FreeList<CKorvaneDataItemExternalFileRef>(refs);
        return ids;
    }
};

TEST_F(ItemSideTablesTest, QuestionsResponsesAndTargetUsers) {
    // The second argument is the comment's type. Types 1 and 0 do not count as responses, so item
    // 50 has two comments and still no response at the first query.
    const int64_t question = AddComment(50, 1);
    const int64_t plain = AddComment(50, 0);
    CBrixList ids;
    // The stale 999 shows that the call empties the list even when it finds nothing; without it, a
    // count of 0 would prove little.
    Ids(ids, {999});
    EXPECT_FALSE(db_.GetItemCommentIDs(50, ids));  // no responses yet
    EXPECT_EQ(ids.GetCount(), 0);
    const int64_t first = AddComment(50, 2);
    const int64_t second = AddComment(50, 2);
    // A response on another item, which must stay out of the result for item 50.
    AddComment(51, 2);
    ASSERT_TRUE(db_.GetItemCommentIDs(50, ids));
    EXPECT_EQ(ListKeys(ids), (std::vector<int64_t>{first, second}));
    Ids(ids, {1});
    EXPECT_FALSE(db_.GetItemCommentIDs(-1, ids));
    EXPECT_EQ(ids.GetCount(), 0);

    // Both responses get the same parent, so a single delete by parent has two rows to remove.
    for (int64_t response : {first, second}) {
        CKorvaneDataCommentParentageMap parentage;
        parentage.ParentCommentID = question;
        parentage.ChildCommentID = response;
        ASSERT_TRUE(db_.AddCommentParentage(parentage));
    }
    // A comment without children has no row to delete, and that is reported as false.
    EXPECT_FALSE(db_.DeleteCommentParentage(plain));
    EXPECT_TRUE(db_.DeleteCommentParentage(question));  // both responses let go
    EXPECT_EQ(Count("KorvaneCommentParentageMap"), 0);

    for (int64_t user : {4, 5, 6}) {
        CKorvaneDataCommentTargetUser target;
        target.CommentID = question;
        target.TargetUserID = user;
        ASSERT_TRUE(db_.AddCommentTargetUser(target));
    }
    CBrixList targets;
    ASSERT_TRUE(db_.GetCommentTargetUsers(question, targets));
    EXPECT_EQ(targets.GetCount(), 3);
    // GetCommentTargetUsers returns full records rather than bare ids, so they have to be freed
    // before the list is used again.
    FreeList<CKorvaneDataCommentTargetUser>(targets);
    EXPECT_TRUE(db_.DeleteCommentTargetUsers(question));
    EXPECT_FALSE(db_.GetCommentTargetUsers(question, targets));
    // The rows went with the first delete, so repeating it returns false. The delete calls in
    // these tests report whether a row was removed.
    EXPECT_FALSE(db_.DeleteCommentTargetUsers(question));
}

TEST_F(ItemSideTablesTest, MessagesLeaveWithTheirItem) {
    // Three messages: item 60 has one unread for user 7, item 61 has an unread one for user 7 and
    // a read one for user 8.
    const int64_t kept = AddMessage(60, 7, false);
    AddMessage(61, 7, false);
    AddMessage(61, 8, true);
    CBrixList inbox;
    EXPECT_FALSE(db_.GetUserMessages(9, inbox));
    EXPECT_EQ(inbox.GetCount(), 0);
    // User 8 does have a message, but it is already read, so having messages is not enough.
    EXPECT_FALSE(db_.HasUnreadMessages(8));
    // Removes both messages of item 61 whoever receives them: 3 rows become 1, the kept one of
    // item 60.
    EXPECT_TRUE(db_.DeleteItemMessages(61));
    EXPECT_FALSE(db_.DeleteItemMessages(61));
    EXPECT_EQ(Count("KorvaneMessage"), 1);

    CKorvaneDataMessage message;
    // Loads the record while its row still exists, so the later update is tried with a formerly
    // valid ID.
    ASSERT_TRUE(db_.GetMessage(kept, message));
    EXPECT_TRUE(db_.DeleteMessage(kept));
    message.Text = "changed";
    EXPECT_FALSE(db_.UpdateMessage(message));  // gone meanwhile
    EXPECT_FALSE(db_.GetMessage(kept, message));
    // The refused update must not have put the row back under its old ID.
    EXPECT_EQ(Count("KorvaneMessage"), 0);
}

TEST_F(ItemSideTablesTest, AttachmentsPerOwnerCommentAndName) {
    // The number 70 is used both as an item and as a conversation document, so a query that looked
    // at the wrong owner column would return the wrong rows.
    const int64_t own = AddRef(70, -1, -1, "Plan.pdf");
    const int64_t on_comment = AddRef(70, -1, 3, "shot.png");
    const int64_t document_ref = AddRef(-1, 70, -1, "design.pdf");
    const int64_t other_type = AddRef(71, -1, -1, "Plan.pdf", 2);
    CBrixList refs;
    // As a comment argument, -1 means no restriction. It is not matched against the stored value,
    // or on_comment with its CommentID 3 would be absent.
    ASSERT_TRUE(db_.GetItemFileRefs(70, -1, refs));
    EXPECT_EQ(RefIDs(refs), (std::vector<int64_t>{own, on_comment}));
    ASSERT_TRUE(db_.GetItemFileRefs(70, 3, refs));
    EXPECT_EQ(RefIDs(refs), std::vector<int64_t>{on_comment});
    ASSERT_TRUE(db_.GetCommentFileRefs(70, -1, refs));  // same number, other owner
    EXPECT_EQ(RefIDs(refs), std::vector<int64_t>{document_ref});
    // document_ref is stored with ItemID -1, so a plain comparison would find it. An item id of -1
    // has to be turned down instead.
    EXPECT_FALSE(db_.GetItemFileRefs(-1, -1, refs));

    CKorvaneDataItemExternalFileRef ref;
    ASSERT_TRUE(db_.GetExternalFileRef(on_comment, ref));
    EXPECT_STREQ(ref.DisplayFilename.GetAnsi(), "shot.png");
    EXPECT_EQ(ref.CommentID, 3);
    EXPECT_EQ(ref.RecordCreationTimestamp, FakeClock::now);

    CBrixOptimizedMap items;
    // The entry for 5 must survive all three searches, because FindItemsByAttachmentName adds to
    // the map and does not clear it.
    items.SetAt64(5, 5);
    EXPECT_FALSE(db_.FindItemsByAttachmentName("", items));
    EXPECT_FALSE(db_.FindItemsByAttachmentName("*.doc", items));
    // The pattern ignores case and covers the whole name: p*.PDF takes Plan.pdf of item 70, while
    // design.pdf does not start with p.
    EXPECT_TRUE(db_.FindItemsByAttachmentName("p*.PDF", items));  // not the type-2 file
    EXPECT_EQ(Keys(items), (std::vector<int64_t>{5, 70}));
    items.RemoveAllAndFreeValues();

    // Each delete is limited to its own kind of owner. Of the 4 rows, this removes document_ref,
    // the next call removes the two of item 70, and the row of item 71 goes by its own ID.
    EXPECT_TRUE(db_.DeleteConversationDocumentFileRefs(70));
    EXPECT_TRUE(db_.DeleteItemFileRefs(70));
    EXPECT_FALSE(db_.DeleteItemFileRefs(70));
    EXPECT_TRUE(db_.DeleteExternalFileRef(other_type));
    EXPECT_EQ(Count("KorvaneItemExtFileRef"), 0);
}

TEST_F(ItemSideTablesTest, SprintsItemsAndMembers) {
    // Two sprints of the same product in different releases, so the lookups below have to tell
    // them apart by release.
    CKorvaneDataSprintDefinition sprint;
    sprint.Name = "Alpha";
    sprint.ProductID = 1;
    sprint.TargetReleaseID = 2;
    ASSERT_TRUE(db_.AddSprint(sprint));
    CKorvaneDataSprintDefinition other;
    other.Name = "Beta";
    other.ProductID = 1;
    other.TargetReleaseID = 3;
    ASSERT_TRUE(db_.AddSprint(other));

    CKorvaneDataSprintDefinition found;
    // The name is compared without regard to case, but within one product and release: Alpha is
    // found in release 2 and not in release 3.
    EXPECT_TRUE(db_.FindSprintByName(1, 2, "ALPHA", found));
    EXPECT_EQ(found.ID, sprint.ID);
    EXPECT_FALSE(db_.FindSprintByName(1, 3, "alpha", found));
    EXPECT_FALSE(db_.FindSprintByName(1, 2, "", found));
    CBrixList sprints;
    // A release of -1 asks for the sprints of every release of the product, here 2; naming release
    // 3 leaves 1.
    ASSERT_TRUE(db_.GetReleaseSprints(1, -1, sprints));
    EXPECT_EQ(sprints.GetCount(), 2);
    FreeList<CKorvaneDataSprintDefinition>(sprints);
    ASSERT_TRUE(db_.GetReleaseSprints(1, 3, sprints));
    EXPECT_EQ(sprints.GetCount(), 1);
    FreeList<CKorvaneDataSprintDefinition>(sprints);

    sprint.Description = "first";
    EXPECT_TRUE(db_.UpdateSprint(sprint));
    ASSERT_TRUE(db_.GetSprint(sprint.ID, found));
    EXPECT_STREQ(found.Description.GetAnsi(), "first");

    EXPECT_EQ(db_.GetSprintItemCount(sprint.ID), 0);
    CKorvaneDataSprintItemDefinition entry;
    entry.SprintDefID = sprint.ID;
    entry.ItemID = 80;
    // The current number of entries serves as the next position, so the first item gets 0.
    entry.DisplayOrder = db_.GetSprintItemCount(sprint.ID);
    ASSERT_TRUE(db_.AddSprintItem(entry));
    EXPECT_EQ(entry.DisplayOrder, 0);
    // Item 81 is in no sprint, which is reported as -1 instead of an ID.
    EXPECT_EQ(db_.GetItemSprintID(81), -1);

    // The order change stamps the entry; an item outside the sprint changes nothing.
    const int64_t created = FakeClock::now;
    // Without this step the creation and modification stamps would be equal, and the checks could
    // not show which one was written.
    FakeClock::now += 10'000'000;
    EXPECT_TRUE(db_.SetSprintItemOrder(sprint.ID, 80, 5));
    EXPECT_EQ(Cell("KorvaneSprintItem", entry.ID, kRecordLastModTimestamp, true), FakeClock::now);
    EXPECT_EQ(Cell("KorvaneSprintItem", entry.ID, kRecordCreationTimestamp, true), created);
    EXPECT_FALSE(db_.SetSprintItemOrder(sprint.ID, 81, 1));
    // Item 80 is in a sprint, but not this one: the sprint and the item must both match an entry.
    EXPECT_FALSE(db_.SetSprintItemOrder(other.ID, 80, 1));
    CBrixList entries;
    ASSERT_TRUE(db_.GetAllSprintItems(entries));
    ASSERT_EQ(entries.GetCount(), 1);
    // Still 5, so neither of the two refused changes reached the entry.
    EXPECT_EQ(static_cast<CKorvaneDataSprintItemDefinition*>(entries.GetHeadValue())->DisplayOrder,
              5);
    FreeList<CKorvaneDataSprintItemDefinition>(entries);

    EXPECT_TRUE(db_.AddSprintUser(sprint.ID, 7));
    EXPECT_TRUE(db_.AddSprintUser(sprint.ID, 8));
    CBrixList users;
    ASSERT_TRUE(db_.GetSprintUsers(sprint.ID, users));
    EXPECT_EQ(ListKeys(users), (std::vector<int64_t>{7, 8}));
    EXPECT_TRUE(db_.ClearSprintUsers(sprint.ID));
    EXPECT_FALSE(db_.GetSprintUsers(sprint.ID, users));
    EXPECT_EQ(users.GetCount(), 0);

    EXPECT_TRUE(db_.RemoveItemFromSprints(80));
    // Removing item 80 took the sprint's last entry with it, so there is nothing left to delete
    // here.
    EXPECT_FALSE(db_.DeleteSprintItems(sprint.ID));
    EXPECT_FALSE(db_.GetItemSprint(sprint.ID, entries));
}

TEST_F(ItemSideTablesTest, LinksChangeDataAndItemNumbers) {
    // Links have no direction. Item 1 is the first of the pair in some rows and the second in
    // others, so a lookup has to check both columns.
    EXPECT_TRUE(db_.AddItemLink(1, 2));
    EXPECT_TRUE(db_.AddItemLink(3, 1));
    EXPECT_TRUE(db_.AddItemLink(1, 4));
    EXPECT_TRUE(db_.AddItemLink(4, 1));  // the same pair again, other way round
    CBrixOptimizedMap linked;
    // GetItemLinks adds to the map: 99 stays, and 4 appears once although two rows link it with
    // item 1.
    linked.SetAt64(99, 99);
    ASSERT_TRUE(db_.GetItemLinks(1, linked));
    EXPECT_EQ(Keys(linked), (std::vector<int64_t>{99, 2, 3, 4}));
    linked.RemoveAllAndFreeValues();
    EXPECT_TRUE(db_.ItemLinkExists(2, 1));
    // Items 2 and 3 are both linked to 1, but that does not link them to each other.
    EXPECT_FALSE(db_.ItemLinkExists(2, 3));
    EXPECT_TRUE(db_.HasItemLinks(3));
    EXPECT_FALSE(db_.HasItemLinks(5));

    // The row was added as 1, 2 and is deleted as 2, 1, so deleting ignores the order too.
    EXPECT_TRUE(db_.DeleteItemLink(2, 1));
    EXPECT_FALSE(db_.DeleteItemLink(2, 1));
    EXPECT_FALSE(db_.HasItemLinks(2));
    EXPECT_TRUE(db_.DeleteItemLink(1, 4));  // both rows of the pair
    EXPECT_FALSE(db_.ItemLinkExists(4, 1));

    EXPECT_FALSE(db_.HasChangeDataMap(1));
    CKorvaneDBKVChangeDataMap change;
    change.ItemID = 1;
    change.KVChangeSetID = "1_x";
    ASSERT_TRUE(db_.AddChangeDataMap(change));
    EXPECT_TRUE(db_.HasChangeDataMap(1));

    EXPECT_EQ(db_.GetNextItemNumber(), 1);  // a new database starts at 1
    EXPECT_TRUE(db_.SetNextItemNumber(17));
    EXPECT_EQ(db_.GetNextItemNumber(), 17);
    // Takes away the row that holds the counter. Setting the number then fails instead of creating
    // a row, and reading gives 0, which differs from the 1 of a new database.
    ASSERT_TRUE(db_.DeleteRowByID("KorvaneIndexes", 0));
    EXPECT_FALSE(db_.SetNextItemNumber(18));
    EXPECT_EQ(db_.GetNextItemNumber(), 0);
}

TEST_F(ItemSideTablesTest, SavedFilterNamesAndReferences) {
    const int64_t mine = AddSavedFilter(7, "Open Bugs");
    AddSavedFilter(8, "Mine");
    // Filter names are compared without regard to case and per user: user 8 does not see the name
    // that user 7 has taken.
    EXPECT_TRUE(db_.UserItemFilterNameExists(7, "open bugs"));
    EXPECT_FALSE(db_.UserItemFilterNameExists(8, "Open Bugs"));
    EXPECT_EQ(db_.FindUserItemFilterID(8, "open bugs"), -1);
    EXPECT_EQ(db_.GetUserItemFilterCount(7), 1);
    EXPECT_EQ(db_.GetUserItemFilterCount(9), 0);

    CClientDataUserItemFilter filter;
    filter.ID = mine;
    filter.Name = "Closed";
    filter.Description = "done";
    // Read before the clock moves, so an unchanged value afterwards proves that renaming a filter
    // leaves its modification stamp alone.
    const int64_t stamp = Cell("KorvaneUserItemFilter", mine, kRecordLastModTimestamp, true);
    FakeClock::now += 10'000'000;
    EXPECT_TRUE(db_.UpdateUserItemFilterName(filter));
    EXPECT_EQ(db_.FindUserItemFilterID(7, "CLOSED"), mine);
    EXPECT_EQ(Cell("KorvaneUserItemFilter", mine, kRecordLastModTimestamp, true), stamp);
    // No filter has this ID, so the rename has nothing to update and returns false.
    filter.ID = 999;
    EXPECT_FALSE(db_.UpdateUserItemFilterName(filter));

    // Type 7 is no set; a reference of another filter is not read.
    const int64_t references[][3] = {{mine, 0, 4}, {mine, 0, 5}, {mine, 3, 30},
                                     {mine, 7, 6}, {mine, 1, 4}, {mine + 1, 2, 9}};
    for (const auto& r : references) {
        EXPECT_TRUE(db_.AddUserItemFilterIDReference(r[0], static_cast<int32_t>(r[1]), r[2]));
    }
    CClientDataUserItemFilter read;
    // The ID alone selects the references, which are then sorted into the lists of Criteria by
    // type. The id 4 lands in both products and releases because its two rows differ in type.
    read.ID = mine;
    db_.GetUserItemFilterIDReferences(read);
    EXPECT_EQ(ListKeys(read.Criteria.ProductIDs), (std::vector<int64_t>{4, 5}));
    EXPECT_EQ(ListKeys(read.Criteria.ReleaseIDs), std::vector<int64_t>{4});
    EXPECT_EQ(read.Criteria.TargetReleaseIDs.GetCount(), 0);
    EXPECT_EQ(ListKeys(read.Criteria.StepIDs), std::vector<int64_t>{30});
    EXPECT_TRUE(db_.DeleteUserItemFilterIDReferences(mine));
    EXPECT_FALSE(db_.DeleteUserItemFilterIDReferences(mine));
    // Of the 6 rows, the 5 of this filter are gone, including the one with type 7, and the row of
    // the other filter remains.
    EXPECT_EQ(Count("KorvaneUserItemFilterIDReference"), 1);
}

TEST_F(ItemSideTablesTest, DashboardsWithoutChartsAndChartsWithoutIds) {
    EXPECT_EQ(db_.GetDashboardChartCount(7), 0);
    CBrixList charts;
    EXPECT_FALSE(db_.GetDashboardCharts(7, charts));
    EXPECT_EQ(charts.GetCount(), 0);
    CClientDataDashboardDef dashboard;
    dashboard.UserID = 7;
    ASSERT_TRUE(db_.AddDashboard(dashboard));
    EXPECT_EQ(db_.GetDashboardID(7), dashboard.ID);
    EXPECT_EQ(db_.GetDashboardChartCount(7), 0);
    // A dashboard without charts gives the same answer as a user without a dashboard;
    // GetDashboardID is what tells the two cases apart.
    EXPECT_FALSE(db_.GetDashboardCharts(7, charts));

    CClientDataDashboardChartDef chart;
    chart.DashboardDefID = dashboard.ID;
    chart.TrendLine = true;
    chart.AddTargetReleaseID(12);
    chart.ItemNumber = "1,4-9";
    chart.NegateStep = true;
    ASSERT_TRUE(db_.AddDashboardChart(chart));
    CBrixList ids;
    // The chart has no filter id rows, yet its target release and item numbers still come back
    // below, so reading a chart must not depend on such rows.
    EXPECT_FALSE(db_.GetDashboardChartFilterIDs(chart.ID, ids));
    ASSERT_TRUE(db_.GetDashboardCharts(7, charts));
    auto* read = static_cast<CClientDataDashboardChartDef*>(charts.GetHeadValue());
    EXPECT_EQ(read->ID, chart.ID);
    EXPECT_TRUE(read->TrendLine);
    EXPECT_TRUE(read->NegateStep);
    EXPECT_EQ(read->GetTargetReleaseID(), 12);
    EXPECT_EQ(read->ProductIDs.GetCount(), 0);
    EXPECT_STREQ(read->ItemNumber.GetAnsi(), "1,4-9");
    FreeList<CClientDataDashboardChartDef>(charts);
}

// Charts that show the same are told apart from others by their settings
// and filter ids alone: ids, time stamps and places do not count.
TEST_F(ItemSideTablesTest, ChartsShowTheSameOnlyWithTheSameSettingsAndFilterIds) {
    CClientDataDashboardDef dashboard;
    dashboard.UserID = 9;
    ASSERT_TRUE(db_.AddDashboard(dashboard));
    // Adds a chart with a single product as its filter id, and lets the caller vary place, type
    // and product one at a time against the shown chart.
    auto add = [&](int32_t order, int32_t type, int64_t product) {
        CClientDataDashboardChartDef chart;
        chart.DashboardDefID = dashboard.ID;
        chart.DisplayOrder = order;
        chart.ChartType = type;
        chart.ItemNumber = "1,4-9";
        EXPECT_TRUE(db_.AddDashboardChart(chart));
        CClientDataDashboardChartFilterID filter_id;
        filter_id.DashboardDefID = dashboard.ID;
        filter_id.DashboardChartDefID = chart.ID;
        filter_id.FilterEntityType = 0;
        filter_id.FilterEntityID = product;
        EXPECT_TRUE(db_.AddDashboardChartFilterID(filter_id));
        return chart.ID;
    };
    const int64_t shown = add(0, 2, 40);
    // Place -1 against 0 is the one difference passed in, and it does not count. The next two
    // charts differ in type, 3 against 2, and in product, 41 against 40, and either is enough.
    EXPECT_TRUE(db_.ShowSameDashboardChart(add(-1, 2, 40), shown));
    EXPECT_FALSE(db_.ShowSameDashboardChart(add(-1, 3, 40), shown));
    EXPECT_FALSE(db_.ShowSameDashboardChart(add(-1, 2, 41), shown));
    // A chart that does not exist is the same as none.
    EXPECT_FALSE(db_.ShowSameDashboardChart(shown, 987654));
}

TEST_F(ItemSideTablesTest, DatabaseUsers) {
    EXPECT_TRUE(db_.AddDatabaseUser(7, "ann", "Ann"));
    // A second row with the same user id is accepted, so the table itself does not keep user ids
    // unique.
    EXPECT_TRUE(db_.AddDatabaseUser(7, "ann2", "Second row"));
    EXPECT_TRUE(db_.AddDatabaseUser(8, "bob", "Bob"));
    CBrixOptimizedMap users;
    ASSERT_TRUE(db_.GetDatabaseUsers(users));
    // The map is keyed by user id, so 3 rows give 2 entries.
    ASSERT_EQ(users.GetCount(), 2);
    auto* ann = static_cast<CKorvaneDataDatabaseUser*>(users.Lookup(7));
    ASSERT_NE(ann, nullptr);
    EXPECT_STREQ(ann->UserName.GetAnsi(), "ann");  // the first row wins
    ann->FullName = "Ann Archer";
    EXPECT_TRUE(db_.SaveDatabaseUser(*ann));
    // Frees the record that ann points to, so ann must not be used from here on.
    FreeMap<CKorvaneDataDatabaseUser>(users);
    ASSERT_TRUE(db_.GetDatabaseUsers(users));
    EXPECT_STREQ(static_cast<CKorvaneDataDatabaseUser*>(users.Lookup(7))->FullName.GetAnsi(),
                 "Ann Archer");
    FreeMap<CKorvaneDataDatabaseUser>(users);

    EXPECT_EQ(db_.FindDatabaseUserRowID(9), -1);
    // The first two arguments are the value to look for and its replacement. All four calls fail,
    // for an empty column name, a value no row holds, an unknown table and a text column, so the
    // rows of user 7 are still there for the delete below.
    EXPECT_FALSE(db_.ReplaceColumnValue(7, 9, "KorvaneUsers", ""));
    EXPECT_FALSE(db_.ReplaceColumnValue(5, 9, "KorvaneUsers", "UserID"));
    EXPECT_FALSE(db_.ReplaceColumnValue(7, 9, "NoSuchTable", "UserID"));
    EXPECT_FALSE(db_.ReplaceColumnValue(7, 9, "KorvaneUsers", "UserName"));  // not int64
    EXPECT_TRUE(db_.DeleteDatabaseUser(7));                                  // both rows
    EXPECT_FALSE(db_.DeleteDatabaseUser(7));
    EXPECT_EQ(Count("KorvaneUsers"), 1);
    // A row id of -1, as FindDatabaseUserRowID returns for an unknown user, is refused.
    EXPECT_FALSE(db_.UpdateDatabaseUser(-1, 1, "x", "y"));
}

}  // namespace
