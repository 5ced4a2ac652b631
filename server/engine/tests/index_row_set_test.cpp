#include "server/engine/index_row_set.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/text/inclusion_map.h"

namespace {

std::vector<int64_t> WalkOf(const CIndexRowSet& set) {
    std::vector<int64_t> rows;
    set.ForEach([&](int64_t row) { rows.push_back(row); });
    return rows;
}

std::vector<int64_t> WalkOf(CInclusionMap& map) {
    std::vector<int64_t> rows;
    for (const CInclusionMapEntry* entry = map.GetFirst(); entry != nullptr;
         entry = map.GetNext()) {
        rows.push_back(entry->key);
    }
    return rows;
}

// The set against the map of 109 buckets the index kept before, under the
// same adds and removes: query results take the walk order, so it must be
// the same at every step, through the growth of the buckets.
struct Shape {
    const char* name;
    int64_t spread;      // row ids drawn from 0 .. spread - 1
    int32_t operations;  // adds and removes, three adds to a remove
    int64_t far_row;     // one row id beyond 32 bits, 0 for none
};

const Shape kShapes[] = {
    {"a few rows", 40, 400, 0},
    {"hundreds of rows", 2000, 6000, 0},
    {"many rows through several growths", 400000, 60000, 0},
    {"rows sharing buckets", 109 * 2, 3000, 0},
    {"an id beyond 32 bits among few", 40, 300, int64_t{1} << 40},
    {"an id beyond 32 bits among many", 5000, 8000, int64_t{5} << 33},
};

}  // namespace

TEST(IndexRowSetTest, WalksAsTheInclusionMapUnderTheSameChanges) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        std::mt19937_64 random(17);
        CIndexRowSet set;
        CInclusionMap map;
        map.SetBucketCount(CIndexRowSet::kFirstBucketCount);
        std::vector<int64_t> held;
        for (int32_t i = 0; i < shape.operations; ++i) {
            const bool remove = !held.empty() && random() % 4 == 0;
            if (remove) {
                const size_t at = random() % held.size();
                ASSERT_TRUE(set.Remove(held[at]));
                ASSERT_TRUE(map.Remove(held[at]));
                held[at] = held.back();
                held.pop_back();
            } else {
                int64_t row = static_cast<int64_t>(random() % shape.spread);
                if (shape.far_row != 0 && i == shape.operations / 3) {
                    row = shape.far_row;
                }
                const bool added = set.Add(row);
                ASSERT_EQ(added, !map.Contains(row));
                if (added) {
                    map.Add(row);
                    held.push_back(row);
                }
            }
            ASSERT_EQ(set.GetCount(), map.GetCount());
            // Often while the set is small, now and then once it is large.
            if (i < 300 || i % (i < 3000 ? 97 : 1999) == 0 || i + 1 == shape.operations) {
                ASSERT_EQ(WalkOf(set), WalkOf(map)) << "after operation " << i;
            }
        }
        for (int64_t row : held) {
            EXPECT_TRUE(set.Contains(row));
        }
        EXPECT_FALSE(set.Contains(shape.spread + 1));
        EXPECT_FALSE(set.Remove(shape.spread + 1));
    }
}

TEST(IndexRowSetTest, KeepsNoBucketsForAFewRowsAndGivesMemoryBackWhenCleared) {
    CIndexRowSet set;
    for (int64_t row = 0; row < CIndexRowSet::kMostUnbucketed; ++row) {
        ASSERT_TRUE(set.Add(row * 109));  // all in one bucket
    }
    EXPECT_EQ(set.GetBucketCount(), 0);
    EXPECT_FALSE(set.Add(0));
    ASSERT_TRUE(set.Add(5));
    EXPECT_EQ(set.GetBucketCount(), CIndexRowSet::kFirstBucketCount);
    set.Clear();
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetBucketCount(), 0);
    EXPECT_TRUE(WalkOf(set).empty());
    ASSERT_TRUE(set.Add(7));
    EXPECT_EQ(WalkOf(set), std::vector<int64_t>{7});
}
