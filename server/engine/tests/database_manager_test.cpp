/*
 * Drives a CDatabaseManager over a temporary folder and checks both what its calls return and
 * which bytes end up on disk. Rows pass through a pending row: a begin call hands out the table
 * id, typed setters fill values by column name, and an insert or commit stores them. Several tests
 * close the database, keep or alter its files and open the same folder again, so that the second
 * open has only the disk to go by. Others cover a marker file left by an unclean stop, damaged
 * schema files, and two managers competing for one folder.
 */
#include "server/engine/database_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "foundation/text/brix_list.h"
#include "platform/process.h"
#include "server/engine/engine_file.h"
#include "server/engine/tests/engine_test_util.h"
#include "testing/database_dump.h"

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder
// and a database that is not yet open.
class DatabaseTest : public ::testing::Test {
protected:
    // Serves both the first open and a reopen after Close, because it sets the same folder again
    // each time. A failed ASSERT leaves only this helper, not the test that called it.
    void Open() {
        database_.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
        ASSERT_TRUE(database_.Open());
    }

    // Needs an open database. Both columns get an index, which later tests query directly: Number
    // by its value, Title by a hash of its text.
    void MakeItems() {
        ASSERT_TRUE(database_.CreateTable("Items"));
        ASSERT_TRUE(database_.AddColumn("Items", "Title", kColumnText, true, false));
        ASSERT_TRUE(database_.AddColumn("Items", "Number", kColumnInt64, true, true));
        ASSERT_TRUE(database_.FindTable("Items")->Open());
    }

    // Fills the pending row and stores it, returning the new row's id, or -1 if the insert is
    // refused. It uses EXPECT because ASSERT does not compile in a function that returns a value.
    // The lower-case table name relies on lookup ignoring case.
    int64_t Insert(const char* title, int64_t number) {
        int32_t table_id = -1;
        EXPECT_TRUE(database_.BeginInsertRow("items", &table_id));
        EXPECT_TRUE(database_.SetStringValue(table_id, "Title", title));
        EXPECT_TRUE(database_.SetInt64Value(table_id, "Number", number));
        return database_.InsertRow(table_id);
    }

    // Declared before the database so that it outlives it: members are destroyed in reverse order,
    // and the database must be finished with its files first.
    TempFolder folder_;
    CDatabaseManager database_;
};

}  // namespace

TEST_F(DatabaseTest, EmptyFolderGetsAnEmptySchemaAndTablesAreNumberedFromZero) {
    Open();
    // A schema without tables is the header followed by two four-byte zeros, written as soon as an
    // empty folder is opened.
    std::vector<uint8_t> expected = HeaderPrefix("Database", 1);
    AppendLE(expected, 0, 4);
    AppendLE(expected, 0, 4);
    EXPECT_EQ(ReadBytes(folder_.Path("DatabaseSchema.dat")), expected);

    ASSERT_TRUE(database_.CreateTable("Items"));
    // Names that differ only in case count as duplicates. Neither refused call uses up a number,
    // so Comments still becomes Table_1.dat.
    EXPECT_FALSE(database_.CreateTable("ITEMS"));
    EXPECT_FALSE(database_.CreateTable(""));
    ASSERT_TRUE(database_.CreateTable("Comments"));
    EXPECT_TRUE(folder_.Exists("Table_0.dat"));
    EXPECT_TRUE(folder_.Exists("Table_1.dat"));

    // With two tables both numbers after the header are 2, and one record of 244 bytes follows for
    // each table, in order of creation.
    expected = HeaderPrefix("Database", 1);
    AppendLE(expected, 2, 4);
    AppendLE(expected, 2, 4);
    for (auto [id, name] : {std::pair<int, std::string>{0, "Items"}, {1, "Comments"}}) {
        // The record starts zeroed, so unused bytes must be zero on disk too. The id is at offset
        // 0, the table name at 4 and the file name at 124; setting one byte is enough for the ids
        // 0 and 1.
        std::vector<uint8_t> record(244, 0);
        record[0] = static_cast<uint8_t>(id);
        std::copy(name.begin(), name.end(), record.begin() + 4);
        std::string file = "Table_" + std::to_string(id) + ".dat";
        std::copy(file.begin(), file.end(), record.begin() + 124);
        expected.insert(expected.end(), record.begin(), record.end());
    }
    EXPECT_EQ(ReadBytes(folder_.Path("DatabaseSchema.dat")), expected);
}

TEST_F(DatabaseTest, ColumnIdsAndRowWritesByName) {
    Open();
    MakeItems();
    // A column's id follows from its name alone, ignoring case, so it can be compared with
    // GetNameID. An unknown column and an unknown table both give 0.
    int64_t title = database_.GetColumnID("Items", "title");
    EXPECT_EQ(title, GetNameID("TITLE"));
    EXPECT_EQ(database_.GetColumnID("Items", "Missing"), 0);
    EXPECT_EQ(database_.GetColumnID("Nothing", "Title"), 0);
    // The item id column is found although MakeItems never adds it, again in either case.
    EXPECT_EQ(database_.GetColumnID("Items", "no_sql_column_item_id"),
              GetNameID(kItemIdColumnName));
    EXPECT_EQ(database_.GetColumnID("items", "NO_SQL_COLUMN_ITEM_ID"),
              GetNameID(kItemIdColumnName));

    int64_t before = database_.GetLastActivity();
    // No table has id 77, so the insert reports -1 and the setter false. The activity time must
    // not go backwards even on such a refused call.
    EXPECT_EQ(database_.InsertRow(77), -1);
    EXPECT_GE(database_.GetLastActivity(), before);
    EXPECT_FALSE(database_.SetStringValue(77, "Title", "x"));

    int64_t row = Insert("first", 1);
    ASSERT_EQ(row, 0);
    EXPECT_EQ(database_.GetRowCount("ITEMS"), 1);
    EXPECT_EQ(database_.GetRowCount("Nothing"), 0);
    int32_t table_id = -1;
    ASSERT_TRUE(database_.BeginUpdateRow("Items", row, &table_id));
    ASSERT_TRUE(database_.SetStringValue(table_id, "Title", "changed"));
    ASSERT_TRUE(database_.CommitRowUpdate(table_id));
    // Row 5 was never inserted, so the update cannot begin and there is nothing to commit.
    EXPECT_FALSE(database_.BeginUpdateRow("Items", 5, &table_id));
    ASSERT_TRUE(database_.DeleteRow("items", row));
    // Deleting is not repeatable: the second call for the same row reports failure, and the row
    // count stays at 0.
    EXPECT_FALSE(database_.DeleteRow("items", row));
    EXPECT_EQ(database_.GetRowCount("Items"), 0);
}

TEST_F(DatabaseTest, CloseAndReopenKeepRowsTextsBLOBsAndIndexEntries) {
    Open();
    MakeItems();
    std::vector<int64_t> rows;
    // Only seven different numbers are spread over fifty rows, so each index key has to hold
    // several rows.
    for (int i = 0; i < 50; ++i) {
        std::string title = "title number " + std::to_string(i) + " with some length to it";
        rows.push_back(Insert(title.c_str(), i % 7));
    }
    // Multiplying by 31 and keeping the low byte gives a pattern that runs through all 256 byte
    // values before it repeats, for example 9 * 31 = 279, stored as 23. Shifted or missing bytes
    // would therefore show up in the comparison.
    std::vector<uint8_t> bytes(5000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 31);
    }
    int64_t blob = database_.AddBLOB(bytes.data(), static_cast<int64_t>(bytes.size()));
    ASSERT_NE(blob, -1);
    ASSERT_TRUE(database_.DeleteRow("Items", rows[10]));
    EXPECT_FALSE(database_.WasUncleanStop());
    ASSERT_TRUE(database_.Close());
    // The marker file exists while the database is open and a clean Close removes it. That is how
    // the next open can tell a clean stop from a crash.
    EXPECT_FALSE(folder_.Exists("DatabaseSchema_open.dat"));

    Open();
    EXPECT_FALSE(database_.WasUncleanStop());
    CTableManager* table = database_.FindTable("Items");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRowCount(), 49);
    // Row ids must survive the reopen unchanged: the deleted row stays unreadable and its
    // neighbours are not renumbered.
    for (int i = 0; i < 50; ++i) {
        if (i == 10) {
            EXPECT_FALSE(table->ReadRowIntoPending(rows[10]));
            continue;
        }
        ASSERT_TRUE(table->ReadRowIntoPending(rows[static_cast<size_t>(i)]));
        CTableRowUpdateInfoValue* value = table->GetPendingRow().FindValue(GetNameID("Title"));
        EXPECT_EQ(std::string(value->text.GetAnsi()),
                  "title number " + std::to_string(i) + " with some length to it");
    }
    CIndexManager& numbers = table->FindColumn("Number")->GetIndex();
    int count = 0;
    // The next call is given only the key, so the index itself keeps the position and the first
    // call has to come before it. Rows were inserted in order from 0, so a row's id equals its i
    // and r % 7 gives its Number.
    for (int64_t r = numbers.FindFirstRowForKey(3); r != -1; r = numbers.FindNextRowForKey(3)) {
        EXPECT_EQ(r % 7, 3);
        ++count;
    }
    EXPECT_EQ(count, 6);  // 3, 17, 24, 31, 38, 45: row 10 was deleted
    // The text index is keyed by the hash of the whole title, so the lookup needs the exact text.
    // The container is asked whether it holds the row, since one key can stand for several rows.
    CIndexManagerContainer* titles = table->FindColumn("Title")->GetIndex().FindContainer(
        static_cast<int64_t>(CBrixString("title number 4 with some length to it").GetHash()));
    ASSERT_NE(titles, nullptr);
    EXPECT_TRUE(titles->Contains(rows[4]));
    void* buffer = nullptr;
    int64_t size = 0;
    ASSERT_TRUE(database_.GetBLOB(blob, &buffer, &size));
    EXPECT_EQ(
        std::vector<uint8_t>(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + size),
        bytes);
    // GetBLOB hands the buffer over to the caller, who releases it with free, not delete.
    std::free(buffer);

    CBrixList files;
    files.UseStringKeys();
    ASSERT_TRUE(database_.CollectFileNames(files));
    EXPECT_GE(files.GetCount(), 9);
}

// Columns added together are written once and kept alike whether the table
// is new or already holds rows; a name it has is refused, the rest stay.
TEST_F(DatabaseTest, ColumnsAddedTogetherSurviveAReopen) {
    Open();
    MakeItems();
    Insert("kept", 5);
    ASSERT_TRUE(database_.CreateTable("Notes"));
    ASSERT_TRUE(database_.AddColumns(
        "Notes", {{"Text", kColumnText, false, false}, {"Owner", kColumnInt64, true, false}}));
    int32_t added = -1;
    // A partly refused batch returns false although it did change the table: Size is added, while
    // title clashes with Title because case is ignored. The added count, here 1, tells this apart
    // from a batch that did nothing.
    EXPECT_FALSE(database_.AddColumns(
        "Items", {{"Size", kColumnInt64, true, false}, {"title", kColumnText, false, false}},
        &added));
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(database_.AddColumns("Nothing", {{"Size", kColumnInt64, false, false}}));
    ASSERT_TRUE(database_.Close());

    Open();
    CTableManager* notes = database_.FindTable("Notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->HasColumn("Text"));
    EXPECT_TRUE(notes->FindColumn("Owner")->IsIndexed());
    CTableManager* items = database_.FindTable("Items");
    ASSERT_TRUE(items->Open());
    ASSERT_TRUE(items->FindColumn("Size")->IsIndexed());
    // Row 0 was stored before the Size column existed. It has to stay readable with its old text
    // after the table has gained a column.
    ASSERT_TRUE(items->ReadRowIntoPending(0));
    EXPECT_EQ(std::string(items->GetPendingRow().FindValue(GetNameID("Title"))->text.GetAnsi()),
              "kept");
}

// An update is judged, and written, by exactly what it would store, as the
// whole folder shows: the stored text in its other form, or a number's own
// bits, change no row; a control character for a blank, a letter's case, a
// trailing blank, another number or negative zero for zero change that value
// and nothing else.
TEST_F(DatabaseTest, AnUpdateChangesTheFolderExactlyWhereItsValuesDiffer) {
    Open();
    ASSERT_TRUE(database_.CreateTable("Items"));
    ASSERT_TRUE(database_.AddColumns(
        "Items", {{"Title", kColumnText, true, false}, {"Hours", kColumnDouble, false, false}}));
    ASSERT_TRUE(database_.FindTable("Items")->Open());
    int32_t table_id = -1;
    ASSERT_TRUE(database_.BeginInsertRow("Items", &table_id));
    ASSERT_TRUE(database_.SetStringValue(table_id, "Title", "a b"));
    ASSERT_TRUE(database_.SetDoubleValue(table_id, "Hours", 1.5));
    const int64_t row = database_.InsertRow(table_id);
    ASSERT_NE(row, -1);
    // Writes the values; a look (no change found) is not committed.
    const auto update = [&](const CBrixString& title, double hours, bool only_a_change) {
        int32_t table_id = -1;
        if (!database_.BeginUpdateRow("Items", row, &table_id) ||
            !database_.SetStringValue(table_id, "Title", title) ||
            !database_.SetDoubleValue(table_id, "Hours", hours)) {
            return false;
        }
        if (only_a_change && !database_.PendingUpdateChangesRow(table_id)) {
            // An update that has begun must end in a commit or a discard; here the pending values
            // are dropped and nothing is stored.
            database_.DiscardPendingRow(table_id);
            return true;
        }
        return database_.CommitRowUpdate(table_id);
    };
    // NaN never equals itself and -0.0 equals 0.0 under ==, so a plain comparison would report a
    // change for the first and miss the second. The cases below hold only if the stored bits are
    // compared.
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Places are spelled as the dump names them, for example Items[0].Title for the first row.
    const std::string title = "Items[" + std::to_string(row) + "].Title";
    const std::string hours = "Items[" + std::to_string(row) + "].Hours";
    const struct {
        const char* what;
        const char16_t* sent;
        double stored_hours;
        double sent_hours;
        // Every place expected to differ between the two dumps; an empty list means that the
        // update must leave the stored data as it was.
        DumpPlaces changes;
    } cases[] = {
        {"the stored text in wide form", u"a b", 1.5, 1.5, {}},
        {"a vertical tab for the blank", u"a\vb", 1.5, 1.5, {title}},
        {"U+0085 for the blank", u"a\u0085b", 1.5, 1.5, {title}},
        {"delete for the blank", u"a\x7f" u"b", 1.5, 1.5, {title}},
        {"escape for the blank", u"a\x1b" u"b", 1.5, 1.5, {title}},
        {"form feed for the blank", u"a\fb", 1.5, 1.5, {title}},
        {"a letter's case", u"A b", 1.5, 1.5, {title}},
        {"a trailing blank", u"a b ", 1.5, 1.5, {title}},
        {"not a number sent again", u"a b", kNaN, kNaN, {}},
        {"a number for not a number", u"a b", kNaN, 2.0, {hours}},
        {"negative zero for zero", u"a b", 0.0, -0.0, {hours}},
        {"negative zero sent again", u"a b", -0.0, -0.0, {}},
        {"other hours and text", u"a  b", 1.5, 1.25, {title, hours}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the 8-bit text.
        ASSERT_TRUE(update(CBrixString("a b"), c.stored_hours, false));
        // Taken after the starting values are committed, so the comparison shows only what the
        // second update did.
        const DatabaseDump before = DumpDatabaseFolder(folder_.Folder());
        ASSERT_TRUE(update(CBrixString(c.sent), c.sent_hours, true));
        const DatabaseDump after = DumpDatabaseFolder(folder_.Folder());
        ASSERT_TRUE(before.ok && after.ok) << before.error << after.error;
        const std::vector<DumpDifference> differences = CompareDumps(before, after);
        EXPECT_EQ(DifferencePlaces(differences), c.changes) << DescribeDifferences(differences);
        // What is stored is what was sent, character for character.
        for (const DumpDifference& difference : differences) {
            if (difference.column == "Title") {
                EXPECT_EQ(difference.after, DumpedText(CBrixString(c.sent)));
            }
        }
    }
}

// Builds the state after a crash by saving files while the database runs, closing it normally, and
// then putting the saved files back. The next open has to notice the marker and work from the rows
// instead of the outdated helper files.
TEST_F(DatabaseTest, AnUncleanStopRebuildsFreeBlocksAndIndexes) {
    Open();
    MakeItems();
    int64_t a = Insert("a", 1);
    int64_t b = Insert("b", 2);
    ASSERT_TRUE(database_.DeleteRow("Items", a));
    database_.FindTable("Items")->Flush();  // saves the free row block of a
    int64_t c = Insert("c", 3);             // ... which c now occupies
    // As a crash leaves it: the free-block file lists c's block and the index
    // file misses its last entry.
    std::filesystem::copy_file(folder_.Path("Table_0_data_del.dat"), folder_.Path("saved_del.dat"));
    std::string index_name = "Table_0_index_" + std::to_string(GetNameID("Number")) + ".dat";
    std::vector<uint8_t> index = ReadBytes(folder_.Path(index_name));
    std::filesystem::copy_file(folder_.Path("DatabaseSchema_open.dat"),
                               folder_.Path("saved_open.dat"));
    // The copies must be made before this call, because Close removes the marker and brings the
    // other files up to date, and restored only after it, or they would be overwritten.
    ASSERT_TRUE(database_.Close());
    std::filesystem::rename(folder_.Path("saved_del.dat"), folder_.Path("Table_0_data_del.dat"));
    std::filesystem::rename(folder_.Path("saved_open.dat"),
                            folder_.Path("DatabaseSchema_open.dat"));
    // Keeps the subtraction below from wrapping around, since sizes are unsigned.
    ASSERT_GE(index.size(), 20u);
    index.resize(index.size() - 20);
    WriteBytes(folder_.Path(index_name), index);

    Open();
    EXPECT_TRUE(database_.WasUncleanStop());
    CTableManager* table = database_.FindTable("Items");
    int64_t d = Insert("d", 4);
    // Had the outdated free list been believed, d would have been given the block that c occupies,
    // and both entries would show the same location.
    EXPECT_NE(table->GetDictionary().GetEntry(d)->location,
              table->GetDictionary().GetEntry(c)->location);
    ASSERT_TRUE(table->ReadRowIntoPending(c));
    EXPECT_EQ(std::string(table->GetPendingRow().FindValue(GetNameID("Title"))->text.GetAnsi()),
              "c");
    CIndexManager& numbers = table->FindColumn("Number")->GetIndex();
    // Key 3 belongs to c, whose index entry was cut off, so finding it proves the rebuild. Key 1
    // belonged to the deleted row a and must not come back.
    EXPECT_EQ(numbers.FindFirstRowForKey(3), c);
    EXPECT_EQ(numbers.FindFirstRowForKey(2), b);
    EXPECT_EQ(numbers.FindFirstRowForKey(1), -1);
}

TEST_F(DatabaseTest, CorruptSchemasAreRefusedWithoutHugeAllocations) {
    Open();
    MakeItems();
    ASSERT_TRUE(database_.Close());
    std::vector<uint8_t> good = ReadBytes(folder_.Path("DatabaseSchema.dat"));
    std::vector<uint8_t> huge = good;
    // Bytes 54 to 57 are the first number after the header. Little-endian ff ff ff 7f makes it
    // 2147483647, far more than the file could hold.
    huge[54] = 0xff;
    huge[55] = 0xff;
    huge[56] = 0xff;
    huge[57] = 0x7f;
    std::vector<uint8_t> escaping = good;
    std::string outside = "../Table_0.dat";
    // Records start at 62, after the 54-byte header and two four-byte numbers, and the file name
    // is 124 bytes into a record. The path put there would lead out of the database folder.
    std::copy(outside.begin(), outside.end(), escaping.begin() + 62 + 124);
    std::vector<uint8_t> newer = good;
    newer[50] = 2;
    // The fourth input is cut after 30 bytes, inside the header. Each refused open must leave no
    // table behind, and Close readies the manager for the next input.
    for (const auto& bytes :
         {huge, escaping, newer, std::vector<uint8_t>(good.begin(), good.begin() + 30)}) {
        WriteBytes(folder_.Path("DatabaseSchema.dat"), bytes);
        database_.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
        EXPECT_FALSE(database_.Open());
        EXPECT_EQ(database_.FindTable("Items"), nullptr);
        database_.Close();
    }
}

namespace {

// Every file of the folder with its bytes.
std::map<std::string, std::vector<uint8_t>> FolderContents(const std::string& folder) {
    // The map sorts by file name, so two snapshots compare equal whatever order the directory is
    // listed in.
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    return files;
}

}  // namespace

// Two databases on one folder would overwrite each other's rows and crash
// marker: the second open is refused, naming this process as the holder,
// before it reads or writes a file; a close lets the folder go.
TEST_F(DatabaseTest, ASecondDatabaseOnAnOpenFolderIsRefusedUntilTheFirstCloses) {
    Open();
    MakeItems();
    Insert("first", 1);
    const auto before = FolderContents(folder_.Folder());
    ASSERT_EQ(before.count("DatabaseSchema_open.dat"), 1u);

    CDatabaseManager second;
    second.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
    EXPECT_FALSE(second.Open());
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(second.IsFolderHeldElsewhere());
    EXPECT_EQ(second.GetFolderHolder(), platform::CurrentProcessId());
    // Its close (also by its destructor) leaves the first's files alone.
    EXPECT_TRUE(second.Close());
    EXPECT_EQ(FolderContents(folder_.Folder()), before);
    // The first database still works after the refused open: its second row gets id 1.
    EXPECT_EQ(Insert("still served", 2), 1);

    // Closing and reopening files inside the first keeps the claim.
    ASSERT_TRUE(database_.CloseKeepingFolder());
    EXPECT_FALSE(second.Open());
    // Opens without setting the folder again, which the manager still remembers.
    ASSERT_TRUE(database_.Open());

    ASSERT_TRUE(database_.Close());
    // Now the roles are swapped: second sees both rows the first one stored, and the first is
    // refused in its turn.
    ASSERT_TRUE(second.Open());
    EXPECT_FALSE(second.IsFolderHeldElsewhere());
    EXPECT_EQ(second.GetRowCount("Items"), 2);
    EXPECT_FALSE(database_.Open());
    EXPECT_TRUE(database_.IsFolderHeldElsewhere());
}
