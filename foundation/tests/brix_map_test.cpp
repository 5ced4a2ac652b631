/*
 * Checks CBrixMap, a list of pointers with a hash index over 64-bit keys, by driving both sides of
 * it and comparing what each one then reports. Entries go in by key or by text, and are read back
 * through lookups and through the walk that Values performs in list order. Most values are
 * addresses of local integers, so comparing pointers shows which entry answered. The recurring
 * rule is that removing by key or through the list must leave index and list agreeing.
 */
#include "foundation/text/brix_map.h"

#include "foundation/storage/checksum.h"
#include "foundation/text/brix_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Takes the list type, so a map is read purely as a list here. Null ends the walk, which is
// unambiguous because SetAt64 refuses null values, and EndIteration closes what BeginIteration
// opened.
std::vector<void*> Values(CBrixList& list) {
    std::vector<void*> out;
    for (void* v = list.BeginIteration(); v != nullptr; v = list.NextInIteration()) {
        out.push_back(v);
    }
    list.EndIteration();
    return out;
}

TEST(CBrixMap, KeysAreFoundAndIterationKeepsInsertionOrder) {
    CBrixMap map;
    int a = 1, b = 2, c = 3;
    EXPECT_EQ(map.GetHashSize(), 10009);
    EXPECT_EQ(map.Lookup64(1), nullptr);  // before any bucket array exists
    EXPECT_FALSE(map.RemoveKey64(1));
    // As a signed 32-bit number this low half is the minimum, whose magnitude 2147483648 does not
    // fit in int32_t. Taken unsigned, 2147483648 - 214555 * 10009 = 2653.
    const int64_t low_min = INT64_C(0x80000000);  // bucket 2653
    ASSERT_TRUE(map.SetAt64(low_min, &a));
    // The shift binds tighter than the |, so only bit 40 is added. With both low halves equal, the
    // two keys can be told apart only by comparing all 64 bits.
    ASSERT_TRUE(map.SetAt64(low_min | INT64_C(1) << 40, &b));  // same bucket
    ASSERT_TRUE(map.SetAt64(-7, &c));
    EXPECT_FALSE(map.SetAt64(8, nullptr));
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(map.Lookup64(low_min), &a);
    EXPECT_EQ(map.Lookup64(low_min | INT64_C(1) << 40), &b);
    EXPECT_EQ(map.Lookup64(-7), &c);
    EXPECT_EQ(map.Lookup64(7), nullptr);
    EXPECT_EQ(Values(map), (std::vector<void*>{&a, &b, &c}));
    EXPECT_EQ(map.GetAt(1), &b);
}

TEST(CBrixMap, NewerEntryShadowsOlderOne) {
    CBrixMap map;
    int a = 1, b = 2;
    map.SetAt64(5, &a);
    map.SetAt64(5, &b);
    EXPECT_EQ(map.Lookup64(5), &b);
    EXPECT_TRUE(map.RemoveKey64(5));
    EXPECT_EQ(map.Lookup64(5), &a);
    EXPECT_EQ(Values(map), std::vector<void*>{&a});
    EXPECT_TRUE(map.RemoveKey64(5));
    EXPECT_FALSE(map.RemoveKey64(5));
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(CBrixMap, OneValueUnderTwoEntriesStaysReachableThroughTheOther) {
    // RemoveKey64 takes out the element its entry indexes, never another
    // element that merely holds an equal value.
    int a = 1, b = 2;
    struct Case {
        int64_t first_key, second_key;
    } cases[] = {{5, 5}, {5, 6}};
    for (const Case& c : cases) {
        CBrixMap map;
        map.SetAt64(c.first_key, &a);
        map.SetAt64(9, &b);
        map.SetAt64(c.second_key, &a);
        EXPECT_EQ(map.GetCount(), 3);
        // With keys 5 and 5 the newest entry goes, which is the third element. Searching the list
        // for &a instead would drop the first element and leave {&b, &a}, so the order checked
        // below matters.
        EXPECT_TRUE(map.RemoveKey64(c.second_key));
        EXPECT_EQ(map.GetCount(), 2);
        EXPECT_EQ(map.Lookup64(c.first_key), &a);
        EXPECT_EQ(Values(map), (std::vector<void*>{&a, &b}));
        EXPECT_TRUE(map.RemoveKey64(c.first_key));
        EXPECT_EQ(Values(map), std::vector<void*>{&b});
    }
}

TEST(CBrixMap, RemovingThroughTheListDropsTheIndexEntry) {
    CBrixMap map;
    int a = 1, b = 2, c = 3;
    map.SetAt64(1, &a);
    map.SetAt64(2, &b);
    map.SetAt64(3, &c);
    EXPECT_TRUE(map.Remove(&b));
    EXPECT_EQ(map.Lookup64(2), nullptr);  // no dangling entry (sanitizer build)
    EXPECT_FALSE(map.RemoveKey64(2));
    EXPECT_EQ(map.RemoveHead(), &a);
    EXPECT_EQ(map.Lookup64(1), nullptr);
    EXPECT_EQ(map.Lookup64(3), &c);
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(CBrixMap, RemovalInsideALoopRestartsIt) {
    CBrixMap map;
    int v[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        map.SetAt64(i, &v[i]);
    }
    // Remove the odd keys while walking; the walk restarts after each removal.
    std::vector<int> seen;
    // The trace is 0, 1 (removed), 0, 2, 3 (removed), 0, 2. A loop body that removes must
    // therefore tolerate seeing earlier values again.
    for (void* p = map.BeginIteration(); p != nullptr; p = map.NextInIteration()) {
        const int n = *static_cast<int*>(p);
        seen.push_back(n);
        if (n % 2 == 1) {
            EXPECT_TRUE(map.RemoveKey64(n));
        }
    }
    map.EndIteration();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 2, 3, 0, 2}));
    EXPECT_EQ(map.GetCount(), 2);
}

TEST(CBrixMap, EmptyingAndResizing) {
    CBrixMap map;
    int a = 1, b = 2;
    EXPECT_FALSE(map.RemoveAll());
    map.SetAt64(1, &a);
    map.SetAt64(2, &b);
    EXPECT_FALSE(map.SetHashSizeValue(109));  // the array exists already
    EXPECT_TRUE(map.RemoveAll());
    EXPECT_EQ(map.Lookup64(1), nullptr);
    EXPECT_EQ(map.GetCount(), 0);

    EXPECT_FALSE(map.SetHashSize(0));
    // Unlike SetHashSizeValue, this call replaces an existing bucket array. Keys 110 and 1 then
    // collide, as 110 mod 109 = 1, and both must still be found.
    ASSERT_TRUE(map.SetHashSize(109));
    EXPECT_EQ(map.GetHashSize(), 109);
    map.SetAt64(110, &a);  // bucket 1 of 109
    map.SetAt64(1, &b);
    EXPECT_EQ(map.Lookup64(110), &a);
    EXPECT_EQ(map.Lookup64(1), &b);

    // Resizing a filled map keeps the values but forgets their keys; a later
    // removal of such a value through the list is still safe.
    ASSERT_TRUE(map.SetHashSize(7));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.Lookup64(110), nullptr);
    EXPECT_TRUE(map.Remove(&a));
    // The value has no index entry left after the resize, so it returns under key 3 as a fresh
    // insertion.
    map.SetAt64(3, &a);
    EXPECT_EQ(map.Lookup64(3), &a);

    CBrixMap small;
    EXPECT_TRUE(small.SetHashSizeValue(3));
    small.SetAt64(4, &a);
    EXPECT_EQ(small.GetHashSize(), 3);
    EXPECT_EQ(small.Lookup64(4), &a);
}

TEST(CBrixMap, KeyTraitsStoreCopiesAndFreeThem) {
    CBrixMap map;
    map.UseInt32Keys();
    int32_t handle = 77;
    ASSERT_TRUE(map.SetAt64(1000, &handle));
    // Changing the local after each insertion shows that the map kept its own int32_t: the lookups
    // below still read 77 and 78 when handle is 0.
    handle = 78;
    ASSERT_TRUE(map.SetAt64(2000, &handle));
    ASSERT_TRUE(map.SetAt64(3000, &handle));
    handle = 0;
    EXPECT_EQ(*static_cast<int32_t*>(map.Lookup64(1000)), 77);
    EXPECT_EQ(*static_cast<int32_t*>(map.Lookup64(3000)), 78);

    // Two holders with equal keys: the one under 3000 goes, 2000 keeps its own.
    EXPECT_TRUE(map.RemoveKey64(3000));
    EXPECT_EQ(*static_cast<int32_t*>(map.Lookup64(2000)), 78);
    EXPECT_EQ(map.GetCount(), 2);

    EXPECT_TRUE(map.RemoveAllKeys());
    EXPECT_EQ(map.Lookup64(1000), nullptr);
    EXPECT_EQ(map.GetCount(), 0);
    handle = 5;
    map.SetAt64(1, &handle);  // left for the destructor to free
}

TEST(CBrixMap, TextKeysAreHashesOfTheText) {
    CBrixMap map;
    int a = 1, b = 2;
    ASSERT_TRUE(map.SetAtText(CBrixString("Alpha"), &a, true));
    ASSERT_TRUE(map.SetAtText(CBrixString("Beta"), &b, false));

    // The key is the CRC-64 of the (upper-cased) bytes with the terminator.
    EXPECT_EQ(map.Lookup64(static_cast<int64_t>(Crc64("ALPHA", 6, ~0ull, false))), &a);
    EXPECT_EQ(map.LookupText(CBrixString("aLPHa"), true), &a);
    // The case flag belongs to the key: without folding, the hash is taken over Alpha, while the
    // entry was stored under the hash of ALPHA.
    EXPECT_EQ(map.LookupText(CBrixString("Alpha"), false), nullptr);
    EXPECT_EQ(map.LookupText(CBrixString(u"ALPHA"), true), nullptr);  // other width
    EXPECT_EQ(map.LookupText(CBrixString("Beta"), false), &b);
    EXPECT_EQ(map.LookupText(CBrixString("beta"), false), nullptr);

    EXPECT_FALSE(map.RemoveText(CBrixString("beta"), false));
    EXPECT_TRUE(map.RemoveText(CBrixString("ALPHA"), true));
    EXPECT_EQ(map.LookupText(CBrixString("alpha"), true), nullptr);
    EXPECT_EQ(Values(map), std::vector<void*>{&b});
}

}  // namespace
