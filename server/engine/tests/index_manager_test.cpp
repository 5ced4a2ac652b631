#include "server/engine/index_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <vector>

#include "foundation/time/file_time.h"
#include "platform/child_process.h"
#include "server/engine/tests/engine_test_util.h"

namespace {

// The close timer's thread reads it while the test moves it on.
std::atomic<int64_t> g_now{0};
int64_t FakeNow() {
    return g_now;
}

std::vector<uint8_t> IndexHeader(int64_t keys, int64_t entries, bool flat) {
    std::vector<uint8_t> bytes = HeaderPrefix("Index", 1);
    AppendLE(bytes, keys, 8);
    AppendLE(bytes, entries, 8);
    bytes.push_back(flat ? 1 : 0);
    bytes.push_back(0);
    return bytes;
}

void AppendIndexEntry(std::vector<uint8_t>& bytes, int64_t row, int64_t key, int32_t deleted) {
    AppendLE(bytes, row, 8);
    AppendLE(bytes, key, 8);
    AppendLE(bytes, deleted, 4);
}

std::set<int64_t> RowsOf(CIndexManager& index, int64_t key) {
    std::set<int64_t> rows;
    if (index.IsVolatile()) {
        for (int64_t row = index.FindFirstRowForKey(key); row != -1;
             row = index.FindNextRowForKey(key)) {
            rows.insert(row);
        }
    } else if (CIndexManagerContainer* container = index.FindContainer(key)) {
        container->ForEachRow([&](int64_t row) { rows.insert(row); });
    }
    return rows;
}

}  // namespace

TEST(IndexManagerTest, FileHasItsLayoutByteForByte) {
    TempFolder folder;
    CIndexManager index;
    index.SetFileName(folder.Text("T_index_1.dat"));
    index.AddRow(3, 77);
    index.AddRow(4, 77);
    index.AddRow(5, -2);
    ASSERT_TRUE(index.RemoveRow(4, 77));
    ASSERT_TRUE(index.Close());
    std::vector<uint8_t> expected = IndexHeader(2, 2, false);
    AppendIndexEntry(expected, 3, 77, 0);
    AppendIndexEntry(expected, 4, 77, 1);
    AppendIndexEntry(expected, 5, -2, 0);
    EXPECT_EQ(ReadBytes(folder.Path("T_index_1.dat")), expected);

    CIndexManager flat;
    flat.SetFileName(folder.Text("T_index_2.dat"));
    flat.SetVolatile(true);
    flat.AddRow(9, 1);
    ASSERT_TRUE(flat.Close());
    std::vector<uint8_t> expected_flat = IndexHeader(0, 1, true);
    AppendIndexEntry(expected_flat, 9, 1, 0);
    EXPECT_EQ(ReadBytes(folder.Path("T_index_2.dat")), expected_flat);
}

TEST(IndexManagerTest, LayoutsDifferOnDuplicatesAndBothReloadTheirRows) {
    TempFolder folder;
    for (bool flat : {false, true}) {
        CIndexManager index;
        index.SetFileName(folder.Text(flat ? "flat.dat" : "sets.dat"));
        index.SetVolatile(flat);
        EXPECT_TRUE(index.AddRow(1, 10));
        EXPECT_EQ(index.AddRow(1, 10), flat);  // a set holds a row once
        EXPECT_TRUE(index.AddRow(2, 10));
        EXPECT_TRUE(index.AddRow(3, 20));
        EXPECT_FALSE(index.AddRow(-1, 20));
        EXPECT_TRUE(index.RemoveRow(3, 20));
        EXPECT_FALSE(index.RemoveRow(3, 20));
        EXPECT_FALSE(index.RemoveRow(2, 99));
        index.Close();

        ASSERT_TRUE(index.Open());
        EXPECT_TRUE(index.IsComplete());
        EXPECT_EQ(index.IsVolatile(), flat);  // the file's flag decides
        EXPECT_EQ(RowsOf(index, 10), (std::set<int64_t>{1, 2})) << flat;
        EXPECT_TRUE(RowsOf(index, 20).empty()) << flat;
    }
}

// Loading takes a row it has not seen without searching its key's set; a
// file that holds a pair twice, or a row under two keys, still loads as
// adding its entries one by one would, in the same walk order.
TEST(IndexManagerTest, LoadingGivesTheSetsThatAddingTheEntriesGives) {
    TempFolder folder;
    std::vector<std::pair<int64_t, int64_t>> entries;  // (row, key)
    for (int64_t row = 0; row < 400; ++row) {
        entries.emplace_back(row, row % 3);
    }
    entries.emplace_back(7, 1);  // the pair again
    entries.emplace_back(8, 5);  // row 8 under a second key
    std::vector<uint8_t> bytes = IndexHeader(4, static_cast<int64_t>(entries.size()), false);
    CIndexRowSet added[6];
    for (const auto& [row, key] : entries) {
        AppendIndexEntry(bytes, row, key, 0);
        added[key].Add(row);
    }
    WriteBytes(folder.Path("sets.dat"), bytes);
    CIndexManager index;
    index.SetFileName(folder.Text("sets.dat"));
    ASSERT_TRUE(index.Open());
    for (int64_t key : {0, 1, 2, 5}) {
        std::vector<int64_t> loaded;
        std::vector<int64_t> expected;
        if (CIndexManagerContainer* container = index.FindContainer(key)) {
            container->ForEachRow([&](int64_t row) { loaded.push_back(row); });
        }
        added[key].ForEach([&](int64_t row) { expected.push_back(row); });
        EXPECT_EQ(loaded, expected) << key;
    }
}

TEST(IndexManagerTest, FlatKeysHoldCopiesAndRowIdsBeyond32Bits) {
    const int64_t far = int64_t{1} << 40;
    CVolatileIndex flat;
    flat.Add(5, 7);
    flat.Add(5, 7);    // a second copy of the pair
    flat.Add(6, far);  // alone under its key, too wide for the key's slot
    flat.Add(8, 1);
    flat.Add(8, far);  // joins a narrow row
    EXPECT_EQ(flat.GetCount(), 5);
    EXPECT_TRUE(flat.ContainsPair(6, far));
    EXPECT_FALSE(flat.ContainsPair(6, far & 0xFFFFFFFF));
    EXPECT_EQ(flat.CountRowsForKey(5), 1);
    EXPECT_EQ(flat.CountRowsForKey(8), 2);
    std::multiset<std::pair<int64_t, int64_t>> pairs;
    int64_t key = 0;
    int64_t row = 0;
    for (bool more = flat.GetFirst(&key, &row); more; more = flat.GetNext(&key, &row)) {
        pairs.insert({key, row});
    }
    EXPECT_EQ(pairs, (std::multiset<std::pair<int64_t, int64_t>>{
                         {5, 7}, {5, 7}, {6, far}, {8, 1}, {8, far}}));
    std::vector<int64_t> of_five;
    for (int64_t r = flat.FindFirstRowForKey(5); r != -1; r = flat.FindNextRowForKey(5)) {
        of_five.push_back(r);
    }
    EXPECT_EQ(of_five, (std::vector<int64_t>{7, 7}));
    EXPECT_FALSE(flat.Remove(6, far & 0xFFFFFFFF));
    EXPECT_TRUE(flat.Remove(6, far));
    EXPECT_FALSE(flat.ContainsKey(6));
    EXPECT_TRUE(flat.Remove(5, 7));
    EXPECT_TRUE(flat.ContainsPair(5, 7));  // the other copy
    EXPECT_TRUE(flat.Remove(8, far));
    EXPECT_TRUE(flat.Remove(8, 1));
    EXPECT_FALSE(flat.ContainsKey(8));
    EXPECT_EQ(flat.GetCount(), 1);
}

TEST(IndexManagerTest, ARowPutBackAtOnceKeepsItsEntryAndOthersAreFlagged) {
    TempFolder folder;
    for (bool flat : {false, true}) {
        const std::string name = flat ? "flat.dat" : "sets.dat";
        CIndexManager index;
        index.SetFileName(folder.Text(name));
        index.SetVolatile(flat);
        for (int64_t row = 0; row < 4; ++row) {
            ASSERT_TRUE(index.AddRow(row, 10));
        }
        ASSERT_TRUE(index.Flush());
        const auto size = std::filesystem::file_size(folder.Path(name));
        // Updates: taken out and put back, with a new key or the same one.
        ASSERT_TRUE(index.RemoveRow(1, 10));
        ASSERT_TRUE(index.AddRow(1, 20));
        ASSERT_TRUE(index.RemoveRow(2, 10));
        ASSERT_TRUE(index.AddRow(2, 10));
        ASSERT_TRUE(index.Flush());
        EXPECT_EQ(std::filesystem::file_size(folder.Path(name)), size) << flat;
        // A row taken out for good is flagged by whatever comes next: here
        // the add of another row (which is appended), and the close.
        ASSERT_TRUE(index.RemoveRow(3, 10));
        ASSERT_TRUE(index.AddRow(7, 10));
        ASSERT_TRUE(index.RemoveRow(0, 10));
        EXPECT_EQ(index.GetEntryCount(), 3);
        ASSERT_TRUE(index.Close());

        ASSERT_TRUE(index.Open());
        EXPECT_TRUE(index.IsComplete());
        EXPECT_EQ(RowsOf(index, 10), (std::set<int64_t>{2, 7})) << flat;
        EXPECT_EQ(RowsOf(index, 20), (std::set<int64_t>{1})) << flat;
        EXPECT_EQ(index.GetEntryCount(), 3) << flat;
        // The reused entries are removed like any other.
        ASSERT_TRUE(index.RemoveRow(1, 20));
        ASSERT_TRUE(index.Close());
        ASSERT_TRUE(index.Open());
        EXPECT_TRUE(RowsOf(index, 20).empty()) << flat;
    }
}

TEST(IndexManagerTest, RemovingRowsOfAKeySharedByManyRowsIsCheapInBothLayouts) {
    // Quadratic removal would take far beyond the test time-out here.
    constexpr int64_t kRows = 100000;
    TempFolder folder;
    for (bool flat : {false, true}) {
        CIndexManager index;
        index.SetFileName(folder.Text(flat ? "flat.dat" : "sets.dat"));
        index.SetVolatile(flat);
        for (int64_t row = 0; row < kRows; ++row) {
            ASSERT_TRUE(index.AddRow(row, 42));
        }
        for (int64_t row = 0; row < kRows; row += 2) {
            ASSERT_TRUE(index.RemoveRow(row, 42));
        }
        EXPECT_EQ(index.GetEntryCount(), kRows / 2);
        EXPECT_FALSE(index.ContainsPair(42, 0) && flat);
        EXPECT_EQ(RowsOf(index, 42).size(), static_cast<size_t>(kRows / 2));
    }
}

TEST(IndexManagerTest, HeaderOnlyFileOpensEmptyAndBadHeadersAreRefused) {
    TempFolder folder;
    WriteBytes(folder.Path("empty.dat"), IndexHeader(0, 0, false));
    CIndexManager index;
    index.SetFileName(folder.Text("empty.dat"));
    ASSERT_TRUE(index.Open());
    EXPECT_EQ(index.GetFirstContainer(), nullptr);

    std::vector<uint8_t> newer = HeaderPrefix("Index", 2);
    newer.resize(72, 0);
    WriteBytes(folder.Path("newer.dat"), newer);
    CIndexManager refused;
    refused.SetFileName(folder.Text("newer.dat"));
    EXPECT_FALSE(refused.Open());
    EXPECT_EQ(ReadBytes(folder.Path("newer.dat")), newer);
}

TEST(IndexManagerTest, HugeHeaderCountsAndTornFilesAreNotTrusted) {
    TempFolder folder;
    std::vector<uint8_t> bytes = IndexHeader(int64_t{1} << 60, int64_t{1} << 61, false);
    AppendIndexEntry(bytes, 1, 5, 0);
    AppendIndexEntry(bytes, 2, 5, 0);
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5});  // a torn last entry
    WriteBytes(folder.Path("torn.dat"), bytes);

    CIndexManager index;
    index.SetFileName(folder.Text("torn.dat"));
    int rebuilds = 0;
    index.SetRebuildHandler([&] {
        ++rebuilds;
        index.Truncate();
        index.AddRow(7, 5);
    });
    EXPECT_FALSE(index.IsOpen());
    // The first use finds the file incomplete and has it rebuilt.
    EXPECT_EQ(RowsOf(index, 5), (std::set<int64_t>{7}));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(index.IsComplete());
}

TEST(IndexManagerTest, IdleIndexClosesAndReopensOnNextUse) {
    TempFolder folder;
    g_now = 130'000'000'000'000'000;
    SetFileTimeSource(FakeNow);
    CIndexManager index;
    index.SetFileName(folder.Text("idle.dat"));
    index.AddRow(1, 8);
    g_now += 299 * kFileTimeSecond;
    EXPECT_FALSE(index.CloseIfIdle());
    EXPECT_TRUE(index.IsOpen());
    g_now += 2 * kFileTimeSecond;
    EXPECT_TRUE(index.CloseIfIdle());
    EXPECT_FALSE(index.IsOpen());
    EXPECT_EQ(RowsOf(index, 8), (std::set<int64_t>{1}));
    EXPECT_TRUE(index.IsOpen());
    SetFileTimeSource(nullptr);
}

// An index may go while its close timer's tick is closing it: the tick ends
// before the timer goes, and nothing of the index is touched by both at
// once. Each round ends the index at another moment of the tick.
TEST(IndexManagerTest, AnIndexGoesWhileItsCloseTimerTicks) {
    TempFolder folder;
    g_now = 130'000'000'000'000'000;
    SetFileTimeSource(FakeNow);
    for (int round = 0; round < 40; ++round) {
        CIndexManager index;
        index.SetFileName(folder.Text("gone.dat"));
        index.SetClosePeriod(1);
        index.AddRow(round, 8);
        index.Close();
        ASSERT_TRUE(index.Open());  // an existing file: the timer runs
        g_now += 300 * kFileTimeSecond;  // left idle from now on
        platform::SleepMicroseconds(250 * (round % 12));
    }
    SetFileTimeSource(nullptr);
}

TEST(IndexManagerTest, CloseTimerClosesAnIndexLeftIdle) {
    TempFolder folder;
    g_now = 130'000'000'000'000'000;
    SetFileTimeSource(FakeNow);
    CIndexManager index;
    index.SetFileName(folder.Text("timed.dat"));
    index.SetClosePeriod(5);
    index.AddRow(1, 8);
    index.Close();
    ASSERT_TRUE(index.Open());  // an existing file: the timer runs
    for (int i = 0; i < 40; ++i) {
        platform::SleepMicroseconds(1000);
    }
    EXPECT_TRUE(index.IsOpen());  // used just now
    g_now += 300 * kFileTimeSecond;
    for (int i = 0; i < 4000 && index.IsOpen(); ++i) {
        platform::SleepMicroseconds(1000);
    }
    EXPECT_FALSE(index.IsOpen());
    EXPECT_EQ(RowsOf(index, 8), (std::set<int64_t>{1}));
    SetFileTimeSource(nullptr);
}
