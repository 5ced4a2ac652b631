#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "foundation/text/brix_optimized_map.h"

// Chained hash map of values that carry their own signed 64-bit key (the
// member Key), the scheme the engine's entry maps share: the bucket of a key
// is the magnitude of its low 32 bits read as signed, modulo the bucket
// count; new values go to the head of their chain without a duplicate test;
// more than two values per bucket grows the array to NextPrime(2 x buckets).
// Iteration walks the buckets in index order and each chain from its head,
// and rewrites of files follow that order.
//
// Built for memory, as a dictionary holds an entry per block of its file:
// the key is the value's own, chains link by 4-byte node numbers in an array
// beside the values, and the values sit in chunks the map owns, so a pointer
// to one stays valid until it is removed. Removed nodes are reused. Not
// thread-safe: the owner locks.
template <typename Value, int64_t Value::*Key>
class CChainedMap {
public:
    static constexpr int32_t kDefaultBucketCount = 1009;

    CChainedMap() { heads_.assign(kDefaultBucketCount, kNone); }
    CChainedMap(const CChainedMap&) = delete;
    CChainedMap& operator=(const CChainedMap&) = delete;

    // Empties the map; it keeps its bucket count.
    void RemoveAll() {
        heads_.assign(heads_.size(), kNone);
        chunks_.clear();
        capacity_ = 0;
        std::vector<uint32_t>().swap(next_);
        free_ = kNone;
        count_ = 0;
        ResetCursor();
    }

    bool Add(const Value& value) {
        const uint32_t node = NewNode();
        if (node == kNone) {
            return false;
        }
        At(node) = value;
        const int32_t bucket = BucketOf(value.*Key, GetBucketCount());
        next_[node] = heads_[static_cast<size_t>(bucket)];
        heads_[static_cast<size_t>(bucket)] = node;
        ++count_;
        if (count_ > 2 * static_cast<int64_t>(GetBucketCount())) {
            Rehash();
        }
        return true;
    }

    // Removes the newest value of the key.
    bool Remove(int64_t key) {
        uint32_t* link = &heads_[static_cast<size_t>(BucketOf(key, GetBucketCount()))];
        while (*link != kNone) {
            const uint32_t node = *link;
            if (At(node).*Key == key) {
                *link = next_[node];
                next_[node] = free_;
                free_ = node;
                --count_;
                ResetCursor();
                return true;
            }
            link = &next_[node];
        }
        return false;
    }

    bool Contains(int64_t key) const { return Find(key) != kNone; }

    // The newest value of the key, or null.
    Value* Lookup(int64_t key) {
        const uint32_t node = Find(key);
        return node != kNone ? &At(node) : nullptr;
    }

    // Empties the map and gives it n buckets.
    bool SetBucketCount(int32_t n) {
        if (n < 1) {
            return false;
        }
        heads_.assign(static_cast<size_t>(n), kNone);
        RemoveAll();
        return true;
    }

    // On an empty map only: NextPrime(1.5 x expected) buckets.
    bool InitHashTable(int64_t expected) {
        if (count_ != 0 || expected < 1) {
            return false;
        }
        int64_t wanted = expected + expected / 2;
        if (wanted > (1 << 26)) {
            wanted = 1 << 26;
        }
        if (!SetBucketCount(CBrixOptimizedMap::NextPrime(static_cast<int32_t>(wanted)))) {
            return false;
        }
        next_.reserve(static_cast<size_t>(expected < (1 << 26) ? expected : (1 << 26)));
        return true;
    }

    Value* GetFirst() {
        cursor_bucket_ = -1;
        cursor_ = kNone;
        return GetNext();
    }
    Value* GetNext() {
        if (cursor_ != kNone && next_[cursor_] != kNone) {
            cursor_ = next_[cursor_];
            return &At(cursor_);
        }
        for (++cursor_bucket_; cursor_bucket_ < GetBucketCount(); ++cursor_bucket_) {
            if (heads_[static_cast<size_t>(cursor_bucket_)] != kNone) {
                cursor_ = heads_[static_cast<size_t>(cursor_bucket_)];
                return &At(cursor_);
            }
        }
        ResetCursor();
        return nullptr;
    }
    void ResetCursor() {
        cursor_ = kNone;
        cursor_bucket_ = GetBucketCount();
    }

    int64_t GetCount() const { return count_; }
    int32_t GetBucketCount() const { return static_cast<int32_t>(heads_.size()); }

    static int32_t BucketOf(int64_t key, int32_t bucket_count) {
        int64_t low = static_cast<int32_t>(static_cast<uint32_t>(key));
        return static_cast<int32_t>((low < 0 ? -low : low) % bucket_count);
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    // Chunks double from 64 values up to 8192 and stay at that size, so a
    // small map costs little and a node number maps to its chunk quickly.
    static constexpr uint32_t kFirstChunk = 64;
    static constexpr uint32_t kDoublings = 7;  // chunks of 64 .. 4096
    static constexpr uint32_t kLargestChunk = kFirstChunk << kDoublings;
    static constexpr uint32_t kInDoublingChunks = kFirstChunk * ((1u << kDoublings) - 1);

    static uint32_t ChunkSize(size_t chunk) {
        return chunk < kDoublings ? kFirstChunk << chunk : kLargestChunk;
    }

    Value& At(uint32_t node) const {
        if (node >= kInDoublingChunks) {
            const uint32_t past = node - kInDoublingChunks;
            return chunks_[kDoublings + past / kLargestChunk][past % kLargestChunk];
        }
        // Chunk c starts at 64 x (2^c - 1).
        const uint32_t scaled = node / kFirstChunk + 1;
        const uint32_t chunk = 31u - static_cast<uint32_t>(__builtin_clz(scaled));
        return chunks_[chunk][node - kFirstChunk * ((1u << chunk) - 1)];
    }

    // A removed node, else the next one, in a new chunk when the last is full.
    uint32_t NewNode() {
        if (free_ != kNone) {
            const uint32_t node = free_;
            free_ = next_[node];
            return node;
        }
        const uint32_t node = static_cast<uint32_t>(next_.size());
        if (node == kNone) {
            return kNone;
        }
        if (node == capacity_) {
            const uint32_t size = ChunkSize(chunks_.size());
            std::unique_ptr<Value[]> chunk(new (std::nothrow) Value[size]);
            if (chunk == nullptr) {
                return kNone;
            }
            chunks_.push_back(std::move(chunk));
            capacity_ += size;
        }
        next_.push_back(kNone);
        return node;
    }

    uint32_t Find(int64_t key) const {
        for (uint32_t node = heads_[static_cast<size_t>(BucketOf(key, GetBucketCount()))];
             node != kNone; node = next_[node]) {
            if (At(node).*Key == key) {
                return node;
            }
        }
        return kNone;
    }

    void Rehash() {
        const int32_t n = CBrixOptimizedMap::NextPrime(2 * GetBucketCount());
        std::vector<uint32_t> fresh(static_cast<size_t>(n), kNone);
        // Walk the old chains from the tail end of each so that the newest
        // value of a key stays ahead of older ones in its new chain.
        for (uint32_t head : heads_) {
            uint32_t reversed = kNone;
            for (uint32_t node = head; node != kNone;) {
                const uint32_t next = next_[node];
                next_[node] = reversed;
                reversed = node;
                node = next;
            }
            while (reversed != kNone) {
                const uint32_t next = next_[reversed];
                const size_t bucket = static_cast<size_t>(BucketOf(At(reversed).*Key, n));
                next_[reversed] = fresh[bucket];
                fresh[bucket] = reversed;
                reversed = next;
            }
        }
        heads_.swap(fresh);
        ResetCursor();
    }

    std::vector<uint32_t> heads_;  // first node of each bucket
    std::vector<uint32_t> next_;   // by node: the next of its chain, or of the free list
    std::vector<std::unique_ptr<Value[]>> chunks_;
    uint32_t capacity_ = 0;  // nodes the chunks hold
    uint32_t free_ = kNone;  // removed nodes, linked by next_
    int64_t count_ = 0;
    uint32_t cursor_ = kNone;
    int32_t cursor_bucket_ = 0;
};
