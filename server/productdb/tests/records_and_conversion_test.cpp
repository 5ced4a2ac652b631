/*
 * Checks the record classes, the static text and schema helpers of CKorvaneDatabaseInterface, and
 * the conversions that turn query results into records. The first two groups need no database;
 * ConversionTest opens one. Its tests mostly follow one path: SelectAll fills the result grid
 * inside db_, a ResultsTo call copies the rows into a list or map, RemoveAll empties the grid, and
 * the test frees the records. The grid is shared state, so a conversion must directly follow the
 * query whose rows it needs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/owned_records.h"
#include "testing/product_database_fixture.h"

namespace records_and_conversion_test {

// The list stores untyped pointers, so the caller has to name the record type; a wrong one would
// run the wrong destructor.
template <typename Record>
void Free(CBrixList& list) {
    DeleteOwnedRecords<Record>(list);
}

TEST(ServerRecordsTest, NewRecordsHoldTheirDefaults) {
    CClientDataItem item;
    EXPECT_EQ(item.KindCode, kClientDataItem);
    EXPECT_TRUE(item.ItemActive);
    EXPECT_EQ(item.ItemNumber, 0);
    // Row id 0 is a usable id, as the transitions test at the end shows by finding a record under
    // key 0. A missing id is therefore -1, while a plain number such as ItemNumber starts at 0.
    EXPECT_EQ(item.ProductID, -1);
    EXPECT_EQ(item.EstimatedHours, 0.0);
    EXPECT_TRUE(item.Summary.IsEmpty());
    EXPECT_EQ(CKorvaneDataItemExternalFileRef().DataType, 2);
    EXPECT_FALSE(CClientDataItemFilter().ShowInactive);
    EXPECT_EQ(CClientDataDashboardChartDef().DisplayInterval, 1);
    EXPECT_TRUE(CKorvaneDataProductRelease().Active);
}

TEST(ServerRecordsTest, FilterIdSetsRefuseNoneAndDuplicates) {
    CClientDataItemFilter filter;
    // An empty set answers -1, the same value that AddStepID refuses, so "none" can't be mistaken
    // for a member.
    EXPECT_EQ(filter.GetStepID(), -1);
    EXPECT_FALSE(filter.AddStepID(-1));
    EXPECT_TRUE(filter.AddStepID(8));
    EXPECT_TRUE(filter.AddStepID(3));
    EXPECT_FALSE(filter.AddStepID(8));
    EXPECT_EQ(filter.StepIDs.GetCount(), 2);
    // The order of adding is kept: after 8 and 3 the getter returns 8, neither the smallest nor
    // the latest, and the refused second 8 leaves the count at 2.
    EXPECT_EQ(filter.GetStepID(), 8);
    EXPECT_EQ(filter.GetProductID(), -1);

    // Both ranges are open-ended and end at 1, but only the creation range is switched on.
    // Resolving moves its end forward and leaves the modified range at 1.
    filter.CreationTimeActive = true;
    filter.CreationRangeType = CClientDataItemFilter::kOpenEndedRange;
    filter.CreationEndTime = 1;
    filter.ModifiedRangeType = CClientDataItemFilter::kOpenEndedRange;
    filter.ModifiedEndTime = 1;
    filter.ResolveOpenTimeRanges();
    EXPECT_GT(filter.CreationEndTime, 1);
    EXPECT_EQ(filter.ModifiedEndTime, 1);
}

TEST(ServerRecordsTest, ReleaseOwnsItsDefinitions) {
    auto* release = new CKorvaneDataProductRelease();
    auto* definition = new CKorvaneDataProductDefinition();
    definition->ChildProductReleaseID = 4;
    // From here the release owns the definition: the test doesn't delete it, and deleting the
    // release must.
    ASSERT_TRUE(release->Definitions.AddTail(definition));
    EXPECT_EQ(release->GetFirstDefinition()->ChildProductReleaseID, 4);
    EXPECT_EQ(release->GetNextDefinition(), nullptr);
    // The iteration is closed explicitly even though it has already run to its end; the loops over
    // lists further down do the same with EndIteration.
    release->EndDefinitionIteration();
    delete release;  // the sanitizer reports a leaked definition
}

TEST(ItemNumberListTest, EntriesRangesAndNumbers) {
    struct Pop {
        const char* text;
        const char* first;
        const char* rest;
    };
    // The call cuts its argument at the first comma, returns the front and leaves the rest in
    // place: "5,6,7" gives "5" and keeps "6,7". A comma in first position doesn't separate
    // anything, so ",5" comes back whole and the rest is empty. A trailing comma is dropped.
    for (const Pop& c : {Pop{"5,6,7", "5", "6,7"}, Pop{"7", "7", ""}, Pop{",5", ",5", ""},
                         Pop{"", "", ""}, Pop{"5,", "5", ""}}) {
        CBrixString text(c.text);
        CBrixString first = CKorvaneDatabaseInterface::PopFirstListEntry(text);
        EXPECT_STREQ(first.GetAnsi(), c.first) << c.text;
        EXPECT_STREQ(text.GetAnsi(), c.rest) << c.text;
    }
    struct Split {
        const char* text;
        bool ok;
        const char* low;
        const char* high;
    };
    // The results start as x and y to show that both are overwritten even on failure. "20-" fails
    // but has already put 20 into low, so a caller has to go by the return value and not by what
    // low holds. A dash in front, as in "-30", makes no range.
    for (const Split& c :
         {Split{"20-30", true, "20", "30"}, Split{"-30", false, "", ""},
          Split{"20-", false, "20", ""}, Split{"2030", false, "", ""}, Split{"", false, "", ""}}) {
        CBrixString low("x"), high("y");
        EXPECT_EQ(CKorvaneDatabaseInterface::SplitItemNumberRange(c.text, low, high), c.ok)
            << c.text;
        EXPECT_STREQ(low.GetAnsi(), c.low) << c.text;
        EXPECT_STREQ(high.GetAnsi(), c.high) << c.text;
    }
    // Parsing skips leading blanks and stops at the first character that isn't a digit, so " 42x"
    // gives 42. Text without digits gives 0, the same as a real zero. Nine billion checks that the
    // value isn't cut to 32 bits, whose signed maximum is 2147483647.
    EXPECT_EQ(CKorvaneDatabaseInterface::ParseInt64Text(""), 0);
    EXPECT_EQ(CKorvaneDatabaseInterface::ParseInt64Text("abc"), 0);
    EXPECT_EQ(CKorvaneDatabaseInterface::ParseInt64Text(" 42x"), 42);
    EXPECT_EQ(CKorvaneDatabaseInterface::ParseInt64Text("9000000000"), 9000000000);

    // The two joins split one list between them: entries with a dash go to the ranges, the others
    // to the single numbers, and the empty entry goes to neither, so no doubled comma appears. The
    // list points at elements of this local array and must not be freed as owned records.
    CBrixString entries[] = {"12", "", "20-30", "15"};
    CBrixList list;
    for (CBrixString& entry : entries) {
        list.AddTail(&entry);
    }
    EXPECT_STREQ(CKorvaneDatabaseInterface::JoinSingleItemNumbers(list).GetAnsi(), "12,15");
    EXPECT_STREQ(CKorvaneDatabaseInterface::JoinItemNumberRanges(list).GetAnsi(), "20-30");
    CBrixList empty;
    EXPECT_TRUE(CKorvaneDatabaseInterface::JoinSingleItemNumbers(empty).IsEmpty());
}

TEST(SchemaComparisonTest, OnlyTheMappedItemTypesMustMatch) {
    CKorvaneDataWorkflowSchemaDefinition a, b;
    a.ID = 1;
    b.ID = 2;
    // Schema a sends item types 7 and 8 to workflow 100. Schema b sends 7 to 100, 8 to 200 and 9
    // to 300. The last argument differs in every entry and plays no part in the result.
    ASSERT_TRUE(a.AddWorkflowEntry(100, 7, 1));
    ASSERT_TRUE(a.AddWorkflowEntry(100, 8, 2));
    ASSERT_TRUE(b.AddWorkflowEntry(100, 7, 3));
    ASSERT_TRUE(b.AddWorkflowEntry(200, 8, 4));
    ASSERT_TRUE(b.AddWorkflowEntry(300, 9, 5));
    CBrixOptimizedMap types;
    // Without item types there is nothing to compare, so the schemas count as equal. Type 7 keeps
    // them equal, with 100 on both sides; type 8 makes them differ, 100 against 200.
    EXPECT_TRUE(CKorvaneDatabaseInterface::SchemaHasSameWorkflows(&a, &b, types));
    types.SetAt64(7, 1);
    EXPECT_TRUE(CKorvaneDatabaseInterface::SchemaHasSameWorkflows(&a, &b, types));
    types.SetAt64(8, 1);
    EXPECT_FALSE(CKorvaneDatabaseInterface::SchemaHasSameWorkflows(&a, &b, types));
    EXPECT_FALSE(CKorvaneDatabaseInterface::SchemaHasSameWorkflows(nullptr, &b, types));
    CKorvaneDataWorkflowSchemaDefinition none;
    // A type that is missing from the first schema is no difference: none has no entry for 7 or 8,
    // b has both, and the result is still true. A null schema, in contrast, gives false.
    EXPECT_TRUE(CKorvaneDatabaseInterface::SchemaHasSameWorkflows(&none, &b, types));
    types.RemoveAllAndFreeValues();
}

class ConversionTest : public ProductDatabaseTest {
protected:
    void SetUp() override {
        ProductDatabaseTest::SetUp();
        // The clock must be set before the database is opened, because the default rows are
        // stamped during the opening. The category check below expects exactly this time.
        FakeClock::Install(133'400'000'000'000'000);
        ASSERT_TRUE(db_.OpenDatabase());
    }

    // Leaves the selected rows in the grid of db_ for the next conversion. Without a column list
    // no column is named; with one, the grid holds just those columns and the records get defaults
    // for the others.
    bool SelectAll(const char* table, std::vector<const char*> columns = {}) {
        if (!db_.BeginQuery() || !db_.SetTable(table)) {
            return false;
        }
        for (const char* column : columns) {
            db_.AddSelectColumn(column);
        }
        return db_.Select();
    }

    // Moves the fake clock so that InsertRowStamped gives the row the time at. The row is built up
    // inside db_ over several calls, hence the lock from BeginInsertRow to the insert. A failed
    // ASSERT in here ends this helper, not the test that called it.
    void AddHistory(int64_t item, int64_t at) {
        FakeClock::now = at;
        std::lock_guard<CBrixLock> hold(db_.GetLock());
        int32_t id = -1;
        ASSERT_TRUE(db_.BeginInsertRow("KorvaneWorkflowHistory", &id));
        for (const char* column : {"UserID", "ProductID", "WorkflowSchemaID", "ItemTypeID",
                                   "WorkflowID", "TransitionID", "SourceStepID", "TargetStepID"}) {
            db_.SetInt64Value(id, column, 1);
        }
        db_.SetInt64Value(id, "ItemID", item);
        ASSERT_NE(db_.InsertRowStamped(id), -1);
    }
};

TEST_F(ConversionTest, EmptyGridLeavesTheContainerAlone) {
    CBrixList list;
    ASSERT_TRUE(SelectAll("KorvaneComment"));
    EXPECT_FALSE(db_.ResultsToComments(list));
    EXPECT_EQ(list.GetCount(), 0);
    CBrixOptimizedMap map;
    // Runs on the same empty grid as the call before, with no new query in between.
    EXPECT_FALSE(db_.ResultsToItems(map));
    EXPECT_EQ(map.GetCount(), 0);
    CKorvaneDBKVChangeDataMap change;
    ASSERT_TRUE(SelectAll("KorvaneWorkflowStep"));
    ASSERT_GT(db_.GetResults().GetRowCount(), 0);
    // A grid with a row gives its row id; the grid is emptied either way.
    EXPECT_TRUE(db_.ResultsToChangeDataMap(change));
    EXPECT_EQ(db_.GetResults().GetRowCount(), 0);
    // The first call has used up the grid, so the second finds no row and returns false.
    EXPECT_FALSE(db_.ResultsToChangeDataMap(change));
}

TEST_F(ConversionTest, HistoryComesOldestFirstAndCatalogueRowsConvertWhole) {
    // Inserted in the order 3, 1, 2 with times that rank them 1, 2, 3. SelectAll asks for no
    // order, so the sorting is done by the conversion.
    AddHistory(3, 133'400'000'300'000'000);
    AddHistory(1, 133'400'000'100'000'000);
    AddHistory(2, 133'400'000'200'000'000);
    CBrixList history;
    ASSERT_TRUE(SelectAll("KorvaneWorkflowHistory"));
    ASSERT_TRUE(db_.ResultsToWorkflowHistory(history));
    db_.GetResults().RemoveAll();
    std::vector<int64_t> items;
    for (void* v = history.BeginIteration(); v != nullptr; v = history.NextInIteration()) {
        auto* entry = static_cast<CKorvaneDataWorkflowHistory*>(v);
        items.push_back(entry->ItemID);
        EXPECT_EQ(entry->Database, &db_);
        EXPECT_EQ(entry->TargetStepID, 1);
    }
    history.EndIteration();
    EXPECT_EQ(items, (std::vector<int64_t>{1, 2, 3}));
    Free<CKorvaneDataWorkflowHistory>(history);

    CBrixList categories;
    ASSERT_TRUE(SelectAll("KorvaneItemCategory"));
    ASSERT_TRUE(db_.ResultsToItemCategories(categories));
    db_.GetResults().RemoveAll();
    ASSERT_EQ(categories.GetCount(), 14);
    // Without this flag the checks inside the loop would pass unnoticed if no category had the
    // name.
    bool crash_found = false;
    for (void* v = categories.BeginIteration(); v != nullptr; v = categories.NextInIteration()) {
        auto* category = static_cast<CKorvaneDataItemCategory*>(v);
        if (category->Name == "Crash") {
            crash_found = true;
            EXPECT_STREQ(category->Description.GetAnsi(), "Product crashes");
            EXPECT_EQ(category->RecordCreationTimestamp, 133'400'000'000'000'000);
            EXPECT_NE(category->ID, -1);
        }
    }
    categories.EndIteration();
    EXPECT_TRUE(crash_found);
    Free<CKorvaneDataItemCategory>(categories);
}

TEST_F(ConversionTest, SprintsComeByName) {
    for (const char* name : {"b", "C", "a"}) {
        std::lock_guard<CBrixLock> hold(db_.GetLock());
        int32_t id = -1;
        ASSERT_TRUE(db_.BeginInsertRow("KorvaneSprintDefinition", &id));
        db_.SetStringValue(id, "Name", name);
        db_.SetStringValue(id, "Description", "");
        db_.SetTimestampValue(id, "StartTime", 1);
        db_.SetTimestampValue(id, "EndTime", 2);
        for (const char* column : {"ProductID", "TargetReleaseID", "CreationUserID"}) {
            db_.SetInt64Value(id, column, 4);
        }
        ASSERT_NE(db_.InsertRowStamped(id), -1);
    }
    CBrixList sprints;
    ASSERT_TRUE(SelectAll("KorvaneSprintDefinition"));
    ASSERT_TRUE(db_.ResultsToSprintDefinitions(sprints));
    db_.GetResults().RemoveAll();
    std::string names;
    for (void* v = sprints.BeginIteration(); v != nullptr; v = sprints.NextInIteration()) {
        names += static_cast<CKorvaneDataSprintDefinition*>(v)->Name.GetAnsi();
    }
    sprints.EndIteration();
    // Inserted as b, C, a. Ignoring case gives abC; a comparison by character code would put the
    // capital first and give Cab.
    EXPECT_EQ(names, "abC");
    Free<CKorvaneDataSprintDefinition>(sprints);
}

TEST_F(ConversionTest, UnreadableCodeCellsBecomeZero) {
    {
        std::lock_guard<CBrixLock> hold(db_.GetLock());
        int32_t id = -1;
        ASSERT_TRUE(db_.BeginInsertRow("KorvaneComment", &id));
        for (const char* column : {"Text", "TextIL", "TextTL"}) {
            db_.SetStringValue(id, column, "t");
        }
        for (const char* column : {"ItemID", "ConversationDocumentID", "UserID"}) {
            db_.SetInt64Value(id, column, 5);
        }
        // 3 is stored so that the 0 expected below can't be the stored value.
        db_.SetIntegerValue(id, "CommentType", 3);
        ASSERT_NE(db_.InsertRowStamped(id), -1);
    }
    CBrixList comments;
    // Only two columns are fetched, so the grid has no CommentType and no UserID. The code becomes
    // 0 and the id becomes -1, although the row holds 3 and 5. A record from a partial query thus
    // says nothing about the columns left out.
    ASSERT_TRUE(SelectAll("KorvaneComment", {"Text", "ItemID"}));
    ASSERT_TRUE(db_.ResultsToComments(comments));
    db_.GetResults().RemoveAll();
    ASSERT_EQ(comments.GetCount(), 1);
    auto* comment = static_cast<CKorvaneDataComment*>(comments.GetHeadValue());
    EXPECT_EQ(comment->CommentType, 0);
    EXPECT_EQ(comment->ItemID, 5);
    EXPECT_EQ(comment->UserID, -1);
    EXPECT_STREQ(comment->Text.GetAnsi(), "t");
    Free<CKorvaneDataComment>(comments);
}

TEST_F(ConversionTest, TransitionsConvertIntoAMapByRowID) {
    CBrixOptimizedMap transitions;
    ASSERT_TRUE(SelectAll("KorvaneWorkflowTransition"));
    ASSERT_TRUE(db_.ResultsToWorkflowTransitions(transitions));
    EXPECT_EQ(transitions.GetCount(), 49);
    auto* first = static_cast<CKorvaneDataWorkflowTransition*>(transitions.Lookup(0));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Name.GetAnsi(), "Accept");
    // The map's values are whole records and are deleted by type, so that their destructors run.
    DeleteOwnedRecords<CKorvaneDataWorkflowTransition>(transitions);
    db_.GetResults().RemoveAll();
}

}  // namespace records_and_conversion_test
