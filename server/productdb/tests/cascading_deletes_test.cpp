/*
 * Checks what deletes and a user reassignment in the product database take along and what they
 * leave. A case seeds rows on the fixture's shared database, takes a census of row counts per
 * table, runs an operation and compares the difference with an exact map, so a change in an
 * unlisted table fails it too. Counts do not tell which row went or what a cell holds, so the
 * cases add lookups of single rows, cells and blobs. Rows of earlier cases may still be there, so
 * checks rest on differences and on ids the case made or chose.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "server/productdb/tests/seed_rows.h"
#include "testing/product_database_fixture.h"

namespace {

using Census = std::map<std::string, int32_t>;

// One database for every case (opening costs seconds). Each case seeds its
// own rows, deletes, and compares the row count of every table with the
// counts before, so a delete that takes too much or too little shows.
class CascadingDeletesTest : public SharedProductDatabaseTest {
protected:
    // Selects without a condition, so the whole table is counted. A failed query gives -1, which
    // keeps it apart from the 0 of an empty table.
    static int32_t Count(const char* table) {
        CKorvaneDatabaseInterface& db = *db_;
        if (!db.BeginQuery() || !db.SetTable(table) || !db.Select()) {
            return -1;
        }
        const int32_t rows = db.GetResults().GetRowCount();
        db.GetResults().RemoveAll();
        return rows;
    }

    static Census TakeCensus() {
        Census census;
        int32_t count = 0;
        const KorvaneTableDefinition* tables = GetKorvaneTables(&count);
        for (int32_t i = 0; i < count; ++i) {
            census[tables[i].name] = Count(tables[i].name);
        }
        return census;
    }

    // The tables whose counts changed, with the change.
    static Census Difference(const Census& before, const Census& after) {
        Census changed;
        // Both maps come from TakeCensus and have the same keys, which at() relies on, as it
        // throws for a missing table. With 5 rows before and 3 after the entry is -2; an unchanged
        // table gets none, so an empty result means equal counts.
        for (const auto& [table, rows] : after) {
            if (rows != before.at(table)) {
                changed[table] = rows - before.at(table);
            }
        }
        return changed;
    }

    static bool RowExists(const char* table, int64_t row) {
        CKorvaneDatabaseInterface& db = *db_;
        bool found = false;
        if (db.BeginQuery() && db.SetTable(table) && db.AddInt64Condition(kItemIDColumn, 0, row) &&
            db.Select()) {
            found = db.GetResults().GetRowCount() == 1;
        }
        db.GetResults().RemoveAll();
        return found;
    }

    // The start value -12345 comes back when the query fails. No case expects it, so the
    // comparison in the case then fails too.
    static int64_t Cell(const char* table, int64_t row, const char* column) {
        CKorvaneDatabaseInterface& db = *db_;
        int64_t value = -12345;
        if (db.BeginQuery() && db.SetTable(table) && db.AddInt64Condition(kItemIDColumn, 0, row) &&
            db.Select()) {
            db.GetResults().GetInt64Value(0, column, value);
        }
        db.GetResults().RemoveAll();
        return value;
    }

    // Stores 14 bytes, since sizeof counts the closing zero after the 13 characters.
    static int64_t Blob() {
        const char bytes[] = "attached file";
        return db_->AddBLOB(bytes, sizeof(bytes));
    }

    // GetBLOB hands out a buffer that the caller must free. The pointer starts as null, which
    // std::free accepts, so the path where nothing is found needs no branch.
    static bool BlobExists(int64_t id) {
        void* buffer = nullptr;
        int64_t size = 0;
        const bool found = db_->GetBLOB(id, &buffer, &size);
        std::free(buffer);
        return found;
    }

    // Uses EXPECT because ASSERT cannot leave a function that returns a value. After a failed seed
    // the case goes on with -1.
    static int64_t Row(const char* table, std::initializer_list<SeedValue> values) {
        const int64_t id = SeedRow(*db_, table, values);
        EXPECT_NE(id, -1) << table;
        return id;
    }

    // A comment belongs to an item or to a conversation document, and callers pass -1 for the
    // other. It brings one target user row, so the expected maps show equal numbers for both
    // tables.
    static int64_t Comment(int64_t item, int64_t document) {
        const int64_t id =
            Row("KorvaneComment", {{"ItemID", item}, {"ConversationDocumentID", document}});
        Row("KorvaneCommentTargetUsers", {{"CommentID", id}, {"TargetUserID", 700}});
        return id;
    }

    static void Reply(int64_t parent, int64_t child) {
        Row("KorvaneCommentParentageMap", {{"ParentCommentID", parent}, {"ChildCommentID", child}});
    }

    static int64_t Attachment(const char* owner_column, int64_t owner, int64_t file) {
        return Row("KorvaneItemExtFileRef", {{owner_column, owner}, {"ExternalFileID", file}});
    }
};

// Three items share the same product, releases, type, priority, category and schema. One is
// deleted, one has the same dependent rows and must keep them, and the third serves as the other
// end of links.
TEST_F(CascadingDeletesTest, ItemTakesWhatHangsOnItAndLowersItsCounts) {
    const int64_t product = Row("KorvaneProduct", {{"ProductActive", 1}});
    const int64_t release = Row("KorvaneProductRelease", {{"ProductID", product}});
    const int64_t target = Row("KorvaneProductRelease", {{"ProductID", product}});
    const int64_t type = Row("KorvaneItemType", {});
    const int64_t priority = Row("KorvaneItemPriority", {});
    const int64_t category = Row("KorvaneItemCategory", {});
    const int64_t schema = Row("KorvaneWorkflowSchema", {});
    // The items do not name this entry by id. The pair of schema and item type ties them to it,
    // and its count is checked at the end.
    const int64_t entry =
        Row("KorvaneWorkflowSchemaDef", {{"WorkflowSchemaID", schema}, {"ItemTypeID", type}});
    // Items go in through AddItem and not through Row, because the checks at the end need the
    // reference counts that adding an item raises. The id is read after the call has set it.
    auto add_item = [&]() {
        CClientDataItem item;
        item.ProductID = product;
        item.ProductReleaseID = release;
        item.TargetProductReleaseID = target;
        item.ItemTypeID = type;
        item.ItemPriorityID = priority;
        item.ItemCategoryID = category;
        item.WorkflowSchemaID = schema;
        EXPECT_TRUE(db_->AddItem(item));
        return item.ID;
    };
    const int64_t doomed = add_item();
    const int64_t kept = add_item();
    const int64_t other = add_item();
    // A count already at 0 must not go below it.
    ASSERT_TRUE(db_->GetReferenceManager().ChangeItemCategoryReferenceCount(category, false));
    // Three items brought the category to 3 and three calls bring it back to 0, so the delete
    // below would turn it into -1 if nothing stopped it.
    ASSERT_TRUE(db_->GetReferenceManager().ChangeItemCategoryReferenceCount(category, false));
    ASSERT_TRUE(db_->GetReferenceManager().ChangeItemCategoryReferenceCount(category, false));

    // What hangs on an item, for the doomed one and for one that stays.
    int64_t files[2] = {};
    int64_t comment_files[2] = {};
    // Both items get the same rows, so a delete that ignored the item id would show doubled
    // numbers, such as -4 comments where -2 is expected.
    for (int i = 0; i < 2; ++i) {
        const int64_t item = i == 0 ? doomed : kept;
        const int64_t question = Comment(item, -1);
        const int64_t answer = Comment(item, -1);
        Reply(question, answer);
        comment_files[i] = Blob();
        // This reference names the item and the comment at once, so it can be reached two ways but
        // is one row. With the plain attachment below it makes the -2 for this table.
        Row("KorvaneItemExtFileRef",
            {{"ItemID", item}, {"CommentID", answer}, {"ExternalFileID", comment_files[i]}});
        files[i] = Blob();
        Attachment("ItemID", item, files[i]);
        for (const char* table :
             {"KorvaneMessage", "KorvaneSprintItem", "KorvaneNotificationDef",
              "KorvaneWorkflowHistory", "KorvaneItemEditHistory", "KorvaneKVChangeDataMap"}) {
            Row(table, {{"ItemID", item}});
        }
    }
    // The doomed item is the source of one link and the target of the other, so -2 needs a search
    // in both columns. The link after them joins two items that stay.
    Row("KorvaneItemLink", {{"SourceItemID", doomed}, {"TargetItemID", kept}});
    Row("KorvaneItemLink", {{"SourceItemID", other}, {"TargetItemID", doomed}});
    const int64_t kept_link =
        Row("KorvaneItemLink", {{"SourceItemID", kept}, {"TargetItemID", other}});

    const Census before = TakeCensus();
    ASSERT_TRUE(db_->DeleteItem(doomed));
    const Census expected = {
        {"KorvaneItem", -1},
        {"KorvaneComment", -2},
        {"KorvaneCommentTargetUsers", -2},
        {"KorvaneCommentParentageMap", -1},
        {"KorvaneItemExtFileRef", -2},
        {"KorvaneMessage", -1},
        {"KorvaneSprintItem", -1},
        {"KorvaneNotificationDef", -1},
        {"KorvaneWorkflowHistory", -1},
        {"KorvaneItemEditHistory", -1},
        {"KorvaneKVChangeDataMap", -1},
        {"KorvaneItemLink", -2},
    };
    EXPECT_EQ(Difference(before, TakeCensus()), expected);
    EXPECT_TRUE(RowExists("KorvaneItemLink", kept_link));
    EXPECT_FALSE(BlobExists(files[0]));
    EXPECT_FALSE(BlobExists(comment_files[0]));
    EXPECT_TRUE(BlobExists(files[1]));
    EXPECT_TRUE(BlobExists(comment_files[1]));

    // Three items counted each; two remain. The category stays at 0.
    EXPECT_EQ(Cell("KorvaneProduct", product, "NumberItemReferences"), 2);
    EXPECT_EQ(Cell("KorvaneProductRelease", release, "NumberItemReferences"), 2);
    EXPECT_EQ(Cell("KorvaneProductRelease", target, "NumberItemReferences"), 2);
    EXPECT_EQ(Cell("KorvaneItemType", type, "NumberItemReferences"), 2);
    EXPECT_EQ(Cell("KorvaneItemPriority", priority, "NumberItemReferences"), 2);
    EXPECT_EQ(Cell("KorvaneItemCategory", category, "NumberItemReferences"), 0);
    EXPECT_EQ(Cell("KorvaneWorkflowSchemaDef", entry, "NumberItemReferences"), 2);

    // A second delete finds nothing and changes nothing, counts included.
    const Census after = TakeCensus();
    EXPECT_FALSE(db_->DeleteItem(doomed));
    EXPECT_FALSE(db_->DeleteItem(-1));
    EXPECT_TRUE(Difference(after, TakeCensus()).empty());
    // The census counts rows and does not see cells, so a count lowered a second time, to 1, shows
    // here and not above.
    EXPECT_EQ(Cell("KorvaneProduct", product, "NumberItemReferences"), 2);
}

// Top, middle and leaf form a chain, and the sibling sits on the same item beside it. The delete
// must follow the reply links and not the item id, so the sibling stays.
TEST_F(CascadingDeletesTest, CommentTakesItsRepliesHoweverDeep) {
    const int64_t top = Comment(900, -1);
    const int64_t middle = Comment(900, -1);
    const int64_t leaf = Comment(900, -1);
    const int64_t sibling = Comment(900, -1);
    Reply(top, middle);
    Reply(middle, leaf);
    Reply(sibling, Comment(901, -1));
    const int64_t file = Blob();
    // Hung on the deepest comment, so the file goes only if the delete handles attachments of the
    // replies as well.
    Attachment("CommentID", leaf, file);
    // Damaged data: two comments that answer each other.
    const int64_t loop_a = Comment(902, -1);
    const int64_t loop_b = Comment(902, -1);
    // A walk along these links that did not remember the comments it had met would go round for
    // ever.
    Reply(loop_a, loop_b);
    Reply(loop_b, loop_a);

    Census before = TakeCensus();
    ASSERT_TRUE(db_->DeleteComment(top));
    Census expected = {{"KorvaneComment", -3},
                       {"KorvaneCommentTargetUsers", -3},
                       {"KorvaneCommentParentageMap", -2},
                       {"KorvaneItemExtFileRef", -1}};
    EXPECT_EQ(Difference(before, TakeCensus()), expected);
    EXPECT_FALSE(BlobExists(file));
    EXPECT_TRUE(RowExists("KorvaneComment", sibling));

    before = TakeCensus();
    ASSERT_TRUE(db_->DeleteComment(loop_a));
    expected = {{"KorvaneComment", -2},
                {"KorvaneCommentTargetUsers", -2},
                {"KorvaneCommentParentageMap", -2}};
    EXPECT_EQ(Difference(before, TakeCensus()), expected);

    // The comments of one item go together; those of another stay.
    before = TakeCensus();
    // The first call removes the sibling's reply, which sits on item 901, and the link to it,
    // while the parent on item 900 stays. The second finds no comment and returns false.
    EXPECT_TRUE(db_->DeleteItemComments(901));
    EXPECT_FALSE(db_->DeleteItemComments(901));
    expected = {{"KorvaneComment", -1},
                {"KorvaneCommentTargetUsers", -1},
                {"KorvaneCommentParentageMap", -1}};
    EXPECT_EQ(Difference(before, TakeCensus()), expected);
    EXPECT_TRUE(RowExists("KorvaneComment", sibling));
}

// Root, child and grandchild form a chain with documents at both ends and none in the middle, so
// the delete has to pass through a level without documents to reach the deep one.
TEST_F(CascadingDeletesTest, ConversationGroupTakesItsSubtree) {
    const int64_t root = Row("KorvaneConversationGroup", {});
    const int64_t child = Row("KorvaneConversationGroup", {{"ParentGroupID", root}});
    const int64_t grandchild = Row("KorvaneConversationGroup", {{"ParentGroupID", child}});
    const int64_t elsewhere = Row("KorvaneConversationGroup", {});
    const int64_t root_document = Row("KorvaneConversationDocument", {{"ParentGroupID", root}});
    const int64_t deep_document =
        Row("KorvaneConversationDocument", {{"ParentGroupID", grandchild}});
    const int64_t other_document =
        Row("KorvaneConversationDocument", {{"ParentGroupID", elsewhere}});
    const int64_t file = Blob();
    Attachment("ConversationDocumentID", root_document, file);
    const int64_t question = Comment(-1, deep_document);
    Reply(question, Comment(-1, deep_document));
    Comment(-1, other_document);
    // Damaged data: two groups, each the other's parent.
    const int64_t loop_a = Row("KorvaneConversationGroup", {});
    const int64_t loop_b = Row("KorvaneConversationGroup", {{"ParentGroupID", loop_a}});
    int32_t table_id = -1;
    // Each group needs the other's id, so loop_a is seeded without a parent and gets one by an
    // update. BeginUpdateRow supplies the table id that the set and the commit work on.
    ASSERT_TRUE(db_->BeginUpdateRow("KorvaneConversationGroup", loop_a, &table_id));
    ASSERT_TRUE(db_->SetInt64Value(table_id, "ParentGroupID", loop_b));
    ASSERT_TRUE(db_->CommitRowUpdate(table_id));

    Census before = TakeCensus();
    ASSERT_TRUE(db_->DeleteConversationGroup(root));
    Census expected = {{"KorvaneConversationGroup", -3},  {"KorvaneConversationDocument", -2},
                       {"KorvaneItemExtFileRef", -1},     {"KorvaneComment", -2},
                       {"KorvaneCommentTargetUsers", -2}, {"KorvaneCommentParentageMap", -1}};
    EXPECT_EQ(Difference(before, TakeCensus()), expected);
    EXPECT_FALSE(BlobExists(file));
    EXPECT_TRUE(RowExists("KorvaneConversationDocument", other_document));
    EXPECT_FALSE(db_->DeleteConversationGroup(root));

    before = TakeCensus();
    ASSERT_TRUE(db_->DeleteConversationGroup(loop_a));
    EXPECT_EQ(Difference(before, TakeCensus()), (Census{{"KorvaneConversationGroup", -2}}));

    // A document without attachments still takes its comments.
    before = TakeCensus();
    ASSERT_TRUE(db_->DeleteConversationDocument(other_document));
    expected = {{"KorvaneConversationDocument", -1},
                {"KorvaneComment", -1},
                {"KorvaneCommentTargetUsers", -1}};
    EXPECT_EQ(Difference(before, TakeCensus()), expected);
}

// The entries of the table at the end share one set of rows and run in order, so each expected map
// counts what the runs before it left.
TEST_F(CascadingDeletesTest, CatalogueSprintFilterAndDashboardDeletes) {
    const int64_t product = Row("KorvaneProduct", {});
    const int64_t release = Row("KorvaneProductRelease", {{"ProductID", product}});
    const int64_t child_release = Row("KorvaneProductRelease", {{"ProductID", product}});
    const int64_t other_release = Row("KorvaneProductRelease", {{"ProductID", product}});
    // The release is the parent in the first definition and the child in the second; the third
    // names neither. Deleting the release therefore takes 2 of the 3 rows.
    Row("KorvaneProductDefinition",
        {{"ParentProductReleaseID", release}, {"ChildProductReleaseID", child_release}});
    Row("KorvaneProductDefinition",
        {{"ParentProductReleaseID", other_release}, {"ChildProductReleaseID", release}});
    Row("KorvaneProductDefinition",
        {{"ParentProductReleaseID", other_release}, {"ChildProductReleaseID", child_release}});
    const int64_t dashboard = Row("KorvaneDashboardDef", {{"UserID", 800}});
    Row("KorvaneDashboardChartDef", {{"DashboardDefID", dashboard}});
    for (int64_t type : {0, 1, 2}) {
        Row("KorvaneDashboardChartFilterID", {{"DashboardDefID", dashboard},
                                              {"FilterEntityType", type},
                                              {"FilterEntityID", type == 0 ? product : release}});
    }
    const int64_t filter = Row("KorvaneUserItemFilter", {{"UserID", 800}});
    // Three of these rows hold the release's id, yet its delete is expected to take two, so the
    // type must be looked at as well as the id. The rows go from 4 to 2, to 1 with the product and
    // to 0 with the filter.
    for (int64_t type : {0, 1, 2, 3}) {
        Row("KorvaneUserItemFilterIDReference", {{"UserItemFilterID", filter},
                                                 {"ReferenceType", type},
                                                 {"ReferenceID", type == 0 ? product : release}});
    }
    const int64_t product_sprint = Row("KorvaneSprintDefinition", {{"ProductID", product}});
    // Belongs to product 555 and targets the release, so the release delete takes it, while the
    // other sprint is left for the product delete.
    const int64_t release_sprint =
        Row("KorvaneSprintDefinition", {{"ProductID", 555}, {"TargetReleaseID", release}});
    for (int64_t sprint : {product_sprint, release_sprint}) {
        Row("KorvaneSprintItem", {{"SprintDefID", sprint}, {"ItemID", 1}});
        Row("KorvaneSprintUser", {{"SprintDefID", sprint}, {"UserID", 800}});
    }

    using Action = std::function<bool()>;
    // The operation is stored as a function so that it runs between the two censuses and not while
    // the table is built. An empty map also means that run must return false.
    struct Case {
        const char* name;
        Action run;
        Census expected;
    };
    const Case cases[] = {
        {"release",
         [&] { return db_->DeleteProductRelease(release); },
         {{"KorvaneProductRelease", -1},
          {"KorvaneProductDefinition", -2},
          {"KorvaneDashboardChartFilterID", -2},
          {"KorvaneUserItemFilterIDReference", -2},
          {"KorvaneSprintDefinition", -1},
          {"KorvaneSprintItem", -1},
          {"KorvaneSprintUser", -1}}},
        {"product",
         [&] { return db_->DeleteProduct(product); },
         {{"KorvaneProduct", -1},
          {"KorvaneDashboardChartFilterID", -1},
          {"KorvaneUserItemFilterIDReference", -1},
          {"KorvaneSprintDefinition", -1},
          {"KorvaneSprintItem", -1},
          {"KorvaneSprintUser", -1}}},
        {"saved filter",
         [&] { return db_->DeleteUserItemFilter(filter); },
         {{"KorvaneUserItemFilter", -1}, {"KorvaneUserItemFilterIDReference", -1}}},
        {"dashboard of a user without one", [&] { return db_->ClearDashboard(801); }, {}},
        {"dashboard", [&] { return db_->ClearDashboard(800); }, {{"KorvaneDashboardChartDef", -1}}},
        {"none", [&] { return db_->DeleteSprint(-1) || db_->DeleteProduct(-1); }, {}},
    };
    for (const Case& c : cases) {
        const Census before = TakeCensus();
        EXPECT_EQ(c.run(), !c.expected.empty()) << c.name;
        EXPECT_EQ(Difference(before, TakeCensus()), c.expected) << c.name;
    }
    EXPECT_TRUE(RowExists("KorvaneDashboardDef", dashboard));
    EXPECT_TRUE(RowExists("KorvaneProductRelease", other_release));
}

// Seeds a row for each listed column, moves the references to another user and deletes the first
// one. A move changes cells and not row counts, so a column missing from the list would go
// unnoticed by the census.
TEST_F(CascadingDeletesTest, UserReferencesMoveToAnotherUserAndTheUserGoes) {
    const int64_t from = 5'000'001;
    const int64_t to = 5'000'002;
    const char* const columns[][2] = {
        {"KorvaneProductRelease", "UserID"},
        {"KorvaneWorkflowHistory", "UserID"},
        {"KorvaneNotificationDef", "UserID"},
        {"KorvaneItem", "CreationUserID"},
        {"KorvaneItem", "AssignedUserID"},
        {"KorvaneItem", "ResolutionUserID"},
        {"KorvaneComment", "UserID"},
        {"KorvaneMessage", "NotificationUserID"},
        {"KorvaneMessage", "RecipientUserID"},
        {"KorvaneItemExtFileRef", "CreationUserID"},
        {"KorvaneUserItemFilter", "UserID"},
        {"KorvaneUserItemFilter", "CreationUserID"},
        {"KorvaneUserItemFilter", "AssignedUserID"},
        {"KorvaneUserItemFilter", "ResolutionUserID"},
        {"KorvaneItemEditHistory", "UserID"},
        {"KorvaneDashboardDef", "UserID"},
        {"KorvaneDashboardChartDef", "CreationUserID"},
        {"KorvaneDashboardChartDef", "AssignedUserID"},
        {"KorvaneDashboardChartDef", "ResolutionUserID"},
        {"KorvaneSprintDefinition", "CreationUserID"},
        {"KorvaneSprintUser", "UserID"},
        {"KorvaneConversationGroup", "CreationUserID"},
        {"KorvaneConversationDocument", "UserID"},
        {"KorvaneCommentTargetUsers", "TargetUserID"},
    };
    // A failed query gives -1, which matches neither the 0 nor the 1 expected below.
    auto holding = [](const char* table, const char* column, int64_t user) {
        CKorvaneDatabaseInterface& db = *db_;
        int32_t rows = -1;
        if (db.BeginQuery() && db.SetTable(table) && db.AddInt64Condition(column, 0, user) &&
            db.Select()) {
            rows = db.GetResults().GetRowCount();
        }
        db.GetResults().RemoveAll();
        return rows;
    };
    // One row per pair, naming just that column, so KorvaneItem gets three rows here and each
    // column still matches exactly one.
    for (const auto& [table, column] : columns) {
        Row(table, {{column, from}});
    }
    // A column that holds the same number but names no user stays.
    const int64_t item = Row("KorvaneItem", {{"ProductID", from}});
    ASSERT_TRUE(db_->AddDatabaseUser(from, "gone", "Gone User"));
    ASSERT_TRUE(db_->AddDatabaseUser(to, "heir", "Heir User"));

    EXPECT_FALSE(db_->ReassignUserReferences(from, -1));
    EXPECT_FALSE(db_->ReassignUserReferences(-1, to));
    // A refused call must not have moved part of the rows first.
    EXPECT_EQ(holding("KorvaneItem", "CreationUserID", from), 1);

    const Census before = TakeCensus();
    ASSERT_TRUE(db_->ReassignUserReferences(from, to));
    for (const auto& [table, column] : columns) {
        EXPECT_EQ(holding(table, column, from), 0) << table << "." << column;
        EXPECT_EQ(holding(table, column, to), 1) << table << "." << column;
    }
    EXPECT_EQ(Cell("KorvaneItem", item, "ProductID"), from);
    EXPECT_TRUE(Difference(before, TakeCensus()).empty());

    ASSERT_TRUE(db_->DeleteDatabaseUser(from));
    EXPECT_EQ(db_->FindDatabaseUserRowID(from), -1);
    EXPECT_NE(db_->FindDatabaseUserRowID(to), -1);
    EXPECT_FALSE(db_->ReassignUserReferences(from, to));  // nothing left to move
}

}  // namespace
