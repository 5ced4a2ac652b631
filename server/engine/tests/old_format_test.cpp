// A database folder written by the engine before empty texts were left out
// of the text store (its empty texts have entries and blocks) and before
// dictionaries were read on demand opens and reads as it was written, and
// takes changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "server/engine/database_integrity.h"
#include "server/engine/no_sql_database_interface.h"
#include "server/engine/tests/engine_test_util.h"
#include "server/engine/tests/old_format_rows.h"

namespace {

class OldFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(std::string(KORVANE_TEST_DATA_DIR) + "/old_format", folder_.Folder());
        Open();
    }

    void Open() {
        db_.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
        ASSERT_TRUE(db_.Open());
    }

    void Reopen() {
        db_.Close();
        Open();
    }

    // The rows of one owner as an index query gives them, by number.
    std::map<int64_t, old_format::Row> RowsOfOwner(int32_t owner) {
        db_.BeginQuery();
        db_.SetTable("Items");
        db_.AddIntegerCondition("Owner", 0, owner);
        std::map<int64_t, old_format::Row> rows;
        EXPECT_TRUE(db_.Select());
        CNoSQLDatabaseResults& results = db_.GetResults();
        for (int32_t r = 0; r < results.GetRowCount(); ++r) {
            old_format::Row row;
            CBrixString title;
            CBrixString notes;
            EXPECT_TRUE(results.GetInt64Value(r, "Number", row.number));
            EXPECT_TRUE(results.GetIntegerValue(r, "Owner", row.owner));
            EXPECT_TRUE(results.GetStringValue(r, "Title", title));
            EXPECT_TRUE(results.GetStringValue(r, "Notes", notes));
            EXPECT_TRUE(results.GetTimestampValue(r, "Due", row.due));
            EXPECT_TRUE(results.GetBooleanValue(r, "Done", row.done));
            row.title = title.GetWide();
            row.notes = notes.GetWide();
            rows[row.number] = row;
        }
        return rows;
    }

    // Every owner's rows are those the folder was written with.
    void ExpectRows(const std::function<old_format::Row(int)>& expected) {
        for (int32_t owner = 0; owner < 7; ++owner) {
            std::map<int64_t, old_format::Row> rows = RowsOfOwner(owner);
            for (int i = owner; i < old_format::kRows; i += 7) {
                SCOPED_TRACE("row " + std::to_string(i));
                if (!old_format::Kept(i)) {
                    EXPECT_EQ(rows.count(i), 0u);
                    continue;
                }
                ASSERT_EQ(rows.count(i), 1u);
                const old_format::Row want = expected(i);
                const old_format::Row& got = rows[i];
                EXPECT_EQ(got.owner, want.owner);
                EXPECT_TRUE(got.title == want.title);
                EXPECT_TRUE(got.notes == want.notes);
                EXPECT_EQ(got.due, want.due);
                EXPECT_EQ(got.done, want.done);
                rows.erase(i);
            }
            EXPECT_TRUE(rows.empty()) << "rows no one wrote under owner " << owner;
        }
    }

    TempFolder folder_;
    CNoSQLDatabaseInterface db_;
};

TEST_F(OldFormatTest, OpensAndReadsAsWritten) {
    ExpectRows(old_format::Stored);
    // An empty title is found under the empty text's key, as before.
    db_.BeginQuery();
    db_.SetTable("Items");
    db_.AddStringCondition("Title", 0, CBrixString(""));
    ASSERT_TRUE(db_.Select());
    int expected = 0;
    for (int i = 0; i < old_format::kRows; i += 5) {
        expected += old_format::Kept(i) ? 1 : 0;
    }
    EXPECT_EQ(db_.GetResults().GetRowCount(), expected);
}

TEST_F(OldFormatTest, UpdatesAndDeletesKeepTheOtherValues) {
    // Owner 3's rows change a column beside their texts; owner 4's are
    // deleted; titles of owner 5 are emptied.
    db_.BeginQuery();
    db_.SetTable("Items");
    db_.AddIntegerCondition("Owner", 0, 3);
    db_.SetTimestampColumnValue("Due", 7);
    ASSERT_TRUE(db_.Update());
    db_.BeginQuery();
    db_.SetTable("Items");
    db_.AddIntegerCondition("Owner", 0, 4);
    ASSERT_TRUE(db_.Delete());
    db_.BeginQuery();
    db_.SetTable("Items");
    db_.AddIntegerCondition("Owner", 0, 5);
    db_.SetStringColumnValue("Title", CBrixString(""));
    ASSERT_TRUE(db_.Update());
    Reopen();
    for (int32_t owner = 0; owner < 7; ++owner) {
        std::map<int64_t, old_format::Row> rows = RowsOfOwner(owner);
        for (int i = owner; i < old_format::kRows; i += 7) {
            SCOPED_TRACE("row " + std::to_string(i));
            if (!old_format::Kept(i) || owner == 4) {
                EXPECT_EQ(rows.count(i), 0u);
                continue;
            }
            old_format::Row want = old_format::Stored(i);
            if (owner == 3) {
                want.due = 7;
            }
            if (owner == 5) {
                want.title = u"";
            }
            ASSERT_EQ(rows.count(i), 1u);
            EXPECT_TRUE(rows[i].title == want.title);
            EXPECT_TRUE(rows[i].notes == want.notes);
            EXPECT_EQ(rows[i].due, want.due);
        }
    }
    EXPECT_EQ(db_.VerifyIntegrity(), kIntegrityOk);
}

}  // namespace
