/*
 * Checks HashBucketIndex and CBrixOptimizedMap, a hash map from 64-bit keys to pointers that also
 * keeps insertion order. Keys are spread over buckets, the table grows to a larger prime size as
 * entries are added, and a cursor moved by GetFirst, GetNext and GetLast walks the entries in the
 * order they came. The tests compare lookup, count and walk after insertion, removal, growth and
 * rebuild. A rebuild is a fixed sequence: DetachAll, then SetAtReusingEntry for each record, then
 * FreeDetached.
 */
#include "foundation/text/brix_optimized_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/text/hash_bucket.h"

namespace {

// Distinct non-null pointers standing for caller records.
std::vector<int64_t> MakeRecords(int n) {
    std::vector<int64_t> records(n);
    for (int i = 0; i < n; ++i) {
        records[i] = i;
    }
    return records;
}

// GetCurrentKey reads the entry the cursor stands on, so it has to follow GetFirst or GetNext
// directly. The loop moves the map's one cursor, so an iteration the caller had under way is lost.
std::vector<int64_t> KeysInIterationOrder(CBrixOptimizedMap& map) {
    std::vector<int64_t> keys;
    for (void* value = map.GetFirst(); value != nullptr; value = map.GetNext()) {
        int64_t key = 0;
        EXPECT_TRUE(map.GetCurrentKey(&key));
        keys.push_back(key);
    }
    return keys;
}

// The last row separates signed from unsigned reading: low half -1 has magnitude 1 and goes to
// bucket 1, whereas 4294967295 mod 1009 would be 382.
TEST(HashBucketIndex, UsesTheMagnitudeOfTheLowHalf) {
    struct Case {
        int64_t key;
        int32_t buckets;
        uint32_t expected;
    } cases[] = {
        {0, 1009, 0},
        {1010, 1009, 1},
        {-1010, 1009, 1},                            // magnitude of a negative low half
        {INT64_C(0x0000000180000000), 10009, 2653},  // 2147483648 mod 10009
        {INT64_C(0x7FFFFFFF00000005), 1009, 5},      // the high half is ignored
        {INT64_C(0x00000000FFFFFFFF), 1009, 1},      // low half -1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HashBucketIndex(c.key, c.buckets), c.expected) << c.key;
    }
}

// Growth asks for the prime above twice the bucket count, so 1009 buckets lead to NextPrime(2018)
// = 2027, and then 4054 gives 4057. The input 24 must pass over 25, whose only prime factor is its
// square root 5.
TEST(CBrixOptimizedMap, NextPrimeGivesTheGrowthSequence) {
    EXPECT_EQ(CBrixOptimizedMap::NextPrime(2018), 2027);
    EXPECT_EQ(CBrixOptimizedMap::NextPrime(2 * 2027), 4057);
    EXPECT_EQ(CBrixOptimizedMap::NextPrime(2 * 4057), 8117);
    EXPECT_EQ(CBrixOptimizedMap::NextPrime(2 * 8117), 16249);
    EXPECT_EQ(CBrixOptimizedMap::NextPrime(150), 151);
    EXPECT_EQ(CBrixOptimizedMap::NextPrime(7), 11);  // strictly above n
    EXPECT_EQ(CBrixOptimizedMap::NextPrime(24), 29);
}

TEST(CBrixOptimizedMap, NewerEntryShadowsOlderOneUntilRemoved) {
    CBrixOptimizedMap map;
    int first = 1, second = 2;
    EXPECT_FALSE(map.SetAtPointer(7, nullptr));
    EXPECT_EQ(map.GetCount(), 0);
    ASSERT_TRUE(map.SetAtPointer(7, &first));
    ASSERT_TRUE(map.SetAtPointer(7, &second));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.Lookup(7), &second);
    EXPECT_TRUE(map.RemoveKey(7));
    EXPECT_EQ(map.Lookup(7), &first);
    EXPECT_TRUE(map.RemoveKey(7));
    EXPECT_EQ(map.Lookup(7), nullptr);
    EXPECT_FALSE(map.RemoveKey(7));
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetFirst(), nullptr);
}

TEST(CBrixOptimizedMap, KeysWhoseLowHalvesDifferOnlyInSignStayDistinct) {
    CBrixOptimizedMap map;
    int a = 1, b = 2, c = 3;
    const int64_t high = INT64_C(5) << 32;
    ASSERT_TRUE(map.SetAtPointer(1010, &a));
    ASSERT_TRUE(map.SetAtPointer(-1010, &b));
    // All three keys fall into bucket 1 of 1009, as does the absent key 1 looked up below, so the
    // full signed key has to decide.
    ASSERT_TRUE(map.SetAtPointer(high | 1010, &c));
    EXPECT_EQ(map.Lookup(1010), &a);
    EXPECT_EQ(map.Lookup(-1010), &b);
    EXPECT_EQ(map.Lookup(high | 1010), &c);
    EXPECT_EQ(map.Lookup(1), nullptr);
}

TEST(CBrixOptimizedMap, GrowsOnTheInsertionThatPassesTwoPerBucket) {
    CBrixOptimizedMap map;
    std::vector<int64_t> records = MakeRecords(2019);
    for (int i = 0; i < 2018; ++i) {
        ASSERT_TRUE(map.SetAtPointer(i * 7, &records[i]));
    }
    // 2018 entries are exactly two per bucket for 1009 buckets and still fit; entry 2019 triggers
    // the growth.
    EXPECT_EQ(map.GetBucketCount(), 1009);
    ASSERT_TRUE(map.SetAtPointer(2018 * 7, &records[2018]));
    EXPECT_EQ(map.GetBucketCount(), 2027);
    EXPECT_EQ(map.GetCount(), 2019);
    for (int i = 0; i < 2019; ++i) {
        ASSERT_EQ(map.Lookup(i * 7), &records[i]);
    }
}

TEST(CBrixOptimizedMap, IterationFollowsInsertionOrderAcrossGrowthAndRemoval) {
    CBrixOptimizedMap map;
    std::vector<int64_t> records = MakeRecords(5000);
    std::vector<int64_t> expected;
    // Keys chosen so bucket order and insertion order disagree.
    for (int i = 0; i < 5000; ++i) {
        // 5003 is prime and no factor of 7919, so the 5000 keys are distinct. They lie between
        // -2500 and 2502 in jumbled order: the first two are -2500 and 416.
        const int64_t key = (i * 7919) % 5003 - 2500;
        ASSERT_TRUE(map.SetAtPointer(key, &records[i]));
        expected.push_back(key);
    }
    // Growth comes at entries 2019 and 4055, taking the table from 1009 to 2027 to 4057 buckets;
    // the next would need entry 8115.
    EXPECT_EQ(map.GetBucketCount(), 4057);
    EXPECT_EQ(KeysInIterationOrder(map), expected);

    // Remove the first, the last and one in the middle.
    for (int64_t key : {expected.front(), expected.back(), expected[2500]}) {
        ASSERT_TRUE(map.RemoveKey(key));
    }
    // The middle goes first, while index 2500 still names the key that was removed; erasing the
    // front earlier would shift it.
    expected.erase(expected.begin() + 2500);
    expected.pop_back();
    expected.erase(expected.begin());
    EXPECT_EQ(KeysInIterationOrder(map), expected);
    EXPECT_EQ(map.GetLast(), map.Lookup(expected.back()));
}

TEST(CBrixOptimizedMap, GrowthKeepsTheNewestOfEqualKeysFirst) {
    CBrixOptimizedMap map;
    std::vector<int64_t> records = MakeRecords(2100);
    ASSERT_TRUE(map.SetAtPointer(42, &records[0]));
    ASSERT_TRUE(map.SetAtPointer(42, &records[1]));
    for (int i = 2; i < 2100; ++i) {
        ASSERT_TRUE(map.SetAtPointer(1000 + i, &records[i]));
    }
    ASSERT_EQ(map.GetBucketCount(), 2027);
    // Moving entries to new buckets could turn equal keys round, which would show here as
    // records[0] answering first and the removal taking the wrong entry.
    EXPECT_EQ(map.Lookup(42), &records[1]);
    ASSERT_TRUE(map.RemoveKey(42));
    EXPECT_EQ(map.Lookup(42), &records[0]);
}

TEST(CBrixOptimizedMap, CursorAndCurrentKey) {
    CBrixOptimizedMap map;
    int a = 1, b = 2;
    int64_t key = -1;
    EXPECT_FALSE(map.GetCurrentKey(&key));
    EXPECT_EQ(map.GetNext(), nullptr);  // no iteration started
    map.SetAtPointer(10, &a);
    map.SetAtPointer(20, &b);
    // GetLast places the cursor as well, so the key of the last entry can be read and GetNext from
    // there has nowhere to go.
    EXPECT_EQ(map.GetLast(), &b);
    EXPECT_TRUE(map.GetCurrentKey(&key));
    EXPECT_EQ(key, 20);
    EXPECT_EQ(map.GetNext(), nullptr);
    EXPECT_EQ(map.GetFirst(), &a);
    map.ResetCursor();
    EXPECT_FALSE(map.GetCurrentKey(&key));
    map.GetFirst();
    map.RemoveKey(99);  // even a miss clears the cursor
    EXPECT_FALSE(map.GetCurrentKey(&key));
}

TEST(CBrixOptimizedMap, CopiesAndFreedValues) {
    CBrixOptimizedMap map;
    ASSERT_TRUE(map.SetAt32(1, -5));
    ASSERT_TRUE(map.SetAt64(2, INT64_C(1) << 40));
    // The map will free this block itself, so it has to come from the heap; the address of a local
    // under key 3 would break RemoveAllAndFreeValues.
    auto* owned = static_cast<char*>(std::malloc(16));
    ASSERT_TRUE(map.SetAtPointer(3, owned));
    EXPECT_EQ(*static_cast<int32_t*>(map.Lookup(1)), -5);
    EXPECT_EQ(*static_cast<int64_t*>(map.Lookup(2)), INT64_C(1) << 40);

    EXPECT_TRUE(map.RemoveAndFreeValue(1));
    EXPECT_FALSE(map.RemoveAndFreeValue(1));
    EXPECT_EQ(map.GetCount(), 2);
    // The sanitizer build reports any value left unfreed.
    EXPECT_TRUE(map.RemoveAllAndFreeValues());
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_FALSE(map.RemoveAllAndFreeValues());
    EXPECT_TRUE(map.RemoveAll());
}

TEST(CBrixOptimizedMap, RemoveAllLeavesValuesAlone) {
    CBrixOptimizedMap map;
    int a = 1;
    map.SetAtPointer(1, &a);
    // One address under two keys is fine for RemoveAll, but a freeing removal would reach the same
    // block twice.
    map.SetAtPointer(2, &a);
    map.GetFirst();
    EXPECT_TRUE(map.RemoveAll());
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.Lookup(1), nullptr);
    EXPECT_EQ(map.GetNext(), nullptr);
    EXPECT_EQ(map.GetFirst(), nullptr);
    EXPECT_EQ(a, 1);
    ASSERT_TRUE(map.SetAtPointer(5, &a));
    EXPECT_EQ(KeysInIterationOrder(map), std::vector<int64_t>{5});
}

TEST(CBrixOptimizedMap, RebuildReusesEntries) {
    CBrixOptimizedMap map;
    std::vector<int64_t> records = MakeRecords(5);
    for (int i = 0; i < 5; ++i) {
        map.SetAtPointer(i, &records[i]);
    }
    // DetachAll takes the entries out of lookup and iteration but keeps them counted, hence 5.
    // Three are reused and FreeDetached releases the other two, which brings the count to 3.
    ASSERT_TRUE(map.DetachAll());
    EXPECT_EQ(map.GetCount(), 5);
    EXPECT_EQ(map.Lookup(0), nullptr);
    EXPECT_EQ(map.GetFirst(), nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(map.SetAtReusingEntry(100 + i, &records[i]));
    }
    EXPECT_TRUE(map.FreeDetached());
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(KeysInIterationOrder(map), (std::vector<int64_t>{100, 101, 102}));
    EXPECT_EQ(map.Lookup(101), &records[1]);
    EXPECT_EQ(map.Lookup(3), nullptr);
}

TEST(CBrixOptimizedMap, RebuildWithMoreRecordsThanEntriesAllocatesTheRest) {
    CBrixOptimizedMap map;
    std::vector<int64_t> records = MakeRecords(4);
    map.SetAtPointer(1, &records[0]);
    map.SetAtPointer(2, &records[1]);
    ASSERT_TRUE(map.DetachAll());
    // The first two records use up the detached entries and the other two get new ones, so
    // FreeDetached has no leftovers and still returns true.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(map.SetAtReusingEntry(10 + i, &records[i]));
    }
    EXPECT_TRUE(map.FreeDetached());
    EXPECT_EQ(map.GetCount(), 4);
    EXPECT_EQ(KeysInIterationOrder(map), (std::vector<int64_t>{10, 11, 12, 13}));
}

TEST(CBrixOptimizedMap, FreeDetachedOnAnEmptyMapIsFalse) {
    CBrixOptimizedMap map;
    EXPECT_TRUE(map.DetachAll());
    EXPECT_FALSE(map.FreeDetached());
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(CBrixOptimizedMap, EntriesDetachedAndNeverSettledAreStillReleased) {
    // Destroying or emptying the map between the rebuild steps must not leak
    // (checked by the sanitizer build).
    auto map = std::make_unique<CBrixOptimizedMap>();
    int a = 1;
    map->SetAtPointer(1, &a);
    map->SetAtPointer(2, &a);
    map->DetachAll();
    map->RemoveAll();
    map.reset();
}

TEST(CBrixOptimizedMap, BucketCountAndInitHashTable) {
    CBrixOptimizedMap map;
    int a = 1;
    EXPECT_FALSE(map.SetBucketCount(1));
    EXPECT_EQ(map.GetBucketCount(), 1009);
    // 151 is what NextPrime gives for 150, one and a half times the requested 100.
    EXPECT_TRUE(map.InitHashTable(100));
    EXPECT_EQ(map.GetBucketCount(), 151);

    map.SetAtPointer(1, &a);
    // A filled map refuses InitHashTable and keeps its entries, whereas SetBucketCount below
    // succeeds and discards them.
    EXPECT_FALSE(map.InitHashTable(1000));
    EXPECT_EQ(map.GetBucketCount(), 151);
    EXPECT_EQ(map.Lookup(1), &a);

    EXPECT_TRUE(map.SetBucketCount(2));
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.Lookup(1), nullptr);
    for (int64_t key = 0; key < 5; ++key) {
        ASSERT_TRUE(map.SetAtPointer(key, &a));
    }
    EXPECT_EQ(map.GetBucketCount(), 5);  // NextPrime(4)
    for (int64_t key = 0; key < 5; ++key) {
        EXPECT_EQ(map.Lookup(key), &a);
    }
}

}  // namespace
