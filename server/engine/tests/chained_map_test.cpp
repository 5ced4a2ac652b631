#include "server/engine/chained_map.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Held {
    int64_t id;
    int64_t payload;
};

using Map = CChainedMap<Held, &Held::id>;

// The scheme written out plainly: each bucket's chain newest first, grown at
// more than two values a bucket by moving each old chain tail first to the
// heads of the new ones. Dictionary rewrites follow this walk, so the map
// must keep it exactly.
class Model {
public:
    explicit Model(int32_t buckets) : chains_(static_cast<size_t>(buckets)) {}

    void Add(const Held& value) {
        Chain(value.id).insert(Chain(value.id).begin(), value);
        if (++count_ > 2 * static_cast<int64_t>(chains_.size())) {
            std::vector<std::vector<Held>> grown(static_cast<size_t>(
                CBrixOptimizedMap::NextPrime(2 * static_cast<int32_t>(chains_.size()))));
            for (const std::vector<Held>& chain : chains_) {
                for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                    auto& to = grown[static_cast<size_t>(
                        Map::BucketOf(it->id, static_cast<int32_t>(grown.size())))];
                    to.insert(to.begin(), *it);
                }
            }
            chains_.swap(grown);
        }
    }
    bool Remove(int64_t id) {
        std::vector<Held>& chain = Chain(id);
        for (auto it = chain.begin(); it != chain.end(); ++it) {
            if (it->id == id) {
                chain.erase(it);
                --count_;
                return true;
            }
        }
        return false;
    }
    std::vector<int64_t> Walk() const {
        std::vector<int64_t> payloads;
        for (const std::vector<Held>& chain : chains_) {
            for (const Held& value : chain) {
                payloads.push_back(value.payload);
            }
        }
        return payloads;
    }

private:
    std::vector<Held>& Chain(int64_t id) {
        return chains_[static_cast<size_t>(Map::BucketOf(id, static_cast<int32_t>(chains_.size())))];
    }

    std::vector<std::vector<Held>> chains_;
    int64_t count_ = 0;
};

std::vector<int64_t> WalkOf(Map& map) {
    std::vector<int64_t> payloads;
    for (const Held* value = map.GetFirst(); value != nullptr; value = map.GetNext()) {
        payloads.push_back(value->payload);
    }
    return payloads;
}

}  // namespace

TEST(ChainedMapTest, WalksAsTheSchemeSaysThroughGrowthRemovalsAndRepeatedKeys) {
    std::mt19937_64 random(5);
    Map map;
    ASSERT_TRUE(map.SetBucketCount(7));
    Model model(7);
    std::vector<int64_t> ids;
    // Past the doubling chunks and into several of the largest, with keys
    // that repeat (the newest value of a key is found first) and negative
    // keys (their magnitude picks the bucket).
    for (int64_t i = 0; i < 40000; ++i) {
        if (!ids.empty() && random() % 5 == 0) {
            const size_t at = random() % ids.size();
            ASSERT_EQ(map.Remove(ids[at]), model.Remove(ids[at]));
            ids[at] = ids.back();
            ids.pop_back();
        } else {
            int64_t id = static_cast<int64_t>(random() % 30000) - 5000;
            const Held value{id, i};
            ASSERT_TRUE(map.Add(value));
            model.Add(value);
            ids.push_back(id);
            ASSERT_EQ(map.Lookup(id)->payload, i);
        }
        if (i < 200 || i % 4999 == 0) {
            ASSERT_EQ(WalkOf(map), model.Walk()) << "after step " << i;
        }
    }
    EXPECT_EQ(WalkOf(map), model.Walk());
    EXPECT_EQ(map.GetCount(), static_cast<int64_t>(ids.size()));
    EXPECT_EQ(map.Lookup(1 << 30), nullptr);
}

TEST(ChainedMapTest, AValueStaysWhereItIsWhileOthersAreAddedAndNodesAreReused) {
    Map map;
    ASSERT_TRUE(map.Add({42, 1}));
    Held* first = map.Lookup(42);
    for (int64_t id = 100; id < 30000; ++id) {
        ASSERT_TRUE(map.Add({id, id}));
    }
    EXPECT_EQ(map.Lookup(42), first);
    EXPECT_EQ(first->payload, 1);
    ASSERT_TRUE(map.Remove(100));
    ASSERT_TRUE(map.Add({7, 70}));  // takes the removed node
    EXPECT_EQ(map.Lookup(7)->payload, 70);
    EXPECT_FALSE(map.Contains(100));
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetFirst(), nullptr);
    ASSERT_TRUE(map.Add({3, 30}));
    EXPECT_EQ(map.GetFirst()->payload, 30);
}
