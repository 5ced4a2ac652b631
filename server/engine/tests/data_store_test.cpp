/*
 * Checks the block store and its dictionary against files that the tests build or predict byte by
 * byte. A block's bytes go into the data file, which returns a location; the caller hands that
 * location and the size to the dictionary, which returns the id. The two are separate objects, so
 * a test that needs both opens, updates and closes both itself. Many tests close before comparing
 * a file or reopening it, to see what really reached the disk. Each test works in its own
 * temporary folder and shares no state with the others.
 */
#include "server/engine/data_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "server/engine/dictionary_manager.h"
#include "server/engine/engine_file.h"
#include "server/engine/store_rewrite.h"
#include "server/engine/tests/engine_test_util.h"

namespace {

// Builds one 36-byte record: id, its own offset in the file, location, size and a 4-byte deleted
// flag.
void AppendEntry(std::vector<uint8_t>& bytes, int64_t id, int64_t location, int64_t size,
                 int32_t deleted) {
    // The offset is the buffer's size before anything is appended, so the buffer must already hold
    // the header and the records must be added in file order. The first record after a 62-byte
    // header gets 62, the next 98.
    int64_t offset = static_cast<int64_t>(bytes.size());
    AppendLE(bytes, id, 8);
    AppendLE(bytes, offset, 8);
    AppendLE(bytes, location, 8);
    AppendLE(bytes, size, 8);
    AppendLE(bytes, deleted, 4);
}

// The common prefix takes 54 bytes and the next id 8, so records start at byte 62.
std::vector<uint8_t> DictionaryHeader(int64_t next_id) {
    std::vector<uint8_t> bytes = HeaderPrefix("Dictionary", 1);
    AppendLE(bytes, next_id, 8);
    return bytes;
}

}  // namespace

TEST(DataStoreTest, FilesHaveTheirLayoutsByteForByte) {
    TempFolder folder;
    CDataStore data;
    data.SetFileName(folder.Text("T_data.dat"));
    CDictionaryManager dictionary;
    dictionary.SetFileName(folder.Text("T_dict.dat"));
    ASSERT_TRUE(data.Open());
    ASSERT_TRUE(dictionary.Open());

    int64_t first = -1;
    int64_t second = -1;
    ASSERT_TRUE(data.WriteNewBlock("abc", 3, &first));
    ASSERT_TRUE(data.WriteNewBlock("de", 2, &second));
    // Locations count from the end of the header, so the first block is at 0 and the second
    // follows its three bytes at 3.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(dictionary.AddEntry(first, 3), 0);
    EXPECT_EQ(dictionary.AddEntry(second, 2), 1);
    ASSERT_TRUE(dictionary.DeleteEntry(0));
    // Deleting an entry twice reports failure the second time, while the entry itself remains.
    EXPECT_FALSE(dictionary.DeleteEntry(0));
    ASSERT_TRUE(data.Close());
    ASSERT_TRUE(dictionary.Close());

    std::vector<uint8_t> expected_data = HeaderPrefix("Data", 2);
    for (char c : std::string("abcde")) {
        expected_data.push_back(static_cast<uint8_t>(c));
    }
    EXPECT_EQ(ReadBytes(folder.Path("T_data.dat")), expected_data);

    std::vector<uint8_t> expected_dictionary = DictionaryHeader(2);
    // A deletion only sets the flag in the record. The record keeps its place, location and size,
    // and the header's next id has moved on to 2.
    AppendEntry(expected_dictionary, 0, 0, 3, 1);
    AppendEntry(expected_dictionary, 1, 3, 2, 0);
    EXPECT_EQ(ReadBytes(folder.Path("T_dict.dat")), expected_dictionary);
}

TEST(DataStoreTest, DictionaryLoadKeepsFirstCopiesAndRaisesTheNextId) {
    TempFolder folder;
    // A header holding only its next id opens empty.
    WriteBytes(folder.Path("a_dict.dat"), DictionaryHeader(41));
    CDictionaryManager empty;
    empty.SetFileName(folder.Text("a_dict.dat"));
    ASSERT_TRUE(empty.Open());
    EXPECT_EQ(empty.GetEntryCount(), 0);
    // The next id comes from the header when there are no records to raise it.
    EXPECT_EQ(empty.GetNextID(), 41);

    // Entries appended after the last header write, one id twice, a torn
    // trailing record.
    std::vector<uint8_t> bytes = DictionaryHeader(1);
    AppendEntry(bytes, 5, 100, 10, 0);
    AppendEntry(bytes, 6, 110, 10, 1);
    AppendEntry(bytes, 5, 999, 99, 0);
    AppendEntry(bytes, -1, 0, 10, 0);
    bytes.insert(bytes.end(), {1, 2, 3});
    WriteBytes(folder.Path("b_dict.dat"), bytes);
    CDictionaryManager dictionary;
    dictionary.SetFileName(folder.Text("b_dict.dat"));
    ASSERT_TRUE(dictionary.Open());
    // Duplicates make the load compact the file, which drops deleted entries.
    EXPECT_EQ(dictionary.GetEntryCount(), 1);
    EXPECT_EQ(dictionary.GetLiveCount(), 1);
    // Of four records only the first copy of id 5 is left: 62 header bytes and one record of 36.
    // The second 5, the deleted 6, the record with id -1 and the three torn bytes are gone.
    EXPECT_EQ(ReadBytes(folder.Path("b_dict.dat")).size(), 62u + 36);
    // The header said 1, but the highest id seen was 6, so the next is 7. Id 6 counts although its
    // record was deleted and dropped, which keeps it from being given out again.
    EXPECT_EQ(dictionary.GetNextID(), 7);
    ASSERT_NE(dictionary.GetEntry(5), nullptr);
    EXPECT_EQ(dictionary.GetEntry(5)->location, 100);
    EXPECT_FALSE(dictionary.HasEntry(6));
    EXPECT_EQ(dictionary.GetEntry(-1), nullptr);

    // A new entry lands on a whole-record boundary and survives a reopen.
    EXPECT_EQ(dictionary.AddEntry(200, 5), 7);
    dictionary.Close();
    ASSERT_TRUE(dictionary.Open());
    ASSERT_NE(dictionary.GetEntry(7), nullptr);
    EXPECT_EQ(dictionary.GetEntry(7)->location, 200);
    EXPECT_EQ(dictionary.GetEntry(5)->location, 100);
}

// Dictionaries of every order a folder can hold: opened, each answers as a
// fully loaded one would, and the next entry takes an id no record holds.
TEST(DataStoreTest, DictionaryReadsEveryRecordOrderTheSame) {
    struct Record {
        int64_t id;
        int32_t deleted;
    };
    struct Case {
        const char* name;
        int64_t header_next_id;
        std::vector<Record> records;
        // The expected next id is the larger of the header's value and the highest id in the
        // records plus one. A header of 9 stays 9 when the highest id is 8 and becomes 10 when a
        // record holds 9.
        int64_t next_id;
    };
    const Case cases[] = {
        {"appended, header current", 4, {{0, 0}, {1, 1}, {2, 0}, {3, 0}}, 4},
        // A crash after appends leaves the header behind them.
        {"appended after the last header write", 2, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}, 4},
        // A compaction keeps ids but not their records.
        {"compacted", 9, {{7, 0}, {2, 0}, {5, 1}, {8, 0}}, 9},
        {"compacted, then appended past the header", 9, {{7, 0}, {2, 0}, {9, 0}, {3, 0}}, 10},
        {"compacted with every id kept", 4, {{2, 0}, {0, 0}, {3, 0}, {1, 0}}, 4},
        {"a record left without an id", 4, {{0, 0}, {-1, 0}, {2, 0}, {3, 0}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::vector<uint8_t> bytes = DictionaryHeader(c.header_next_id);
        for (const Record& record : c.records) {
            // The location follows from the id, so an entry read from the wrong record shows at
            // once: id 7 must answer 1070 wherever its record stands.
            AppendEntry(bytes, record.id, 1000 + 10 * record.id, 10, record.deleted);
        }
        WriteBytes(folder.Path("d_dict.dat"), bytes);
        CDictionaryManager dictionary;
        dictionary.SetFileName(folder.Text("d_dict.dat"));
        ASSERT_TRUE(dictionary.Open());
        int32_t live = 0;
        for (const Record& record : c.records) {
            // A record with id -1 stands for no entry. It is neither looked up nor counted, so
            // that case expects three live entries from four records.
            if (record.id == -1) {
                continue;
            }
            const CDictionaryEntry* entry = dictionary.GetEntry(record.id);
            ASSERT_NE(entry, nullptr) << record.id;
            EXPECT_EQ(entry->location, 1000 + 10 * record.id);
            EXPECT_EQ(entry->deleted, record.deleted);
            live += record.deleted == 0 ? 1 : 0;
        }
        // The probes include ids that some cases hold and others lack, and 50, which lies beyond
        // them all. An id whose entry is deleted still counts as held.
        for (int64_t absent : {int64_t{1}, int64_t{4}, int64_t{6}, int64_t{50}}) {
            bool held = false;
            for (const Record& record : c.records) {
                held = held || record.id == absent;
            }
            EXPECT_EQ(dictionary.HasEntry(absent), held) << absent;
        }
        EXPECT_EQ(dictionary.GetLiveCount(), live);
        const int64_t added = dictionary.AddEntry(5000, 3);
        EXPECT_EQ(added, c.next_id);
        EXPECT_EQ(dictionary.GetLiveCount(), live + 1);
        // A deleted flag and the new entry read back after a reopen.
        const int64_t first = c.records.front().id;
        // The first record of every case is live, so this delete has a flag to change. After the
        // reopen it must read back as 1.
        ASSERT_TRUE(dictionary.DeleteEntry(first) || c.records.front().deleted != 0);
        ASSERT_TRUE(dictionary.Close());
        ASSERT_TRUE(dictionary.Open());
        ASSERT_NE(dictionary.GetEntry(added), nullptr);
        EXPECT_EQ(dictionary.GetEntry(added)->location, 5000);
        EXPECT_EQ(dictionary.GetEntry(first)->deleted, 1);
        // The id sequence goes on after the reopen without a gap and without repeating the id
        // added before it.
        EXPECT_EQ(dictionary.AddEntry(6000, 3), added + 1);
    }
}

TEST(DataStoreTest, DictionaryOfManyPagesReadsBackAfterReopenAndCompaction) {
    TempFolder folder;
    CDictionaryManager dictionary;
    dictionary.SetFileName(folder.Text("m_dict.dat"));
    ASSERT_TRUE(dictionary.Open());
    // Three full pages and five more records, so the last page is only partly filled.
    const int64_t count = 3 * CDictionaryManager::kRecordsPerPage + 5;
    for (int64_t i = 0; i < count; ++i) {
        ASSERT_EQ(dictionary.AddEntry(i * 7, 7), i);
    }
    // Each pass sees what the one before left behind. Pass 0 deletes every third entry, pass 1
    // finds those flagged and compacts, and pass 2 finds them gone.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(dictionary.Close());
        ASSERT_TRUE(dictionary.Open());
        // Read from the last page back to the first, deleting every third.
        for (int64_t i = count - 1; i >= 0; --i) {
            const CDictionaryEntry* entry = dictionary.GetEntry(i);
            if (pass == 2 && i % 3 == 0) {
                EXPECT_EQ(entry, nullptr) << i;
                continue;
            }
            ASSERT_NE(entry, nullptr) << i;
            EXPECT_EQ(entry->location, i * 7);
            // In pass 0 this runs before the delete below, so no entry is flagged yet; in pass 1
            // exactly the multiples of three are.
            EXPECT_EQ(entry->deleted != 0, pass == 1 && i % 3 == 0) << i;
            if (pass == 0 && i % 3 == 0) {
                ASSERT_TRUE(dictionary.DeleteEntry(i));
            }
        }
        // The multiples of three below count number (count + 2) / 3, rounded down: for 8 they are
        // 0, 3 and 6, and 10 / 3 = 3. Compaction removes only deleted entries, so the live count
        // is the same in all three passes.
        EXPECT_EQ(dictionary.GetLiveCount(), count - (count + 2) / 3);
        if (pass == 1) {
            // Compaction keeps the live ids in another order; the
            // next pass reads them back through the whole map.
            ASSERT_TRUE(dictionary.Compact(false));
            EXPECT_EQ(dictionary.GetEntryCount(), count - (count + 2) / 3);
        }
    }
}

TEST(DataStoreTest, VersionOneDataFileIsConvertedAndNewerVersionsRefused) {
    TempFolder folder;
    // The 54-byte prefix and the 8 extra bytes make a 62-byte header. The filler stands out from
    // the payload, so any of it left after the conversion would show in the comparison below.
    std::vector<uint8_t> old = HeaderPrefix("Data", 1);
    old.resize(62, 0xEE);  // version 1 had 8 more header bytes
    for (char c : std::string("hello")) {
        old.push_back(static_cast<uint8_t>(c));
    }
    WriteBytes(folder.Path("v1_data.dat"), old);
    CDataStore data;
    data.SetFileName(folder.Text("v1_data.dat"));
    ASSERT_TRUE(data.Open());
    char buffer[5];
    // Locations do not include the header, so the block is still at 0 although the conversion made
    // the header 8 bytes shorter.
    ASSERT_TRUE(data.ReadBlock(buffer, 5, 0));
    EXPECT_EQ(std::string(buffer, 5), "hello");
    data.Close();
    std::vector<uint8_t> converted = HeaderPrefix("Data", 2);
    for (char c : std::string("hello")) {
        converted.push_back(static_cast<uint8_t>(c));
    }
    EXPECT_EQ(ReadBytes(folder.Path("v1_data.dat")), converted);
    EXPECT_FALSE(folder.Exists("v1_data.dat_tmp"));

    std::vector<uint8_t> newer = HeaderPrefix("Data", 3);
    WriteBytes(folder.Path("v3_data.dat"), newer);
    CDataStore refused;
    refused.SetFileName(folder.Text("v3_data.dat"));
    EXPECT_FALSE(refused.Open());
    // A refused file must keep its bytes, so that a program that knows the newer version can still
    // read it.
    EXPECT_EQ(ReadBytes(folder.Path("v3_data.dat")), newer);

    // The two formats are numbered separately: 2 is current for data files but too new for a
    // dictionary. The header is complete here, so only the version can cause the refusal.
    std::vector<uint8_t> dictionary = HeaderPrefix("Dictionary", 2);
    AppendLE(dictionary, 0, 8);
    WriteBytes(folder.Path("v2_dict.dat"), dictionary);
    CDictionaryManager newer_dictionary;
    newer_dictionary.SetFileName(folder.Text("v2_dict.dat"));
    EXPECT_FALSE(newer_dictionary.Open());
    EXPECT_EQ(ReadBytes(folder.Path("v2_dict.dat")), dictionary);
}

TEST(DataStoreTest, ReuseOffForgetsFreedBlocksAndReadsStayInsideTheFile) {
    TempFolder folder;
    CDataStore data;
    data.SetFileName(folder.Text("r_data.dat"));
    data.SetReuse(false);
    ASSERT_TRUE(data.Open());
    int64_t location = -1;
    ASSERT_TRUE(data.WriteNewBlock("0123456789", 10, &location));
    // Freeing succeeds even with reuse off, but the space is not remembered.
    EXPECT_TRUE(data.FreeBlock(location, 10));
    ASSERT_TRUE(data.WriteNewBlock("abc", 3, &location));
    // The freed ten bytes at 0 would have held this block; with reuse off it is appended at 10
    // instead.
    EXPECT_EQ(location, 10);
    EXPECT_FALSE(folder.Exists("r_data_del.dat"));

    char buffer[16];
    EXPECT_FALSE(data.ReadBlock(buffer, 16, 0));  // past the end
    EXPECT_FALSE(data.ReadBlock(buffer, 4, -1));  // negative location
    // The payload is 13 bytes long. A block at 10 of size 3 ends exactly there and is held, while
    // size 4 ends one byte past it.
    EXPECT_FALSE(data.HoldsBlock(10, 4));
    EXPECT_TRUE(data.HoldsBlock(10, 3));
    // Location plus size would overflow here, so the answer must not come from a plain sum.
    EXPECT_FALSE(data.HoldsBlock(INT64_MAX, 1));
}

TEST(DataStoreTest, RewriteKeepsIdsDropsDeletedEntriesAndSurvivesReopen) {
    TempFolder folder;
    CDataStore data;
    CDictionaryManager dictionary;
    data.SetFileName(folder.Text("c_data.dat"));
    dictionary.SetFileName(folder.Text("c_dict.dat"));
    ASSERT_TRUE(data.Open());
    ASSERT_TRUE(dictionary.Open());
    std::vector<int64_t> ids;
    for (int i = 0; i < 6; ++i) {
        // Block i is 10 + i copies of its own letter, so its length and content both tell which
        // block was read back.
        std::string block(static_cast<size_t>(10 + i), static_cast<char>('a' + i));
        int64_t location = 0;
        ASSERT_TRUE(
            data.WriteNewBlock(block.data(), static_cast<int64_t>(block.size()), &location));
        ids.push_back(dictionary.AddEntry(location, static_cast<int64_t>(block.size())));
    }
    for (int i : {0, 2, 3}) {
        ASSERT_TRUE(dictionary.DeleteEntry(ids[static_cast<size_t>(i)]));
        // The entry can still be fetched after its deletion, and its location is needed to free
        // the space in the data file.
        data.FreeBlock(dictionary.GetEntry(ids[static_cast<size_t>(i)])->location, 10 + i);
    }
    ASSERT_TRUE(RewriteStore(dictionary, data, nullptr, {}));
    EXPECT_EQ(dictionary.GetEntryCount(), 3);
    EXPECT_FALSE(folder.Exists("c_data_del.dat"));
    EXPECT_FALSE(folder.Exists("c_data_commit.dat"));
    dictionary.Close();
    data.Close();
    ASSERT_TRUE(dictionary.Open());
    ASSERT_TRUE(data.Open());
    // Only blocks 1, 4 and 5 remain, of 11, 14 and 15 bytes after the 54-byte header: 94 bytes in
    // all.
    EXPECT_EQ(ReadBytes(folder.Path("c_data.dat")).size(), 54u + 11 + 14 + 15);
    for (int i : {1, 4, 5}) {
        const CDictionaryEntry* entry = dictionary.GetEntry(ids[static_cast<size_t>(i)]);
        // The blocks have moved together, so the old ids must lead to new locations. Anything that
        // stored an id stays valid after a rewrite.
        ASSERT_NE(entry, nullptr);
        std::string block(static_cast<size_t>(entry->size), '?');
        ASSERT_TRUE(data.ReadBlock(block.data(), entry->size, entry->location));
        EXPECT_EQ(block, std::string(static_cast<size_t>(10 + i), static_cast<char>('a' + i)));
    }
    // Three entries are left, but ids 0 to 5 were all given out, so the next is 6.
    EXPECT_EQ(dictionary.AddEntry(0, 1), 6);
}

TEST(DataStoreTest, FreeBlocksAreRebuiltFromTheLiveBlocks) {
    TempFolder folder;
    CDataStore data;
    data.SetFileName(folder.Text("f_data.dat"));
    ASSERT_TRUE(data.Open());
    int64_t location = 0;
    std::string bytes(100, 'x');
    ASSERT_TRUE(data.WriteNewBlock(bytes.data(), 100, &location));
    // Live: [10, 30) and [50, 60); the rest is free.
    ASSERT_TRUE(data.RebuildFreeBlocks({{50, 10}, {10, 20}}));
    std::vector<std::pair<int64_t, int64_t>> free_blocks;
    for (auto* node = data.GetDeletedBlocks().GetHead(); node != nullptr; node = node->next) {
        free_blocks.emplace_back(node->location, node->size);
    }
    EXPECT_EQ(free_blocks, (std::vector<std::pair<int64_t, int64_t>>{{0, 10}, {30, 20}, {60, 40}}));
}

TEST(DataStoreTest, TruncatedHeadersAreRefusedAndLeftAlone) {
    TempFolder folder;
    std::vector<uint8_t> dictionary = DictionaryHeader(5);
    // Cuts the file inside the 8-byte next id, which runs from byte 54 to 62.
    dictionary.resize(58);
    WriteBytes(folder.Path("t_dict.dat"), dictionary);
    CDictionaryManager short_dictionary;
    short_dictionary.SetFileName(folder.Text("t_dict.dat"));
    EXPECT_FALSE(short_dictionary.Open());
    EXPECT_EQ(ReadBytes(folder.Path("t_dict.dat")), dictionary);

    std::vector<uint8_t> data = HeaderPrefix("Data", 2);
    // Cuts the file inside the prefix itself, before any payload could begin.
    data.resize(30);
    WriteBytes(folder.Path("t_data.dat"), data);
    CDataStore short_data;
    short_data.SetFileName(folder.Text("t_data.dat"));
    EXPECT_FALSE(short_data.Open());
    EXPECT_EQ(ReadBytes(folder.Path("t_data.dat")), data);

    // A version-1 file too short for its own header is not converted.
    std::vector<uint8_t> old = HeaderPrefix("Data", 1);
    WriteBytes(folder.Path("o_data.dat"), old);
    CDataStore short_old;
    short_old.SetFileName(folder.Text("o_data.dat"));
    EXPECT_FALSE(short_old.Open());
    EXPECT_EQ(ReadBytes(folder.Path("o_data.dat")), old);
}

TEST(DataStoreTest, ManyBlocksAreReadInPiecesWhateverTheirOrderAndGaps) {
    TempFolder folder;
    CDataStore data;
    data.SetFileName(folder.Text("T_data.dat"));
    ASSERT_TRUE(data.Open());
    // Small blocks close together, one after a gap wider than a piece joins
    // over, and one larger than a piece: each comes back whole.
    std::vector<std::pair<int64_t, int64_t>> blocks;
    std::vector<std::string> contents;
    // Keeps blocks and contents in step, so the same index names a block's position and its
    // expected bytes. The later reversals and erasures have to be made to both.
    auto add = [&](std::string bytes) {
        int64_t location = -1;
        ASSERT_TRUE(
            data.WriteNewBlock(bytes.data(), static_cast<int64_t>(bytes.size()), &location));
        blocks.emplace_back(location, static_cast<int64_t>(bytes.size()));
        contents.push_back(std::move(bytes));
    };
    for (int i = 0; i < 50; ++i) {
        add("block " + std::to_string(i));
    }
    add(std::string(100 << 10, 'g'));  // the gap, listed as a block too
    add("after the gap");
    add(std::string(3 << 20, 'L'));
    add("last");
    std::reverse(blocks.begin(), blocks.end());
    std::reverse(contents.begin(), contents.end());
    // After the reversal index 0 is "last", 1 the large block, 2 the one after the gap and 3 the
    // gap. Leaving it out makes a stretch of 102400 bytes between two requested blocks.
    blocks.erase(blocks.begin() + 3);  // the gap itself is not asked for
    contents.erase(contents.begin() + 3);

    std::vector<std::string> read(blocks.size());
    std::vector<size_t> visits;
    // The index is the block's place in the request, not its turn in the walk. That lets each
    // visit store its bytes in the right slot although the walk follows the file.
    ASSERT_TRUE(data.ReadBlocks(blocks, [&](size_t index, const uint8_t* bytes) {
        read[index].assign(reinterpret_cast<const char*>(bytes),
                           static_cast<size_t>(blocks[index].second));
        visits.push_back(index);
        return true;
    }));
    EXPECT_EQ(read, contents);
    EXPECT_EQ(visits.size(), blocks.size());  // each once, in file order
    // The list is reversed, so the block lowest in the file is the last one asked for and the
    // first one visited.
    EXPECT_EQ(visits.front(), blocks.size() - 1);

    // A visit that refuses stops the walk; a block beyond the file fails it.
    int seen = 0;
    // The first visit returns true and the second false, so the walk ends after two and reports
    // failure.
    EXPECT_FALSE(data.ReadBlocks(blocks, [&](size_t, const uint8_t*) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
    // Starts two bytes before the end and asks for three, so it reaches one byte too far.
    blocks.emplace_back(data.GetPayloadSize() - 2, 3);
    EXPECT_FALSE(data.ReadBlocks(blocks, [&](size_t, const uint8_t*) { return true; }));
    // An empty request succeeds without a visit; this visitor would have refused one.
    EXPECT_TRUE(data.ReadBlocks({}, [&](size_t, const uint8_t*) { return false; }));
}
