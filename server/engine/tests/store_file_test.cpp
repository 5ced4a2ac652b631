#include "server/engine/store_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "server/engine/tests/engine_test_util.h"

// Reads, through the kept pages or not, always give what the file holds:
// checked against a copy in memory over random writes, appends, forward
// walks and reads anywhere, pieces across page ends included, and against
// the file after a reopen.
TEST(StoreFileTest, ReadsGiveWhatWasWrittenWhereverThePagesLie) {
    TempFolder folder;
    CStoreFile file;
    ASSERT_TRUE(file.Create(folder.Text("store.dat")));
    std::vector<uint8_t> copy;
    std::mt19937 random(11);
    int64_t last_end = 0;
    const int64_t page = CStoreFile::kPageSize;
    for (int step = 0; step < 4000; ++step) {
        const int64_t size = static_cast<int64_t>(copy.size());
        const int64_t count =
            1 + static_cast<int64_t>(random() % (step % 50 == 0 ? 3 * page : 300));
        if (random() % 3 == 0 || size < count) {
            // A write inside the file, or one that grows it.
            const int64_t offset = static_cast<int64_t>(random() % (size + 1));
            std::vector<uint8_t> bytes(static_cast<size_t>(count));
            for (uint8_t& b : bytes) {
                b = static_cast<uint8_t>(random());
            }
            ASSERT_TRUE(file.WriteAt(offset, bytes.data(), count));
            if (offset + count > size) {
                copy.resize(static_cast<size_t>(offset + count));
            }
            std::copy(bytes.begin(), bytes.end(), copy.begin() + offset);
            ASSERT_EQ(file.GetSize(), static_cast<int64_t>(copy.size()));
        } else {
            // Half the reads walk forward from the last one (through whole
            // pages), the others land anywhere (straight from the file).
            int64_t offset = static_cast<int64_t>(random() % (size - count + 1));
            if (random() % 2 == 0 && last_end + count <= size) {
                offset = std::min<int64_t>(last_end + static_cast<int64_t>(random() % 200),
                                           size - count);
            }
            last_end = offset + count;
            std::vector<uint8_t> read(static_cast<size_t>(count));
            ASSERT_TRUE(file.ReadAt(offset, read.data(), count)) << step;
            ASSERT_TRUE(std::equal(read.begin(), read.end(), copy.begin() + offset)) << step;
        }
    }
    // Past the end is refused.
    uint8_t byte = 0;
    EXPECT_FALSE(file.ReadAt(static_cast<int64_t>(copy.size()), &byte, 1));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadBytes(folder.Path("store.dat")), copy);
}
