/*
 * Checks how texts and blobs are stored, by adding entries, reading their blocks straight from the
 * data files and altering those files between a close and an open. In both stores a dictionary
 * maps an id to a location and size in a data file whose payload starts after a 54-byte header.
 * They differ on deletion: text blocks stay readable and unused until compaction, while blob
 * blocks become unreadable at once and are filled again. The last tests cover the cache of
 * expanded texts, which must not outlive the ids it is keyed by.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "server/engine/blob_manager.h"
#include "server/engine/decoded_text_cache.h"
#include "server/engine/tests/engine_test_util.h"
#include "server/engine/text_manager.h"

namespace {

class TextStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Open(); }

    // Also called by tests after they close the store, to read back what is on disk; it sets the
    // same two file names each time.
    void Open() {
        texts_.SetDictionaryFileName(folder_.Text("T_textdict.dat"));
        texts_.SetDataFileName(folder_.Text("T_textdata.dat"));
        ASSERT_TRUE(texts_.Open());
    }

    // The stored block of a text, read from the data file.
    std::vector<uint8_t> Block(int64_t id) {
        const CDictionaryEntry* entry = texts_.GetDictionary().GetEntry(id);
        std::vector<uint8_t> data = ReadBytes(folder_.Path("T_textdata.dat"));
        // Reads the file directly, so the caller has to flush or close the store first. Locations
        // count from the end of the 54-byte header.
        auto start = data.begin() + 54 + entry->location;
        return std::vector<uint8_t>(start, start + entry->size);
    }

    std::string Read(int64_t id) {
        CBrixString text;
        EXPECT_TRUE(texts_.GetText(id, text));
        return text.GetAnsi();
    }

    TempFolder folder_;
    CTextManager texts_;
};

}  // namespace

TEST_F(TextStoreTest, BlockHasItsPrefixAndStringRecord) {
    int64_t id = texts_.AddText("abc");
    ASSERT_EQ(id, 0);
    texts_.Flush();
    // The block opens with a 10-byte prefix: the compression flag, a zero byte and the record size
    // in 8 bytes. The record for "abc" is then 4 bytes of character count, a zero byte, the 3
    // characters and 4 zero bytes, which gives the 12 stated in the prefix.
    std::vector<uint8_t> expected = {0, 0};
    AppendLE(expected, 12, 8);  // record size: characters, terminator and 8
    AppendLE(expected, 3, 4);
    expected.insert(expected.end(), {0, 'a', 'b', 'c', 0, 0, 0, 0});
    EXPECT_EQ(Block(id), expected);
    EXPECT_EQ(Read(id), "abc");
}

TEST_F(TextStoreTest, CompressesOnlyRecordsAbove32BytesThatShrink) {
    struct Case {
        std::string text;
        uint8_t flag;
    };
    // The fixed seed makes the noise the same on every run, as the output of mt19937 is set by the
    // standard. Its 200 characters range from '!' to 'z' and give a record of 209 bytes, well
    // above the limit, so only the failure to shrink keeps it uncompressed.
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 200; ++i) {
        noise.push_back(static_cast<char>('!' + random() % 90));
    }
    Case cases[] = {
        {std::string(23, 'a'), 0},  // record of 32 bytes: never compressed
        {std::string(24, 'a'), 1},  // 33 bytes: compressed
        {noise, 0},                 // does not shrink
        {"", 0},
    };
    for (const Case& c : cases) {
        int64_t id = texts_.AddText(CBrixString(c.text.c_str()));
        ASSERT_NE(id, -1);
        texts_.Flush();
        std::vector<uint8_t> block = Block(id);
        EXPECT_EQ(block[0], c.flag) << c.text.size();
        if (c.flag == 1) {
            // Uncompressed, the block would be the 10-byte prefix plus a record of the text length
            // and 9 more bytes: 43 for 24 characters. Compression must beat that to be worth its
            // flag.
            EXPECT_LT(block.size(), 10u + c.text.size() + 9);
        }
        EXPECT_EQ(Read(id), c.text);
    }
    // UTF-16 text keeps its width.
    int64_t wide = texts_.AddText(
        CBrixString(u"\u00e9t\u00e9 \u00e9t\u00e9 \u00e9t\u00e9 \u00e9t\u00e9 \u00e9t\u00e9"));
    CBrixString text;
    ASSERT_TRUE(texts_.GetText(wide, text));
    EXPECT_TRUE(text.IsWide());
    EXPECT_EQ(text, CBrixString(
                        u"\u00e9t\u00e9 \u00e9t\u00e9 \u00e9t\u00e9 \u00e9t\u00e9 \u00e9t\u00e9"));
}

TEST_F(TextStoreTest, DeletedTextsStayReadableUntilCompactionWhichKeepsIds) {
    int64_t a = texts_.AddText("first value of the store, long enough to compress");
    int64_t b = texts_.AddText("second");
    int64_t c = texts_.AddText("third");
    ASSERT_TRUE(texts_.DeleteEntry(b));
    EXPECT_FALSE(texts_.DeleteEntry(b));
    // HasText goes by whether the entry is live, while GetText still finds the block of a deleted
    // one. A caller that cares about deletion has to ask HasText.
    EXPECT_FALSE(texts_.HasText(b));
    EXPECT_EQ(Read(b), "second");
    // Freed text blocks are not reused.
    int64_t d = texts_.AddText("fourth");
    // d lands behind c although b left a gap before it, since new texts are appended.
    EXPECT_GT(texts_.GetDictionary().GetEntry(d)->location,
              texts_.GetDictionary().GetEntry(c)->location);

    ASSERT_TRUE(texts_.NeedsCompaction());
    ASSERT_TRUE(texts_.Compact());
    CBrixString gone;
    EXPECT_FALSE(texts_.GetText(b, gone));
    texts_.Close();
    Open();
    EXPECT_EQ(Read(a), "first value of the store, long enough to compress");
    EXPECT_EQ(Read(c), "third");
    EXPECT_EQ(Read(d), "fourth");
    // Ids 0 to 3 were given out before, and the deleted b does not free its id even after
    // compaction and a reopen.
    EXPECT_EQ(texts_.AddText("fifth"), 4);
}

TEST_F(TextStoreTest, CorruptBlocksAreRefusedWithoutHugeBuffers) {
    int64_t id = texts_.AddText(CBrixString(std::string(40, 'x').c_str()));
    int64_t plain = texts_.AddText("short");
    // Closing puts both blocks on disk and lets the changed file be loaded by the Open further
    // down.
    texts_.Close();
    std::vector<uint8_t> data = ReadBytes(folder_.Path("T_textdata.dat"));
    // Compressed block claiming a petabyte once expanded.
    for (int i = 0; i < 8; ++i) {
        // The first block starts at 54, with its 8-byte expanded size 2 bytes in. Setting byte 6
        // to 4 makes that size 4 * 2^48 = 2^50 bytes, which must be rejected before a buffer of
        // that size is requested.
        data[54 + 2 + i] = i == 6 ? 4 : 0;
    }
    // Uncompressed record whose character count runs past its block.
    size_t record = data.size() - (10 + 14) + 10;  // "short": a 14-byte record
    // "short" is the last block, 24 bytes with its prefix, and its record begins with the
    // character count. Changing the top byte of that count turns 5 into 2130706437.
    data[record + 3] = 0x7f;
    WriteBytes(folder_.Path("T_textdata.dat"), data);
    Open();
    CBrixString text;
    EXPECT_FALSE(texts_.GetText(id, text));
    EXPECT_FALSE(texts_.GetText(plain, text));
    EXPECT_FALSE(texts_.GetText(-1, text));
    EXPECT_FALSE(texts_.GetText(99, text));
}

TEST(BLOBStoreTest, FreedSpaceIsReusedByBestFitAndReadsAreBounded) {
    TempFolder folder;
    CBLOBManager blobs;
    blobs.SetDictionaryFileName(folder.Text("S_blobdict.dat"));
    blobs.SetDataFileName(folder.Text("S_blobdata.dat"));
    ASSERT_TRUE(blobs.Open());
    std::vector<uint8_t> big(1000, 1);
    std::vector<uint8_t> tail(10, 2);
    // An empty blob and a missing buffer are both refused with -1 and use up no space: the first
    // real blob starts at location 0.
    EXPECT_EQ(blobs.AddBLOB(big.data(), 0), -1);
    EXPECT_EQ(blobs.AddBLOB(nullptr, 10), -1);
    int64_t first = blobs.AddBLOB(big.data(), 1000);
    int64_t second = blobs.AddBLOB(tail.data(), 10);
    ASSERT_TRUE(blobs.DeleteBLOB(first));
    void* buffer = nullptr;
    int64_t size = 0;
    EXPECT_FALSE(blobs.GetBLOB(first, &buffer, &size));

    std::vector<uint8_t> part(400, 3);
    int64_t third = blobs.AddBLOB(part.data(), 400);
    // The 400 bytes go into the 1000 freed by the first blob. The rest stays on the free list as
    // one block, from 400 with size 600.
    EXPECT_EQ(blobs.GetDictionary().GetEntry(third)->location, 0);
    const auto* free_block = blobs.GetDataStore().GetDeletedBlocks().GetHead();
    ASSERT_NE(free_block, nullptr);
    EXPECT_EQ(free_block->location, 400);
    EXPECT_EQ(free_block->size, 600);

    // The free list outlives a close in its side file.
    blobs.Close();
    EXPECT_TRUE(folder.Exists("S_blobdata_del.dat"));
    ASSERT_TRUE(blobs.Open());
    ASSERT_TRUE(blobs.GetBLOB(third, &buffer, &size));
    EXPECT_EQ(
        std::vector<uint8_t>(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + size),
        part);
    // GetBLOB hands over a buffer that the caller must release with free, so each successful read
    // here is paired with one.
    std::free(buffer);
    ASSERT_TRUE(blobs.GetBLOB(second, &buffer, &size));
    EXPECT_EQ(size, 10);
    std::free(buffer);
    EXPECT_EQ(blobs.Verify(), 0);

    // Compaction keeps ids and drops the free list.
    ASSERT_TRUE(blobs.DeleteBLOB(third));
    ASSERT_TRUE(blobs.Compact());
    EXPECT_FALSE(folder.Exists("S_blobdata_del.dat"));
    ASSERT_TRUE(blobs.GetBLOB(second, &buffer, &size));
    EXPECT_EQ(
        std::vector<uint8_t>(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + size),
        tail);
    std::free(buffer);
    // After compaction only the 10-byte blob is left behind the header. Blobs are stored as given,
    // without the prefix that texts have.
    EXPECT_EQ(ReadBytes(folder.Path("S_blobdata.dat")).size(), 54u + 10);
}

TEST(BLOBStoreTest, AnEntryLargerThanItsFileIsRefusedBeforeAllocating) {
    TempFolder folder;
    std::vector<uint8_t> dictionary = HeaderPrefix("Dictionary", 1);
    AppendLE(dictionary, 1, 8);
    AppendLE(dictionary, 0, 8);
    AppendLE(dictionary, 62, 8);
    AppendLE(dictionary, 0, 8);
    // The entry claims 2^50 bytes. The test writes no data file at all, so the claim can't be met
    // and the read must fail with the buffer still null.
    AppendLE(dictionary, int64_t{1} << 50, 8);
    AppendLE(dictionary, 0, 4);
    WriteBytes(folder.Path("S_blobdict.dat"), dictionary);
    CBLOBManager blobs;
    blobs.SetDictionaryFileName(folder.Text("S_blobdict.dat"));
    blobs.SetDataFileName(folder.Text("S_blobdata.dat"));
    ASSERT_TRUE(blobs.Open());
    void* buffer = nullptr;
    int64_t size = 0;
    EXPECT_FALSE(blobs.GetBLOB(0, &buffer, &size));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(blobs.Verify(), 10);
}

namespace {

// Reads a batch and puts each text at the position of its id in the request, whatever order the
// callback is run in. The characters are copied inside the callback, and as plain bytes, so this
// suits narrow texts only.
std::vector<std::string> ReadMany(CTextManager& texts, const std::vector<int64_t>& ids) {
    std::vector<std::string> read(ids.size());
    EXPECT_TRUE(texts.GetTextBytes(ids, [&](size_t index, const CTextManager::TextBytes& text) {
        read[index].assign(reinterpret_cast<const char*>(text.characters),
                           static_cast<size_t>(text.bytes));
        return true;
    }));
    return read;
}

}  // namespace

TEST_F(TextStoreTest, TextsKeptExpandedReadTheSameAndAreForgottenWithTheirIds) {
    std::vector<std::string> originals;
    std::vector<int64_t> ids;
    for (int i = 0; i < 5; ++i) {
        // At 60 letters or more these records pass the 32-byte limit and compress, so they have to
        // be expanded on reading. The text added after the loop has 19 characters, a 28-byte
        // record, and stays as it is.
        originals.push_back("text " + std::to_string(i) + std::string(60 + i, 'a' + i));
        ids.push_back(texts_.AddText(CBrixString(originals.back().c_str())));
    }
    ids.push_back(texts_.AddText("short, stored plain"));
    originals.push_back("short, stored plain");
    // Read in a mixed order twice: expanded, then kept.
    std::vector<int64_t> order = {ids[3], ids[5], ids[0], ids[4], ids[1], ids[2]};
    std::vector<std::string> expected = {originals[3], originals[5], originals[0],
                                         originals[4], originals[1], originals[2]};
    EXPECT_EQ(ReadMany(texts_, order), expected);
    EXPECT_EQ(ReadMany(texts_, order), expected);

    // Emptied, the store gives the same ids to new texts: they read as
    // themselves, never as what was kept under the id.
    ASSERT_TRUE(texts_.Truncate());
    std::vector<std::string> renewed;
    for (int i = 0; i < 5; ++i) {
        renewed.push_back("other " + std::to_string(i) + std::string(60 + i, 'p' + i));
        // The ids must match the old ones for the test to mean anything: only then could an
        // expanded text kept from before be returned for a new one.
        ASSERT_EQ(texts_.AddText(CBrixString(renewed.back().c_str())), ids[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(ReadMany(texts_, {ids[0], ids[1], ids[2], ids[3], ids[4]}), renewed);
}

TEST(DecodedTextCacheTest, KeepsTheNewestRecordsWithinItsBudget) {
    constexpr size_t kBudget = 8192;
    CDecodedTextCache cache(kBudget);
    const uint8_t* record = nullptr;
    size_t size = 0;
    EXPECT_FALSE(cache.Find(1, &record, &size));

    // Records of 100 bytes: far more than the ring holds.
    std::vector<uint8_t> bytes(100);
    for (int64_t id = 0; id < 400; ++id) {
        // Each record is filled with the low byte of its id, so 399 holds 143. Checking the first
        // and last byte below shows that a record still found was not partly overwritten by a
        // later one.
        std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(id));
        cache.Add(id, bytes.data(), bytes.size());
    }
    // The newest ones are kept as given; the oldest were written over.
    int64_t kept = 0;
    for (int64_t id = 0; id < 400; ++id) {
        if (cache.Find(id, &record, &size)) {
            ++kept;
            ASSERT_EQ(size, 100u);
            EXPECT_EQ(record[0], static_cast<uint8_t>(id));
            EXPECT_EQ(record[99], static_cast<uint8_t>(id));
        }
    }
    EXPECT_TRUE(cache.Find(399, &record, &size));
    EXPECT_FALSE(cache.Find(0, &record, &size));
    // The 400 records come to 40000 bytes, while 8192 bytes have room for 81 at most.
    EXPECT_LE(kept, static_cast<int64_t>(kBudget / 100));

    // A record above an eighth of the budget is not kept.
    std::vector<uint8_t> large(kBudget / 8 + 1, 7);
    // An eighth of 8192 is 1024, so this record of 1025 bytes is the smallest that is turned away.
    cache.Add(1000, large.data(), large.size());
    EXPECT_FALSE(cache.Find(1000, &record, &size));

    cache.Clear();
    EXPECT_FALSE(cache.Find(399, &record, &size));

    // A larger budget starts with a small ring and grows it as records
    // come, a record larger than the ring so far included.
    CDecodedTextCache growing(2 << 20);
    // The budget is 2 MiB, so records up to 256 KiB are accepted and these 200 KiB ones qualify.
    // Id 2 is added twice, and the record added after that must still be found whole.
    std::vector<uint8_t> piece(200 * 1024, 9);
    growing.Add(1, bytes.data(), bytes.size());
    growing.Add(2, piece.data(), piece.size());
    growing.Add(2, piece.data(), piece.size());
    growing.Add(3, piece.data(), piece.size());
    ASSERT_TRUE(growing.Find(3, &record, &size));
    EXPECT_EQ(size, piece.size());
    EXPECT_EQ(record[size - 1], 9);
}
