/*
 * Runs a table on real files in a temporary folder and checks its calls against the bytes, index
 * entries and text entries they leave behind. The fixture opens an empty table, AddColumns gives
 * it four columns, and rows then pass through one shared pending row: begin, set the values, then
 * insert or commit. Reading a row fills that same pending row, so its values must be inspected
 * before another read replaces them. Several tests close and reopen the table to show that the
 * files alone carry its state, and some alter those files in between.
 */
#include "server/engine/table_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "server/engine/engine_file.h"
#include "server/engine/exact_text.h"
#include "server/engine/tests/engine_test_util.h"

namespace {

class TableTest : public ::testing::Test {
protected:
    // The definition has to be on disk before Open, which reads it from this path. The tests later
    // look in the same folder for the data and index files, whose names start with Table_3_.
    void SetUp() override {
        table_.SetName("Items");
        table_.SetTableID(3);
        table_.SetDefinitionPath(folder_.Text("Table_3.dat"));
        ASSERT_TRUE(table_.SaveDefinition());
        ASSERT_TRUE(table_.Open());
    }

    // Title has a non-flat index and Count a flat one, while Done and Stamp have none, so one
    // table exercises both kinds of index. A failed ASSERT here leaves only this helper; the
    // calling test carries on.
    void AddColumns() {
        ASSERT_TRUE(table_.AddColumn("Title", kColumnText, true, false));
        ASSERT_TRUE(table_.AddColumn("Done", kColumnBoolean, false, false));
        ASSERT_TRUE(table_.AddColumn("Count", kColumnInt32, true, true));
        ASSERT_TRUE(table_.AddColumn("Stamp", kColumnFileTime, false, false));
        ASSERT_TRUE(table_.SaveDefinition());
    }

    // Sets all four columns, since an insert with one unset is refused. It uses EXPECT because a
    // fatal ASSERT can't be used in a function that returns a value. The result is the new row's
    // id, or -1 if the insert failed.
    int64_t Insert(const char* title, bool done, int32_t count, int64_t stamp) {
        table_.BeginInsertRow();
        EXPECT_TRUE(table_.SetStringValue("Title", title));
        EXPECT_TRUE(table_.SetBooleanValue("Done", done));
        EXPECT_TRUE(table_.SetIntegerValue("Count", count));
        EXPECT_TRUE(table_.SetTimestampValue("Stamp", stamp));
        return table_.InsertRow();
    }

    // Points into the pending row, so it shows what was last read or set there, not what is stored
    // for some particular row.
    CTableRowUpdateInfoValue* Value(const char* column) {
        return table_.GetPendingRow().FindValue(GetNameID(column));
    }

    // Reading replaces the pending row. Callers use this side effect and inspect other columns of
    // the same row through Value afterwards, but calling it in the middle of an update would
    // disturb that update.
    std::string TitleOf(int64_t row) {
        EXPECT_TRUE(table_.ReadRowIntoPending(row));
        return Value("Title")->text.GetAnsi();
    }

    // Collects the rows an index holds for a key, by whichever access it offers: a volatile index
    // is walked with a first/next cursor that ends at -1, while another one hands out a container
    // per key, and no container means no rows. The result is a set, so a row listed twice would
    // show up once; duplicates need a check of GetEntryCount.
    std::set<int64_t> IndexRows(const char* column, int64_t key) {
        CIndexManager& index = table_.FindColumn(column)->GetIndex();
        std::set<int64_t> rows;
        if (index.IsVolatile()) {
            for (int64_t r = index.FindFirstRowForKey(key); r != -1;
                 r = index.FindNextRowForKey(key)) {
                rows.insert(r);
            }
        } else if (CIndexManagerContainer* container = index.FindContainer(key)) {
            container->ForEachRow([&](int64_t r) { rows.insert(r); });
        }
        return rows;
    }

    // Text columns are indexed by the hash of the text, not by its text id, so two rows with equal
    // titles share a key even though each has its own stored text.
    static int64_t TextKey(const char* text) {
        return static_cast<int64_t>(CBrixString(text).GetHash());
    }

    // Declared before the table because members are destroyed in reverse order: the table goes
    // first, while its folder still exists.
    TempFolder folder_;
    CTableManager table_;
};

}  // namespace

TEST_F(TableTest, RecordLayoutAndDefinitionFile) {
    AddColumns();
    // The record is packed without padding: 8 bytes for the text id, 1 for the boolean, 4 for the
    // int32 and 8 for the file time make 21. Each offset is the sum of the widths before it, for
    // example 8 + 1 = 9 for Count.
    EXPECT_EQ(table_.GetPendingRow().GetRecordSize(), 21);
    EXPECT_EQ(Value("Title")->offset, 0);
    EXPECT_EQ(Value("Done")->offset, 8);
    EXPECT_EQ(Value("Count")->offset, 9);
    EXPECT_EQ(Value("Stamp")->offset, 13);

    std::vector<uint8_t> expected = HeaderPrefix("TableDefinition", 1);
    // After the 54-byte header come the table id (3) and the column count (4), four bytes each and
    // little-endian, and then the table name in a zero-padded field of 120 bytes. The first column
    // record therefore starts at 54 + 4 + 4 + 120 = 182.
    AppendLE(expected, 3, 4);
    AppendLE(expected, 4, 4);
    std::vector<uint8_t> name(120, 0);
    std::string items = "Items";
    std::copy(items.begin(), items.end(), name.begin());
    expected.insert(expected.end(), name.begin(), name.end());
    struct Column {
        std::string name;
        int32_t type;
        bool indexed;
        bool flat;
    } columns[] = {{"Title", 0, true, false},
                   {"Done", 1, false, false},
                   {"Count", 2, true, true},
                   {"Stamp", 5, false, false}};
    for (const Column& c : columns) {
        // A column record is 246 bytes: the name at 0, the index file name at 120, the type at 240
        // and the two flags at 244 and 245. The index file name stays all zeros for a column
        // without an index.
        std::vector<uint8_t> record(246, 0);
        std::copy(c.name.begin(), c.name.end(), record.begin());
        if (c.indexed) {
            std::string file =
                "Table_3_index_" + std::to_string(GetNameID(c.name.c_str())) + ".dat";
            std::copy(file.begin(), file.end(), record.begin() + 120);
        }
        record[240] = static_cast<uint8_t>(c.type);
        record[244] = c.indexed ? 1 : 0;
        record[245] = c.flat ? 1 : 0;
        expected.insert(expected.end(), record.begin(), record.end());
    }
    EXPECT_EQ(ReadBytes(folder_.Path("Table_3.dat")), expected);

    // Row records hold the values back to back.
    ASSERT_EQ(Insert("x", true, -2, 0x0102030405060708), 0);
    // The file is read behind the table's back, so pending writes must reach it first.
    table_.Flush();
    std::vector<uint8_t> data = ReadBytes(folder_.Path("Table_3_data.dat"));
    std::vector<uint8_t> record;
    AppendLE(record, 0, 8);  // text id
    record.push_back(1);
    AppendLE(record, -2, 4);
    AppendLE(record, 0x0102030405060708, 8);
    // The payload starts after the 54-byte header. Comparing up to the end of the file also proves
    // that nothing follows the single record.
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 54, data.end()), record);
}

TEST_F(TableTest, ColumnsAreRefusedWhenTheyClashOrCannotBeStored) {
    AddColumns();
    // Column names clash regardless of case, which is why TITLE is refused next to Title and why
    // the lookup below finds the same column under either spelling.
    EXPECT_FALSE(table_.AddColumn("TITLE", kColumnText, false, false));
    EXPECT_FALSE(table_.AddColumn("", kColumnText, false, false));
    // A name must leave room for a terminator in its 120-byte field, so 120 characters are refused
    // and 119 are the longest accepted.
    EXPECT_FALSE(
        table_.AddColumn(CBrixString(std::string(120, 'n').c_str()), kColumnInt64, false, false));
    EXPECT_TRUE(
        table_.AddColumn(CBrixString(std::string(119, 'n').c_str()), kColumnInt64, false, false));
    EXPECT_EQ(table_.FindColumn("title"), table_.FindColumn("Title"));
}

TEST_F(TableTest, InsertUpdateDeleteKeepRowsTextsAndIndexesInStep) {
    AddColumns();
    // An unset column fails the insert and writes nothing.
    table_.BeginInsertRow();
    table_.SetStringValue("Title", "partial");
    EXPECT_EQ(table_.InsertRow(), -1);
    // The title had already been set when the insert failed, so a count of 0 shows that texts are
    // stored only once the whole row is known to be complete.
    EXPECT_EQ(table_.GetTextManager().GetDictionary().GetEntryCount(), 0);
    EXPECT_FALSE(table_.SetIntegerValue("Title", 5));  // wrong type

    int64_t a = Insert("alpha", false, 1, 100);
    int64_t b = Insert("beta", true, 1, 200);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    EXPECT_EQ(IndexRows("Count", 1), (std::set<int64_t>{a, b}));
    EXPECT_EQ(IndexRows("Title", TextKey("beta")), (std::set<int64_t>{b}));

    // An update that leaves the text alone writes no text.
    int32_t texts = table_.GetTextManager().GetDictionary().GetEntryCount();
    ASSERT_TRUE(table_.BeginUpdateRow(a));
    ASSERT_TRUE(table_.SetIntegerValue("Count", 2));
    ASSERT_TRUE(table_.CommitRowUpdate());
    EXPECT_EQ(table_.GetTextManager().GetDictionary().GetEntryCount(), texts);
    // The row must leave its old key as well as join the new one; a leftover entry under 1 would
    // still return a here.
    EXPECT_EQ(IndexRows("Count", 1), (std::set<int64_t>{b}));
    EXPECT_EQ(IndexRows("Count", 2), (std::set<int64_t>{a}));

    ASSERT_TRUE(table_.BeginUpdateRow(a));
    ASSERT_TRUE(table_.SetStringValue("Title", "gamma"));
    ASSERT_TRUE(table_.CommitRowUpdate());
    EXPECT_EQ(TitleOf(a), "gamma");
    // Live texts are now beta and gamma. The entry for alpha was given up when gamma replaced it,
    // which is why this counts live entries rather than all entries.
    EXPECT_EQ(table_.GetTextManager().GetDictionary().GetLiveCount(), 2);
    EXPECT_TRUE(IndexRows("Title", TextKey("alpha")).empty());
    EXPECT_EQ(IndexRows("Title", TextKey("gamma")), (std::set<int64_t>{a}));

    ASSERT_TRUE(table_.DeleteRow(b));
    // A deleted row is gone for a second delete, an update and a read alike; each reports failure
    // instead of working on the freed block.
    EXPECT_FALSE(table_.DeleteRow(b));
    EXPECT_FALSE(table_.BeginUpdateRow(b));
    EXPECT_FALSE(table_.ReadRowIntoPending(b));
    EXPECT_TRUE(IndexRows("Count", 1).empty());
    EXPECT_EQ(table_.GetRowCount(), 1);
    EXPECT_EQ(table_.GetTextManager().GetDictionary().GetLiveCount(), 1);

    // The freed row block is taken by the next row.
    int64_t c = Insert("delta", false, 3, 300);
    // Row blocks are 21 bytes, so b had occupied 21 to 41. Row c gets a new id, 2, but its record
    // goes into that gap rather than at 42.
    EXPECT_EQ(table_.GetDictionary().GetEntry(c)->location, 21);

    // Purging keeps ids, values and index answers; so does a reopen.
    ASSERT_TRUE(table_.DeleteRow(a));
    ASSERT_TRUE(table_.PurgeDeletedRows());
    // With a deleted and its space purged, c is the one record left and slides to the start of the
    // payload. Its id still leads to it because only the location in the dictionary entry changes.
    EXPECT_EQ(table_.GetDictionary().GetEntry(c)->location, 0);
    EXPECT_EQ(TitleOf(c), "delta");
    ASSERT_TRUE(table_.Close());
    ASSERT_TRUE(table_.Open());
    EXPECT_EQ(TitleOf(c), "delta");
    // TitleOf has just read c into the pending row, so this is the stamp stored for c.
    EXPECT_EQ(Value("Stamp")->file_time, 300);
    EXPECT_EQ(IndexRows("Count", 3), (std::set<int64_t>{c}));
    EXPECT_EQ(IndexRows("Title", TextKey("delta")), (std::set<int64_t>{c}));
    // Ids 0 and 1 belonged to deleted rows and are not handed out again, even after a purge and a
    // reopen.
    EXPECT_EQ(Insert("epsilon", false, 3, 1), 3);
}

// Updates read a row's texts only where an index keys on them; the others
// keep their stored texts unless set, and a set one replaces its text.
TEST_F(TableTest, UpdatesKeepTheTextsTheyLeaveAloneUnread) {
    AddColumns();
    ASSERT_TRUE(table_.AddColumn("Notes", kColumnText, false, false));
    ASSERT_TRUE(table_.SaveDefinition());
    const std::string long_notes(300, 'n');
    table_.BeginInsertRow();
    table_.SetStringValue("Title", "alpha");
    table_.SetBooleanValue("Done", false);
    table_.SetIntegerValue("Count", 1);
    table_.SetTimestampValue("Stamp", 100);
    table_.SetStringValue("Notes", long_notes.c_str());
    const int64_t a = table_.InsertRow();
    ASSERT_EQ(a, 0);
    // The reference stays in use across the updates, so the counts below follow the same
    // dictionary throughout.
    CDictionaryManager& texts = table_.GetTextManager().GetDictionary();
    auto notes_of = [&](int64_t row) {
        EXPECT_TRUE(table_.ReadRowIntoPending(row));
        return std::string(Value("Notes")->text.GetAnsi());
    };

    // Left alone, across several updates: nothing written, nothing lost.
    for (int32_t count : {2, 3}) {
        ASSERT_TRUE(table_.BeginUpdateRow(a));
        ASSERT_TRUE(table_.SetIntegerValue("Count", count));
        ASSERT_TRUE(table_.CommitRowUpdate());
    }
    // One entry each for the title and the notes. Had either update rewritten an untouched text,
    // the total would have grown even with the old entry deleted.
    EXPECT_EQ(texts.GetEntryCount(), 2);
    EXPECT_EQ(notes_of(a), long_notes);
    EXPECT_EQ(TitleOf(a), "alpha");
    EXPECT_EQ(IndexRows("Title", TextKey("alpha")), (std::set<int64_t>{a}));
    EXPECT_EQ(IndexRows("Count", 3), (std::set<int64_t>{a}));

    // Set, to another text and then to none: each replaces the one before.
    ASSERT_TRUE(table_.BeginUpdateRow(a));
    ASSERT_TRUE(table_.SetStringValue("Notes", "short"));
    ASSERT_TRUE(table_.CommitRowUpdate());
    EXPECT_EQ(notes_of(a), "short");
    // The title and the new notes are live, the long text no longer is. Setting the notes to an
    // empty text next brings the count down to 1, because an empty text takes no entry.
    EXPECT_EQ(texts.GetLiveCount(), 2);
    ASSERT_TRUE(table_.BeginUpdateRow(a));
    ASSERT_TRUE(table_.SetStringValue("Notes", ""));
    ASSERT_TRUE(table_.CommitRowUpdate());
    EXPECT_EQ(notes_of(a), "");
    EXPECT_EQ(texts.GetLiveCount(), 1);
    EXPECT_EQ(TitleOf(a), "alpha");

    // A deleted row's texts go with it, read or not.
    ASSERT_TRUE(table_.BeginUpdateRow(a));
    ASSERT_TRUE(table_.SetStringValue("Notes", long_notes.c_str()));
    ASSERT_TRUE(table_.CommitRowUpdate());
    ASSERT_TRUE(table_.DeleteRow(a));
    EXPECT_EQ(texts.GetLiveCount(), 0);
    EXPECT_TRUE(IndexRows("Title", TextKey("alpha")).empty());
}

TEST_F(TableTest, AddingColumnsToATableWithRowsMigratesEveryRow) {
    AddColumns();
    int64_t a = Insert("one", false, 5, 1);
    int64_t b = Insert("two", true, 5, 2);
    ASSERT_TRUE(table_.AddColumn("Notes", kColumnText, false, false));
    ASSERT_TRUE(table_.AddColumn("Size", kColumnInt64, true, false));
    ASSERT_TRUE(table_.SaveDefinition());
    // The two added columns, a text id and an int64, take 8 bytes each, so every migrated record
    // grows from 21 to 37 bytes.
    EXPECT_EQ(table_.GetPendingRow().GetRecordSize(), 21 + 16);
    std::set<int64_t> note_ids;
    for (int64_t row : {a, b}) {
        ASSERT_TRUE(table_.ReadRowIntoPending(row));
        EXPECT_TRUE(Value("Notes")->text.IsEmpty());
        note_ids.insert(Value("Notes")->text_id);
        EXPECT_EQ(Value("Size")->int64, 0);
        EXPECT_EQ(Value("Count")->int32, 5);
    }
    // A new text column starts with no text in any row.
    EXPECT_EQ(note_ids, (std::set<int64_t>{CTableRowUpdateInfoValue::kNoText}));
    // The count still covers just the two titles: migration neither copied them nor stored empty
    // notes.
    EXPECT_EQ(table_.GetTextManager().GetDictionary().GetEntryCount(), 2);
    EXPECT_EQ(TitleOf(b), "two");
    // The new index is filled for rows that existed before the column did, under the default value
    // 0.
    EXPECT_EQ(IndexRows("Size", 0), (std::set<int64_t>{a, b}));
    // The old layout is gone: updates and deletes work on the new one.
    ASSERT_TRUE(table_.BeginUpdateRow(a));
    ASSERT_TRUE(table_.SetInt64Value("Size", 9));
    ASSERT_TRUE(table_.CommitRowUpdate());
    EXPECT_EQ(IndexRows("Size", 9), (std::set<int64_t>{a}));
    EXPECT_EQ(IndexRows("Count", 5), (std::set<int64_t>{a, b}));

    ASSERT_TRUE(table_.Close());
    ASSERT_TRUE(table_.Open());
    ASSERT_TRUE(table_.ReadRowIntoPending(a));
    EXPECT_EQ(Value("Size")->int64, 9);
    EXPECT_EQ(TitleOf(a), "one");
}

TEST_F(TableTest, EmptyTextsTakeNoEntryNorBlockAndKeepTheirIndexKey) {
    AddColumns();
    CDictionaryManager& texts = table_.GetTextManager().GetDictionary();
    // The two rows hold the same empty title, one sent as narrow text and one as UTF-16. They must
    // end up under one index key, though neither stores a text.
    const int64_t narrow = Insert("", false, 1, 1);
    table_.BeginInsertRow();
    ASSERT_TRUE(table_.SetStringValue("Title", CBrixString(u"")));
    ASSERT_TRUE(table_.SetBooleanValue("Done", false));
    ASSERT_TRUE(table_.SetIntegerValue("Count", 1));
    ASSERT_TRUE(table_.SetTimestampValue("Stamp", 1));
    const int64_t wide = table_.InsertRow();
    ASSERT_NE(wide, -1);
    EXPECT_EQ(texts.GetEntryCount(), 0);
    EXPECT_EQ(table_.GetTextManager().GetDataStore().GetPayloadSize(), 0);
    for (int64_t row : {narrow, wide}) {
        EXPECT_EQ(TitleOf(row), "");
        EXPECT_EQ(Value("Title")->text_id, CTableRowUpdateInfoValue::kNoText);
    }
    EXPECT_EQ(IndexRows("Title", TextKey("")), (std::set<int64_t>{narrow, wide}));

    // A row as earlier versions wrote it points at a stored empty text.
    ASSERT_TRUE(table_.BeginUpdateRow(narrow));
    // AddText called directly does store an empty text and returns a real id, unlike a row insert.
    // Giving stored_text_id the same value makes the commit see a text that was already there, so
    // it keeps the id.
    Value("Title")->text_id = table_.GetTextManager().AddText(CBrixString(""));
    Value("Title")->stored_text_id = Value("Title")->text_id;  // as if read
    ASSERT_NE(Value("Title")->text_id, CTableRowUpdateInfoValue::kNoText);
    ASSERT_TRUE(table_.CommitRowUpdate());
    ASSERT_TRUE(table_.Close());
    ASSERT_TRUE(table_.Open());
    EXPECT_EQ(TitleOf(narrow), "");
    EXPECT_EQ(texts.GetLiveCount(), 1);

    // Texts come and go through updates; the index follows the reads.
    const char* titles[] = {"filled", "", "again"};
    for (const char* title : titles) {
        for (int64_t row : {narrow, wide}) {
            ASSERT_TRUE(table_.BeginUpdateRow(row));
            ASSERT_TRUE(table_.SetStringValue("Title", title));
            ASSERT_TRUE(table_.CommitRowUpdate());
            EXPECT_EQ(TitleOf(row), title);
        }
        EXPECT_EQ(IndexRows("Title", TextKey(title)), (std::set<int64_t>{narrow, wide}));
        // Equal titles are not shared, so two filled rows mean 2 live entries, and empty ones mean
        // 0. The first round would count 3 if the stored empty text of narrow were not released
        // when its title is replaced.
        EXPECT_EQ(texts.GetLiveCount(), *title == 0 ? 0 : 2);
    }
    for (int64_t row : {narrow, wide}) {
        ASSERT_TRUE(table_.BeginUpdateRow(row));
        ASSERT_TRUE(table_.SetStringValue("Title", CBrixString(u"")));
        ASSERT_TRUE(table_.CommitRowUpdate());
        // An update of another column reads the empty text back under its key.
        ASSERT_TRUE(table_.BeginUpdateRow(row));
        ASSERT_TRUE(table_.SetIntegerValue("Count", 7));
        ASSERT_TRUE(table_.CommitRowUpdate());
    }
    EXPECT_EQ(IndexRows("Title", TextKey("")), (std::set<int64_t>{narrow, wide}));
    ASSERT_TRUE(table_.DeleteRow(wide));
    EXPECT_EQ(IndexRows("Title", TextKey("")), (std::set<int64_t>{narrow}));
    EXPECT_EQ(texts.GetLiveCount(), 0);
}

TEST_F(TableTest, CorruptDefinitionsAreRefused) {
    AddColumns();
    table_.Close();
    std::vector<uint8_t> good = ReadBytes(folder_.Path("Table_3.dat"));
    std::vector<uint8_t> huge = good;
    // Bytes 58 to 61 hold the column count, after the 54-byte header and the 4-byte table id.
    // Little-endian ff ff ff 7f is 2147483647, far more columns than the file has records for.
    huge[58] = 0xff;
    huge[59] = 0xff;
    huge[60] = 0xff;
    huge[61] = 0x7f;
    std::vector<uint8_t> escaping = good;
    std::string outside = "../outside.dat";
    // Offset 182 + 120 is the index file name of the first column, Title. The 14 characters copied
    // replace exactly "Table_3_index_", so the number and ".dat" remain behind them and the path
    // still climbs out of the folder.
    std::copy(outside.begin(), outside.end(), escaping.begin() + 182 + 120);
    std::vector<uint8_t> newer = good;
    // Byte 50 is the low byte of the version, the last four bytes of the header.
    newer[50] = 2;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool opens;
    } cases[] = {{"huge column count", huge, false},
                 {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 100), false},
                 {"version 2", newer, false},
                 {"index file outside the folder", escaping, true}};
    for (const Case& c : cases) {
        WriteBytes(folder_.Path("Table_3.dat"), c.bytes);
        EXPECT_EQ(table_.Open(), c.opens) << c.what;
        if (c.opens) {
            // A bad index file name costs the column its index but not the table its definition,
            // so this case opens while the others are refused.
            EXPECT_FALSE(table_.FindColumn("Title")->IsIndexed()) << c.what;
        }
        table_.Close();
    }
}

TEST_F(TableTest, MissingOrTornIndexFilesAreRebuiltBeforeUse) {
    AddColumns();
    int64_t a = Insert("a", false, 4, 1);
    int64_t b = Insert("b", false, 4, 2);
    ASSERT_TRUE(table_.Close());
    std::string count_index = "Table_3_index_" + std::to_string(GetNameID("Count")) + ".dat";
    std::string title_index = "Table_3_index_" + std::to_string(GetNameID("Title")) + ".dat";
    std::filesystem::remove(folder_.Path(title_index));
    std::vector<uint8_t> torn = ReadBytes(folder_.Path(count_index));
    // Cutting 7 bytes off the end leaves the file shorter than the entries written for the two
    // rows, as an interrupted write might.
    torn.resize(torn.size() - 7);
    WriteBytes(folder_.Path(count_index), torn);

    ASSERT_TRUE(table_.Open());
    EXPECT_EQ(IndexRows("Title", TextKey("a")), (std::set<int64_t>{a}));
    // The first use is an insert: the flat index is rebuilt before the new
    // row is added, which therefore appears once.
    int64_t c = Insert("c", false, 4, 3);
    CIndexManager& counts = table_.FindColumn("Count")->GetIndex();
    // IndexRows can't show a duplicate, so the entry count does: a rebuild that ran after c was
    // stored and was followed by adding c would give 4.
    EXPECT_EQ(counts.GetEntryCount(), 3);
    EXPECT_EQ(IndexRows("Count", 4), (std::set<int64_t>{a, b, c}));
}

TEST_F(TableTest, WritesLoadOnlyTheIndexesWhoseKeysTheyChange) {
    AddColumns();
    // Enough rows that an index file passes the size from which writes
    // leave it unloaded.
    const int64_t rows = CIndexManager::kAppendFrom / CIndexManager::kEntrySize + 1;
    for (int64_t i = 0; i < rows; ++i) {
        ASSERT_EQ(Insert(std::to_string(i).c_str(), false, static_cast<int32_t>(i % 2), i), i);
    }
    ASSERT_TRUE(table_.Close());
    ASSERT_TRUE(table_.Open());
    // Columns, and their indexes, are made anew by every open.
    auto titles = [&]() -> CIndexManager& { return table_.FindColumn("Title")->GetIndex(); };
    auto counts = [&]() -> CIndexManager& { return table_.FindColumn("Count")->GetIndex(); };

    // A new row's entries go to the files of indexes not in memory.
    const int64_t added = Insert("added", true, 7, 0);
    EXPECT_FALSE(titles().IsOpen());
    EXPECT_FALSE(counts().IsOpen());
    EXPECT_TRUE(counts().HasAppends());
    // Neither does an update whose indexed keys stay.
    ASSERT_TRUE(table_.BeginUpdateRow(0));
    ASSERT_TRUE(table_.SetBooleanValue("Done", true));
    ASSERT_TRUE(table_.CommitRowUpdate());
    EXPECT_FALSE(titles().IsOpen());
    EXPECT_FALSE(counts().IsOpen());
    // An update of a key loads that index alone.
    ASSERT_TRUE(table_.BeginUpdateRow(1));
    ASSERT_TRUE(table_.SetIntegerValue("Count", 7));
    ASSERT_TRUE(table_.CommitRowUpdate());
    EXPECT_TRUE(counts().IsOpen());
    EXPECT_FALSE(titles().IsOpen());

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(IndexRows("Count", 7), (std::set<int64_t>{1, added}));
        // Half of the rows, rounded down, were odd and had Count 1; row 1 has since moved to 7,
        // hence the minus one. With 5 rows, 1 and 3 were odd and only 3 remains.
        EXPECT_EQ(IndexRows("Count", 1).size(), static_cast<size_t>(rows / 2 - 1));
        EXPECT_EQ(counts().GetEntryCount(), rows + 1);
        EXPECT_EQ(IndexRows("Title", TextKey("added")), (std::set<int64_t>{added}));
        EXPECT_EQ(IndexRows("Title", TextKey("0")), (std::set<int64_t>{0}));
        EXPECT_EQ(titles().GetEntryCount(), rows + 1);
        // The appended entries reached the files.
        ASSERT_TRUE(table_.Close());
        ASSERT_TRUE(table_.Open());
    }
    EXPECT_EQ(table_.VerifyIndexes(), 0);
}

// An update is judged by exactly the characters it holds: a control
// character in place of a stored blank is a change, written and indexed as
// sent; the stored characters sent in the other form are none.
TEST_F(TableTest, AnUpdateIsJudgedAndWrittenByItsExactText) {
    AddColumns();
    const int64_t a = Insert("a b", false, 1, 100);
    ASSERT_NE(a, -1);
    // Every title is sent as UTF-16 while the stored one is narrow, so the first case differs in
    // form only. The literals with \x are split because a hex escape takes in all hex digits that
    // follow: "\x7fb" would be one character, not 7f and then b.
    const struct {
        const char16_t* title;
        bool changes;
    } cases[] = {
        {u"a b", false},        {u"a\vb", true},        {u"a\u0085b", true},
        {u"a\x7f" u"b", true},  {u"a\x1b" u"b", true},  {u"a\fb", true},
        {u"A b", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CBrixString(c.title).GetAnsi());
        ASSERT_TRUE(table_.BeginUpdateRow(a));
        ASSERT_TRUE(table_.SetStringValue("Title", CBrixString(c.title)));
        EXPECT_EQ(table_.PendingUpdateChangesRow(), c.changes);
        // Dropping the pending row keeps the stored title at "a b", so each case is compared with
        // the same text.
        table_.DiscardPendingRow();
    }

    // The smallest real change is written and found under its own key.
    ASSERT_TRUE(table_.BeginUpdateRow(a));
    ASSERT_TRUE(table_.SetStringValue("Title", CBrixString(u"a\vb")));
    ASSERT_TRUE(table_.PendingUpdateChangesRow());
    ASSERT_TRUE(table_.CommitRowUpdate());
    ASSERT_TRUE(table_.ReadRowIntoPending(a));
    EXPECT_TRUE(SameText(Value("Title")->text, CBrixString(u"a\vb")));
    // The key is hashed from the UTF-16 text itself, since TextKey accepts narrow text only.
    const auto key = static_cast<int64_t>(CBrixString(u"a\vb").GetHash());
    EXPECT_EQ(IndexRows("Title", key), (std::set<int64_t>{a}));
    EXPECT_TRUE(IndexRows("Title", TextKey("a b")).empty());
}
