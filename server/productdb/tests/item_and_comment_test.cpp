/*
 * Tests items and comments of the product database together with the catalogue rows they refer to.
 * ItemTest builds a product with releases, types, a priority, a category and a workflow schema;
 * Fill and Add then make items that name them, so that the reference counts kept in those rows can
 * be followed with Refs. CommentTest adds comments, questions and responses on top. Many tests
 * close and reopen the database midway, which separates what was really stored from what was only
 * held in memory. Two tests go further and compare dumps of the whole database folder before and
 * after a call, to show that nothing else changed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "server/productdb/product_schema.h"
#include "server/productdb/tests/catalogue_test_util.h"
#include "testing/database_dump.h"

namespace {

// A product with two releases and a schema whose entry gives its item type a
// workflow, and an item template that names all of them.
class ItemTest : public CatalogueTest {
protected:
    // The order follows the IDs: the schema entry needs the workflow and the type, and the product
    // can be given the schema only once that exists. Fill depends on the last step, since it asks
    // for the workflow through the product.
    void SetUp() override {
        CatalogueTest::SetUp();
        product_ = NewProduct("Item product");
        found_in_ = NewRelease(product_, "1.0");
        later_ = NewRelease(product_, "2.0");
        type_ = NewItemType("Item kind");
        other_type_ = NewItemType("Other kind");
        CKorvaneDataItemPriority priority;
        priority.Name = "Item priority";
        ASSERT_TRUE(db_.AddItemPriority(priority));
        priority_ = priority.ID;
        CKorvaneDataItemCategory category;
        category.Name = "Item category";
        ASSERT_TRUE(db_.AddItemCategory(category));
        category_ = category.ID;
        step_ = NewStep("Item entry");
        workflow_ = NewWorkflow("Item flow");
        PlaceStep(workflow_, step_, kEntry);
        schema_ = NewSchema("Item schema");
        // The schema has an entry for type_ only. Items of other_type_ therefore have no entry in
        // it to be counted by, which several tests below rely on.
        entry_ = NewEntry(schema_, workflow_, type_);
        SetProductSchema(product_, schema_);
    }

    // Fills a new item with valid references but doesn't store it. Callers change single fields
    // afterwards and then add it or use it as a probe.
    void Fill(CClientDataItem& item, const char* summary) {
        item.Summary = summary;
        item.ProductID = product_;
        item.ProductReleaseID = found_in_;
        item.ItemTypeID = type_;
        item.ItemPriorityID = priority_;
        item.ItemCategoryID = category_;
        item.CreationUserID = 1;
        int64_t defer = 0, terminal = 0, resolve = 0, progress = 0;
        // Writes the schema, the workflow and its entry step straight into the item. The lookup is
        // made for type_; the four other results are required by the call and not used here.
        ASSERT_TRUE(db_.GetProductItemTypeWorkflow(product_, type_, item.WorkflowSchemaID,
                                                   item.WorkflowID, item.StepID, defer, terminal,
                                                   resolve, progress));
    }

    // A target or type of -1 means no planned release and the usual type.
    int64_t Add(const char* summary, int64_t target = -1, int64_t type = -1) {
        CClientDataItem item;
        Fill(item, summary);
        item.TargetProductReleaseID = target;
        if (type != -1) {
            // Replaced after Fill, so an item of another type still carries the workflow and step
            // looked up for type_.
            item.ItemTypeID = type;
        }
        EXPECT_TRUE(db_.AddItem(item));
        return item.ID;
    }

    // Reads the stored count column of one row, not a count worked out from the items.
    int64_t Refs(const char* table, int64_t id) { return Cell(table, id, "NumberItemReferences"); }

    int64_t product_ = -1, found_in_ = -1, later_ = -1, type_ = -1, other_type_ = -1;
    int64_t priority_ = -1, category_ = -1, step_ = -1, workflow_ = -1, schema_ = -1;
    int64_t entry_ = -1;
};

TEST_F(ItemTest, AddItemCountsEveryReferenceAndAReleaseUsedTwiceCountsTwice) {
    CClientDataItem item;
    Fill(item, "Crash on start");
    item.DueDate = 0;
    item.EstimatedHours = 2.5;
    item.ItemNumber = 1;
    item.Description = "It crashes.";
    item.ResolutionTL = "fmt";
    ASSERT_TRUE(db_.AddItem(item));
    ASSERT_NE(item.ID, -1);

    struct Expect {
        const char* table;
        int64_t id;
        int64_t count;
    };
    // One item adds one to each row it names, including the schema entry that joins its schema,
    // workflow and type. The second release is not named yet and stays at 0.
    const Expect after_first[] = {
        {"KorvaneProduct", product_, 1},         {"KorvaneProductRelease", found_in_, 1},
        {"KorvaneProductRelease", later_, 0},    {"KorvaneItemType", type_, 1},
        {"KorvaneItemPriority", priority_, 1},   {"KorvaneItemCategory", category_, 1},
        {"KorvaneWorkflowSchemaDef", entry_, 1},
    };
    for (const Expect& e : after_first) {
        EXPECT_EQ(Refs(e.table, e.id), e.count) << e.table;
    }

    // Found in and planned for the same release.
    Add("Slow export", later_);
    const int64_t both = Add("Both ways", found_in_);
    EXPECT_NE(both, -1);
    EXPECT_EQ(Refs("KorvaneProductRelease", found_in_), 4);  // 1 + 1 + 2
    EXPECT_EQ(Refs("KorvaneProductRelease", later_), 1);
    EXPECT_EQ(Refs("KorvaneProduct", product_), 3);
    // The use count of a product adds its releases to its items, so it differs from the stored
    // reference count of 3 just above.
    EXPECT_EQ(db_.GetProductUseCount(product_), 5);  // 3 items + 2 releases

    // The server writes an item back and moves the counts itself; a count
    // that would go below 0 stays at 0.
    CClientDataItem read;
    ASSERT_TRUE(db_.GetItem(item.ID, read));
    EXPECT_EQ(read.DueDate, 0);
    EXPECT_DOUBLE_EQ(read.EstimatedHours, 2.5);
    EXPECT_STREQ(read.Description.GetAnsi(), "It crashes.");
    EXPECT_STREQ(read.ResolutionTL.GetAnsi(), "fmt");
    EXPECT_EQ(read.StepID, step_);
    read.ProductReleaseID = later_;
    read.Summary = "Crash at start";
    ASSERT_TRUE(db_.UpdateItem(read));
    // UpdateItem stores the new release but leaves the counts alone, so the old release still has
    // 4. The caller has to move them, as the next two calls do: the old release goes from 4 to 3
    // and the new one from 1 to 2.
    EXPECT_EQ(Refs("KorvaneProductRelease", found_in_), 4);
    CKorvaneDBSItemReferenceManager& refs = db_.GetReferenceManager();
    ASSERT_TRUE(refs.ChangeProductReleaseReferenceCount(found_in_, false));
    ASSERT_TRUE(refs.ChangeProductReleaseReferenceCount(later_, true));
    // The category starts at 3 and is lowered five times. The last two calls still succeed and
    // leave it at 0.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(refs.ChangeItemCategoryReferenceCount(category_, false));
    }

    CClientDataItem missing;
    // No item has this ID. An update must refuse it rather than create a row.
    missing.ID = item.ID + 1000;
    EXPECT_FALSE(db_.UpdateItem(missing));

    Reopen();
    // The category is still 0 here although three items name it: opening the database takes the
    // counts as stored and doesn't work them out again.
    const Expect after_reopen[] = {
        {"KorvaneProduct", product_, 3},         {"KorvaneProductRelease", found_in_, 3},
        {"KorvaneProductRelease", later_, 2},    {"KorvaneItemType", type_, 3},
        {"KorvaneItemPriority", priority_, 3},   {"KorvaneItemCategory", category_, 0},
        {"KorvaneWorkflowSchemaDef", entry_, 3},
    };
    for (const Expect& e : after_reopen) {
        EXPECT_EQ(Refs(e.table, e.id), e.count) << e.table;
    }
    ASSERT_TRUE(db_.GetItem(item.ID, read));
    EXPECT_EQ(read.DueDate, 0);  // "no date" stays no date
    EXPECT_STREQ(read.Summary.GetAnsi(), "Crash at start");
    EXPECT_EQ(read.ProductReleaseID, later_);
    EXPECT_TRUE(db_.IsProductReferenced(product_));
    EXPECT_EQ(db_.GetItemTypeReferenceCount(type_), 3);
}

// An item is a duplicate when another item has the same summary in any letter case, the same
// release and the same type. Each case below changes one of these, or the ID of the asking item.
TEST_F(ItemTest, DuplicateSummariesAreFoundInTheSameReleaseAndType) {
    const int64_t stored = Add("Printer jams");
    struct Case {
        const char* what;
        const char* summary;
        int64_t id;  // -1: a new item
        bool other_release;
        bool other_type;
        bool duplicate;
    } const cases[] = {
        {"new, other letter case", "PRINTER JAMS", -1, false, false, true},
        {"new, other type", "Printer jams", -1, false, true, false},
        {"new, other release", "Printer jams", -1, true, false, false},
        {"new, other summary", "Printer smokes", -1, false, false, false},
        {"new, empty summary", "", -1, false, false, false},
        {"the stored item itself", "printer jams", stored, false, false, false},
        {"another stored item", "printer jams", stored + 1000, false, false, true},
    };
    for (const Case& c : cases) {
        CClientDataItem item;
        Fill(item, c.summary);
        // The ID tells the check which row to leave out. An item never counts as its own
        // duplicate, so "stored" finds nothing, while "stored + 1000" stands for a different item
        // and finds the stored one.
        item.ID = c.id;
        if (c.other_release) {
            item.ProductReleaseID = later_;
        }
        if (c.other_type) {
            item.ItemTypeID = other_type_;
        }
        EXPECT_EQ(db_.FindDuplicateItemID(item), c.duplicate) << c.what;
    }
}

TEST_F(ItemTest, DuplicateCheckFollowsChangedDeletedAndReopenedItems) {
    // Twins stored before the check existed: each is the other's duplicate,
    // wherever the select lists the item itself.
    const int64_t twin = Add("Paper tray");
    // AddItem itself accepts the second spelling. The check is a separate call, which is how twins
    // can get into the database.
    const int64_t other_twin = Add("PAPER TRAY");
    const int64_t renamed = Add("Printer jams");
    const int64_t deleted = Add("Screen flickers");
    CClientDataItem item;
    ASSERT_TRUE(db_.GetItem(renamed, item));
    // After this change the old summary must be free again and the new one taken. The cases below
    // ask for both, and for the renamed item itself.
    item.Summary = "Toner empty";
    ASSERT_TRUE(db_.UpdateItem(item));
    ASSERT_TRUE(db_.DeleteItem(deleted));

    struct Case {
        const char* summary;
        int64_t id;
        bool duplicate;
    } const cases[] = {
        {"paper tray", twin, true},     {"paper tray", other_twin, true},
        {"TONER EMPTY", -1, true},      {"printer jams", -1, false},
        {"screen FLICKERS", -1, false}, {"toner empty", renamed, false},
    };
    // The first pass asks a database that has followed the changes step by step, the second one
    // that has just been opened. Both must give the same answers.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            CClientDataItem probe;
            Fill(probe, c.summary);
            probe.ID = c.id;
            EXPECT_EQ(db_.FindDuplicateItemID(probe), c.duplicate)
                << c.summary << (pass == 0 ? "" : " after reopening");
        }
        Reopen();
    }
}

// The duplicate check of every create finds its summary through a lookup
// built when the database opens and kept through wholesale changes of the
// rows: the first create after a start reads only the rows it matches, not
// every item while all other requests wait.
TEST_F(ItemTest, TheFirstCreateAfterAnOpenReadsOnlyTheRowsItMatches) {
    // Far above the limit of 10 rows checked below, so a scan of the table can't pass unnoticed.
    constexpr int kItems = 400;
    for (int n = 0; n < kItems; ++n) {
        Add(("Stored item " + std::to_string(n)).c_str());
    }
    Reopen();
    CTableManager* items = db_.FindTable(CBrixString("KorvaneItem"));
    ASSERT_NE(items, nullptr);
    // The text serves as the summary of the new item as well. It differs between the rounds, so
    // the item added in the first round is no duplicate in the second.
    for (const char* after : {"the open", "an index rebuild"}) {
        SCOPED_TRACE(after);
        const int64_t before = items->GetRowsRead();
        CClientDataItem twin;
        Fill(twin, "STORED ITEM 7");
        EXPECT_TRUE(db_.FindDuplicateItemID(twin));
        CClientDataItem fresh;
        Fill(fresh, after);
        EXPECT_FALSE(db_.FindDuplicateItemID(fresh));
        ASSERT_TRUE(db_.AddItem(fresh));
        // The counter only grows, so the difference is what this round read. The limit covers both
        // duplicate checks and the add.
        EXPECT_LE(items->GetRowsRead() - before, 10);
        // Runs at the end of the first round to prepare the second, which must find the lookup
        // still usable after the rebuild.
        items->RebuildIndexes();
    }
}

// Only a value other than the stored one is a change: the row is then
// written and stamped; otherwise it keeps its modification time. Each update
// is judged by the whole database folder: a look leaves every row as it was,
// a change differs exactly in its columns and the item's modification time.
// Texts are compared by their characters, numbers by their stored bits.
TEST_F(ItemTest, AnUpdateToTheStoredValuesWritesNothing) {
    const int64_t id = Add("Stored once");
    // Makes an edit that sets the hours to one exact value, so that NaN and negative zero can be
    // given in the table.
    const auto hours = [](double value) {
        return [value](CClientDataItem& i) { i.EstimatedHours = value; };
    };
    struct Case {
        const char* what;
        std::function<void(CClientDataItem&)> edit;
        // The item's columns the update changes; none for a look.
        std::vector<std::string> columns;
    };
    // The cases build on each other, as all of them change the same item. The vertical tab case,
    // for example, differs from the stored "STORED ONCE" only in place of the blank, and "sent
    // again" means that the previous case stored just this value. NaN is not equal to itself and
    // 0.0 equals -0.0, so an ordinary comparison of numbers would get four of these cases wrong.
    const Case cases[] = {
        {"every value as stored", [](CClientDataItem&) {}, {}},
        {"the same summary in wide form", [](CClientDataItem& i) { i.Summary.MakeWide(); }, {}},
        {"a text written in the other case", [](CClientDataItem& i) { i.Summary = "STORED ONCE"; },
         {"Summary"}},
        {"a vertical tab for a blank",
         [](CClientDataItem& i) { i.Summary = CBrixString(u"STORED\vONCE"); }, {"Summary"}},
        {"an empty text filled", [](CClientDataItem& i) { i.Resolution = "Fixed"; },
         {"Resolution"}},
        {"other hours", [](CClientDataItem& i) { i.EstimatedHours += 0.5; }, {"EstimatedHours"}},
        {"another flag", [](CClientDataItem& i) { i.ItemActive = 0; }, {"ItemActive"}},
        {"hours that are not a number", hours(std::numeric_limits<double>::quiet_NaN()),
         {"EstimatedHours"}},
        {"not a number sent again", [](CClientDataItem&) {}, {}},
        {"zero hours", hours(0.0), {"EstimatedHours"}},
        {"negative zero for zero", hours(-0.0), {"EstimatedHours"}},
        {"negative zero sent again", hours(-0.0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool changes = !c.columns.empty();
        // Gives the row known stamps before each case. It has to come before the first dump, or
        // the new stamps would show up as a difference of the update.
        ASSERT_TRUE(db_.SetItemTimestamps(id, 100, 200));
        CClientDataItem item;
        ASSERT_TRUE(db_.GetItem(id, item));
        c.edit(item);
        const DatabaseDump before = DumpDatabaseFolder(folder_.Folder());
        // Starts as the opposite of what is expected, so the update has to set it in both
        // directions.
        bool changed = !changes;
        ASSERT_TRUE(db_.UpdateItem(item, &changed));
        const DatabaseDump after = DumpDatabaseFolder(folder_.Folder());
        ASSERT_TRUE(before.ok && after.ok) << before.error << after.error;
        EXPECT_EQ(changed, changes);
        // Collects the exact places that may differ. For an item with ID 1 and a changed summary
        // these are "KorvaneItem[1].Summary" and the modification time of the same row; for a look
        // the set stays empty.
        DumpPlaces places;
        const std::string row = "KorvaneItem[" + std::to_string(id) + "].";
        for (const std::string& column : c.columns) {
            places.insert(row + column);
        }
        if (changes) {
            places.insert(row + kRecordLastModTimestamp);
        }
        const std::vector<DumpDifference> differences = CompareDumps(before, after);
        EXPECT_EQ(DifferencePlaces(differences), places) << DescribeDifferences(differences);
        CClientDataItem read;
        ASSERT_TRUE(db_.GetItem(id, read));
        EXPECT_EQ(read.RecordLastModTimestamp != 200, changes);
        EXPECT_TRUE(read.Summary == item.Summary);
        EXPECT_EQ(read.ItemActive, item.ItemActive);
        // Compares the bytes, because == would fail for a correctly stored NaN and would accept
        // 0.0 in place of -0.0.
        EXPECT_EQ(std::memcmp(&read.EstimatedHours, &item.EstimatedHours, sizeof(double)), 0);
    }
}

TEST_F(ItemTest, CountsTimestampsAndTheProductsItemTypes) {
    CBrixOptimizedMap types;
    // The schema already has an entry for type_, but no item exists yet. The answer is drawn from
    // the items, so there is none.
    EXPECT_FALSE(db_.GetProductItemTypeIDs(product_, types));
    EXPECT_EQ(types.GetCount(), 0);

    const int64_t first = Add("One");
    Add("Two");
    Add("Three", -1, other_type_);
    CClientDataItem inactive;
    Fill(inactive, "Closed one");
    inactive.ItemActive = false;
    ASSERT_TRUE(db_.AddItem(inactive));
    // With true the inactive item counts as well, giving 4; with false only the three active ones
    // do.
    EXPECT_EQ(db_.GetItemCount(true), 4);
    EXPECT_EQ(db_.GetItemCount(false), 3);

    ASSERT_TRUE(db_.GetProductItemTypeIDs(product_, types));
    // Four items share two types, and each type is listed once.
    EXPECT_EQ(types.GetCount(), 2);
    EXPECT_NE(types.Lookup(other_type_), nullptr);
    types.RemoveAllAndFreeValues();

    int32_t at_step = 0;
    ASSERT_TRUE(db_.HasItemsAtWorkflowStep(workflow_, step_, at_step));
    // The inactive item and the one of the other type are included, because Fill gave all four the
    // same workflow and step.
    EXPECT_EQ(at_step, 4);

    constexpr int64_t kCreated = 130'000'000'000'000'000;
    constexpr int64_t kChanged = 131'000'000'000'000'000;
    ASSERT_TRUE(db_.SetItemTimestamps(first, kCreated, kChanged));
    EXPECT_FALSE(db_.SetItemTimestamps(first + 1000, kCreated, kChanged));
    EXPECT_FALSE(db_.SetItemTimestamps(-1, kCreated, kChanged));
    CClientDataItem read;
    ASSERT_TRUE(db_.GetItem(first, read));
    EXPECT_EQ(read.RecordCreationTimestamp, kCreated);
    EXPECT_EQ(read.RecordLastModTimestamp, kChanged);

    // Moving the product's items to another schema takes their schema
    // entries' counts along and touches nothing else.
    const int64_t other_schema = NewSchema("Other schema");
    const int64_t other_entry = NewEntry(other_schema, workflow_, type_);
    const int64_t other_kind_entry = NewEntry(other_schema, workflow_, other_type_);
    // "One", "Two" and "Closed one" are counted here. "Three" has the other type, for which the
    // first schema has no entry.
    ASSERT_EQ(Refs("KorvaneWorkflowSchemaDef", entry_), 3);
    EXPECT_FALSE(db_.SetItemsWorkflowSchema(product_, -1));
    ASSERT_TRUE(db_.SetItemsWorkflowSchema(product_, other_schema));
    ASSERT_TRUE(db_.GetItem(first, read));
    EXPECT_EQ(read.WorkflowSchemaID, other_schema);
    EXPECT_EQ(read.WorkflowID, workflow_);
    EXPECT_EQ(Refs("KorvaneWorkflowSchemaDef", entry_), 0);
    // The three items of the first type arrive at their new entry, and "Three" now finds one too.
    // The counts of the product and of the type stay as they were, since only the schema changed.
    EXPECT_EQ(Refs("KorvaneWorkflowSchemaDef", other_entry), 3);
    EXPECT_EQ(Refs("KorvaneWorkflowSchemaDef", other_kind_entry), 1);
    EXPECT_EQ(Refs("KorvaneProduct", product_), 4);
    EXPECT_EQ(Refs("KorvaneItemType", type_), 3);
}

// Whether a schema entry may go is asked of the items, not of its count: a
// count gone wrong either way, as an older database may hold, decides
// nothing.
TEST_F(ItemTest, ASchemaEntryThatItemsUseIsKeptWhateverItsCount) {
    const int64_t other_entry = NewEntry(schema_, workflow_, other_type_);
    // No item gets this type, which makes its entry the only one of the three that may be deleted.
    const int64_t spare_entry = NewEntry(schema_, workflow_, NewItemType("Spare kind"));
    Add("Uses the first kind");
    const int64_t other_item = Add("Uses the other kind", -1, other_type_);
    // Writes the count column directly and goes round the reference manager, so that the count can
    // disagree with the items.
    const auto set_count = [&](int64_t entry_id, int64_t count) {
        ASSERT_TRUE(db_.BeginQuery() && db_.SetTable("KorvaneWorkflowSchemaDef") &&
                    db_.AddInt64Condition(kItemIDColumn, 0, entry_id) &&
                    db_.SetInt64ColumnValue("NumberItemReferences", count) && db_.Update());
    };
    // Both counts are now wrong in opposite ways: an entry in use says 0, and an unused one says
    // 2. Trusting them would delete the first and keep the second.
    set_count(entry_, 0);
    set_count(spare_entry, 2);
    CKorvaneDataWorkflowSchemaWorkflowDefinition entry;

    // A delete, and where it leaves the whole database different.
    const auto delete_entry = [&](int64_t entry_id, bool* deleted) {
        // Hands the result of the delete out through the pointer, because the return value is the
        // set of places that changed.
        const DatabaseDump before = DumpDatabaseFolder(folder_.Folder());
        *deleted = db_.DeleteWorkflowSchemaDefinition(schema_, entry_id);
        const DatabaseDump after = DumpDatabaseFolder(folder_.Folder());
        EXPECT_TRUE(before.ok && after.ok) << before.error << after.error;
        const std::vector<DumpDifference> differences = CompareDumps(before, after);
        return DifferencePlaces(differences);
    };
    bool deleted = true;

    EXPECT_TRUE(db_.IsSchemaItemTypeUsed(schema_, type_));
    // An empty set of places means that the refused delete left the whole database as it was,
    // counts included.
    EXPECT_EQ(delete_entry(entry_, &deleted), DumpPlaces{}) << "a refusal stores nothing";
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(db_.GetWorkflowSchemaDefinition(entry_, entry));
    EXPECT_EQ(delete_entry(other_entry, &deleted), DumpPlaces{});
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(db_.GetWorkflowSchemaDefinition(other_entry, entry));

    // The leading minus marks a row that is gone from the table. It is the only difference, so the
    // delete touched no other table.
    EXPECT_EQ(delete_entry(spare_entry, &deleted), DumpPlaces{"-KorvaneWorkflowSchemaDef"});
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(db_.GetWorkflowSchemaDefinition(spare_entry, entry));

    // Its last item gone, the entry goes too.
    ASSERT_TRUE(db_.DeleteItem(other_item));
    EXPECT_FALSE(db_.IsSchemaItemTypeUsed(schema_, other_type_));
    EXPECT_TRUE(db_.DeleteWorkflowSchemaDefinition(schema_, other_entry));
    EXPECT_FALSE(db_.GetWorkflowSchemaDefinition(other_entry, entry));
}

TEST_F(ItemTest, FilterConditionsJoinWithAndAfterTheFirst) {
    Add("Alpha");
    Add("Beta", -1, other_type_);
    CClientDataItem inactive;
    Fill(inactive, "Gamma");
    inactive.ItemActive = false;
    ASSERT_TRUE(db_.AddItem(inactive));

    // One stored item fits each case: "Alpha" the first, "Gamma" the second and "Beta" the third.
    // A lost condition or a wrong connector would change the number of rows.
    struct Case {
        const char* what;
        bool negate_type;
        bool active;
        int32_t rows;
    } const cases[] = {
        {"type and active", false, true, 1},
        {"type and inactive", false, false, 1},
        {"other type and active", true, true, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(db_.BeginQuery() && db_.SetTable("KorvaneItem"));
        // With no condition in place there is nothing to connect, so the call refuses. The filter
        // calls below add the connector themselves: none for the first condition and one for the
        // second.
        EXPECT_FALSE(db_.AddAndConnector());
        ASSERT_TRUE(db_.AddInt64FilterCondition("ItemTypeID", type_, c.negate_type));
        EXPECT_TRUE(db_.GetWhereClause().GetTopLevel().connectors.empty());
        ASSERT_TRUE(db_.AddBooleanFilterCondition("ItemActive", c.active, false));
        EXPECT_EQ(db_.GetWhereClause().GetTopLevel().connectors.size(), 1u);
        ASSERT_TRUE(db_.Select()) << c.what;
        EXPECT_EQ(db_.GetResults().GetRowCount(), c.rows) << c.what;
        // Clears the rows before the next case runs its own select.
        db_.GetResults().RemoveAll();
    }
}

// Adds comments to the item fixture. In the data below type 0 is a comment, 1 a question and 2 a
// response; a comment belongs either to an item or to a conversation document, and the unused side
// is -1.
class CommentTest : public ItemTest {
protected:
    int64_t Comment(int64_t item_id, int32_t type, const char* text, int64_t document_id = -1) {
        CKorvaneDataComment comment;
        comment.ItemID = item_id;
        comment.ConversationDocumentID = document_id;
        comment.CommentType = type;
        comment.Text = text;
        comment.UserID = 4;
        EXPECT_TRUE(db_.AddComment(comment));
        return comment.ID;
    }

    // The link from a question to its response, as the server stores it.
    void Link(int64_t question, int64_t response) {
        // The link is a row of its own in a separate table. Adding a response doesn't create it,
        // so a test must call this after both comments exist and have their IDs.
        int32_t table_id = -1;
        ASSERT_TRUE(db_.BeginInsertRow("KorvaneCommentParentageMap", &table_id));
        db_.SetInt64Value(table_id, "ParentCommentID", question);
        db_.SetInt64Value(table_id, "ChildCommentID", response);
        ASSERT_NE(db_.InsertRowStamped(table_id), -1);
    }

    // Turns a listing into its size. A query that returns false counts as 0, so the cases can
    // treat "nothing found" like any other number.
    size_t Listed(int64_t item_id, int64_t document_id, int32_t type) {
        CBrixList list;
        if (!db_.GetItemComments(item_id, document_id, type, list)) {
            return 0;
        }
        return TakeRecords<CKorvaneDataComment>(list).size();
    }
};

TEST_F(CommentTest, CommentsQuestionsAndResponsesOfItemsAndDocuments) {
    const int64_t item = Add("Commented");
    for (const char* text : {"first", "second", "third"}) {
        Comment(item, 0, text);
    }
    const int64_t question = Comment(item, 1, "why?");
    Comment(item, 1, "how?");
    const int64_t answer = Comment(item, 2, "because");
    Link(question, answer);
    constexpr int64_t kDocument = 900;
    Comment(-1, 0, "on the document", kDocument);

    // The listings below are read from the reopened database, so the comments and the link must
    // have reached the disk.
    Reopen();
    struct Case {
        const char* what;
        int64_t item_id;
        int64_t document_id;
        int32_t type;
        size_t count;
    } const cases[] = {
        {"the item's comments", item, -1, 0, 3},
        {"its questions", item, -1, 1, 2},
        {"its responses", item, -1, 2, 1},
        {"an item wins over a document", item, kDocument, 0, 3},
        {"the document's comments", -1, kDocument, 0, 1},
        {"neither", -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Listed(c.item_id, c.document_id, c.type), c.count) << c.what;
    }
    CBrixList all;
    ASSERT_TRUE(db_.GetCommentsOfItem(item, all));
    // Three comments, two questions and one response: this query doesn't separate the types.
    EXPECT_EQ(TakeRecords<CKorvaneDataComment>(all).size(), 6u);
    ASSERT_TRUE(db_.GetCommentsOfConversationDocument(kDocument, all));
    EXPECT_EQ(TakeRecords<CKorvaneDataComment>(all).size(), 1u);
    EXPECT_FALSE(db_.GetCommentsOfItem(-1, all));

    // An arbitrary start value that shows whether the call wrote to it. For a question without a
    // parent the call returns false and must leave it at 555.
    int64_t parent = 555;
    ASSERT_TRUE(db_.GetParentCommentID(answer, parent));
    EXPECT_EQ(parent, question);
    parent = 555;
    EXPECT_FALSE(db_.GetParentCommentID(question, parent));
    EXPECT_EQ(parent, 555);
    CBrixList links;
    ASSERT_TRUE(db_.GetChildCommentParentage(question, links));
    auto taken = TakeRecords<CKorvaneDataCommentParentageMap>(links);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->ChildCommentID, answer);

    // Editing a question rewrites its texts; it stays a question.
    CKorvaneDataComment edited;
    ASSERT_TRUE(db_.GetComment(question, edited));
    EXPECT_STREQ(edited.Text.GetAnsi(), "why?");
    EXPECT_EQ(edited.ItemID, item);
    edited.Text = "why not?";
    // The update below succeeds but doesn't store this type. The item still lists two questions
    // afterwards.
    edited.CommentType = 0;
    ASSERT_TRUE(db_.UpdateComment(edited));
    EXPECT_EQ(Listed(item, -1, 1), 2u);
    ASSERT_TRUE(db_.GetComment(question, edited));
    EXPECT_STREQ(edited.Text.GetAnsi(), "why not?");
    EXPECT_FALSE(db_.GetComment(-1, edited));
}

// The whole catalogue survives a close and reopen with its counts.
TEST_F(ItemTest, CatalogueStateSurvivesReopen) {
    // Prepares one change of each kind, reopens once and then checks the counts and lookups
    // together.
    int64_t definition = -1;
    const int64_t parent = NewProduct("Suite");
    const int64_t suite_release = NewRelease(parent, "2026");
    ASSERT_TRUE(db_.AddProductDefinition(parent, suite_release, found_in_, definition));
    const int64_t other_flow = NewWorkflow("Second item flow");
    // Places the same step in a second workflow, which is why its use count is 2 after the reopen.
    PlaceStep(other_flow, step_, kEntry);
    const int64_t go = NewTransition("Item go");
    // Leads from the step back to itself. It counts as one use of the transition and doesn't raise
    // the count of the step.
    Connect(workflow_, step_, go, step_);
    CKorvaneDataNotificationDefinition rule;
    rule.WorkflowSchemaID = schema_;
    rule.WorkflowSchemaDefID = entry_;
    rule.WorkflowID = workflow_;
    rule.ItemTypeID = type_;
    rule.StepID = step_;
    rule.Email = "Lead@Example.com";
    ASSERT_TRUE(db_.AddNotificationDefinition(rule));
    const int64_t doomed = NewSchema("Doomed schema");
    const int64_t doomed_entry = NewEntry(doomed, other_flow, type_);
    // Deleting the schema must take its entry along. That entry was the only use of the second
    // workflow, so the count of that workflow has to fall back to 0.
    ASSERT_TRUE(db_.DeleteWorkflowSchema(doomed));
    Add("Before reopen");

    Reopen();
    // Names are found regardless of letter case, here and for the deleted schema below, which must
    // not be found in any spelling.
    EXPECT_EQ(db_.FindProductID("SUITE"), parent);
    EXPECT_EQ(db_.GetProductUseCount(parent), 2);        // release + definition
    EXPECT_EQ(db_.GetProductUseCount(product_), 2 + 1);  // releases + item
    EXPECT_EQ(db_.GetWorkflowStepUseCount(step_), 2);
    EXPECT_EQ(db_.GetWorkflowTransitionUseCount(go), 1);
    // The one use is the schema entry made in SetUp. The item that runs through this workflow is
    // not counted here.
    EXPECT_EQ(db_.GetWorkflowUseCount(workflow_), 1);
    EXPECT_EQ(db_.GetWorkflowUseCount(other_flow), 0);
    CKorvaneDataWorkflowSchemaWorkflowDefinition gone;
    EXPECT_FALSE(db_.GetWorkflowSchemaDefinition(doomed_entry, gone));
    EXPECT_EQ(db_.FindWorkflowSchemaID("doomed schema"), -1);
    // Makes the record a new rule, so that the stored one is compared with it and not skipped as
    // the same row. The address then differs from the stored one in letter case only and still
    // counts as a duplicate.
    rule.ID = -1;
    rule.Email = "lead@example.COM";
    EXPECT_TRUE(db_.FindDuplicateNotificationDefinition(rule));
    CKorvaneDataProductDefinition found;
    EXPECT_TRUE(db_.FindProductDefinition(parent, suite_release, found_in_, found));
    EXPECT_EQ(found.ID, definition);
}

}  // namespace
