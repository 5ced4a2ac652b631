#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "foundation/text/brix_optimized_map.h"

// Chained hash map from signed 64-bit keys to values, the scheme the engine's
// entry and offset maps share: the bucket of a key is the magnitude of its low
// 32 bits read as signed, modulo the bucket count; new nodes go to the head of
// their chain without a duplicate test; more than two nodes per bucket grows
// the array to NextPrime(2 x buckets). Iteration walks the buckets in index
// order and each chain from its head. Nodes come from chunks the map owns
// and removed ones are reused, so a node costs its size and no allocation
// of its own. Not thread-safe: the owner locks.
template <typename Value>
class CChainedMap {
public:
    struct Node {
        int64_t key;
        Value value;
        Node* next;
    };

    static constexpr int32_t kDefaultBucketCount = 1009;

    CChainedMap() { Allocate(kDefaultBucketCount); }
    virtual ~CChainedMap() {
        RemoveAll();
        delete[] buckets_;
    }
    CChainedMap(const CChainedMap&) = delete;
    CChainedMap& operator=(const CChainedMap&) = delete;

    virtual void RemoveAll() {
        for (int32_t i = 0; i < bucket_count_; ++i) {
            buckets_[i] = nullptr;
        }
        chunks_.clear();
        chunk_used_ = 0;
        chunk_size_ = 0;
        free_ = nullptr;
        count_ = 0;
        ResetCursor();
    }

    virtual bool Add(int64_t key, Value value) {
        Node* node = NewNode();
        if (node == nullptr) {
            return false;
        }
        node->key = key;
        node->value = value;
        node->next = nullptr;
        int32_t bucket = BucketOf(key, bucket_count_);
        node->next = buckets_[bucket];
        buckets_[bucket] = node;
        ++count_;
        if (count_ > 2 * static_cast<int64_t>(bucket_count_)) {
            Rehash();
        }
        return true;
    }

    // Removes the newest node of the key.
    virtual bool Remove(int64_t key) {
        Node** link = &buckets_[BucketOf(key, bucket_count_)];
        while (*link != nullptr) {
            if ((*link)->key == key) {
                Node* node = *link;
                *link = node->next;
                node->next = free_;
                free_ = node;
                --count_;
                ResetCursor();
                return true;
            }
            link = &(*link)->next;
        }
        return false;
    }

    virtual bool Contains(int64_t key) const { return Find(key) != nullptr; }

    // Pointer to the value of the newest node of the key, or null.
    virtual Value* Lookup(int64_t key) const {
        Node* node = Find(key);
        return node != nullptr ? &node->value : nullptr;
    }

    // Empties the map and gives it n buckets.
    virtual bool SetBucketCount(int32_t n) {
        if (n < 1) {
            return false;
        }
        RemoveAll();
        Node** fresh = new (std::nothrow) Node*[n]();
        if (fresh == nullptr) {
            return false;
        }
        delete[] buckets_;
        buckets_ = fresh;
        bucket_count_ = n;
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
        return SetBucketCount(CBrixOptimizedMap::NextPrime(static_cast<int32_t>(wanted)));
    }

    Node* GetFirst() {
        cursor_bucket_ = -1;
        cursor_ = nullptr;
        return GetNext();
    }
    Node* GetNext() {
        if (cursor_ != nullptr && cursor_->next != nullptr) {
            cursor_ = cursor_->next;
            return cursor_;
        }
        for (++cursor_bucket_; cursor_bucket_ < bucket_count_; ++cursor_bucket_) {
            if (buckets_[cursor_bucket_] != nullptr) {
                cursor_ = buckets_[cursor_bucket_];
                return cursor_;
            }
        }
        cursor_ = nullptr;
        cursor_bucket_ = bucket_count_;
        return nullptr;
    }
    void ResetCursor() {
        cursor_ = nullptr;
        cursor_bucket_ = bucket_count_;
    }

    int64_t GetCount() const { return count_; }
    int32_t GetBucketCount() const { return bucket_count_; }

    static int32_t BucketOf(int64_t key, int32_t bucket_count) {
        int64_t low = static_cast<int32_t>(static_cast<uint32_t>(key));
        return static_cast<int32_t>((low < 0 ? -low : low) % bucket_count);
    }

private:
    static constexpr int32_t kFirstChunk = 64;
    static constexpr int32_t kLargestChunk = 8192;

    // A removed node, else the next of the last chunk, else a new chunk
    // twice the size of the one before.
    Node* NewNode() {
        if (free_ != nullptr) {
            Node* node = free_;
            free_ = node->next;
            return node;
        }
        if (chunks_.empty() || chunk_used_ == chunk_size_) {
            const int32_t size = chunk_size_ == 0              ? kFirstChunk
                                 : chunk_size_ < kLargestChunk ? 2 * chunk_size_
                                                               : kLargestChunk;
            std::unique_ptr<Node[]> chunk(new (std::nothrow) Node[static_cast<size_t>(size)]);
            if (chunk == nullptr) {
                return nullptr;
            }
            chunks_.push_back(std::move(chunk));
            chunk_size_ = size;
            chunk_used_ = 0;
        }
        return &chunks_.back()[static_cast<size_t>(chunk_used_++)];
    }

    void Allocate(int32_t n) {
        buckets_ = new Node*[n]();
        bucket_count_ = n;
    }

    Node* Find(int64_t key) const {
        for (Node* node = buckets_[BucketOf(key, bucket_count_)]; node != nullptr;
             node = node->next) {
            if (node->key == key) {
                return node;
            }
        }
        return nullptr;
    }

    void Rehash() {
        int32_t n = CBrixOptimizedMap::NextPrime(2 * bucket_count_);
        Node** fresh = new (std::nothrow) Node*[n]();
        if (fresh == nullptr) {
            return;
        }
        // Walk the old chains from the tail end of each so that the newest
        // node of a key stays ahead of older ones in its new chain.
        for (int32_t i = 0; i < bucket_count_; ++i) {
            Node* reversed = nullptr;
            for (Node* node = buckets_[i]; node != nullptr;) {
                Node* next = node->next;
                node->next = reversed;
                reversed = node;
                node = next;
            }
            while (reversed != nullptr) {
                Node* next = reversed->next;
                int32_t bucket = BucketOf(reversed->key, n);
                reversed->next = fresh[bucket];
                fresh[bucket] = reversed;
                reversed = next;
            }
        }
        delete[] buckets_;
        buckets_ = fresh;
        bucket_count_ = n;
        ResetCursor();
    }

    Node** buckets_ = nullptr;
    int32_t bucket_count_ = 0;
    std::vector<std::unique_ptr<Node[]>> chunks_;
    int32_t chunk_size_ = 0;  // nodes in the last chunk
    int32_t chunk_used_ = 0;  // of them handed out
    Node* free_ = nullptr;    // removed nodes, linked by next
    int64_t count_ = 0;
    Node* cursor_ = nullptr;
    int32_t cursor_bucket_ = 0;
};
