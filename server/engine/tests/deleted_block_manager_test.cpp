/*
 * Checks the list of freed file blocks, each a location and a size, from which new data can be
 * given space. By default the list is ordered by size and yields the smallest block that fits; in
 * stack mode the latest one that fits comes first. The last two tests check the saved file byte
 * for byte, load it back, and feed Load damaged files.
 */
#include "server/engine/deleted_block_manager.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "server/engine/tests/engine_test_util.h"

namespace {

// Copies the list from head to tail, so comparing the result checks the order of the blocks as
// well as their contents.
std::vector<std::pair<int64_t, int64_t>> Blocks(const CDeletedBlockManager& list) {
    std::vector<std::pair<int64_t, int64_t>> blocks;
    for (auto* node = list.GetHead(); node != nullptr; node = node->next) {
        blocks.emplace_back(node->location, node->size);
    }
    return blocks;
}

}  // namespace

TEST(DeletedBlockManagerTest, OrderedListTakesTheBestFitAndKeepsTheRemainderInOrder) {
    CDeletedBlockManager list;
    ASSERT_TRUE(list.AddBlock(1000, 300));
    ASSERT_TRUE(list.AddBlock(2000, 50));
    ASSERT_TRUE(list.AddBlock(3000, 120));
    EXPECT_EQ(Blocks(list),
              (std::vector<std::pair<int64_t, int64_t>>{{2000, 50}, {3000, 120}, {1000, 300}}));

    int64_t location = -1;
    // The 50-byte block is too small, so 100 bytes come from the 120 at 3000. The remaining 20
    // bytes start at 3100 and move to the front as the smallest block.
    ASSERT_TRUE(list.TakeBlock(100, &location));
    EXPECT_EQ(location, 3000);
    EXPECT_EQ(Blocks(list),
              (std::vector<std::pair<int64_t, int64_t>>{{3100, 20}, {2000, 50}, {1000, 300}}));

    // An exact fit removes the node.
    ASSERT_TRUE(list.TakeBlock(50, &location));
    EXPECT_EQ(location, 2000);
    EXPECT_EQ(list.GetCount(), 2);
    // Nothing larger than the largest block is taken.
    EXPECT_FALSE(list.TakeBlock(301, &location));
    // A size of zero is refused both when taking and when adding, and so is a negative location.
    EXPECT_FALSE(list.TakeBlock(0, &location));
    EXPECT_FALSE(list.AddBlock(-1, 10));
    EXPECT_FALSE(list.AddBlock(10, 0));
}

TEST(DeletedBlockManagerTest, StackModeTakesTheMostRecentlyFreedBlockThatFits) {
    CDeletedBlockManager list;
    list.SetStackMode(true);
    list.AddBlock(0, 21);
    list.AddBlock(21, 21);
    list.AddBlock(42, 10);
    int64_t location = -1;
    // The newest block has only 10 bytes and is passed over, so the one at 21 is taken, then the
    // one at 0. After that only the small block is left and the third request fails.
    ASSERT_TRUE(list.TakeBlock(21, &location));
    EXPECT_EQ(location, 21);
    ASSERT_TRUE(list.TakeBlock(21, &location));
    EXPECT_EQ(location, 0);
    EXPECT_FALSE(list.TakeBlock(21, &location));
}

TEST(DeletedBlockManagerTest, SavedFileHasTheLayoutAndLoadsInListOrder) {
    TempFolder folder;
    CDeletedBlockManager list;
    list.SetFileName(folder.Text("d_data_del.dat"));
    list.AddBlock(7, 300);
    list.AddBlock(9, 40);
    ASSERT_TRUE(list.Save());

    // After the header come a four-byte count and, for each block, its location and size in eight
    // bytes each. The 40-byte block is written first although it was added last, because the file
    // follows list order.
    std::vector<uint8_t> expected = HeaderPrefix("DeletedBlock", 1);
    AppendLE(expected, 2, 4);
    AppendLE(expected, 9, 8);
    AppendLE(expected, 40, 8);
    AppendLE(expected, 7, 8);
    AppendLE(expected, 300, 8);
    EXPECT_EQ(ReadBytes(folder.Path("d_data_del.dat")), expected);

    CDeletedBlockManager loaded;
    loaded.SetFileName(folder.Text("d_data_del.dat"));
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(Blocks(loaded), Blocks(list));

    // An empty list removes its file; loading then finds nothing.
    list.Clear();
    EXPECT_TRUE(list.Save());
    EXPECT_FALSE(folder.Exists("d_data_del.dat"));
    // This list still held two blocks from the earlier load; a failed load must empty it, not
    // leave the old entries.
    EXPECT_FALSE(loaded.Load());
    EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(DeletedBlockManagerTest, MalformedFilesAreRefused) {
    TempFolder folder;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> huge = HeaderPrefix("DeletedBlock", 1);
    AppendLE(huge, 0x7fffffff, 4);  // far more records than the file holds
    // Only 16 bytes follow, enough for one record, so the count has to be checked against the file
    // size.
    AppendLE(huge, 1, 8);
    AppendLE(huge, 2, 8);
    // The count of 0 agrees with the absence of records, leaving the version as the only thing
    // wrong; the magic case works the same way.
    std::vector<uint8_t> version = HeaderPrefix("DeletedBlock", 2);
    AppendLE(version, 0, 4);
    std::vector<uint8_t> magic = HeaderPrefix("DeletedBlocks", 1);
    AppendLE(magic, 0, 4);
    std::vector<uint8_t> negative = HeaderPrefix("DeletedBlock", 1);
    AppendLE(negative, -5, 4);
    Case cases[] = {{"huge count", huge},
                    {"version 2", version},
                    {"wrong magic", magic},
                    {"negative count", negative},
                    {"truncated header", std::vector<uint8_t>(huge.begin(), huge.begin() + 40)}};
    for (const Case& c : cases) {
        WriteBytes(folder.Path("x_del.dat"), c.bytes);
        CDeletedBlockManager list;
        list.SetFileName(folder.Text("x_del.dat"));
        EXPECT_FALSE(list.Load()) << c.what;
        EXPECT_EQ(list.GetCount(), 0) << c.what;
    }
}
