/*
 * Checks what opening a product database does to the folder it finds: empty, already complete,
 * from a newer or older version, partly filled, or not usable. The tests prepare the folder either
 * by opening db_ once or by writing tables through the plain CNoSQLDatabaseInterface, which is
 * closed again before db_ opens the same folder. They then open db_ and compare row counts,
 * contents and the stored version. Query results live in the database object, so they are read out
 * and cleared before the next query.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "testing/product_database_fixture.h"

namespace {

class OpenDatabaseTest : public ProductDatabaseTest {
protected:
    // Names of a catalogue table's rows by row id.
    std::map<int64_t, std::string> Names(const char* table) {
        // If a step of the query fails, the map stays empty, and a later lookup with at() throws
        // instead of giving a wrong name.
        std::map<int64_t, std::string> names;
        if (db_.BeginQuery() && db_.SetTable(table) && db_.Select()) {
            CNoSQLDatabaseResults& results = db_.GetResults();
            for (int32_t row = 0; row < results.GetRowCount(); ++row) {
                int64_t id = -1;
                CBrixString name;
                results.GetInt64Value(row, kItemIDColumn, id);
                results.GetStringValue(row, "Name", name);
                names[id] = name.GetAnsi();
            }
        }
        // The results are shared by all queries on db_, so the names are copied out before this
        // and nothing is left for the next reader.
        db_.GetResults().RemoveAll();
        return names;
    }

    int64_t Single(const char* table, const char* column) {
        // An unlikely start value, so that a failed query is not mistaken for a stored 0 or -1.
        int64_t value = -12345;
        if (db_.BeginQuery() && db_.SetTable(table) && db_.Select()) {
            db_.GetResults().GetInt64Value(0, column, value);
        }
        db_.GetResults().RemoveAll();
        return value;
    }

    // Reads the version back at once, so a later refusal to open can be put down to the stored
    // number and not to a write that failed.
    void SetVersionRow(int64_t version) {
        ASSERT_TRUE(db_.SetDatabaseVersion(version));
        ASSERT_EQ(db_.GetDatabaseVersion(), version);
    }
};

TEST_F(OpenDatabaseTest, EmptyFolderGetsEveryTableWithItsDefaultRowsAndASecondOpenChangesNothing) {
    // A fixed time makes the stamps predictable, which the comparison after the second open relies
    // on.
    FakeClock::Install(133'100'000'000'000'000);
    ASSERT_TRUE(db_.OpenDatabase());
    // Rows per table after the first open. The same map is checked again after reopening, so
    // defaults inserted a second time would show up as higher counts.
    const std::map<std::string, int32_t> expected = {{"KorvaneDatabaseVersion", 1},
                                                     {"KorvaneIndexes", 1},
                                                     {"KorvaneBackupSettings", 1},
                                                     {"KorvaneWorkflowStep", 37},
                                                     {"KorvaneWorkflowTransition", 49},
                                                     {"KorvaneWorkflowDef", 1},
                                                     {"KorvaneWorkflowDefStep", 8},
                                                     {"KorvaneWorkflowDefTransition", 15},
                                                     {"KorvaneWorkflowSchema", 1},
                                                     {"KorvaneWorkflowSchemaDef", 4},
                                                     {"KorvaneItemPriority", 4},
                                                     {"KorvaneItemType", 4},
                                                     {"KorvaneItemCategory", 14},
                                                     {"KorvaneConversationDocument", 3},
                                                     {"KorvaneItem", 0},
                                                     {"KorvaneUsers", 0}};
    for (const auto& [table, rows] : expected) {
        // The table name is added to the message because the loop would otherwise not tell which
        // count was wrong.
        EXPECT_EQ(Count(table.c_str()), rows) << table;
    }
    EXPECT_EQ(Single("KorvaneDatabaseVersion", "DatabaseVersion"), 1);
    EXPECT_EQ(Single("KorvaneIndexes", "NextItemNumber"), 1);

    // The basic workflow: flags and coordinates by step, transitions by name.
    const std::map<int64_t, std::string> steps = Names("KorvaneWorkflowStep");
    const std::map<int64_t, std::string> transitions = Names("KorvaneWorkflowTransition");
    ASSERT_TRUE(db_.BeginQuery() && db_.SetTable("KorvaneWorkflowDefStep") && db_.Select());
    std::map<std::string, std::string> drawn;
    for (int32_t row = 0; row < db_.GetResults().GetRowCount(); ++row) {
        CNoSQLDatabaseResults& r = db_.GetResults();
        int64_t step = -1;
        int32_t left = 0, bottom = 0;
        bool entry = false, defer = false, terminal = false, resolve = false, progress = false;
        r.GetInt64Value(row, "StepID", step);
        r.GetIntegerValue(row, "DrawingCoordLeft", left);
        r.GetIntegerValue(row, "DrawingCoordBottom", bottom);
        r.GetBooleanValue(row, "EntryStep", entry);
        r.GetBooleanValue(row, "DeferStep", defer);
        r.GetBooleanValue(row, "TerminalStep", terminal);
        r.GetBooleanValue(row, "ResolveStep", resolve);
        r.GetBooleanValue(row, "InProgressStep", progress);
        // Each step becomes one string: left, bottom, then the flags entry, defer, terminal,
        // resolve and in progress as 0 or 1. Opened at 259, 69 with just the entry flag set gives
        // "259,69 10000". A step id without a name makes at() throw.
        drawn[steps.at(step)] = std::to_string(left) + "," + std::to_string(bottom) + " " +
                                std::to_string(entry) + std::to_string(defer) +
                                std::to_string(terminal) + std::to_string(resolve) +
                                std::to_string(progress);
    }
    db_.GetResults().RemoveAll();
    const std::map<std::string, std::string> drawn_expected = {
        {"Opened", "259,69 10000"},      {"Assigned", "373,231 00000"},
        {"Resolved", "730,361 00010"},   {"Deferred", "60,241 01000"},
        {"Closed", "345,487 00100"},     {"Reopened", "62,431 00000"},
        {"In Testing", "562,486 00000"}, {"In Progress", "625,227 00001"}};
    // Comparing whole maps catches a missing, extra or misplaced step in one check and prints both
    // sides.
    EXPECT_EQ(drawn, drawn_expected);

    ASSERT_TRUE(db_.BeginQuery() && db_.SetTable("KorvaneWorkflowDefTransition") && db_.Select());
    // A multimap, because a step can have several transitions leaving it: Assigned has 4 and
    // Closed has 1.
    std::multimap<std::string, std::string> arrows;
    for (int32_t row = 0; row < db_.GetResults().GetRowCount(); ++row) {
        int64_t source = -1, transition = -1, target = -1;
        db_.GetResults().GetInt64Value(row, "SourceStepID", source);
        db_.GetResults().GetInt64Value(row, "TransitionID", transition);
        db_.GetResults().GetInt64Value(row, "TargetStepID", target);
        arrows.emplace(steps.at(source), transitions.at(transition) + ">" + steps.at(target));
    }
    db_.GetResults().RemoveAll();
    EXPECT_EQ(arrows.count("Assigned"), 4u);
    // Must be an ASSERT, since the next line dereferences the result of find, which would be the
    // end iterator if there were no such arrow.
    ASSERT_EQ(arrows.count("Closed"), 1u);
    EXPECT_EQ(arrows.find("Closed")->second, "Re-Open>Reopened");
    EXPECT_EQ(arrows.count("In Testing"), 2u);

    // The basic schema maps each default item type to the basic workflow.
    const std::map<int64_t, std::string> types = Names("KorvaneItemType");
    const std::map<int64_t, std::string> workflows = Names("KorvaneWorkflowDef");
    ASSERT_TRUE(db_.BeginQuery() && db_.SetTable("KorvaneWorkflowSchemaDef") && db_.Select());
    std::map<std::string, std::string> mapping;
    for (int32_t row = 0; row < db_.GetResults().GetRowCount(); ++row) {
        int64_t type = -1, workflow = -1;
        db_.GetResults().GetInt64Value(row, "ItemTypeID", type);
        db_.GetResults().GetInt64Value(row, "WorkflowID", workflow);
        // Both ids have to exist in their tables, or at() throws, so this also checks that the
        // schema points at real types and workflows.
        mapping[types.at(type)] = workflows.at(workflow);
    }
    db_.GetResults().RemoveAll();
    const std::map<std::string, std::string> mapping_expected = {
        {"Defect", "Basic Workflow"},
        {"Enhancement", "Basic Workflow"},
        {"Feature", "Basic Workflow"},
        {"Documentation", "Basic Workflow"}};
    EXPECT_EQ(mapping, mapping_expected);

    // A template's text is its lines joined and ended by CR LF.
    ASSERT_TRUE(db_.BeginQuery() && db_.SetTable("KorvaneConversationDocument") &&
                db_.AddStringCondition("Title", 0, "Release Notes") && db_.Select());
    CBrixString text;
    int32_t type = 0;
    // Stops here if the title was not found, because the checks that follow need the text of row
    // 0.
    ASSERT_TRUE(db_.GetResults().GetStringValue(0, "Text", text));
    db_.GetResults().GetIntegerValue(0, "Type", type);
    db_.GetResults().RemoveAll();
    EXPECT_EQ(type, 1);
    const std::string body = text.GetAnsi();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(body.rfind("Release Notes\r\n\r\n[Project/Product Name]\r\n", 0), 0u);
    const std::string tail = "\r\n\r\n[List the known issues and problems in this release]\r\n";
    // Guards the subtraction below: the sizes are unsigned, so a body shorter than the tail would
    // wrap around to a huge position and substr would throw.
    ASSERT_GT(body.size(), tail.size());
    EXPECT_EQ(body.substr(body.size() - tail.size()), tail);

    // Reopening creates nothing and touches no row.
    const int64_t stamp = Cell("KorvaneWorkflowStep", 0, kRecordLastModTimestamp, true);
    ASSERT_TRUE(db_.CloseDatabase());
    FakeClock::now += 10'000'000;
    ASSERT_TRUE(db_.OpenDatabase());
    // False means that no table was created, as the open just before found them all in place.
    EXPECT_FALSE(db_.CreateMissingTables());
    for (const auto& [table, rows] : expected) {
        EXPECT_EQ(Count(table.c_str()), rows) << table;
    }
    EXPECT_EQ(Cell("KorvaneWorkflowStep", 0, kRecordLastModTimestamp, true), stamp);
    EXPECT_FALSE(folder_.Exists("Table_39.dat"));
}

TEST_F(OpenDatabaseTest, NewerVersionIsRefusedAndAMissingOneIsWritten) {
    ASSERT_TRUE(db_.OpenDatabase());
    // 7 is higher than the 1 that a new database gets, so the stored data counts as newer than
    // this code.
    SetVersionRow(7);
    ASSERT_TRUE(db_.CloseDatabase());
    EXPECT_FALSE(db_.OpenDatabase());
    // A refused open must also leave the database closed, not half open.
    EXPECT_FALSE(db_.IsOpen());

    // Back to 0: an unset version is set.
    CNoSQLDatabaseInterface plain;
    plain.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
    ASSERT_TRUE(plain.Open());
    // No condition is set before the update, which is enough here because the table has a single
    // row.
    ASSERT_TRUE(plain.BeginQuery() && plain.SetTable("KorvaneDatabaseVersion"));
    ASSERT_TRUE(plain.SetInt64ColumnValue("DatabaseVersion", 0) && plain.Update());
    ASSERT_TRUE(plain.Close());
    // Opening now succeeds and replaces the 0 with the current version.
    ASSERT_TRUE(db_.OpenDatabase());
    EXPECT_EQ(db_.GetDatabaseVersion(), 1);

    // Without a row, the row is written.
    ASSERT_TRUE(db_.DeleteRowByID("KorvaneDatabaseVersion", 0));
    // Starts as true so that the false below must come from the call. The flag is needed because 0
    // alone could mean a stored 0 or no row at all.
    bool found = true;
    EXPECT_EQ(db_.GetDatabaseVersion(&found), 0);
    EXPECT_FALSE(found);
    ASSERT_TRUE(db_.CloseDatabase());
    ASSERT_TRUE(db_.OpenDatabase());
    // The version was inserted once, not added next to another row.
    EXPECT_EQ(Count("KorvaneDatabaseVersion"), 1);
    EXPECT_EQ(db_.GetDatabaseVersion(), 1);
}

TEST_F(OpenDatabaseTest, OlderDatabaseGainsMissingTablesAndColumnsButNoSecondDefaults) {
    // An older build: a steps table without its description or time stamps,
    // holding one step of its own, and no other table.
    {
        CNoSQLDatabaseInterface old;
        old.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
        ASSERT_TRUE(old.Open());
        ASSERT_TRUE(old.CreateTable("KorvaneWorkflowStep"));
        ASSERT_TRUE(old.AddColumn("KorvaneWorkflowStep", "Name", kColumnText, true, true));
        // The table is opened itself before a row is inserted, as opening the database came before
        // the table existed.
        ASSERT_TRUE(old.FindTable("KorvaneWorkflowStep")->Open());
        int32_t table_id = -1;
        // Hands back the id of the table, which the calls for setting the value and inserting the
        // row then take.
        ASSERT_TRUE(old.BeginInsertRow("KorvaneWorkflowStep", &table_id));
        ASSERT_TRUE(old.SetStringValue(table_id, "Name", "Opened"));
        // The first row of a table gets id 0, which the update further down uses to reach this
        // step.
        ASSERT_EQ(old.InsertRow(table_id), 0);
        // Writes are finished and the folder is given up before db_ opens it.
        ASSERT_TRUE(old.Close());
    }
    ASSERT_TRUE(db_.OpenDatabase());
    // A fresh folder would get 37 steps. Since this table already exists with a row of its own, it
    // keeps that one and receives no defaults.
    EXPECT_EQ(Count("KorvaneWorkflowStep"), 1);
    CTableManager* steps = db_.FindTable("KorvaneWorkflowStep");
    ASSERT_NE(steps, nullptr);
    EXPECT_TRUE(steps->HasColumn("Description"));
    EXPECT_TRUE(steps->HasColumn(kRecordCreationTimestamp));
    EXPECT_TRUE(steps->HasColumn(kRecordLastModTimestamp));
    // The new column is written like any other.
    int32_t table_id = -1;
    // Row 0 was written before the Description column existed, so this also checks that an old row
    // can take a value in an added column.
    ASSERT_TRUE(db_.BeginUpdateRow("KorvaneWorkflowStep", 0, &table_id));
    ASSERT_TRUE(db_.SetStringValue(table_id, "Description", "mine"));
    ASSERT_TRUE(db_.CommitRowStamped(table_id));

    // Only the steps the table holds are drawn, and no transition touches a
    // missing step.
    EXPECT_EQ(Count("KorvaneWorkflowDefStep"), 1);
    EXPECT_EQ(Count("KorvaneWorkflowDefTransition"), 0);
    // This table was missing, so it gets its full set of defaults whatever the steps table holds.
    EXPECT_EQ(Count("KorvaneWorkflowTransition"), 49);
    EXPECT_EQ(Count("KorvaneItemLink"), 0);
    EXPECT_EQ(db_.GetDatabaseVersion(), 1);
}

TEST_F(OpenDatabaseTest, ExistingSchemaGetsTheBasicWorkflowWithoutTheBasicSchema) {
    {
        CNoSQLDatabaseInterface old;
        old.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
        ASSERT_TRUE(old.Open());
        ASSERT_TRUE(old.CreateTable("KorvaneWorkflowSchema"));
        ASSERT_TRUE(old.AddColumn("KorvaneWorkflowSchema", "Name", kColumnText, true, true));
        ASSERT_TRUE(old.FindTable("KorvaneWorkflowSchema")->Open());
        int32_t table_id = -1;
        ASSERT_TRUE(old.BeginInsertRow("KorvaneWorkflowSchema", &table_id));
        ASSERT_TRUE(old.SetStringValue(table_id, "Name", "Ours"));
        // The row's id does not matter to this test, so it is enough that the insert did not
        // return -1.
        ASSERT_NE(old.InsertRow(table_id), -1);
        ASSERT_TRUE(old.Close());
    }
    ASSERT_TRUE(db_.OpenDatabase());
    EXPECT_EQ(Count("KorvaneWorkflowDef"), 1);
    // All 8 steps are drawn here because the steps table was missing and so received its full
    // defaults, unlike in the test before.
    EXPECT_EQ(Count("KorvaneWorkflowDefStep"), 8);
    // The one row is the user's own schema, Ours. The basic schema is not added beside it, so its
    // 4 mappings from item type to workflow are absent as well.
    EXPECT_EQ(Count("KorvaneWorkflowSchema"), 1);
    EXPECT_EQ(Count("KorvaneWorkflowSchemaDef"), 0);
}

TEST_F(OpenDatabaseTest, FolderThatCannotBeOpenedFailsAndCreatesNothing) {
    // The folder path runs through a name that is written as a regular file on the next line, so
    // it can't be opened as a folder. The order of the two lines is free, as the path is used when
    // the database is opened.
    db_.SetDatabaseFolder(CBrixString((folder_.Path("file") + "/").c_str()));
    WriteBytes(folder_.Path("file"), {1, 2, 3});
    EXPECT_FALSE(db_.OpenDatabase());
    // The same false as for a complete database, so the result says that nothing was created but
    // not why.
    EXPECT_FALSE(db_.CreateMissingTables());
}

}  // namespace
