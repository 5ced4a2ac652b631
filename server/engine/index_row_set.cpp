/*
 * Keeps a set of row ids that walks in a fixed order, in one of two forms. Up to 16 rows stand in
 * a plain list sorted by hash bucket; the next add turns the list into chained buckets, and from
 * then on only Clear brings the list back, however many rows are removed. An empty heads_ marks
 * the list form, so Find, AddAbsent and Remove test it before touching rows. In the bucketed form
 * one node number indexes both the row array and next_, and removed nodes wait on a free list for
 * NewNode.
 */
#include "server/engine/index_row_set.h"

#include <cstddef>

namespace {

// Both ends are included: 4294967295 still fits, while -1 and 4294967296 do not.
bool FitsNarrow(int64_t row) {
    return row >= 0 && row <= static_cast<int64_t>(UINT32_MAX);
}

}  // namespace

void CIndexRowSet::Clear() {
    // Swapping with an empty vector gives the storage back, which clear() would keep.
    std::vector<uint32_t>().swap(rows_);
    std::vector<int64_t>().swap(wide_rows_);
    std::vector<uint32_t>().swap(next_);
    std::vector<uint32_t>().swap(heads_);
    free_ = kNone;
    count_ = 0;
    wide_ = false;
}

void CIndexRowSet::Widen() {
    // Every id keeps its position, so node numbers in heads_, next_ and free_ stay valid. Only
    // Clear returns the set to narrow ids.
    wide_rows_.assign(rows_.begin(), rows_.end());
    std::vector<uint32_t>().swap(rows_);
    wide_ = true;
}

void CIndexRowSet::SetRowAt(uint32_t node, int64_t row) {
    if (!wide_ && !FitsNarrow(row)) {
        Widen();
    }
    if (wide_) {
        wide_rows_[node] = row;
    } else {
        rows_[node] = static_cast<uint32_t>(row);
    }
}

void CIndexRowSet::Reserve(uint32_t nodes) {
    // A quarter more at a time: the arrays of a key shared by most rows of
    // a table are large, and doubling would leave a third of them unused on
    // average.
    if (nodes <= next_.capacity()) {
        return;
    }
    // A request for 17 nodes makes room for 17 + 4 + 8 = 29.
    const size_t room = nodes + nodes / 4 + 8;
    next_.reserve(room);
    if (wide_) {
        wide_rows_.reserve(room);
    } else {
        rows_.reserve(room);
    }
}

uint32_t CIndexRowSet::NewNode(int64_t row) {
    // The node freed last is reused first; the arrays grow only when the free list is empty.
    uint32_t node = free_;
    if (node != kNone) {
        free_ = next_[node];
    } else {
        node = NodeCount();
        Reserve(node + 1);
        // The placeholder keeps the row array as long as next_. SetRowAt then fills it, widening
        // the array first if the row needs it.
        if (wide_) {
            wide_rows_.push_back(0);
        } else {
            rows_.push_back(0);
        }
        next_.push_back(kNone);
    }
    SetRowAt(node, row);
    return node;
}

uint32_t CIndexRowSet::Find(int64_t row) const {
    if (heads_.empty()) {
        for (uint32_t node = 0; node < static_cast<uint32_t>(count_); ++node) {
            if (RowAt(node) == row) {
                return node;
            }
        }
        return kNone;
    }
    const int32_t buckets = static_cast<int32_t>(heads_.size());
    for (uint32_t node = heads_[HashBucketIndex(row, buckets)]; node != kNone;
         node = next_[node]) {
        if (RowAt(node) == row) {
            return node;
        }
    }
    return kNone;
}

bool CIndexRowSet::Contains(int64_t row) const {
    return Find(row) != kNone;
}

void CIndexRowSet::MakeBuckets() {
    heads_.assign(kFirstBucketCount, kNone);
    next_.assign(NodeCount(), kNone);
    // The list holds each bucket's rows together, newest first.
    uint32_t previous_bucket = kNone;
    // The list is sorted by bucket, so rows of one bucket are neighbours and each links to the one
    // after it. A change of bucket starts a new chain, and the last node of each keeps kNone.
    for (uint32_t node = 0; node < NodeCount(); ++node) {
        const uint32_t bucket = HashBucketIndex(RowAt(node), kFirstBucketCount);
        if (bucket == previous_bucket) {
            next_[node - 1] = node;
        } else {
            heads_[bucket] = node;
        }
        previous_bucket = bucket;
    }
}

bool CIndexRowSet::Add(int64_t row) {
    if (Contains(row)) {
        return false;
    }
    AddAbsent(row);
    return true;
}

void CIndexRowSet::AddAbsent(int64_t row) {
    if (heads_.empty() && count_ < kMostUnbucketed) {
        // The newest row of a bucket walks first among that bucket's rows.
        const uint32_t bucket = HashBucketIndex(row, kFirstBucketCount);
        uint32_t at = 0;
        // The test is strictly less, so the new row lands before rows already in its bucket: with
        // buckets 3, 7, 7 in the list, a row of bucket 7 goes in at position 1.
        while (at < static_cast<uint32_t>(count_) &&
               HashBucketIndex(RowAt(at), kFirstBucketCount) < bucket) {
            ++at;
        }
        if (!wide_ && !FitsNarrow(row)) {
            Widen();
        }
        if (wide_) {
            wide_rows_.insert(wide_rows_.begin() + at, row);
        } else {
            rows_.insert(rows_.begin() + at, static_cast<uint32_t>(row));
        }
        ++count_;
        return;
    }
    if (heads_.empty()) {
        MakeBuckets();
    }
    const uint32_t node = NewNode(row);
    const uint32_t bucket = HashBucketIndex(row, static_cast<int32_t>(heads_.size()));
    next_[node] = heads_[bucket];
    heads_[bucket] = node;
    ++count_;
    // With 109 buckets the 219th row is the first above 218 and grows the table to 223.
    if (count_ > 2 * static_cast<int32_t>(heads_.size())) {
        Rehash();
    }
}

bool CIndexRowSet::Remove(int64_t row) {
    if (heads_.empty()) {
        const uint32_t node = Find(row);
        if (node == kNone) {
            return false;
        }
        if (wide_) {
            wide_rows_.erase(wide_rows_.begin() + node);
        } else {
            rows_.erase(rows_.begin() + node);
        }
        --count_;
        return true;
    }
    // Pointing at the link rather than the node lets the head of a bucket and a node inside a
    // chain be unlinked by the same assignment.
    uint32_t* link = &heads_[HashBucketIndex(row, static_cast<int32_t>(heads_.size()))];
    while (*link != kNone && RowAt(*link) != row) {
        link = &next_[*link];
    }
    const uint32_t node = *link;
    if (node == kNone) {
        return false;
    }
    *link = next_[node];
    // The chain has to be closed over the node before this, as its link now serves the free list.
    next_[node] = free_;
    free_ = node;
    --count_;
    return true;
}

void CIndexRowSet::Rehash() {
    const int32_t buckets = static_cast<int32_t>(heads_.size());
    // Keeps 2 * buckets within 32 bits; past this size the chains just get longer.
    if (buckets > INT32_MAX / 4) {
        return;
    }
    const int32_t grown = NextPrimeAbove(2 * buckets);
    std::vector<uint32_t> fresh(static_cast<size_t>(grown), kNone);
    // Each old chain from its head, every node to the head of its new
    // bucket: the map's own growth, and so its walk order.
    for (uint32_t head : heads_) {
        for (uint32_t node = head; node != kNone;) {
            // Read before the link is overwritten, or the rest of the old chain would be lost. A
            // chain A, B, C that falls into one new bucket ends up as C, B, A.
            const uint32_t next = next_[node];
            const uint32_t bucket = HashBucketIndex(RowAt(node), grown);
            next_[node] = fresh[bucket];
            fresh[bucket] = node;
            node = next;
        }
    }
    heads_.swap(fresh);
}
