/*
 * Checks a hash set of signed 64-bit keys that may hold a key more than once. The tests fix the
 * walk order, the moment the table grows, and what ends a walk. The set carries its own cursor:
 * GetFirst starts a walk, GetNext continues it, and some changes to the set reset it. The last
 * test follows the entries' memory through a block cache.
 */
#include "foundation/text/inclusion_map.h"

#include "foundation/storage/cache_memory_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Collects the keys in walk order. It uses the set's own cursor, so a walk already in progress is
// lost.
std::vector<int64_t> Walk(CInclusionMap& set) {
    std::vector<int64_t> keys;
    for (const CInclusionMapEntry* entry = set.GetFirst(); entry != nullptr;
         entry = set.GetNext()) {
        int64_t key;
        std::memcpy(&key, entry, sizeof key);  // walkers read the first 8 bytes
        keys.push_back(key);
    }
    return keys;
}

TEST(CInclusionMap, MembershipWithDuplicatesAndSignedKeys) {
    CInclusionMap set;
    // The low 32 bits of high | 5 equal those of 5, so a comparison of the low half alone would
    // confuse the two.
    const int64_t high = INT64_C(3) << 32;
    for (int64_t key : {INT64_C(5), INT64_C(-5), high | 5, INT64_C(5)}) {
        ASSERT_TRUE(set.Add(key));
    }
    EXPECT_EQ(set.GetCount(), 4);
    EXPECT_TRUE(set.Contains(-5));
    EXPECT_TRUE(set.Contains(high | 5));
    EXPECT_FALSE(set.Contains(6));
    EXPECT_FALSE(set.Contains(INT64_C(4) << 32 | 5));  // both halves compared

    // One Remove takes out one copy of a duplicated key.
    EXPECT_TRUE(set.Remove(5));
    EXPECT_TRUE(set.Contains(5));
    EXPECT_TRUE(set.Remove(5));
    EXPECT_FALSE(set.Contains(5));
    EXPECT_FALSE(set.Remove(5));
    EXPECT_EQ(set.GetCount(), 2);
}

TEST(CInclusionMap, WalkGoesByBucketThenChainFromItsHead) {
    CInclusionMap set;
    // With 1009 buckets, 1010 leaves remainder 1 and joins key 1; -1 lands there as well.
    for (int64_t key : {1, 1010, 2, -1, 0}) {
        set.Add(key);
    }
    // Bucket 0: 0. Bucket 1: -1, 1010, 1 (newest at the head). Bucket 2: 2.
    EXPECT_EQ(Walk(set), (std::vector<int64_t>{0, -1, 1010, 1, 2}));
    // A finished walk stays finished until GetFirst is called again.
    EXPECT_EQ(set.GetNext(), nullptr);
}

TEST(CInclusionMap, GrowthKeepsEveryMemberOnceInTheWalk) {
    CInclusionMap set;
    std::vector<int64_t> keys;
    for (int i = 0; i < 2019; ++i) {
        // Signs alternate, and i * 13 stays far below bit 33, so all 2019 keys differ.
        keys.push_back((i % 2 ? -1 : 1) * (INT64_C(1) << 33 | i * 13));
    }
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        ASSERT_TRUE(set.Add(keys[i]));
    }
    // 2018 keys in 1009 buckets are exactly two per bucket, which is still accepted; key 2019
    // triggers the growth.
    EXPECT_EQ(set.GetBucketCount(), 1009);
    ASSERT_TRUE(set.Add(keys.back()));
    EXPECT_EQ(set.GetBucketCount(), 2027);
    EXPECT_EQ(set.GetCount(), 2019);

    std::vector<int64_t> walked = Walk(set);
    // Growth changes the bucket order, so both lists are sorted. Equality then shows that no key
    // was lost or visited twice.
    std::sort(walked.begin(), walked.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(walked, keys);
    for (int64_t key : keys) {
        ASSERT_TRUE(set.Contains(key));
    }
}

TEST(CInclusionMap, CursorIsResetByRemovalsButNotByAdd) {
    CInclusionMap set;
    EXPECT_EQ(set.GetNext(), nullptr);  // no walk started
    EXPECT_EQ(set.GetFirst(), nullptr);
    set.Add(1);
    set.Add(2);
    set.Add(3);

    ASSERT_NE(set.GetFirst(), nullptr);
    set.Add(1000);  // lands in a later bucket (1000) than the cursor's
    std::vector<int64_t> rest;
    for (const CInclusionMapEntry* e = set.GetNext(); e != nullptr; e = set.GetNext()) {
        rest.push_back(e->key);
    }
    EXPECT_EQ(rest, (std::vector<int64_t>{2, 3, 1000}));

    set.GetFirst();
    // Even a removal that finds nothing ends the open walk.
    EXPECT_FALSE(set.Remove(77));
    EXPECT_EQ(set.GetNext(), nullptr);

    set.GetFirst();
    // Changing the bucket count also empties the set: its four members are gone afterwards.
    EXPECT_TRUE(set.SetBucketCount(7));
    EXPECT_EQ(set.GetNext(), nullptr);
    EXPECT_EQ(set.GetCount(), 0);
}

TEST(CInclusionMap, GrowthDuringAWalkReadsOnlyLiveEntries) {
    CInclusionMap set;
    ASSERT_TRUE(set.SetBucketCount(2));
    set.Add(10);
    set.Add(11);
    ASSERT_NE(set.GetFirst(), nullptr);
    for (int64_t key = 20; key < 60; ++key) {
        set.Add(key);  // several growths under an open walk
    }
    // Which keys are visited is left open; only the end of the walk is required. The set holds 42
    // entries, so reaching 1000 steps would mean a loop.
    int steps = 0;
    while (set.GetNext() != nullptr && steps < 1000) {
        ++steps;
    }
    EXPECT_LT(steps, 1000);
}

TEST(CInclusionMap, EmptyingAndSizing) {
    CInclusionMap set;
    EXPECT_FALSE(set.RemoveAll());
    // One bucket is refused and the table stays as it was; two are accepted in the test above.
    EXPECT_FALSE(set.SetBucketCount(1));
    EXPECT_EQ(set.GetBucketCount(), 1009);
    EXPECT_TRUE(set.InitHashTable(100));
    EXPECT_EQ(set.GetBucketCount(), 151);
    set.Add(8);
    // Refused while the set holds a key, and both the table and the key survive.
    EXPECT_FALSE(set.InitHashTable(10));
    EXPECT_EQ(set.GetBucketCount(), 151);
    EXPECT_TRUE(set.Contains(8));

    set.GetFirst();
    EXPECT_TRUE(set.RemoveAll());
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_FALSE(set.Contains(8));
    EXPECT_EQ(set.GetNext(), nullptr);
    EXPECT_EQ(set.GetFirst(), nullptr);
    EXPECT_TRUE(set.Add(8));
    EXPECT_EQ(Walk(set), std::vector<int64_t>{8});
}

TEST(CInclusionMap, EntriesComeFromAndGoBackToTheBlockCache) {
    // Declared outside the inner block so that it outlives the set, whose destructor still returns
    // a block to it.
    CCacheMemoryManager cache;
    {
        CInclusionMap set;
        ASSERT_TRUE(set.SetCacheMemoryManager(&cache));
        for (int64_t key = 0; key < 10; ++key) {
            ASSERT_TRUE(set.Add(key));
        }
        // Each entry takes one block.
        EXPECT_EQ(cache.GetHandedOut(), 10);
        EXPECT_FALSE(set.SetCacheMemoryManager(nullptr));  // not while filled
        EXPECT_TRUE(set.Remove(3));
        EXPECT_EQ(cache.GetHandedOut(), 9);
        EXPECT_TRUE(set.Add(3));  // reuses the block just given back
        EXPECT_EQ(cache.GetFreeBlocks(), 0);
        EXPECT_TRUE(set.Contains(3));
        EXPECT_TRUE(set.RemoveAll());
        EXPECT_EQ(cache.GetHandedOut(), 0);
        set.Add(1);
    }
    EXPECT_EQ(cache.GetHandedOut(), 0);  // the destructor gave the last one back
}

}  // namespace
