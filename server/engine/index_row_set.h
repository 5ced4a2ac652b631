#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/hash_bucket.h"

// The rows of one key of a key-to-set index.
//
// Query results come out in the order the sets they were built from walk
// their rows, so this set walks exactly as a CInclusionMap of 109 buckets
// given the same adds and removes would: buckets in index order, each chain
// newest first, grown to NextPrimeAbove(2 x buckets) when it holds more than
// two rows per bucket. It is built for memory: a row id takes 4 bytes and its
// link 4 more, in arrays the set owns (a map entry was an allocation of its
// own); a set of a few rows has no bucket array and keeps its rows in walk
// order. A row id outside 0 .. 2^32 - 1 (a damaged file) widens the set's ids
// to 8 bytes. Not thread-safe: the index's lock guards it.
class CIndexRowSet {
public:
    static constexpr int32_t kFirstBucketCount = 109;
    // Rows up to which the set keeps no buckets; below the growth point of
    // the first bucket array, so the order they stand in is a plain sort.
    static constexpr int32_t kMostUnbucketed = 16;

    // Empties the set and gives back its memory.
    void Clear();
    // False when the row is there already.
    bool Add(int64_t row);
    // Add for a row the caller knows is not there (an index loading a
    // sound file): no search first.
    void AddAbsent(int64_t row);
    // False when the row is not there.
    bool Remove(int64_t row);
    bool Contains(int64_t row) const;
    int32_t GetCount() const { return count_; }
    // Buckets in use: 0 while the set keeps its rows in a plain list.
    int32_t GetBucketCount() const { return static_cast<int32_t>(heads_.size()); }

    // Calls visit(row) for every row in walk order. The set must not change
    // meanwhile.
    template <typename Visit>
    void ForEach(Visit visit) const {
        if (heads_.empty()) {
            for (uint32_t node = 0; node < static_cast<uint32_t>(count_); ++node) {
                visit(RowAt(node));
            }
            return;
        }
        for (uint32_t head : heads_) {
            for (uint32_t node = head; node != kNone; node = next_[node]) {
                visit(RowAt(node));
            }
        }
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    int64_t RowAt(uint32_t node) const {
        return wide_ ? wide_rows_[node] : static_cast<int64_t>(rows_[node]);
    }
    void SetRowAt(uint32_t node, int64_t row);
    void Widen();
    uint32_t NodeCount() const {
        return static_cast<uint32_t>(wide_ ? wide_rows_.size() : rows_.size());
    }
    void Reserve(uint32_t nodes);
    // A node for the row: a freed one, else a new one at the end.
    uint32_t NewNode(int64_t row);
    // From the plain list to buckets, each bucket's rows chained in the
    // order the list holds them.
    void MakeBuckets();
    void Rehash();
    uint32_t Find(int64_t row) const;  // the row's node, or kNone

    // Unbucketed: rows_ (or wide_rows_) hold the members in walk order and
    // next_ is empty. Bucketed: they are indexed by node, next_ links each
    // chain and the freed nodes, heads_ holds each bucket's first node.
    std::vector<uint32_t> rows_;
    std::vector<int64_t> wide_rows_;
    std::vector<uint32_t> next_;
    std::vector<uint32_t> heads_;
    uint32_t free_ = kNone;
    int32_t count_ = 0;
    bool wide_ = false;
};
