/*
 * Checks database dumps and their comparison, first on a small database the test writes itself,
 * then on the folder of a running server. The fixture closes its database before a dump is taken,
 * reopens it for the changes and closes it again before the next dump, so each dump reads a folder
 * at rest. The expected texts are exact, so a change in the dump's format, escaping or order has
 * to be made here too.
 */
#include "testing/database_dump.h"

#include <gtest/gtest.h>

#include <cmath>

#include "server/engine/database_manager.h"
#include "testing/server_session_fixture.h"
#include "testing/temp_folder.h"

namespace {

// A database of one table, changed between two dumps in every way a row can
// change: a text by one character, a time by 100 ns, a row added, a row
// removed, a BLOB added.
class DatabaseDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
        ASSERT_TRUE(db_.Open());
        ASSERT_TRUE(db_.CreateTable("Items"));
        ASSERT_TRUE(db_.AddColumns("Items", {{"Title", kColumnText, false, false},
                                             {"Hours", kColumnDouble, false, false},
                                             {"Due", kColumnFileTime, false, false}}));
        // Rows go into a table opened with its columns.
        ASSERT_TRUE(db_.Close());
        ASSERT_TRUE(db_.Open());
        kept_ = Insert("a b", 1.5, kDue);
        // NaN is unequal to itself, so this row shows that the comparison treats two stored NaN
        // values as alike.
        gone_ = Insert("gone", NAN, kDue);
        ASSERT_TRUE(db_.Close());
    }

    // Returns the new row's id. The checks are EXPECT because ASSERT needs a function returning
    // void; after a failure the remaining calls therefore still run.
    int64_t Insert(const char* title, double hours, int64_t due) {
        int32_t table = 0;
        EXPECT_TRUE(db_.BeginInsertRow("Items", &table));
        EXPECT_TRUE(db_.SetStringValue(table, "Title", title));
        EXPECT_TRUE(db_.SetDoubleValue(table, "Hours", hours));
        EXPECT_TRUE(db_.SetTimestampValue(table, "Due", due));
        return db_.InsertRow(table);
    }

    // Counted in steps of 100 ns since 1601 (UTC): 13,400,000,000 seconds, less the 11,644,473,600
    // between 1601 and 1970, is Unix time 1,755,526,400, which is 2025-08-18 14:13:20.
    static constexpr int64_t kDue = 134'000'000'000'000'000;
    TempFolder folder_;
    // Declared after folder_, so it is destroyed before the folder it works in is removed.
    CDatabaseManager db_;
    int64_t kept_ = -1;
    int64_t gone_ = -1;
};

TEST_F(DatabaseDumpTest, AnUntouchedFolderDumpsAlikeWithEveryValueShown) {
    const DatabaseDump first = DumpDatabaseFolder(folder_.Folder());
    const DatabaseDump second = DumpDatabaseFolder(folder_.Folder());
    ASSERT_TRUE(first.ok) << first.error;
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(DescribeDifferences(CompareDumps(first, second)), "(no difference)");
    // The BLOB table is listed with its columns although it has no rows yet, and times carry seven
    // decimals, enough to show a single 100 ns step.
    EXPECT_EQ(first.ToText(),
              "(BLOB): Size (int64) Hash (int64)\n"
              "Items: Title (text) Hours (double) Due (time)\n"
              "Items[" +
                  std::to_string(kept_) +
                  "] Title=a b; Hours=1.5; "
                  "Due=2025-08-18 14:13:20.0000000\n"
                  "Items[" +
                  std::to_string(gone_) +
                  "] Title=gone; Hours=nan; "
                  "Due=2025-08-18 14:13:20.0000000\n");
}

TEST_F(DatabaseDumpTest, EveryStoredChangeShowsWithItsTableRowAndColumn) {
    const DatabaseDump before = DumpDatabaseFolder(folder_.Folder());
    ASSERT_TRUE(db_.Open());
    int32_t table = 0;
    ASSERT_TRUE(db_.BeginUpdateRow("Items", kept_, &table));
    // The vertical tab takes the place of the space, so the texts differ in one character that
    // would be invisible if printed raw; the dump writes it as \x0B.
    ASSERT_TRUE(db_.SetStringValue(table, "Title", "a\vb"));
    // One step of 100 ns, which moves only the seventh decimal, from .0000000 to .0000001.
    ASSERT_TRUE(db_.SetTimestampValue(table, "Due", kDue + 1));
    ASSERT_TRUE(db_.CommitRowUpdate(table));
    ASSERT_TRUE(db_.DeleteRow("Items", gone_));
    const int64_t added = Insert("\xC3\xA9\xC2\x85", 2, kDue);
    const char bytes[] = "attached";
    // The length 8 leaves out the array's terminating zero, hence Size=8 below.
    const int64_t blob = db_.AddBLOB(bytes, 8);
    ASSERT_TRUE(db_.Close());
    const DatabaseDump after = DumpDatabaseFolder(folder_.Folder());
    ASSERT_TRUE(before.ok && after.ok) << before.error << after.error;

    const std::vector<DumpDifference> changes = CompareDumps(before, after);
    const std::string kept = std::to_string(kept_);
    // The BLOB's hash is taken from the later dump itself (value 1 of its row, after Size), so the
    // test does not depend on a particular hash. The kept row's Hours is absent because only
    // changed columns are listed.
    EXPECT_EQ(DescribeDifferences(changes),
              "(BLOB)[" + std::to_string(blob) +
                  "] added: Size=8; Hash=" + after.tables.at("(BLOB)").rows.at(blob)[1] + "\n" +
                  "Items[" + kept + "].Title: \"a b\" -> \"a\\x0Bb\"\n" + "Items[" + kept +
                  "].Due: \"2025-08-18 14:13:20.0000000\" -> "
                  "\"2025-08-18 14:13:20.0000001\"\n" +
                  "Items[" + std::to_string(gone_) +
                  "] removed: Title=gone; Hours=nan; Due=2025-08-18 14:13:20.0000000\n" + "Items[" +
                  std::to_string(added) + "] added: Title=\xC3\xA9\\u0085; Hours=2; " +
                  "Due=2025-08-18 14:13:20.0000000\n");
    // Changes count per column, not per row: the kept row alone gives two, Title and Due.
    EXPECT_EQ(CountDifferences(changes, "Items", DumpDifference::kChanged), 2);
    EXPECT_EQ(CountDifferences(changes, "Items", DumpDifference::kAdded), 1);
    EXPECT_EQ(CountDifferences(changes, "Items", DumpDifference::kRemoved), 1);
    // The outline names table and column without row ids, so it can be compared between runs whose
    // ids differ.
    EXPECT_EQ(DifferenceOutline(changes),
              (std::vector<std::string>{"+(BLOB)", "+Items", "-Items", "Items.Due", "Items.Title"}));
    // Places keep the row id for changed values, while added and removed rows still show by table
    // alone.
    EXPECT_EQ(DifferencePlaces(changes),
              (DumpPlaces{"+(BLOB)", "+Items", "-Items", "Items[" + kept + "].Due",
                          "Items[" + kept + "].Title"}));
    // The backslash itself becomes \x5C, so a stored backslash cannot be mistaken for the start of
    // an escape.
    EXPECT_EQ(DumpedText(CBrixString(u"a\vb\\\u0085")), "a\\x0Bb\\x5C\\u0085");
}

// A running server's folder, copied while it runs: two dumps of an idle
// server agree, and a change the server stores shows in the next.
TEST(ServerDatabaseDumpTest, ARunningServersChangeShowsAndNothingElse) {
    ServerSessionFixture session;
    ASSERT_TRUE(session.Start()) << session.Failure();
    const std::string folder = session.Server().DatabaseFolder();
    const DatabaseDump first = DumpServerDatabase(folder);
    const DatabaseDump second = DumpServerDatabase(folder);
    ASSERT_TRUE(first.ok && second.ok) << first.error << second.error;
    // Two empty dumps would also agree, so the comparison below means something only if tables
    // were read.
    EXPECT_FALSE(first.tables.empty());
    EXPECT_EQ(DescribeDifferences(CompareDumps(first, second)), "(no difference)");

    ASSERT_GE(session.AddProduct("Dumped"), 0);
    const DatabaseDump after = DumpServerDatabase(folder);
    ASSERT_TRUE(after.ok) << after.error;
    // Compared with the second dump, the latest one before the product was added.
    const std::vector<DumpDifference> changes = CompareDumps(second, after);
    EXPECT_EQ(CountDifferences(changes, "KorvaneProduct", DumpDifference::kAdded), 1)
        << DescribeDifferences(changes);
    EXPECT_NE(DescribeDifferences(changes).find("Dumped"), std::string::npos);
    // The server goes on serving its folder.
    EXPECT_GE(session.AddProduct("Dumped again"), 0);
}

}  // namespace
