/*
 * Keeps a set of 64-bit keys in singly linked chains hanging off an array of buckets.
 * HashBucketIndex picks the chain for Add, Remove and Contains, and Add calls Rehash once the
 * chains grow too long on average. Entries come from the block cache or from malloc, and
 * ReleaseEntry decides by the current cache_ where they go back. GetFirst and GetNext share one
 * cursor, which is dropped before members are freed so that it never points at a released entry.
 */
#include "foundation/text/inclusion_map.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/storage/cache_memory_manager.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/hash_bucket.h"

CInclusionMap::CInclusionMap()
    : buckets_(nullptr),
      bucket_count_(kDefaultBucketCount),
      count_(0),
      cursor_index_(0),
      cursor_entry_(nullptr),
      cache_(nullptr) {
    // The trailing parentheses null every bucket. If the allocation fails, buckets_ stays null;
    // Add, Remove, Contains and the walk test for that, and a later SetBucketCount can still
    // supply an array.
    buckets_ = new (std::nothrow) CInclusionMapEntry*[bucket_count_]();
}

CInclusionMap::~CInclusionMap() {
    ReleaseAll();
    delete[] buckets_;
}

CInclusionMapEntry* CInclusionMap::NewEntry() {
    void* block = cache_ != nullptr ? cache_->Allocate(sizeof(CInclusionMapEntry))
                                    : std::malloc(sizeof(CInclusionMapEntry));
    // The block is raw memory: both fields are unset until Add fills them.
    return static_cast<CInclusionMapEntry*>(block);
}

void CInclusionMap::ReleaseEntry(CInclusionMapEntry* entry) {
    if (cache_ != nullptr) {
        cache_->Free(entry);
    } else {
        std::free(entry);
    }
}

bool CInclusionMap::SetCacheMemoryManager(CCacheMemoryManager* cache) {
    // Entries already held would otherwise be given back to an allocator they did not come from.
    if (count_ != 0) {
        return false;
    }
    cache_ = cache;
    return true;
}

void CInclusionMap::ReleaseAll() {
    cursor_entry_ = nullptr;
    if (buckets_ == nullptr) {
        return;
    }
    for (int32_t i = 0; i < bucket_count_; ++i) {
        CInclusionMapEntry* entry = buckets_[i];
        while (entry != nullptr) {
            // Read before the release, because the entry's memory is gone afterwards.
            CInclusionMapEntry* next = entry->next;
            ReleaseEntry(entry);
            entry = next;
        }
        buckets_[i] = nullptr;
    }
    count_ = 0;
}

bool CInclusionMap::RemoveAll() {
    cursor_entry_ = nullptr;
    if (count_ == 0) {
        return false;
    }
    ReleaseAll();
    return true;
}

bool CInclusionMap::Add(int64_t key) {
    if (buckets_ == nullptr) {
        return false;
    }
    CInclusionMapEntry* entry = NewEntry();
    if (entry == nullptr) {
        return false;
    }
    const uint32_t index = HashBucketIndex(key, bucket_count_);
    entry->key = key;
    // The new entry becomes the head of its chain, so no chain is walked here and a repeated key
    // gets a second entry.
    entry->next = buckets_[index];
    buckets_[index] = entry;
    ++count_;
    // With the default 1009 buckets, 2018 members still fit; the 2019th makes Rehash move to 2027
    // buckets.
    if (count_ > 2 * bucket_count_) {
        // A failed growth only costs speed; the member is stored.
        Rehash();
    }
    return true;
}

bool CInclusionMap::Remove(int64_t key) {
    cursor_entry_ = nullptr;
    if (buckets_ == nullptr) {
        return false;
    }
    // Points at the pointer that leads to the entry, whether bucket head or a next field, so
    // unlinking is the same for both. Only the first match in the chain goes; duplicates stay.
    CInclusionMapEntry** link = &buckets_[HashBucketIndex(key, bucket_count_)];
    while (*link != nullptr && (*link)->key != key) {
        link = &(*link)->next;
    }
    CInclusionMapEntry* entry = *link;
    if (entry == nullptr) {
        return false;
    }
    *link = entry->next;
    ReleaseEntry(entry);
    --count_;
    return true;
}

bool CInclusionMap::Contains(int64_t key) const {
    if (buckets_ == nullptr) {
        return false;
    }
    for (const CInclusionMapEntry* entry = buckets_[HashBucketIndex(key, bucket_count_)];
         entry != nullptr; entry = entry->next) {
        if (entry->key == key) {
            return true;
        }
    }
    return false;
}

bool CInclusionMap::SetBucketCount(int32_t n) {
    cursor_entry_ = nullptr;
    if (n < 2) {
        return false;
    }
    auto* buckets = new (std::nothrow) CInclusionMapEntry*[n]();
    // The members go even when the new array could not be allocated; the set is then empty and
    // keeps its old buckets and count.
    ReleaseAll();
    if (buckets == nullptr) {
        return false;
    }
    delete[] buckets_;
    buckets_ = buckets;
    bucket_count_ = n;
    return true;
}

bool CInclusionMap::InitHashTable(int32_t expected) {
    if (count_ != 0) {
        return false;
    }
    // A count too large comes back as -1, which SetBucketCount refuses as being below 2.
    return SetBucketCount(BucketCountForExpected(expected));
}

const CInclusionMapEntry* CInclusionMap::Advance(uint32_t index, CInclusionMapEntry* entry) {
    // Staying within the chain leaves cursor_index_ as it is, since the bucket has not changed.
    if (entry != nullptr && entry->next != nullptr) {
        cursor_entry_ = entry->next;
        return cursor_entry_;
    }
    if (buckets_ != nullptr) {
        // A null entry starts a walk, so bucket index itself is looked at; otherwise its chain is
        // used up and the search begins one bucket further.
        for (uint32_t i = entry != nullptr ? index + 1 : index;
             i < static_cast<uint32_t>(bucket_count_); ++i) {
            if (buckets_[i] != nullptr) {
                cursor_index_ = i;
                cursor_entry_ = buckets_[i];
                return cursor_entry_;
            }
        }
    }
    cursor_entry_ = nullptr;
    return nullptr;
}

const CInclusionMapEntry* CInclusionMap::GetFirst() {
    return Advance(0, nullptr);
}

const CInclusionMapEntry* CInclusionMap::GetNext() {
    if (cursor_entry_ == nullptr) {
        return nullptr;
    }
    return Advance(cursor_index_, cursor_entry_);
}

bool CInclusionMap::Rehash() {
    // The limit keeps the doubled count from overflowing and leaves room for a prime above it
    // within 32 bits.
    if (buckets_ == nullptr || bucket_count_ > INT32_MAX / 4) {
        return false;
    }
    const int32_t new_count = NextPrimeAbove(2 * bucket_count_);
    auto* buckets = new (std::nothrow) CInclusionMapEntry*[new_count]();
    if (buckets == nullptr) {
        return false;
    }
    for (int32_t i = 0; i < bucket_count_; ++i) {
        CInclusionMapEntry* entry = buckets_[i];
        while (entry != nullptr) {
            CInclusionMapEntry* next = entry->next;
            // Entries are relinked, not copied, so pointers to them stay valid. Key 1010 moves
            // from bucket 1 of 1009 to bucket 1010 of 2027.
            const uint32_t index = HashBucketIndex(entry->key, new_count);
            entry->next = buckets[index];
            buckets[index] = entry;
            entry = next;
        }
    }
    delete[] buckets_;
    buckets_ = buckets;
    bucket_count_ = new_count;
    if (cursor_entry_ != nullptr) {
        // A walk that was open goes on from the entry's new bucket.
        cursor_index_ = HashBucketIndex(cursor_entry_->key, bucket_count_);
    }
    return true;
}
