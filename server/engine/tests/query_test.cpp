#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "server/engine/no_sql_database_interface.h"
#include "server/engine/tests/engine_test_util.h"
#include "testing/test_child.h"

namespace {

using RowSet = std::set<int64_t>;

// The same five columns three times: plain, indexed by key sets, indexed
// flat ("V" prefix), so every case runs through the row test and both index
// layouts.
const char* const kVariants[] = {"", "X", "V"};
const char* const kColumns[] = {"T", "B", "I", "L", "F"};
const int32_t kTypes[] = {kColumnText, kColumnBoolean, kColumnInt32, kColumnInt64, kColumnFileTime};

struct Row {
    const char* text;
    bool boolean;
    int32_t int32;
    int64_t int64;
    int64_t file_time;
};

const Row kRows[] = {
    {"Alpha", true, 1, 10, 100},
    {"beta", false, 2, 20, 200},
    {"Gamma/ray", true, 3, 30, 300},
    {"alphabet", false, -4, 40, 400},
};

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
        ASSERT_TRUE(db_.Open());
        ASSERT_TRUE(db_.CreateTable("Items"));
        for (const char* variant : kVariants) {
            for (size_t c = 0; c < 5; ++c) {
                std::string name = std::string(variant) + kColumns[c];
                ASSERT_TRUE(db_.AddColumn("Items", name.c_str(), kTypes[c], variant[0] != 0,
                                          variant[0] == 'V'));
            }
        }
        ASSERT_TRUE(db_.AddColumn("Items", "D", kColumnDouble, false, false));
        ASSERT_TRUE(db_.FindTable("Items")->Open());
        for (const Row& row : kRows) {
            ids_.push_back(Insert(row));
        }
    }

    int64_t Insert(const Row& row) {
        int32_t table = -1;
        EXPECT_TRUE(db_.BeginInsertRow("Items", &table));
        for (const char* variant : kVariants) {
            std::string v(variant);
            EXPECT_TRUE(db_.SetStringValue(table, (v + "T").c_str(), row.text));
            EXPECT_TRUE(db_.SetBooleanValue(table, (v + "B").c_str(), row.boolean));
            EXPECT_TRUE(db_.SetIntegerValue(table, (v + "I").c_str(), row.int32));
            EXPECT_TRUE(db_.SetInt64Value(table, (v + "L").c_str(), row.int64));
            EXPECT_TRUE(db_.SetTimestampValue(table, (v + "F").c_str(), row.file_time));
        }
        EXPECT_TRUE(db_.SetDoubleValue(table, "D", row.int32 * 1.5));
        int64_t id = db_.InsertRow(table);
        EXPECT_GE(id, 0);
        return id;
    }

    // The rows of the last select, as indexes into kRows ('a' for the first).
    std::string Letters() {
        std::string letters;
        CNoSQLDatabaseResults& results = db_.GetResults();
        for (int32_t r = 0; r < results.GetRowCount(); ++r) {
            int64_t id = -1;
            EXPECT_TRUE(results.GetInt64Value(r, kItemIdColumnName, id));
            auto at = std::find(ids_.begin(), ids_.end(), id);
            letters += at == ids_.end() ? '?' : static_cast<char>('a' + (at - ids_.begin()));
        }
        std::sort(letters.begin(), letters.end());
        return letters;
    }

    std::string SelectLetters() {
        EXPECT_TRUE(db_.Select());
        return Letters();
    }

    void Begin() {
        ASSERT_TRUE(db_.BeginQuery());
        ASSERT_TRUE(db_.SetTable("Items"));
    }

    TempFolder folder_;
    CNoSQLDatabaseInterface db_;
    std::vector<int64_t> ids_;
};

struct Case {
    char column;  // T, B, I, L or F
    int32_t op;
    const char* text;
    int64_t number;  // boolean, int32, int64 or FILETIME value
    const char* expected;
};

const Case kCases[] = {
    {'T', 0, "beta", 0, "b"},      {'T', 1, "beta", 0, "acd"},
    {'T', 2, "beta", 0, "acd"},    {'T', 3, "Alpha", 0, "bcd"},
    {'T', 4, "beta", 0, "abcd"},   {'T', 5, "beta", 0, "b"},
    {'T', 6, "lpha", 0, "ad"},     {'T', 7, "xbetax", 0, "b"},
    {'T', 8, "ALPHA", 0, "a"},     {'T', 9, "ALPHA", 0, "bcd"},
    {'T', 10, "ALPH", 0, "ad"},    {'T', 11, "the GAMMA/RAY x", 0, "c"},
    {'T', 12, "al*", 0, "ad"},     {'T', 12, "?eta", 0, "b"},
    {'T', 0, "nothing", 0, ""},    {'T', 20, "beta", 0, ""},
    {'B', 0, nullptr, 1, "ac"},    {'B', 1, nullptr, 1, "bd"},
    {'B', 2, nullptr, 1, "bd"},    {'B', 4, nullptr, 0, "bd"},
    {'B', 6, nullptr, 1, ""},      {'I', 0, nullptr, 2, "b"},
    {'I', 1, nullptr, 2, "acd"},   {'I', 2, nullptr, 2, "ad"},
    {'I', 3, nullptr, 1, "bc"},    {'I', 4, nullptr, 1, "ad"},
    {'I', 5, nullptr, 2, "bc"},    {'I', 6, nullptr, 2, ""},
    {'L', 0, nullptr, 30, "c"},    {'L', 1, nullptr, 30, "abd"},
    {'L', 2, nullptr, 30, "ab"},   {'L', 3, nullptr, 30, "d"},
    {'L', 4, nullptr, 30, "abc"},  {'L', 5, nullptr, 30, "cd"},
    {'L', 0, nullptr, 31, ""},     {'F', 0, nullptr, 200, "b"},
    {'F', 1, nullptr, 200, "acd"}, {'F', 2, nullptr, 300, "ab"},
    {'F', 3, nullptr, 300, "d"},   {'F', 4, nullptr, 300, "abc"},
    {'F', 5, nullptr, 300, "cd"},
};

}  // namespace

TEST_F(QueryTest, EveryOperatorOnEveryTypeWithAndWithoutIndexes) {
    for (const Case& c : kCases) {
        for (const char* variant : kVariants) {
            std::string column = std::string(variant) + c.column;
            SCOPED_TRACE(column + " op " + std::to_string(c.op));
            Begin();
            bool added = false;
            switch (c.column) {
                case 'T':
                    added = db_.AddStringCondition(column.c_str(), c.op, c.text);
                    break;
                case 'B':
                    added = db_.AddBooleanCondition(column.c_str(), c.op, c.number != 0);
                    break;
                case 'I':
                    added = db_.AddIntegerCondition(column.c_str(), c.op,
                                                    static_cast<int32_t>(c.number));
                    break;
                case 'L':
                    added = db_.AddInt64Condition(column.c_str(), c.op, c.number);
                    break;
                default:
                    added = db_.AddTimestampCondition(column.c_str(), c.op, c.number);
                    break;
            }
            ASSERT_TRUE(added);
            EXPECT_EQ(SelectLetters(), c.expected);
        }
    }
}

TEST_F(QueryTest, ConnectorsJoinLeftToRightWithoutPrecedence) {
    for (const char* variant : kVariants) {
        std::string v(variant);
        // A OR B AND C is (A OR B) AND C.
        Begin();
        db_.AddIntegerCondition((v + "I").c_str(), 0, 1);
        db_.AddLogicalOperator(kNoSQLOr);
        db_.AddIntegerCondition((v + "I").c_str(), 0, 2);
        db_.AddLogicalOperator(kNoSQLAnd);
        db_.AddInt64Condition((v + "L").c_str(), 5, 20);
        EXPECT_EQ(SelectLetters(), "b");
        // A AND B OR C is (A AND B) OR C.
        Begin();
        db_.AddInt64Condition((v + "L").c_str(), 5, 20);
        db_.AddLogicalOperator(kNoSQLAnd);
        db_.AddIntegerCondition((v + "I").c_str(), 0, 2);
        db_.AddLogicalOperator(kNoSQLOr);
        db_.AddIntegerCondition((v + "I").c_str(), 0, 1);
        EXPECT_EQ(SelectLetters(), "ab");
        // No connector means AND; a code other than 0 and 1 means OR.
        Begin();
        db_.AddInt64Condition((v + "L").c_str(), 5, 20);
        db_.AddIntegerCondition((v + "I").c_str(), 0, 2);
        EXPECT_EQ(SelectLetters(), "b");
        Begin();
        db_.AddIntegerCondition((v + "I").c_str(), 0, 1);
        db_.AddLogicalOperator(7);
        db_.AddIntegerCondition((v + "I").c_str(), 0, 2);
        EXPECT_EQ(SelectLetters(), "ab");
        // Two inequalities on one indexed column joined by OR: each row once.
        Begin();
        db_.AddInt64Condition((v + "L").c_str(), 1, 10);
        db_.AddLogicalOperator(kNoSQLOr);
        db_.AddInt64Condition((v + "L").c_str(), 1, 20);
        EXPECT_EQ(SelectLetters(), "abcd");
    }
}

TEST_F(QueryTest, NestedSubClausesAndValueSets) {
    for (const char* variant : kVariants) {
        std::string v(variant);
        // L >= 20 AND (I = 1 OR (T = "beta" AND B = false) OR I = 3)
        Begin();
        db_.AddInt64Condition((v + "L").c_str(), 5, 20);
        db_.AddLogicalOperator(kNoSQLAnd);
        ASSERT_TRUE(db_.BeginSubClause());
        db_.AddIntegerCondition((v + "I").c_str(), 0, 1);
        db_.AddLogicalOperator(kNoSQLOr);
        ASSERT_TRUE(db_.BeginSubClause());
        db_.AddStringCondition((v + "T").c_str(), 0, "beta");
        db_.AddBooleanCondition((v + "B").c_str(), 0, false);
        ASSERT_TRUE(db_.EndSubClause());
        db_.AddLogicalOperator(kNoSQLOr);
        db_.AddIntegerCondition((v + "I").c_str(), 0, 3);
        ASSERT_TRUE(db_.EndSubClause());
        EXPECT_TRUE(db_.EndSubClause());  // none open: nothing changes
        EXPECT_EQ(SelectLetters(), "bc");

        // A sub-clause that matches nothing empties an AND.
        Begin();
        db_.AddInt64Condition((v + "L").c_str(), 5, 0);
        ASSERT_TRUE(db_.BeginSubClause());
        db_.AddIntegerCondition((v + "I").c_str(), 0, 99);
        db_.EndSubClause();
        EXPECT_EQ(SelectLetters(), "");

        // Value sets on an int64 column and on the row id.
        Begin();
        ASSERT_TRUE(db_.BeginValueSet((v + "L").c_str()));
        EXPECT_TRUE(db_.AddValueToSet(20));
        EXPECT_TRUE(db_.AddValueToSet(40));
        EXPECT_FALSE(db_.AddValueToSet(40));
        EXPECT_TRUE(db_.AddValueToSet(99));
        EXPECT_TRUE(db_.EndValueSet());
        EXPECT_EQ(SelectLetters(), "bd");
        Begin();
        db_.AddIntegerCondition((v + "I").c_str(), 5, 2);
        ASSERT_TRUE(db_.BeginValueSet(kItemIdColumnName));
        db_.AddValueToSet(ids_[0]);
        db_.AddValueToSet(ids_[2]);
        db_.EndValueSet();
        EXPECT_EQ(SelectLetters(), "c");
    }
    Begin();
    EXPECT_FALSE(db_.EndValueSet());
    EXPECT_FALSE(db_.AddValueToSet(1));
}

TEST_F(QueryTest, RowIdConditionsAndMissingRows) {
    Begin();
    ASSERT_TRUE(db_.AddInt64Condition(kItemIdColumnName, 0, ids_[1]));
    EXPECT_EQ(SelectLetters(), "b");
    Begin();
    db_.AddInt64Condition(kItemIdColumnName, 3, ids_[1]);
    EXPECT_EQ(SelectLetters(), "cd");
    // A row id that names no row passes the evaluation and fails the fill.
    Begin();
    db_.AddInt64Condition(kItemIdColumnName, 0, 9999);
    EXPECT_FALSE(db_.Select());
    EXPECT_EQ(db_.GetResults().GetRowCount(), 0);
}

TEST_F(QueryTest, SelectColumnsComeInTheGivenOrderFollowedByTheRowId) {
    Begin();
    ASSERT_TRUE(db_.AddSelectColumn("L"));
    ASSERT_TRUE(db_.AddSelectColumn("t"));
    EXPECT_FALSE(db_.AddSelectColumn("L"));
    db_.AddInt64Condition("L", 0, 20);
    ASSERT_TRUE(db_.Select());
    const auto& columns = db_.GetResults().GetColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0]->GetName(), "L");
    EXPECT_EQ(columns[1]->GetName(), "T");
    EXPECT_EQ(columns[2]->GetName(), kItemIdColumnName);
    CBrixString text;
    EXPECT_TRUE(db_.GetResults().GetStringValue(0, "T", text));
    EXPECT_EQ(text, "beta");
    int32_t wrong = 7;
    EXPECT_FALSE(db_.GetResults().GetIntegerValue(0, "L", wrong));
    EXPECT_FALSE(db_.GetResults().GetIntegerValue(0, "I", wrong));
    EXPECT_EQ(wrong, 7);

    // The row id chosen first stays first and is not repeated.
    Begin();
    db_.AddSelectColumn(kItemIdColumnName);
    db_.AddSelectColumn("I");
    ASSERT_TRUE(db_.Select());
    ASSERT_EQ(db_.GetResults().GetColumnCount(), 2);
    EXPECT_EQ(db_.GetResults().GetColumns()[0]->GetName(), kItemIdColumnName);
    EXPECT_EQ(db_.GetResults().GetRowCount(), 4);

    // Without select columns: every column in order, then the row id.
    Begin();
    ASSERT_TRUE(db_.Select());
    EXPECT_EQ(db_.GetResults().GetColumnCount(), 17);
    EXPECT_EQ(db_.GetResults().GetColumns()[16]->GetName(), kItemIdColumnName);
    double real = 0;
    EXPECT_TRUE(db_.GetResults().GetDoubleValue(0, "D", real));
}

TEST_F(QueryTest, AFailedBuilderCallFailsTheRunAndNothingChanges) {
    // A text condition on an int64 column, at the top and in a sub-clause.
    Begin();
    EXPECT_FALSE(db_.AddStringCondition("L", 0, "x"));
    EXPECT_TRUE(db_.GetWhereClause().GetTopLevel().segments.empty());
    EXPECT_FALSE(db_.Select());
    Begin();
    db_.BeginSubClause();
    EXPECT_FALSE(db_.AddStringCondition("L", 0, "x"));
    auto* sub =
        static_cast<CNoSQLSubClauseSegment*>(db_.GetWhereClause().GetTopLevel().segments[0].get());
    EXPECT_TRUE(sub->children.segments.empty());
    db_.EndSubClause();
    db_.SetInt64ColumnValue("L", 5);
    EXPECT_FALSE(db_.Update());
    // A missing column fails a delete: nothing is deleted.
    Begin();
    EXPECT_FALSE(db_.AddIntegerCondition("Missing", 0, 1));
    EXPECT_FALSE(db_.Delete());
    EXPECT_EQ(db_.GetRowCount("Items"), 4);
    // Setters check the column type; no table fails at once.
    Begin();
    EXPECT_FALSE(db_.SetStringColumnValue("L", "x"));
    EXPECT_FALSE(db_.SetInt64ColumnValue(kItemIdColumnName, 1));
    ASSERT_TRUE(db_.BeginQuery());
    EXPECT_FALSE(db_.SetTable("Nope"));
    EXPECT_FALSE(db_.Select());
    EXPECT_FALSE(db_.HasMatchingRows());
    // The run emptied the clause: the next query is sound again.
    Begin();
    db_.AddInt64Condition("L", 0, 10);
    EXPECT_TRUE(db_.HasMatchingRows());
}

TEST_F(QueryTest, UpdateDeleteAndEmptyTables) {
    Begin();
    db_.AddInt64Condition("XL", 5, 30);
    ASSERT_TRUE(db_.SetIntegerColumnValue("XI", 77));
    ASSERT_TRUE(db_.Update());
    Begin();
    db_.AddIntegerCondition("XI", 0, 77);
    EXPECT_EQ(SelectLetters(), "cd");
    Begin();
    db_.AddStringCondition("T", 10, "ALPHA");
    ASSERT_TRUE(db_.Delete());
    EXPECT_EQ(db_.GetRowCount("Items"), 2);
    Begin();
    EXPECT_EQ(SelectLetters(), "bc");
    // An update without an assignment changes nothing.
    Begin();
    EXPECT_FALSE(db_.Update());

    ASSERT_TRUE(db_.CreateTable("Empty"));
    ASSERT_TRUE(db_.AddColumn("Empty", "N", kColumnInt32, false, false));
    ASSERT_TRUE(db_.BeginQuery());
    ASSERT_TRUE(db_.SetTable("Empty"));
    EXPECT_TRUE(db_.Select());
    EXPECT_EQ(db_.GetResults().GetRowCount(), 0);
    ASSERT_TRUE(db_.BeginQuery());
    ASSERT_TRUE(db_.SetTable("Empty"));
    db_.AddIntegerCondition("N", 0, 1);
    EXPECT_TRUE(db_.Select());  // no match is a success with no rows
    EXPECT_FALSE(db_.HasMatchingRows());
}

TEST_F(QueryTest, SortingByEachKindOfColumn) {
    const Row more[] = {{"item10", true, 9, 5, 0}, {"item9", false, 0, 50, 50}};
    for (const Row& row : more) {
        ids_.push_back(Insert(row));
    }
    auto order = [&](const char* column, bool ascending) {
        Begin();
        EXPECT_TRUE(db_.Select());
        EXPECT_TRUE(db_.GetResults().SortByColumn(column, ascending));
        std::string letters;
        for (int32_t r = 0; r < db_.GetResults().GetRowCount(); ++r) {
            int64_t id = -1;
            db_.GetResults().GetInt64Value(r, kItemIdColumnName, id);
            letters +=
                static_cast<char>('a' + (std::find(ids_.begin(), ids_.end(), id) - ids_.begin()));
        }
        return letters;
    };
    EXPECT_EQ(order("T", true), "adbcfe");  // digit runs compare as numbers
    EXPECT_EQ(order("T", false), "efcbda");
    EXPECT_EQ(order("I", true), "dfabce");
    EXPECT_EQ(order("L", false), "fdcbae");
    EXPECT_EQ(order("F", true), "efabcd");
    EXPECT_EQ(order("D", true), "dfabce");
    std::string booleans = order("B", true);
    EXPECT_EQ(std::set<char>(booleans.begin(), booleans.begin() + 3),
              (std::set<char>{'b', 'd', 'f'}));
    Begin();
    db_.Select();
    EXPECT_FALSE(db_.GetResults().SortByColumn("Missing", true));
    // A FILETIME of 0 is "no date": false and 0, not the current time.
    Begin();
    db_.AddInt64Condition(kItemIdColumnName, 0, ids_[4]);
    ASSERT_TRUE(db_.Select());
    int64_t time = 5;
    EXPECT_FALSE(db_.GetResults().GetTimestampValue(0, "F", time));
    EXPECT_EQ(time, 0);
    EXPECT_FALSE(db_.GetResults().GetTimestampValue(3, "F", time));
    EXPECT_NE(time, 0);
}

// Random rows and random clauses: a table whose columns are indexed (in
// either layout) answers exactly as the same table read row by row.
TEST(QueryDifferentialTest, IndexedAndPlainColumnsSelectTheSameRows) {
    TempFolder folder;
    CNoSQLDatabaseInterface db;
    db.SetDatabaseFolder(CBrixString(folder.Folder().c_str()));
    ASSERT_TRUE(db.Open());
    const char* tables[] = {"Plain", "Keyed", "Flat"};
    for (int t = 0; t < 3; ++t) {
        ASSERT_TRUE(db.CreateTable(tables[t]));
        ASSERT_TRUE(db.AddColumn(tables[t], "I", kColumnInt32, t > 0, t == 2));
        ASSERT_TRUE(db.AddColumn(tables[t], "L", kColumnInt64, t > 0, t == 2));
        ASSERT_TRUE(db.AddColumn(tables[t], "T", kColumnText, t > 0, t == 2));
        ASSERT_TRUE(db.AddColumn(tables[t], "F", kColumnFileTime, t > 0, t == 2));
        ASSERT_TRUE(db.AddColumn(tables[t], "B", kColumnBoolean, t > 0, t == 2));
        ASSERT_TRUE(db.FindTable(tables[t])->Open());
    }
    std::mt19937 random(20261213);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* texts[] = {"red", "green", "blue", "Red", ""};
    for (int r = 0; r < 300; ++r) {
        int32_t i = pick(12) - 3;
        int64_t l = pick(20) * 1000;
        const char* text = texts[pick(5)];
        int64_t f = pick(10);
        bool b = pick(2) != 0;
        for (const char* table : tables) {
            int32_t id = -1;
            ASSERT_TRUE(db.BeginInsertRow(table, &id));
            db.SetIntegerValue(id, "I", i);
            db.SetInt64Value(id, "L", l);
            db.SetStringValue(id, "T", text);
            db.SetTimestampValue(id, "F", f);
            db.SetBooleanValue(id, "B", b);
            ASSERT_GE(db.InsertRow(id), 0);
        }
    }
    for (int r = 0; r < 30; ++r) {
        int64_t row = pick(300);
        for (const char* table : tables) {
            db.DeleteRow(table, row);
        }
    }
    // A clause is a list of conditions with connectors, some in sub-clauses.
    for (int q = 0; q < 200; ++q) {
        std::vector<std::vector<int>> plan;
        int conditions = 1 + pick(4);
        for (int c = 0; c < conditions; ++c) {
            plan.push_back({pick(5), pick(6), pick(12) - 3, pick(2), pick(3)});
        }
        std::vector<RowSet> answers;
        for (const char* table : tables) {
            db.BeginQuery();
            ASSERT_TRUE(db.SetTable(table));
            bool open = false;
            for (size_t c = 0; c < plan.size(); ++c) {
                const std::vector<int>& p = plan[c];
                if (c > 0) {
                    db.AddLogicalOperator(p[3]);
                }
                if (p[4] == 0 && !open) {
                    ASSERT_TRUE(db.BeginSubClause());
                    open = true;
                }
                int op = p[1];
                switch (p[0]) {
                    case 0:
                        ASSERT_TRUE(db.AddIntegerCondition("I", op, p[2]));
                        break;
                    case 1:
                        ASSERT_TRUE(db.AddInt64Condition("L", op, (p[2] + 3) * 1000));
                        break;
                    case 2:
                        ASSERT_TRUE(db.AddStringCondition("T", op % 2, texts[(p[2] + 3) % 5]));
                        break;
                    case 3:
                        ASSERT_TRUE(db.AddTimestampCondition("F", op, p[2]));
                        break;
                    default:
                        ASSERT_TRUE(db.AddBooleanCondition("B", op, p[2] % 2 != 0));
                        break;
                }
                if (open && p[4] == 1) {
                    db.EndSubClause();
                    open = false;
                }
            }
            ASSERT_TRUE(db.Select());
            RowSet rows;
            for (int32_t r = 0; r < db.GetResults().GetRowCount(); ++r) {
                int64_t id = -1;
                db.GetResults().GetInt64Value(r, kItemIdColumnName, id);
                rows.insert(id);
            }
            answers.push_back(rows);
        }
        ASSERT_EQ(answers[0], answers[1]) << "query " << q;
        ASSERT_EQ(answers[0], answers[2]) << "query " << q;
    }
}

// An AND'ed sub-clause over an index with large keys, entered with few rows
// in play, selects what the same clause selects row by row.
TEST(QueryDifferentialTest, AndedSubClausesOverLargeKeysSelectTheSameRows) {
    TempFolder folder;
    CNoSQLDatabaseInterface db;
    db.SetDatabaseFolder(CBrixString(folder.Folder().c_str()));
    ASSERT_TRUE(db.Open());
    const char* tables[] = {"Plain", "Keyed", "Flat"};
    for (int t = 0; t < 3; ++t) {
        ASSERT_TRUE(db.CreateTable(tables[t]));
        ASSERT_TRUE(db.AddColumn(tables[t], "Half", kColumnInt64, t > 0, t == 2));
        ASSERT_TRUE(db.AddColumn(tables[t], "Own", kColumnInt64, t > 0, t == 2));
        ASSERT_TRUE(db.FindTable(tables[t])->Open());
        for (int64_t r = 0; r < 200; ++r) {
            int32_t id = -1;
            ASSERT_TRUE(db.BeginInsertRow(tables[t], &id));
            db.SetInt64Value(id, "Half", r % 2);
            db.SetInt64Value(id, "Own", r / 4);  // four rows each
            ASSERT_GE(db.InsertRow(id), 0);
        }
    }
    struct Case {
        int64_t own;
        int64_t half_a;
        int64_t half_b;  // -1: no second branch
        size_t expected;
    } const cases[] = {{5, 0, -1, 2}, {5, 1, -1, 2}, {5, 0, 1, 4}, {5, 7, -1, 0}, {99, 0, 1, 0}};
    for (const Case& c : cases) {
        std::vector<RowSet> answers;
        for (const char* table : tables) {
            // Own = own AND (Half = a OR Half = b)
            db.BeginQuery();
            ASSERT_TRUE(db.SetTable(table));
            db.AddInt64Condition("Own", kNoSQLEqual, c.own);
            db.AddLogicalOperator(kNoSQLAnd);
            db.BeginSubClause();
            db.AddInt64Condition("Half", kNoSQLEqual, c.half_a);
            if (c.half_b != -1) {
                db.AddLogicalOperator(kNoSQLOr);
                db.AddInt64Condition("Half", kNoSQLEqual, c.half_b);
            }
            db.EndSubClause();
            ASSERT_TRUE(db.Select());
            RowSet rows;
            for (int32_t r = 0; r < db.GetResults().GetRowCount(); ++r) {
                int64_t id = -1;
                db.GetResults().GetInt64Value(r, kItemIdColumnName, id);
                rows.insert(id);
            }
            EXPECT_EQ(rows.size(), c.expected) << table << " own " << c.own;
            answers.push_back(rows);
        }
        EXPECT_EQ(answers[0], answers[1]) << "own " << c.own << " half " << c.half_a;
        EXPECT_EQ(answers[0], answers[2]) << "own " << c.own << " half " << c.half_a;
    }
}

namespace {

// The row ids of the last select, in the order the results hold them.
std::vector<int64_t> ResultIds(CNoSQLDatabaseInterface& db) {
    std::vector<int64_t> ids;
    for (int32_t r = 0; r < db.GetResults().GetRowCount(); ++r) {
        int64_t id = -1;
        db.GetResults().GetInt64Value(r, kItemIdColumnName, id);
        ids.push_back(id);
    }
    return ids;
}

}  // namespace

// An AND led by a broad indexed condition and narrowed by a later equality
// selects the same rows in the same order as when the narrowing equality is
// wrapped in a sub-clause (which the evaluation takes in the written order).
TEST(QueryDifferentialTest, ABroadConditionNarrowedLaterKeepsItsRowsAndOrder) {
    TempFolder folder;
    CNoSQLDatabaseInterface db;
    db.SetDatabaseFolder(CBrixString(folder.Folder().c_str()));
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.CreateTable("Items"));
    ASSERT_TRUE(db.AddColumn("Items", "Product", kColumnInt64, true, false));
    ASSERT_TRUE(db.AddColumn("Items", "User", kColumnInt64, true, false));
    ASSERT_TRUE(db.AddColumn("Items", "Number", kColumnInt64, true, true));
    ASSERT_TRUE(db.FindTable("Items")->Open());
    // Enough rows under one product for the result set to grow twice.
    for (int64_t r = 0; r < 6000; ++r) {
        int32_t id = -1;
        ASSERT_TRUE(db.BeginInsertRow("Items", &id));
        db.SetInt64Value(id, "Product", r % 2);
        db.SetInt64Value(id, "User", r % 61);
        db.SetInt64Value(id, "Number", r % 5);
        ASSERT_GE(db.InsertRow(id), 0);
    }
    for (int64_t row = 0; row < 6000; row += 7) {
        db.DeleteRow("Items", row);
    }
    auto select = [&](bool products_as_set, bool wrap, int64_t user, bool with_number) {
        db.BeginQuery();
        EXPECT_TRUE(db.SetTable("Items"));
        if (products_as_set) {
            db.BeginValueSet("Product");
            db.AddValueToSet(1);
            db.AddValueToSet(0);
            db.EndValueSet();
        } else {
            db.AddInt64Condition("Product", kNoSQLEqual, 1);
        }
        if (with_number) {
            db.AddInt64Condition("Number", kNoSQLNotEqual, 3);
        }
        db.AddLogicalOperator(kNoSQLAnd);
        if (wrap) {
            db.BeginSubClause();
        }
        db.AddInt64Condition("User", kNoSQLEqual, user);
        if (wrap) {
            db.EndSubClause();
        }
        EXPECT_TRUE(db.Select());
        return ResultIds(db);
    };
    for (bool as_set : {false, true}) {
        for (bool with_number : {false, true}) {
            for (int64_t user : {2, 3, 60, 99}) {
                SCOPED_TRACE("set " + std::to_string(as_set) + " number " +
                             std::to_string(with_number) + " user " + std::to_string(user));
                const std::vector<int64_t> written = select(as_set, true, user, with_number);
                EXPECT_EQ(select(as_set, false, user, with_number), written);
                for (int64_t row : written) {
                    EXPECT_EQ(row % 61, user);
                    EXPECT_TRUE(as_set || row % 2 == 1);
                    EXPECT_TRUE(!with_number || row % 5 != 3);
                    EXPECT_NE(row % 7, 0);
                }
                EXPECT_EQ(written.empty(), user == 99);
            }
        }
    }
}

const char* const kUpdatedTables[] = {"Plain", "Keyed", "Flat"};

// The child's part of the failed update test: no file of the database may
// grow past `limit`, and every update stores a text larger than that. The
// exit code: 0, or which check failed.
int FailUpdatesUnderALimit(const std::string& folder, long long limit) {
    std::mt19937 random(7);
    std::string huge(static_cast<size_t>(limit) * 2, ' ');
    for (char& c : huge) {
        c = static_cast<char>('a' + random() % 26);
    }
    CNoSQLDatabaseInterface db;
    db.SetDatabaseFolder(CBrixString(folder.c_str()));
    if (!db.Open()) {
        return 10;
    }
    if (!platform::LimitFileSize(limit)) {
        return 11;
    }
    std::vector<RowSet> answers;
    for (const char* table : kUpdatedTables) {
        db.BeginQuery();
        db.SetTable(table);
        db.AddIntegerCondition("I", 0, 4);
        db.SetStringColumnValue("T", CBrixString(huge.c_str()));
        if (db.Update()) {
            return 12;  // the limit did not bite
        }
        db.BeginQuery();
        db.SetTable(table);
        db.AddStringCondition("T", 0, "even");
        if (!db.Select()) {
            return 13;
        }
        const std::vector<int64_t> ids = ResultIds(db);
        answers.emplace_back(ids.begin(), ids.end());
    }
    return answers[0].size() != 10    ? 14
           : answers[1] != answers[0] ? 15
           : answers[2] != answers[0] ? 16
                                      : 0;
}

// An update that fails part way (here its new text cannot be stored) leaves
// the row in its indexes as it stands on disk: indexed and plain tables still
// select the same rows. The failure comes from a file size limit, set in a
// child process (this test run again) so that it binds nothing else.
TEST(QueryDifferentialTest, AFailedUpdateLeavesTheIndexesEqualToAScan) {
    if (const std::string limit = test_child::Setting("limit"); !limit.empty()) {
        platform::ExitProcessNow(
            FailUpdatesUnderALimit(test_child::Setting("folder"), std::stoll(limit)));
    }
    TempFolder folder;
    {
        CNoSQLDatabaseInterface db;
        db.SetDatabaseFolder(CBrixString(folder.Folder().c_str()));
        ASSERT_TRUE(db.Open());
        for (int t = 0; t < 3; ++t) {
            const char* table = kUpdatedTables[t];
            ASSERT_TRUE(db.CreateTable(table));
            ASSERT_TRUE(db.AddColumn(table, "T", kColumnText, t > 0, t == 2));
            ASSERT_TRUE(db.AddColumn(table, "I", kColumnInt32, t > 0, t == 2));
            ASSERT_TRUE(db.FindTable(table)->Open());
            for (int32_t r = 0; r < 20; ++r) {
                int32_t id = -1;
                ASSERT_TRUE(db.BeginInsertRow(table, &id));
                db.SetStringValue(id, "T", r % 2 == 0 ? "even" : "odd");
                db.SetIntegerValue(id, "I", r);
                ASSERT_GE(db.InsertRow(id), 0);
            }
        }
        db.Close();
    }
    // The new text is larger than any file may grow, so every update fails
    // when it stores it, after the row has left its indexes.
    uintmax_t largest = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Folder())) {
        if (entry.is_regular_file()) {
            largest = std::max(largest, entry.file_size());
        }
    }
    const long long limit = static_cast<long long>(largest) + 4096;

    const int child =
        test_child::Start({{"folder", folder.Folder()}, {"limit", std::to_string(limit)}});
    ASSERT_GT(child, 0);
    bool killed = true;
    int code = -1;
    ASSERT_TRUE(platform::WaitForProcess(child, &killed, &code));
    EXPECT_FALSE(killed);
    EXPECT_EQ(code, 0) << "12: the update did not fail; 14: the scan lost the row; 15, 16: an "
                          "index answer differs from the scan";
}

// Range conditions AND'ed after a first condition keep the rows whose keys
// lie in the range, found from the range's bounds in a key-to-set index:
// the same rows as a plain column's scan, in the same order as when the
// ranges stand in a sub-clause (which walks every key), at the edges too.
TEST(QueryDifferentialTest, AndedRangesOverKeyedIndexesKeepTheRowsAndTheirOrder) {
    TempFolder folder;
    CNoSQLDatabaseInterface db;
    db.SetDatabaseFolder(CBrixString(folder.Folder().c_str()));
    ASSERT_TRUE(db.Open());
    const char* tables[] = {"Plain", "Keyed"};
    for (int t = 0; t < 2; ++t) {
        ASSERT_TRUE(db.CreateTable(tables[t]));
        ASSERT_TRUE(db.AddColumn(tables[t], "Product", kColumnInt64, t > 0, false));
        ASSERT_TRUE(db.AddColumn(tables[t], "Created", kColumnFileTime, t > 0, false));
        ASSERT_TRUE(db.AddColumn(tables[t], "Score", kColumnInt32, t > 0, false));
        ASSERT_TRUE(db.FindTable(tables[t])->Open());
        for (int64_t r = 0; r < 3000; ++r) {
            int32_t id = -1;
            ASSERT_TRUE(db.BeginInsertRow(tables[t], &id));
            db.SetInt64Value(id, "Product", r % 3);
            db.SetTimestampValue(id, "Created", r == 7 ? INT64_MAX : r == 8 ? INT64_MIN : r * 10);
            db.SetIntegerValue(id, "Score", static_cast<int32_t>(r % 101) - 50);
            ASSERT_GE(db.InsertRow(id), 0);
        }
        for (int64_t row = 0; row < 3000; row += 13) {
            db.DeleteRow(tables[t], row);
        }
    }
    // Bounds fall on rows of product 1 that stay, so an edge taken wrongly
    // shows.
    struct Range {
        const char* column;
        int32_t op;
        int64_t value;
    };
    struct Case {
        Range first;
        Range second;  // column null: none
    } const cases[] = {
        {{"Created", kNoSQLGreaterOrEqual, 4990}, {"Created", kNoSQLLessOrEqual, 15010}},
        {{"Created", kNoSQLGreater, 4990}, {"Created", kNoSQLLess, 15010}},
        {{"Created", kNoSQLLess, 15010}, {"Created", kNoSQLGreater, 4990}},
        {{"Created", kNoSQLGreater, 15010}, {"Created", kNoSQLLess, 4990}},  // empty
        {{"Created", kNoSQLGreaterOrEqual, 220}, {"Created", kNoSQLLessOrEqual, 220}},
        {{"Created", kNoSQLGreater, INT64_MAX}, {nullptr, 0, 0}},
        {{"Created", kNoSQLGreaterOrEqual, INT64_MAX}, {nullptr, 0, 0}},
        {{"Created", kNoSQLLess, INT64_MIN}, {nullptr, 0, 0}},
        {{"Created", kNoSQLLessOrEqual, INT64_MIN}, {nullptr, 0, 0}},
        {{"Created", kNoSQLLess, 100}, {nullptr, 0, 0}},
        {{"Score", kNoSQLGreaterOrEqual, -10}, {"Score", kNoSQLLess, 3}},
        {{"Score", kNoSQLLess, -49}, {"Created", kNoSQLGreater, 20000}},
    };
    auto add = [&](const Range& range) {
        if (std::string(range.column) == "Score") {
            db.AddIntegerCondition(range.column, range.op, static_cast<int32_t>(range.value));
        } else {
            db.AddTimestampCondition(range.column, range.op, range.value);
        }
    };
    auto select = [&](const char* table, const Case& c, bool wrapped) {
        db.BeginQuery();
        EXPECT_TRUE(db.SetTable(table));
        db.AddInt64Condition("Product", kNoSQLEqual, 1);
        db.AddLogicalOperator(kNoSQLAnd);
        if (wrapped) {
            db.BeginSubClause();
        }
        add(c.first);
        if (c.second.column != nullptr) {
            db.AddLogicalOperator(kNoSQLAnd);
            add(c.second);
        }
        if (wrapped) {
            db.EndSubClause();
        }
        EXPECT_TRUE(db.Select());
        return ResultIds(db);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first.column) + " " + std::to_string(c.first.op) + " " +
                     std::to_string(c.first.value));
        const std::vector<int64_t> plain = select("Plain", c, false);
        const std::vector<int64_t> keyed = select("Keyed", c, false);
        EXPECT_EQ(keyed, select("Keyed", c, true));
        EXPECT_EQ(RowSet(keyed.begin(), keyed.end()), RowSet(plain.begin(), plain.end()));
    }
    // Keys added after a range was answered are found by the next one.
    int32_t id = -1;
    ASSERT_TRUE(db.BeginInsertRow("Keyed", &id));
    db.SetInt64Value(id, "Product", 1);
    db.SetTimestampValue(id, "Created", 5001);
    db.SetIntegerValue(id, "Score", 0);
    const int64_t added = db.InsertRow(id);
    ASSERT_GE(added, 0);
    const std::vector<int64_t> after = select("Keyed", cases[0], false);
    EXPECT_EQ(std::count(after.begin(), after.end(), added), 1);
}

// Whole rows found through an index carry every value as last written: texts
// short and long, compressed or not, empty, rewritten (so a row's texts no
// longer lie in column order), read right after the write that changed them,
// after deletes, after the deleted rows are purged and the texts compacted,
// and after sorting, which moves each row's values together.
TEST(QueryDifferentialTest, SelectedRowsCarryEveryValueAsLastWritten) {
    TempFolder folder;
    CNoSQLDatabaseInterface db;
    db.SetDatabaseFolder(CBrixString(folder.Folder().c_str()));
    ASSERT_TRUE(db.Open());
    const char* const texts[] = {"A", "B", "C", "E"};
    const struct {
        const char* name;
        int32_t type;
        bool indexed;
    } columns[] = {{"Key", kColumnInt32, true}, {"A", kColumnText, false},
                   {"N", kColumnInt64, false},  {"B", kColumnText, true},
                   {"D", kColumnDouble, false}, {"C", kColumnText, false},
                   {"E", kColumnText, false}};
    ASSERT_TRUE(db.CreateTable("Items"));
    for (const auto& column : columns) {
        ASSERT_TRUE(db.AddColumn("Items", column.name, column.type, column.indexed, false));
    }
    CTableManager* table = db.FindTable("Items");
    ASSERT_TRUE(table->Open());

    std::mt19937 random(20261214);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Empty, short, repetitive (compressed), random letters (stored as they
    // are), longer than a page, and longer than the room kept for expanding.
    auto make_text = [&]() {
        static const int kLengths[] = {0, 5, 300, 300, 9000, 70000};
        const int kind = pick(6);
        std::string text;
        while (static_cast<int>(text.size()) < kLengths[kind]) {
            if (kind == 3) {
                text += static_cast<char>('a' + pick(26));
            } else {
                text += kind == 1 ? "x" : "lorem ipsum ";
                text += std::to_string(pick(1000));
            }
        }
        return text;
    };
    struct Values {
        int32_t key;
        int64_t n;
        double d;
        std::string texts[4];
        bool wide[4] = {};  // written as UTF-16
    };
    // Column C's texts are written in either width, which must come back.
    auto stored = [](const Values& values, int t) {
        CBrixString text(values.texts[t].c_str());
        if (values.wide[t]) {
            text.MakeWide();
        }
        return text;
    };
    std::map<int64_t, Values> model;
    for (int r = 0; r < 120; ++r) {
        Values values{pick(6), static_cast<int64_t>(random()), pick(100000) / 7.0, {}};
        int32_t id = -1;
        ASSERT_TRUE(db.BeginInsertRow("Items", &id));
        db.SetIntegerValue(id, "Key", values.key);
        db.SetInt64Value(id, "N", values.n);
        db.SetDoubleValue(id, "D", values.d);
        for (int t = 0; t < 4; ++t) {
            values.texts[t] = make_text();
            values.wide[t] = t == 2 && !values.texts[t].empty() && pick(2) == 0;
            db.SetStringValue(id, texts[t], stored(values, t));
        }
        const int64_t row = db.InsertRow(id);
        ASSERT_GE(row, 0);
        model[row] = values;
    }
    auto random_row = [&]() {
        auto at = model.begin();
        std::advance(at, pick(static_cast<int>(model.size())));
        return at;
    };
    std::vector<std::string> replaced_b;  // texts column B held before an update
    // Every result row against the model, sorted by a text column when one is
    // named. Every third step selects only some columns, texts in another
    // order than the table's: E, N, B.
    auto check = [&](int32_t key, const char* sort_text, int step) {
        const bool some = step % 3 == 0;
        auto selected = [&](const char* column) {
            return !some || std::strcmp(column, "E") == 0 || std::strcmp(column, "N") == 0 ||
                   std::strcmp(column, "B") == 0;
        };
        db.BeginQuery();
        ASSERT_TRUE(db.SetTable("Items"));
        ASSERT_TRUE(db.AddIntegerCondition("Key", 0, key));
        for (const char* column : {"E", "N", "B"}) {
            ASSERT_TRUE(!some || db.AddSelectColumn(column));
        }
        if (sort_text != nullptr && !selected(sort_text)) {
            sort_text = "B";
        }
        ASSERT_TRUE(db.Select());
        CNoSQLDatabaseResults& results = db.GetResults();
        if (sort_text != nullptr) {
            ASSERT_EQ(results.SortByColumn(sort_text, true), results.GetRowCount() > 1);
        }
        RowSet expected;
        for (const auto& [row, values] : model) {
            if (values.key == key) {
                expected.insert(row);
            }
        }
        RowSet found;
        for (int32_t r = 0; r < results.GetRowCount(); ++r) {
            int64_t row = -1;
            ASSERT_TRUE(results.GetInt64Value(r, kItemIdColumnName, row));
            found.insert(row);
            ASSERT_TRUE(model.count(row)) << "step " << step;
            const Values& values = model[row];
            int64_t n = 0;
            double d = 0;
            EXPECT_TRUE(results.GetInt64Value(r, "N", n));
            EXPECT_EQ(results.GetDoubleValue(r, "D", d), !some);
            EXPECT_EQ(n, values.n) << "step " << step;
            EXPECT_EQ(d, some ? 0 : values.d) << "step " << step;
            for (int t = 0; t < 4; ++t) {
                CBrixString text;
                ASSERT_EQ(results.GetStringValue(r, texts[t], text), selected(texts[t]));
                if (!selected(texts[t])) {
                    continue;
                }
                EXPECT_EQ(text.IsWide(), values.wide[t])
                    << "step " << step << " row " << row << " column " << texts[t];
                ASSERT_EQ(std::string(text.GetAnsi()), values.texts[t])
                    << "step " << step << " row " << row << " column " << texts[t];
            }
        }
        EXPECT_EQ(found, expected) << "step " << step;

        // The indexed text column B by the text of a random row or by a text
        // it held before: an update that took a row out of its index under a
        // wrong text leaves it found under its old one.
        if (model.empty()) {
            return;
        }
        const std::string wanted =
            step % 2 == 0 && !replaced_b.empty()
                ? replaced_b[static_cast<size_t>(pick(static_cast<int>(replaced_b.size())))]
                : random_row()->second.texts[1];
        if (wanted.empty()) {
            return;
        }
        db.BeginQuery();
        ASSERT_TRUE(db.SetTable("Items"));
        ASSERT_TRUE(db.AddStringCondition("B", 0, CBrixString(wanted.c_str())));
        ASSERT_TRUE(db.Select());
        RowSet by_text;
        for (int32_t r = 0; r < db.GetResults().GetRowCount(); ++r) {
            int64_t row = -1;
            ASSERT_TRUE(db.GetResults().GetInt64Value(r, kItemIdColumnName, row));
            by_text.insert(row);
        }
        RowSet holding;
        for (const auto& [row, values] : model) {
            if (values.texts[1] == wanted) {
                holding.insert(row);
            }
        }
        EXPECT_EQ(by_text, holding) << "step " << step << " text of " << wanted.size();
    };

    for (int step = 0; step < 400 && !model.empty(); ++step) {
        const int action = pick(10);
        if (action < 4) {
            // A text rewritten, then its row read back at once.
            auto at = random_row();
            const int t = pick(4);
            if (t == 1) {
                replaced_b.push_back(at->second.texts[t]);
            }
            at->second.texts[t] = make_text();
            at->second.wide[t] = t == 2 && !at->second.texts[t].empty() && pick(2) == 0;
            db.BeginQuery();
            ASSERT_TRUE(db.SetTable("Items"));
            ASSERT_TRUE(db.AddInt64Condition(kItemIdColumnName, 0, at->first));
            ASSERT_TRUE(db.SetStringColumnValue(texts[t], stored(at->second, t)));
            ASSERT_TRUE(db.Update());
            check(at->second.key, nullptr, step);
        } else if (action < 6) {
            auto at = random_row();
            at->second.key = pick(6);
            db.BeginQuery();
            ASSERT_TRUE(db.SetTable("Items"));
            ASSERT_TRUE(db.AddInt64Condition(kItemIdColumnName, 0, at->first));
            ASSERT_TRUE(db.SetIntegerColumnValue("Key", at->second.key));
            ASSERT_TRUE(db.Update());
            check(at->second.key, nullptr, step);
        } else if (action == 6) {
            auto at = random_row();
            const int32_t key = at->second.key;
            ASSERT_TRUE(db.DeleteRow("Items", at->first));
            model.erase(at);
            check(key, nullptr, step);
        } else if (action == 7 && step % 5 == 0) {
            table->PurgeDeletedRows();
            check(pick(6), nullptr, step);
        } else {
            check(pick(6), texts[pick(4)], step);
        }
    }
}
