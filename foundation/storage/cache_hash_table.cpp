/*
 * Keeps one entry per memory block in singly linked bucket chains, found by hashing the block's
 * address. Removing an entry also frees its block, so pointers to either are dead afterwards. The
 * free-list links stored in the entries are not maintained here: whoever chains entries through
 * next_free must drop those chains before entries on them are removed. If the bucket array could
 * not be made, the table stays empty and refuses blocks.
 */
#include "foundation/storage/cache_hash_table.h"

#include <cstdlib>
#include <new>

#include "foundation/text/hash_bucket.h"

CCacheHashTable::CCacheHashTable()
    : buckets_(new (std::nothrow) CCacheBlockEntry*[kDefaultBucketCount]()),
      bucket_count_(buckets_ != nullptr ? kDefaultBucketCount : 0) {}

CCacheHashTable::~CCacheHashTable() {
    RemoveAll();
    delete[] buckets_;
}

uint32_t CCacheHashTable::BucketOf(const void* block) const {
    // Addresses hash like the system's 64-bit keys: by their low 32 bits.
    return HashBucketIndex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(block)), bucket_count_);
}

// Does not look for an existing entry, so a block may be added only once until it is removed; two
// entries for one address would free it twice.
bool CCacheHashTable::AddBlock(void* block, int32_t size) {
    if (block == nullptr || buckets_ == nullptr) {
        return false;
    }
    auto* entry = new (std::nothrow) CCacheBlockEntry{size, block, true, nullptr, nullptr};
    if (entry == nullptr) {
        return false;
    }
    CCacheBlockEntry*& head = buckets_[BucketOf(block)];
    entry->next_in_bucket = head;
    head = entry;
    ++count_;
    return true;
}

CCacheBlockEntry* CCacheHashTable::FindBlock(const void* block) const {
    if (block == nullptr || buckets_ == nullptr) {
        return nullptr;
    }
    for (CCacheBlockEntry* entry = buckets_[BucketOf(block)]; entry != nullptr;
         entry = entry->next_in_bucket) {
        if (entry->block == block) {
            return entry;
        }
    }
    return nullptr;
}

bool CCacheHashTable::RemoveBlock(void* block) {
    if (block == nullptr || buckets_ == nullptr) {
        return false;
    }
    // Walks the links rather than the entries, so the first entry of a bucket is unlinked in the
    // same way as a later one.
    for (CCacheBlockEntry** link = &buckets_[BucketOf(block)]; *link != nullptr;
         link = &(*link)->next_in_bucket) {
        CCacheBlockEntry* entry = *link;
        if (entry->block == block) {
            *link = entry->next_in_bucket;
            std::free(entry->block);
            delete entry;
            --count_;
            return true;
        }
    }
    return false;
}

bool CCacheHashTable::FreeUnusedBlocks(int64_t* freed_bytes) {
    bool freed = false;
    for (int32_t i = 0; i < bucket_count_; ++i) {
        CCacheBlockEntry** link = &buckets_[i];
        // After a removal link stays where it is, because it already leads to the following entry;
        // it advances only past blocks in use.
        while (*link != nullptr) {
            CCacheBlockEntry* entry = *link;
            if (entry->in_use) {
                link = &entry->next_in_bucket;
                continue;
            }
            *link = entry->next_in_bucket;
            // Adds to the caller's total without resetting it, so the variable must be initialized
            // before the call.
            if (freed_bytes != nullptr) {
                *freed_bytes += entry->size;
            }
            std::free(entry->block);
            delete entry;
            --count_;
            freed = true;
        }
    }
    return freed;
}

void CCacheHashTable::RemoveAll() {
    for (int32_t i = 0; i < bucket_count_; ++i) {
        CCacheBlockEntry* entry = buckets_[i];
        while (entry != nullptr) {
            // Read before the delete, as the entry holds the only link to the rest of its chain.
            CCacheBlockEntry* next = entry->next_in_bucket;
            std::free(entry->block);
            delete entry;
            entry = next;
        }
        buckets_[i] = nullptr;
    }
    count_ = 0;
}

bool CCacheHashTable::SetBucketCount(int32_t n) {
    if (n <= 0) {
        return false;
    }
    // The entries go before the new array is requested. If that request fails, the blocks are
    // already freed, but the old bucket array and its count remain usable.
    RemoveAll();
    auto* buckets = new (std::nothrow) CCacheBlockEntry*[n]();
    if (buckets == nullptr) {
        return false;
    }
    delete[] buckets_;
    buckets_ = buckets;
    bucket_count_ = n;
    return true;
}
