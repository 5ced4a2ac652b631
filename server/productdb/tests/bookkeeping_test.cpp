/*
 * Tests the upkeep the product database does around its rows: creation and modification stamps,
 * reference counts, the capped list of backup results, the backup settings row and the change-set
 * map. Cases act through the database or its reference manager and then read single cells back to
 * see what was stored. They rely on a fake clock that moves only when a case advances it, and on
 * the default rows present once the database is opened.
 */
#include <gtest/gtest.h>

#include "foundation/text/owned_records.h"
#include "testing/product_database_fixture.h"

namespace {

// One opened database for the cases below: opening costs seconds.
class BookkeepingTest : public ProductDatabaseTest {
protected:
    // Runs before each case. The clock is replaced before the database is opened so that default
    // rows written at opening carry the fake time; the settings test compares against it.
    void SetUp() override {
        ProductDatabaseTest::SetUp();
        FakeClock::Install(133'200'000'000'000'000);
        ASSERT_TRUE(db_.OpenDatabase());
    }

    // Adds a product with no references and no workflow schema, and returns its row id, or -1 if
    // the insert could not begin.
    int64_t AddProduct() {
        // The row is built up over several calls on the database, so the lock covers them all,
        // from the begin to the insert.
        std::lock_guard<CBrixLock> hold(db_.GetLock());
        int32_t table_id = -1;
        if (!db_.BeginInsertRow("KorvaneProduct", &table_id)) {
            return -1;
        }
        // An insert must set every column.
        db_.SetStringValue(table_id, "Name", "P");
        db_.SetStringValue(table_id, "Description", "");
        db_.SetBooleanValue(table_id, "ProductActive", true);
        db_.SetInt64Value(table_id, "WorkflowSchemaID", -1);
        db_.SetInt64Value(table_id, "NumberItemReferences", 0);
        return db_.InsertRowStamped(table_id);
    }
};

TEST_F(BookkeepingTest, StampedInsertAndCommitSetTheTimeStamps) {
    const int64_t id = AddProduct();
    ASSERT_NE(id, -1);
    const int64_t created = FakeClock::now;
    // The last argument asks for the cell as a timestamp; the count checks elsewhere leave it out.
    EXPECT_EQ(Cell("KorvaneProduct", id, kRecordCreationTimestamp, true), created);
    EXPECT_EQ(Cell("KorvaneProduct", id, kRecordLastModTimestamp, true), created);

    // Without this step both stamps would be equal and the checks could not tell a kept creation
    // time from a rewritten one.
    FakeClock::now += 50'000'000;
    int32_t table_id = -1;
    ASSERT_TRUE(db_.BeginUpdateRow("KorvaneProduct", id, &table_id));
    // An update may set a single column, unlike an insert; the others keep their values.
    ASSERT_TRUE(db_.SetStringValue(table_id, "Name", "Q"));
    ASSERT_TRUE(db_.CommitRowStamped(table_id));
    EXPECT_EQ(Cell("KorvaneProduct", id, kRecordCreationTimestamp, true), created);
    EXPECT_EQ(Cell("KorvaneProduct", id, kRecordLastModTimestamp, true), FakeClock::now);

    // A set-based change leaves the last-modification stamp alone.
    const int64_t committed = FakeClock::now;
    FakeClock::now += 50'000'000;
    // Succeeds and changes the row, yet without going through CommitRowStamped, so the stamp must
    // still be the earlier one.
    EXPECT_TRUE(db_.GetReferenceManager().ChangeProductReferenceCount(id, true));
    EXPECT_EQ(Cell("KorvaneProduct", id, kRecordLastModTimestamp, true), committed);
}

TEST_F(BookkeepingTest, ReferenceCountsNeverGoBelowZero) {
    CKorvaneDBSItemReferenceManager& refs = db_.GetReferenceManager();
    const int64_t id = AddProduct();
    // Taking one off 0 reports success and leaves 0. The calls after it go 1, 2, 1; had the count
    // dropped to -1 first, the end would be 0 and not 1.
    EXPECT_TRUE(refs.ChangeProductReferenceCount(id, false));
    EXPECT_EQ(Cell("KorvaneProduct", id, "NumberItemReferences"), 0);
    EXPECT_TRUE(refs.ChangeProductReferenceCount(id, true));
    EXPECT_TRUE(refs.ChangeProductReferenceCount(id, true));
    EXPECT_TRUE(refs.ChangeProductReferenceCount(id, false));
    EXPECT_EQ(Cell("KorvaneProduct", id, "NumberItemReferences"), 1);

    // Missing rows and ids of -1 change nothing.
    const int32_t products = Count("KorvaneProduct");
    EXPECT_FALSE(refs.ChangeProductReferenceCount(9999, true));
    EXPECT_FALSE(refs.ChangeProductReferenceCount(-1, true));
    EXPECT_FALSE(refs.ChangeReferenceCount("", id, true));
    EXPECT_EQ(Count("KorvaneProduct"), products);
    // Created on its own and tied to no database, so a change has to fail even for an id that
    // exists.
    CKorvaneDBSItemReferenceManager orphan;
    EXPECT_FALSE(orphan.ChangeProductReferenceCount(id, true));
}

TEST_F(BookkeepingTest, SchemaEntryCountsFollowSchemaAndItemType) {
    CKorvaneDBSItemReferenceManager& refs = db_.GetReferenceManager();
    // The basic schema is row 0; its entries name the four default types.
    const int64_t type = Cell("KorvaneWorkflowSchemaDef", 0, "ItemTypeID");
    EXPECT_TRUE(refs.ChangeSchemaDefinitionReferenceCount(0, type, true));
    EXPECT_TRUE(refs.ChangeSchemaDefinitionReferenceCount(0, type, true));
    EXPECT_EQ(Cell("KorvaneWorkflowSchemaDef", 0, "NumberItemReferences"), 2);
    // Row 1 belongs to the same schema but names another type. Its count staying at 0 shows that
    // both ids are used to pick the entry.
    EXPECT_EQ(Cell("KorvaneWorkflowSchemaDef", 1, "NumberItemReferences"), 0);
    EXPECT_FALSE(refs.ChangeSchemaDefinitionReferenceCount(-1, type, true));
    EXPECT_FALSE(refs.ChangeSchemaDefinitionReferenceCount(0, -1, true));
    // Valid type, but no entry for schema 5, so nothing is found to change.
    EXPECT_FALSE(refs.ChangeSchemaDefinitionReferenceCount(5, type, true));
    EXPECT_EQ(Cell("KorvaneWorkflowSchemaDef", 0, "NumberItemReferences"), 2);
}

TEST_F(BookkeepingTest, AnItemChangeMovesOnlyTheCountsOfIdsThatChanged) {
    CKorvaneDBSItemReferenceManager& refs = db_.GetReferenceManager();
    const int64_t p = AddProduct();
    const int64_t q = AddProduct();
    const int64_t type = Cell("KorvaneWorkflowSchemaDef", 0, "ItemTypeID");
    CClientDataItem before;
    before.ProductID = p;
    before.ItemTypeID = type;
    before.WorkflowSchemaID = 0;
    // Gives the first product the one reference that the item stands for, so that moving the item
    // can be seen as 1 to 0 there and 0 to 1 on the other.
    ASSERT_TRUE(refs.ChangeProductReferenceCount(p, true));
    CClientDataItem after;
    // A full copy, so only the fields set after it count as changed between the two items.
    after = before;
    after.ProductID = q;
    after.AssignedUserID = 5;

    refs.ChangeItemReferences(before, after);
    EXPECT_EQ(Cell("KorvaneProduct", p, "NumberItemReferences"), 0);
    EXPECT_EQ(Cell("KorvaneProduct", q, "NumberItemReferences"), 1);
    // The schema entry was left alone: taking one off its 0 and adding one
    // back would have made it 1.
    EXPECT_EQ(Cell("KorvaneWorkflowSchemaDef", 0, "NumberItemReferences"), 0);

    // An item type moves the schema entry's count with it.
    CClientDataItem retyped;
    retyped = after;
    retyped.ItemTypeID = Cell("KorvaneWorkflowSchemaDef", 1, "ItemTypeID");
    // Raises the old entry to 1 first. From 0 the decrement would be hidden, because counts stop
    // at zero.
    ASSERT_TRUE(refs.ChangeSchemaDefinitionReferenceCount(0, type, true));
    refs.ChangeItemReferences(after, retyped);
    EXPECT_EQ(Cell("KorvaneWorkflowSchemaDef", 0, "NumberItemReferences"), 0);
    EXPECT_EQ(Cell("KorvaneWorkflowSchemaDef", 1, "NumberItemReferences"), 1);
    // The product is the same before and after the retyping, so its count must not move.
    EXPECT_EQ(Cell("KorvaneProduct", q, "NumberItemReferences"), 1);
}

TEST_F(BookkeepingTest, BackupResultsKeepTheNewestTwentyFive) {
    for (int i = 0; i < 25; ++i) {
        // Gives each result its own creation time, so there is a clear oldest and newest.
        FakeClock::now += 10'000'000;
        CKorvaneDataDatabaseBackupResults result;
        // Alternates true and false so that a result can later be matched to its run: even runs
        // true, odd runs false.
        result.BackupRC = i % 2 == 0;
        result.LogText.Format("run %ld", i);
        ASSERT_TRUE(db_.AddBackupResult(result));
    }
    // Exactly 25 is within the limit, so there is nothing to trim and the call returns false.
    EXPECT_FALSE(db_.TrimBackupResults());
    EXPECT_EQ(Count("KorvaneBackupResults"), 25);
    FakeClock::now += 10'000'000;
    CKorvaneDataDatabaseBackupResults last;
    last.LogText = "run 25";
    // The 26th result pushes out "run 0" without a separate trim call, which leaves "run 1" to
    // "run 25".
    ASSERT_TRUE(db_.AddBackupResult(last));

    CBrixList results;
    ASSERT_TRUE(db_.GetBackupResults(results));
    ASSERT_EQ(results.GetCount(), 25);
    auto* oldest = static_cast<CKorvaneDataDatabaseBackupResults*>(results.GetHeadValue());
    auto* newest = static_cast<CKorvaneDataDatabaseBackupResults*>(results.GetTailValue());
    EXPECT_STREQ(oldest->LogText.GetAnsi(), "run 1");
    // Run 1 is odd, so its flag was stored as false; this confirms that the whole record survived,
    // not just its text.
    EXPECT_FALSE(oldest->BackupRC);
    EXPECT_STREQ(newest->LogText.GetAnsi(), "run 25");
    EXPECT_EQ(newest->RecordCreationTimestamp, FakeClock::now);
    DeleteOwnedRecords<CKorvaneDataDatabaseBackupResults>(results);

    EXPECT_TRUE(db_.ClearBackupResults());
    EXPECT_EQ(Count("KorvaneBackupResults"), 0);
    // An empty table makes the read return false, so callers cannot take false to mean only a
    // failure.
    EXPECT_FALSE(db_.GetBackupResults(results));
    EXPECT_FALSE(db_.DeleteBackupResult(-1));
}

TEST_F(BookkeepingTest, BackupSettingsRoundTripAndNeedTheirRow) {
    const int64_t created = FakeClock::now;
    CKorvaneDataDatabaseBackupSettings settings;
    ASSERT_TRUE(db_.GetBackupSettings(settings));
    EXPECT_FALSE(settings.Enabled);
    EXPECT_TRUE(settings.UseTimestampInFilename);
    // Equals the fake time at opening, which shows that the default settings row was written under
    // the fake clock.
    EXPECT_EQ(settings.DayTime[6], created);
    EXPECT_EQ(settings.LastBackupTime, created);

    settings.Enabled = true;
    settings.Day[2] = true;
    // The small offsets, 7 here and 9 below, make the two times differ from each other and from
    // the default, so a mixed-up column would show.
    settings.DayTime[2] = created + 7;
    settings.OutputPath = "/backups";
    settings.BaseFilename = "korvane";
    settings.LastBackupTime = created + 9;
    ASSERT_TRUE(db_.SetBackupSettings(settings));
    CKorvaneDataDatabaseBackupSettings read;
    ASSERT_TRUE(db_.GetBackupSettings(read));
    EXPECT_TRUE(read.IsEqual(settings));
    // Checked apart from IsEqual, so the test does not depend on which fields that comparison
    // covers.
    EXPECT_EQ(read.LastBackupTime, created + 9);
    EXPECT_STREQ(read.OutputPath.GetAnsi(), "/backups");
    EXPECT_STREQ(read.BaseFilename.GetAnsi(), "korvane");

    // The settings live in the single row with id 0. Once it is gone, saving fails instead of
    // creating a new row.
    ASSERT_TRUE(db_.DeleteRowByID("KorvaneBackupSettings", 0));
    EXPECT_FALSE(db_.SetBackupSettings(settings));
    CKorvaneDataDatabaseBackupSettings untouched;
    // A marker value: a failed read must leave the caller's record as it was.
    untouched.OutputPath = "keep";
    EXPECT_FALSE(db_.GetBackupSettings(untouched));
    EXPECT_STREQ(untouched.OutputPath.GetAnsi(), "keep");
}

TEST_F(BookkeepingTest, ChangeDataMapIsFoundByItem) {
    CKorvaneDBKVChangeDataMap map;
    EXPECT_FALSE(db_.GetChangeDataMap(42, map));
    EXPECT_FALSE(db_.GetChangeDataMap(-1, map));
    map.ItemID = 42;
    // Any text will do here; the map is stored and found by its item id, and the change-set id is
    // returned as given.
    map.KVChangeSetID = "42_x";
    ASSERT_TRUE(db_.AddChangeDataMap(map));
    CKorvaneDBKVChangeDataMap found;
    ASSERT_TRUE(db_.GetChangeDataMap(42, found));
    // Adding the map also wrote the new row's id into the caller's record, which the delete below
    // uses.
    EXPECT_EQ(found.ID, map.ID);
    EXPECT_EQ(found.ItemID, 42);
    EXPECT_STREQ(found.KVChangeSetID.GetAnsi(), "42_x");
    // The lookup clears the shared result set when it is done, so no rows are left over for the
    // next query's reader.
    EXPECT_EQ(db_.GetResults().GetRowCount(), 0);
    EXPECT_FALSE(db_.DeleteRowByID("KorvaneKVChangeDataMap", -1));
    EXPECT_TRUE(db_.DeleteRowByID("KorvaneKVChangeDataMap", map.ID));
    EXPECT_FALSE(db_.GetChangeDataMap(42, found));
}

}  // namespace
