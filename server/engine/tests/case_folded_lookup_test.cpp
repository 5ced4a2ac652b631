#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "server/engine/folded_text_index.h"
#include "server/engine/no_sql_database_interface.h"
#include "server/engine/tests/engine_test_util.h"

namespace {

using RowSet = std::set<int64_t>;

// Texts of both widths whose equality ignoring case crosses widths both ways:
// an 8-bit condition is widened against UTF-16 rows, a UTF-16 condition made
// 8-bit (non-ASCII dropped) against 8-bit rows.
const CBrixString kTexts[] = {
    "Printer jams",
    "PRINTER JAMS",
    "printer jams ",
    u"Printer Jams",
    "Caf\xe9",
    u"CAF\u00e9",
    "caf",
    u"Caf",
    "",
    "Toner",
    "toner",
    u"\u00e9t\u00e9",
    // Long enough to be stored compressed.
    "The printer jams on every second page when duplex printing is on",
    "THE PRINTER JAMS ON EVERY SECOND PAGE WHEN DUPLEX PRINTING IS ON",
};

// One table with a text column and a group number (indexed), many rows per
// text, so an equality ignoring case runs alone, after a broad AND, after a
// narrow one and inside an AND'ed OR.
class CaseFoldedLookupTest : public ::testing::Test {
protected:
    static constexpr int32_t kRowsPerText = 5;

    void SetUp() override {
        db_.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
        ASSERT_TRUE(db_.Open());
        ASSERT_TRUE(db_.CreateTable("Items"));
        ASSERT_TRUE(db_.AddColumn("Items", "T", kColumnText, false, false));
        ASSERT_TRUE(db_.AddColumn("Items", "G", kColumnInt64, true, false));
        ASSERT_TRUE(db_.FindTable("Items")->Open());
        for (int32_t copy = 0; copy < kRowsPerText; ++copy) {
            for (const CBrixString& text : kTexts) {
                Insert(text, copy);
            }
        }
    }

    int64_t Insert(const CBrixString& text, int64_t group) {
        int32_t table = -1;
        EXPECT_TRUE(db_.BeginInsertRow("Items", &table));
        EXPECT_TRUE(db_.SetStringValue(table, "T", text));
        EXPECT_TRUE(db_.SetInt64Value(table, "G", group));
        const int64_t row = db_.InsertRow(table);
        EXPECT_NE(row, -1);
        return row;
    }

    void Begin() {
        ASSERT_TRUE(db_.BeginQuery());
        ASSERT_TRUE(db_.SetTable("Items"));
    }

    RowSet Rows() {
        RowSet rows;
        CNoSQLDatabaseResults& results = db_.GetResults();
        for (int32_t r = 0; r < results.GetRowCount(); ++r) {
            int64_t id = -1;
            EXPECT_TRUE(results.GetInt64Value(r, kItemIdColumnName, id));
            rows.insert(id);
        }
        return rows;
    }

    // What the row test gives for every row, from a select of all rows.
    RowSet Expected(const CBrixString& text, int64_t group) {
        Begin();
        EXPECT_TRUE(db_.Select());
        RowSet rows;
        CNoSQLDatabaseResults& results = db_.GetResults();
        for (int32_t r = 0; r < results.GetRowCount(); ++r) {
            CBrixString value;
            int64_t id = -1, row_group = -1;
            results.GetStringValue(r, "T", value);
            results.GetInt64Value(r, "G", row_group);
            results.GetInt64Value(r, kItemIdColumnName, id);
            if (value.CompareNoCase(text) == 0 && (group == -1 || row_group == group)) {
                rows.insert(id);
            }
        }
        return rows;
    }

    // Every shape of the condition against the row test, for every text.
    void ExpectEveryShapeMatchesTheRowTest(const char* when) {
        for (const CBrixString& text : kTexts) {
            CBrixString shown(text);
            shown.MakeAnsi(true);
            SCOPED_TRACE(std::string(when) + ": \"" + shown.GetAnsi() + "\"");
            const RowSet all = Expected(text, -1);
            const RowSet first = Expected(text, 1);
            const RowSet second = Expected(text, 2);
            Begin();  // alone
            db_.AddStringCondition("T", kNoSQLEqualNoCase, text);
            ASSERT_TRUE(db_.Select());
            EXPECT_EQ(Rows(), all);
            Begin();  // after an AND that leaves most rows in play
            db_.AddInt64Condition("G", kNoSQLGreaterOrEqual, 0);
            db_.AddLogicalOperator(kNoSQLAnd);
            db_.AddStringCondition("T", kNoSQLEqualNoCase, text);
            ASSERT_TRUE(db_.Select());
            EXPECT_EQ(Rows(), all);
            Begin();  // after an AND that leaves a few rows
            db_.AddInt64Condition("G", kNoSQLEqual, 1);
            db_.AddLogicalOperator(kNoSQLAnd);
            db_.AddStringCondition("T", kNoSQLEqualNoCase, text);
            ASSERT_TRUE(db_.Select());
            EXPECT_EQ(Rows(), first);
            Begin();  // G = 2 AND (T = text OR G = 99)
            db_.AddInt64Condition("G", kNoSQLEqual, 2);
            db_.AddLogicalOperator(kNoSQLAnd);
            db_.BeginSubClause();
            db_.AddStringCondition("T", kNoSQLEqualNoCase, text);
            db_.AddLogicalOperator(kNoSQLOr);
            db_.AddInt64Condition("G", kNoSQLEqual, 99);
            db_.EndSubClause();
            ASSERT_TRUE(db_.Select());
            EXPECT_EQ(Rows(), second);
        }
    }

    TempFolder folder_;
    CNoSQLDatabaseInterface db_;
};

}  // namespace

TEST(FoldedTextIndexTest, KeysFoldAsciiLettersOnly) {
    EXPECT_EQ(CFoldedTextIndex::GetKey("Printer JAMS"), CFoldedTextIndex::GetKey(u"printer jams"));
    EXPECT_EQ(CFoldedTextIndex::GetKey(CBrixString("")), CFoldedTextIndex::GetKey(u""));
    EXPECT_NE(CFoldedTextIndex::GetKey("jams"), CFoldedTextIndex::GetKey("jams "));
    EXPECT_NE(CFoldedTextIndex::GetKey(u"\u00e9"), CFoldedTextIndex::GetKey(u"\u00c9"));
    // A UTF-16 text is also looked for in its 8-bit (UTF-8) form.
    EXPECT_EQ(CFoldedTextIndex::GetSearchKeys(u"CAF\u00e9"),
              (std::vector<int64_t>{CFoldedTextIndex::GetKey(u"caf\u00e9"),
                                    CFoldedTextIndex::GetKey("caf\xc3\xa9")}));
    EXPECT_EQ(CFoldedTextIndex::GetSearchKeys("Caf\xe9").size(), 1u);

    CFoldedTextIndex index;
    index.Add(7, 1);
    index.Add(7, 1);
    index.Add(7, 2);
    EXPECT_TRUE(index.Remove(7, 1));
    EXPECT_FALSE(index.Remove(8, 2));
    std::vector<int64_t> rows;
    index.FindRows(7, rows);
    EXPECT_EQ(RowSet(rows.begin(), rows.end()), (RowSet{1, 2}));
    EXPECT_EQ(index.GetCount(), 2);
}

TEST_F(CaseFoldedLookupTest, AnswersAsTheRowTestThroughChangesReopeningAndNewColumns) {
    ExpectEveryShapeMatchesTheRowTest("fresh");

    // Changed, deleted and added rows, through the row calls and through a
    // set update.
    CTableManager* table = db_.FindTable("Items");
    Begin();
    db_.AddStringCondition("T", kNoSQLEqual, "toner");
    ASSERT_TRUE(db_.SetStringColumnValue("T", "PRINTER jams"));
    ASSERT_TRUE(db_.Update());
    Begin();
    db_.AddStringCondition("T", kNoSQLEqual, "Caf");
    db_.AddLogicalOperator(kNoSQLAnd);
    db_.AddInt64Condition("G", kNoSQLLess, 3);
    ASSERT_TRUE(db_.Delete());
    Insert(u"TONER", 1);
    Insert("cAf", 2);
    const int64_t row = table->GetFirstRowID();
    table->EndRowIteration();
    ASSERT_TRUE(table->BeginUpdateRow(row));
    ASSERT_TRUE(table->SetStringValue("T", "Toner"));
    ASSERT_TRUE(table->CommitRowUpdate());
    ExpectEveryShapeMatchesTheRowTest("changed");
    EXPECT_TRUE(table->PurgeDeletedRows());
    ExpectEveryShapeMatchesTheRowTest("purged");

    ASSERT_TRUE(db_.Close());
    ASSERT_TRUE(db_.Open());
    ExpectEveryShapeMatchesTheRowTest("reopened");

    ASSERT_TRUE(db_.AddColumn("Items", "Extra", kColumnText, false, false));
    ExpectEveryShapeMatchesTheRowTest("with a new column");
}

TEST_F(CaseFoldedLookupTest, SeveralMatchesComeInTheOrderOfAScan) {
    // The wildcard test reads every row; a pattern without wildcards or
    // blanks matches the same texts as the equality ignoring case.
    auto ids = [&](int32_t op) {
        Begin();
        db_.AddStringCondition("T", op, "TONER");
        EXPECT_TRUE(db_.Select());
        std::vector<int64_t> order;
        for (int32_t r = 0; r < db_.GetResults().GetRowCount(); ++r) {
            int64_t id = -1;
            db_.GetResults().GetInt64Value(r, kItemIdColumnName, id);
            order.push_back(id);
        }
        return order;
    };
    const std::vector<int64_t> scanned = ids(kNoSQLMatchesPattern);
    EXPECT_EQ(scanned.size(), 2u * kRowsPerText);
    EXPECT_EQ(ids(kNoSQLEqualNoCase), scanned);
}
