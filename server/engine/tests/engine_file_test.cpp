/*
 * Checks the engine's path, name and file-set helpers against literal results and against real
 * files in a temporary folder. The file-set tests write a marker by hand, run recovery or a
 * commit, and then read the files back. A marker is text in pairs of lines, the present name and
 * then the final one, both taken relative to the marker's own folder.
 */
#include "server/engine/engine_file.h"

#include <gtest/gtest.h>

#include "server/engine/tests/engine_test_util.h"

TEST(EngineFileTest, SuffixedPathsPutTheSuffixBeforeTheExtension) {
    struct Case {
        const char* path;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {"C:\\Db\\Table_3.dat", "_dict", "C:\\Db\\Table_3_dict.dat"},
        {"C:\\Db\\DatabaseSchema.dat", "_blobdict", "C:\\Db\\DatabaseSchema_blobdict.dat"},
        {"/db/Table_3_data.dat", "_del", "/db/Table_3_data_del.dat"},
        {"/db/Table_3.dat", "_index_4711", "/db/Table_3_index_4711.dat"},
        {"", "_dict", ""},
        {"/db/Table_3.dat", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeSuffixedPath(c.path, c.suffix), CBrixString(c.expected)) << c.path;
    }
}

TEST(EngineFileTest, NameIdsIgnoreCaseAndAreNonNegative) {
    EXPECT_EQ(GetNameID(""), 0);
    EXPECT_EQ(GetNameID("Items"), GetNameID("ITEMS"));
    EXPECT_EQ(GetNameID("no_sql_column_item_id"), GetNameID("NO_SQL_COLUMN_ITEM_ID"));
    EXPECT_NE(GetNameID("Items"), GetNameID("Item"));
    for (const char* name : {"a", "b", "Items", "Comments", "RecordLastModTimestamp"}) {
        EXPECT_GT(GetNameID(name), 0) << name;
    }
    // The id is the hash of the upper-case name with its sign dropped. Ids taken from names can be
    // compared with stored ones only while this rule stays the same.
    uint64_t hash = CBrixString("ITEMS").GetHash();
    int64_t expected =
        static_cast<int64_t>(hash) < 0 ? -static_cast<int64_t>(hash) : static_cast<int64_t>(hash);
    EXPECT_EQ(GetNameID("items"), expected);
}

TEST(EngineFileTest, FileSetInterruptedAfterItsMarkerIsCompletedAtRecovery) {
    TempFolder folder;
    WriteBytes(folder.Path("a.dat"), {1});
    WriteBytes(folder.Path("b.dat"), {2});
    WriteBytes(folder.Path("a.dat_tmp"), {3});
    WriteBytes(folder.Path("b.dat_tmp"), {4});
    // As a crash leaves it: the marker written, one file already renamed.
    std::string marker = "a.dat_tmp\na.dat\nb.dat_tmp\nb.dat\n";
    WriteBytes(folder.Path("set_commit.dat"), std::vector<uint8_t>(marker.begin(), marker.end()));
    // The marker still lists a.dat_tmp, which is gone after this rename. Recovery must take the
    // missing source as a move already done and go on to b.dat, which still holds its old byte 2.
    std::filesystem::rename(folder.Path("a.dat_tmp"), folder.Path("a.dat"));

    EXPECT_TRUE(RecoverFileSet(folder.Text("set_commit.dat")));
    EXPECT_EQ(ReadBytes(folder.Path("a.dat")), std::vector<uint8_t>{3});
    EXPECT_EQ(ReadBytes(folder.Path("b.dat")), std::vector<uint8_t>{4});
    EXPECT_FALSE(folder.Exists("set_commit.dat"));
    EXPECT_FALSE(folder.Exists("b.dat_tmp"));
}

TEST(EngineFileTest, FileSetMarkerNeverMovesFilesOutsideItsFolder) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path("inner"));
    WriteBytes(folder.Path("victim.dat"), {1});
    WriteBytes(folder.Path("inner/x.dat"), {2});
    std::string marker = "x.dat\n../victim.dat\n";
    WriteBytes(folder.Path("inner/set_commit.dat"),
               std::vector<uint8_t>(marker.begin(), marker.end()));
    // The result is left unchecked, since what counts is the victim: had the second line been
    // followed, x.dat would have replaced it and its byte would read 2 instead of 1.
    RecoverFileSet(folder.Text("inner/set_commit.dat"));
    EXPECT_EQ(ReadBytes(folder.Path("victim.dat")), std::vector<uint8_t>{1});

    // A commit whose files lie elsewhere is refused before anything moves.
    WriteBytes(folder.Path("inner/y.dat_tmp"), {5});
    EXPECT_FALSE(CommitFileSet(folder.Text("inner/set2_commit.dat"),
                               {{folder.Text("inner/y.dat_tmp"), folder.Text("victim.dat")}}));
    EXPECT_EQ(ReadBytes(folder.Path("victim.dat")), std::vector<uint8_t>{1});
}
