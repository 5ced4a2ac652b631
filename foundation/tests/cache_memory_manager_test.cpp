/*
 * Exercises a cache that keeps freed memory blocks for reuse, mainly by comparing the addresses it
 * returns and its counters after each call. GetAllocated covers blocks in use as well as kept
 * ones, so a drop in it is how the tests see memory really released. A freed block may be kept,
 * released because the total is above the limit, or given back later to make room for a new one.
 * One test shares a cache between threads, and the last drives the hash table of blocks directly.
 */
#include "foundation/storage/cache_memory_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(CacheMemoryManager, AFreedBlockComesBackWithItsBytesForTheSameOrASmallerSize) {
    CCacheMemoryManager cache;
    auto* block = static_cast<char*>(cache.Allocate(100));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'x', 100);
    ASSERT_TRUE(cache.Free(block));
    EXPECT_EQ(cache.GetHandedOut(), 0);
    EXPECT_EQ(cache.GetFreeBlocks(), 1);

    auto* again = static_cast<char*>(cache.Allocate(100));
    EXPECT_EQ(again, block);
    EXPECT_EQ(std::string(again, 100), std::string(100, 'x'));  // not cleared
    ASSERT_TRUE(cache.Free(again));

    // The 60-byte request gets the whole 100-byte block. Nothing is split off, so the allocated
    // total stays at 100 and no free remainder appears.
    EXPECT_EQ(cache.Allocate(60), block);
    EXPECT_EQ(cache.GetAllocated(), 100);
    EXPECT_EQ(cache.GetFreeBlocks(), 0);
    EXPECT_EQ(cache.GetHandedOut(), 1);
}

TEST(CacheMemoryManager, BestFitTakesTheSmallestLargerBlockAndTracksTheLargest) {
    CCacheMemoryManager cache;
    void* b300 = cache.Allocate(300);
    void* b100 = cache.Allocate(100);
    void* b200 = cache.Allocate(200);
    for (void* b : {b300, b100, b200}) {
        ASSERT_TRUE(cache.Free(b));
    }
    EXPECT_EQ(cache.GetLargestFree(), 300);
    EXPECT_EQ(cache.GetFreeBytes(), 600);

    // Of the free sizes 100, 200 and 300, the 200 is the smallest that holds 150 bytes.
    EXPECT_EQ(cache.Allocate(150), b200);
    EXPECT_EQ(cache.Allocate(300), b300);
    EXPECT_EQ(cache.GetLargestFree(), 100);  // recomputed when the 300 list emptied
    void* fresh = cache.Allocate(101);       // above every free block: a new one
    EXPECT_NE(fresh, b100);
    EXPECT_EQ(cache.Allocate(1), b100);
    EXPECT_EQ(cache.GetLargestFree(), 0);
    EXPECT_EQ(cache.GetFreeBytes(), 0);
    // The three original blocks make 600 bytes and the 101-byte one brings the total to 701.
    // Reused blocks count at their full size, whatever was asked for.
    EXPECT_EQ(cache.GetAllocated(), 701);
    EXPECT_EQ(cache.GetHandedOut(), 4);
}

TEST(CacheMemoryManager, BlocksOfOneSizeAreReusedLastFreedFirst) {
    CCacheMemoryManager cache;
    void* a = cache.Allocate(64);
    void* b = cache.Allocate(64);
    void* c = cache.Allocate(64);
    for (void* block : {a, b, c}) {
        ASSERT_TRUE(cache.Free(block));
    }
    EXPECT_EQ(cache.Allocate(64), c);
    EXPECT_EQ(cache.Allocate(64), b);
    EXPECT_EQ(cache.Allocate(64), a);
    // Three blocks of 64 bytes: the second round of requests created nothing new.
    EXPECT_EQ(cache.GetAllocated(), 192);
}

TEST(CacheMemoryManager, AboveTheLimitFreedBlocksAreReleased) {
    CCacheMemoryManager cache;
    cache.SetLimit(1000);
    void* first = cache.Allocate(600);
    ASSERT_TRUE(cache.Free(first));
    EXPECT_EQ(cache.GetAllocated(), 600);  // kept
    EXPECT_EQ(cache.Allocate(600), first);
    void* second = cache.Allocate(600);  // the limit does not bound what is handed out
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cache.GetAllocated(), 1200);

    // The total of 1200 is above the limit of 1000 at this moment, so the block is released. The
    // next Free finds a total of only 600 and keeps its block, so the same call has two outcomes
    // depending on the running total.
    ASSERT_TRUE(cache.Free(first));
    EXPECT_EQ(cache.GetAllocated(), 600);  // released at once
    EXPECT_EQ(cache.GetFreeBlocks(), 0);
    ASSERT_TRUE(cache.Free(second));
    EXPECT_EQ(cache.GetAllocated(), 600);  // kept
    EXPECT_EQ(cache.GetFreeBlocks(), 1);
    EXPECT_FALSE(cache.Free(first));  // released blocks are unknown now
}

TEST(CacheMemoryManager, ANewBlockThatWouldPassTheLimitFirstGivesBackTheKeptOnes) {
    CCacheMemoryManager cache;
    cache.SetLimit(1000);
    void* held = cache.Allocate(100);
    void* b600 = cache.Allocate(600);
    void* b50 = cache.Allocate(50);
    ASSERT_TRUE(cache.Free(b600));
    ASSERT_TRUE(cache.Free(b50));
    EXPECT_EQ(cache.GetAllocated(), 750);
    EXPECT_EQ(cache.GetFreeBlocks(), 2);

    // No free block holds 700 bytes, and 750 + 700 = 1450 would pass the limit of 1000. Giving
    // back the kept 600 and 50 leaves 100 in use, and the new block makes that 800.
    void* big = cache.Allocate(700);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(cache.GetAllocated(), 800);  // held 100 + new 700; free ones gone
    EXPECT_EQ(cache.GetFreeBlocks(), 0);
    EXPECT_EQ(cache.GetFreeBytes(), 0);
    EXPECT_EQ(cache.GetLargestFree(), 0);
    EXPECT_TRUE(cache.Free(held));  // blocks in use survive the flush
    EXPECT_TRUE(cache.Free(big));
}

TEST(CacheMemoryManager, RefusesBadSizesForeignBlocksAndSecondFrees) {
    CCacheMemoryManager cache;
    EXPECT_EQ(cache.Allocate(0), nullptr);
    EXPECT_EQ(cache.Allocate(-5), nullptr);
    EXPECT_FALSE(cache.Free(nullptr));

    void* foreign = std::malloc(16);
    EXPECT_FALSE(cache.Free(foreign));
    std::free(foreign);  // left alone by the cache, still ours to free

    // Ownership is per cache: a block from another instance is refused just like one from malloc,
    // and its own cache can still take it back.
    CCacheMemoryManager other;
    void* theirs = other.Allocate(16);
    EXPECT_FALSE(cache.Free(theirs));
    EXPECT_TRUE(other.Free(theirs));

    void* block = cache.Allocate(32);
    // A second block stays in use so that the handed-out count is 1 after the refused free. A
    // count lowered twice would show up as 0.
    void* keep = cache.Allocate(48);
    ASSERT_TRUE(cache.Free(block));
    EXPECT_FALSE(cache.Free(block));  // would otherwise be chained twice
    EXPECT_EQ(cache.GetFreeBlocks(), 1);
    EXPECT_EQ(cache.GetHandedOut(), 1);
    EXPECT_EQ(cache.Allocate(32), block);
    EXPECT_NE(cache.Allocate(32), block);  // handed out once only
    EXPECT_TRUE(cache.Free(keep));
}

TEST(CacheMemoryManager, ClearAndSetHashSizeForgetEveryBlock) {
    CCacheMemoryManager cache;
    void* held = cache.Allocate(10);
    // Leaves one kept block beside the held one, so Clear has to deal with both kinds.
    ASSERT_TRUE(cache.Free(cache.Allocate(20)));
    cache.Clear();  // frees the held block too (the sanitizer sees any leak)
    EXPECT_EQ(cache.GetAllocated(), 0);
    EXPECT_EQ(cache.GetHandedOut(), 0);
    EXPECT_EQ(cache.GetFreeBlocks(), 0);
    EXPECT_FALSE(cache.Free(held));

    EXPECT_FALSE(cache.SetHashSize(0));
    // One bucket: every block collides, which exercises the bucket chains.
    ASSERT_TRUE(cache.SetHashSize(1));
    std::vector<void*> blocks;
    for (int i = 1; i <= 50; ++i) {
        // Sizes 1 to 50 with nothing free yet, so each request makes a new block and the total is
        // 1 + 2 + ... + 50 = 1275.
        blocks.push_back(cache.Allocate(i));
    }
    // Freeing every other block first, then the rest, makes the lookups reach entries throughout
    // the single chain instead of always at one end.
    for (size_t i = 0; i < blocks.size(); i += 2) {
        ASSERT_TRUE(cache.Free(blocks[i]));
    }
    for (size_t i = 1; i < blocks.size(); i += 2) {
        ASSERT_TRUE(cache.Free(blocks[i]));
    }
    EXPECT_EQ(cache.GetFreeBlocks(), 50);
    EXPECT_EQ(cache.GetAllocated(), 50 * 51 / 2);
    // Changing the bucket count drops the blocks instead of moving them to new buckets, so
    // pointers obtained earlier must not be used afterwards.
    ASSERT_TRUE(cache.SetHashSize(1009));
    EXPECT_EQ(cache.GetAllocated(), 0);
    EXPECT_EQ(cache.GetFreeBlocks(), 0);
    EXPECT_EQ(cache.Allocate(7) != nullptr, true);
}

TEST(CacheMemoryManager, ThreadsNeverShareABlock) {
    CCacheMemoryManager cache;
    // Eight threads holding up to 16 blocks of up to 2048 bytes can reach 256 KiB, four times this
    // limit, so frees can happen both above and below it.
    cache.SetLimit(64 * 1024);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&cache, t] {
            std::mt19937 random(t);
            std::vector<std::pair<unsigned char*, int>> held;
            // Marks run from 1 to 8, one per thread, so a block given to two threads at once shows
            // a foreign value when it is checked.
            const auto mark = static_cast<unsigned char>(t + 1);
            for (int i = 0; i < 4000; ++i) {
                // An empty list always leads to an allocation, so the other branch never takes a
                // remainder by zero.
                if (held.size() < 16 && (held.empty() || random() % 2 == 0)) {
                    int size = 1 + static_cast<int>(random() % 2048);
                    auto* block = static_cast<unsigned char*>(cache.Allocate(size));
                    // A failed ASSERT here returns from the lambda only; the thread ends and the
                    // joins below still work.
                    ASSERT_NE(block, nullptr);
                    std::memset(block, mark, size);
                    held.emplace_back(block, size);
                } else {
                    size_t pick = random() % held.size();
                    auto [block, size] = held[pick];
                    for (int k = 0; k < size; ++k) {
                        ASSERT_EQ(block[k], mark) << "another thread wrote into our block";
                    }
                    ASSERT_TRUE(cache.Free(block));
                    held.erase(held.begin() + static_cast<long>(pick));
                }
            }
            for (auto [block, size] : held) {
                ASSERT_TRUE(cache.Free(block));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(cache.GetHandedOut(), 0);
    // With nothing handed out, whatever is still allocated must be on the free lists. A difference
    // would mean the counters drifted apart under contention.
    EXPECT_EQ(cache.GetAllocated(), cache.GetFreeBytes());
}

TEST(CacheMemoryManager, TheProcessWideCacheIsThereAndShared) {
    CCacheMemoryManager& cache = GetGlobalCacheMemoryManager();
    EXPECT_EQ(&cache, &GetGlobalCacheMemoryManager());
    // This cache outlives the test, so the check holds only while no other test in the process
    // changes its limit. For the same reason no absolute byte counts are compared.
    EXPECT_EQ(cache.GetLimit(), CCacheMemoryManager::kDefaultLimit);
    void* block = cache.Allocate(128);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(cache.Free(block));
}

TEST(CacheHashTable, FreeUnusedBlocksKeepsThoseInUse) {
    CCacheHashTable table;
    EXPECT_EQ(table.GetBucketCount(), 10009);
    EXPECT_FALSE(table.AddBlock(nullptr, 8));
    void* a = std::malloc(8);
    void* b = std::malloc(16);
    void* c = std::malloc(32);
    ASSERT_TRUE(table.AddBlock(a, 8));
    ASSERT_TRUE(table.AddBlock(b, 16));
    ASSERT_TRUE(table.AddBlock(c, 32));
    // Blocks count as in use once added, so clearing the flag on a and c makes just those two
    // eligible: 8 + 32 = 40 bytes.
    table.FindBlock(a)->in_use = false;
    table.FindBlock(c)->in_use = false;

    int64_t freed = 0;
    EXPECT_TRUE(table.FreeUnusedBlocks(&freed));
    EXPECT_EQ(freed, 40);
    EXPECT_EQ(table.FindBlock(a), nullptr);
    ASSERT_NE(table.FindBlock(b), nullptr);
    EXPECT_EQ(table.FindBlock(b)->size, 16);
    // Only b remains and it is in use, so there is nothing to free and the result is false. The
    // byte count argument may be left out.
    EXPECT_FALSE(table.FreeUnusedBlocks());
    EXPECT_FALSE(table.RemoveBlock(a));
    EXPECT_TRUE(table.RemoveBlock(b));
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_FALSE(table.SetBucketCount(0));
    EXPECT_EQ(table.GetBucketCount(), 10009);
}

}  // namespace
