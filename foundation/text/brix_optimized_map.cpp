/*
 * Implements a hash map whose entries are linked both into a bucket chain and into a doubly linked
 * insertion order. Insert puts an entry at the head of its bucket and at the end of the order, so
 * lookups meet the newest of equal keys first while iteration runs from oldest to newest. Entries
 * can be parked on a reuse chain and filled again, with count_ corrected only when the remainder
 * is freed. A single cursor serves iteration, and operations that delete or detach entries reset
 * it. Methods that touch the buckets check for a null array, because its allocation may have
 * failed.
 */
#include "foundation/text/brix_optimized_map.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/text/hash_bucket.h"

CBrixOptimizedMap::CBrixOptimizedMap()
    : buckets_(nullptr),
      bucket_count_(kDefaultBucketCount),
      count_(0),
      cursor_(nullptr),
      reuse_chain_(nullptr),
      first_(nullptr),
      last_(nullptr) {
    buckets_ = new (std::nothrow) CBrixOptimizedMapEntry*[bucket_count_]();
}

CBrixOptimizedMap::~CBrixOptimizedMap() {
    FreeEntries();
    FreeReuseChain();
    delete[] buckets_;
}

void CBrixOptimizedMap::FreeEntries() {
    // The insertion order holds exactly the entries that are in the buckets.
    CBrixOptimizedMapEntry* entry = first_;
    while (entry != nullptr) {
        CBrixOptimizedMapEntry* next = entry->next_in_order;
        delete entry;
        entry = next;
    }
    first_ = last_ = nullptr;
    cursor_ = nullptr;
    if (buckets_ != nullptr) {
        // The array itself is kept for the next insertions; only its heads are cleared, since they
        // would otherwise point to deleted entries.
        std::memset(buckets_, 0, sizeof(buckets_[0]) * bucket_count_);
    }
}

void CBrixOptimizedMap::FreeReuseChain() {
    while (reuse_chain_ != nullptr) {
        CBrixOptimizedMapEntry* next = reuse_chain_->next_in_bucket;
        delete reuse_chain_;
        reuse_chain_ = next;
    }
}

bool CBrixOptimizedMap::RemoveAll() {
    cursor_ = nullptr;
    if (buckets_ == nullptr) {
        return false;
    }
    // Entries parked on the reuse chain are not touched here; they stay until FreeDetached or the
    // destructor.
    FreeEntries();
    count_ = 0;
    return true;
}

bool CBrixOptimizedMap::SetAt32(int64_t key, int32_t value) {
    // The copy comes from malloc because the freeing methods release values with free(). It is
    // four bytes wide, so a caller must read the pointer from Lookup as int32_t, not as int64_t.
    auto* copy = static_cast<int32_t*>(std::malloc(sizeof(int32_t)));
    if (copy == nullptr) {
        return false;
    }
    *copy = value;
    // SetAtPointer fails only when no entry was stored, so on failure the copy still belongs to
    // this method.
    if (!SetAtPointer(key, copy)) {
        std::free(copy);
        return false;
    }
    return true;
}

bool CBrixOptimizedMap::SetAt64(int64_t key, int64_t value) {
    auto* copy = static_cast<int64_t*>(std::malloc(sizeof(int64_t)));
    if (copy == nullptr) {
        return false;
    }
    *copy = value;
    if (!SetAtPointer(key, copy)) {
        std::free(copy);
        return false;
    }
    return true;
}

bool CBrixOptimizedMap::RemoveAllAndFreeValues() {
    if (count_ == 0) {
        return false;
    }
    // Each value is freed once per entry, so the same pointer must not be stored under two keys
    // when this method is used.
    for (CBrixOptimizedMapEntry* entry = first_; entry != nullptr; entry = entry->next_in_order) {
        std::free(entry->value);
        entry->value = nullptr;
    }
    return RemoveAll();
}

bool CBrixOptimizedMap::RemoveAndFreeValue(int64_t key) {
    // The value is fetched first because RemoveKey deletes the entry. Both calls stop at the first
    // match in the bucket and so mean the same entry.
    void* value = Lookup(key);
    if (!RemoveKey(key)) {
        return false;
    }
    std::free(value);
    return true;
}

bool CBrixOptimizedMap::Insert(CBrixOptimizedMapEntry* entry, int64_t key, void* value) {
    const uint32_t index = HashBucketIndex(key, bucket_count_);
    entry->key = key;
    entry->value = value;
    entry->next_in_bucket = buckets_[index];
    buckets_[index] = entry;
    entry->prev_in_order = last_;
    entry->next_in_order = nullptr;
    if (last_ != nullptr) {
        last_->next_in_order = entry;
    } else {
        first_ = entry;
    }
    last_ = entry;
    return true;
}

bool CBrixOptimizedMap::SetAtPointer(int64_t key, void* value) {
    if (value == nullptr || buckets_ == nullptr) {
        return false;
    }
    auto* entry = new (std::nothrow) CBrixOptimizedMapEntry;
    if (entry == nullptr) {
        return false;
    }
    Insert(entry, key, value);
    ++count_;
    // With 1009 buckets the 2019th entry is the first to exceed 2018 and trigger growth, to 2027
    // buckets.
    if (count_ > 2 * bucket_count_) {
        // A failed growth only costs speed; the entry is stored.
        Rehash();
    }
    return true;
}

bool CBrixOptimizedMap::SetAtReusingEntry(int64_t key, void* value) {
    if (reuse_chain_ == nullptr) {
        return SetAtPointer(key, value);
    }
    if (value == nullptr || buckets_ == nullptr) {
        return false;
    }
    CBrixOptimizedMapEntry* entry = reuse_chain_;
    // The entry must leave the reuse chain before Insert, which overwrites next_in_bucket with the
    // bucket link.
    reuse_chain_ = entry->next_in_bucket;
    return Insert(entry, key, value);
}

bool CBrixOptimizedMap::RemoveKey(int64_t key) {
    // The cursor might stand on the entry about to be deleted, so it is dropped even when the key
    // turns out to be absent. GetNext returns null after this call, so a loop cannot remove keys
    // while it iterates.
    cursor_ = nullptr;
    if (buckets_ == nullptr) {
        return false;
    }
    // Walking the address of the link, not the entry, lets the bucket head and a middle link be
    // rewritten by the same assignment.
    CBrixOptimizedMapEntry** link = &buckets_[HashBucketIndex(key, bucket_count_)];
    while (*link != nullptr && (*link)->key != key) {
        link = &(*link)->next_in_bucket;
    }
    CBrixOptimizedMapEntry* entry = *link;
    if (entry == nullptr) {
        return false;
    }
    *link = entry->next_in_bucket;
    if (entry->prev_in_order != nullptr) {
        entry->prev_in_order->next_in_order = entry->next_in_order;
    } else {
        first_ = entry->next_in_order;
    }
    if (entry->next_in_order != nullptr) {
        entry->next_in_order->prev_in_order = entry->prev_in_order;
    } else {
        last_ = entry->prev_in_order;
    }
    delete entry;
    --count_;
    return true;
}

void* CBrixOptimizedMap::Lookup(int64_t key) const {
    if (buckets_ == nullptr) {
        return nullptr;
    }
    for (CBrixOptimizedMapEntry* entry = buckets_[HashBucketIndex(key, bucket_count_)];
         entry != nullptr; entry = entry->next_in_bucket) {
        if (entry->key == key) {
            return entry->value;
        }
    }
    return nullptr;
}

bool CBrixOptimizedMap::GetCurrentKey(int64_t* key) const {
    if (cursor_ == nullptr || key == nullptr) {
        return false;
    }
    *key = cursor_->key;
    return true;
}

bool CBrixOptimizedMap::DetachAll() {
    cursor_ = nullptr;
    if (buckets_ == nullptr) {
        return false;
    }
    CBrixOptimizedMapEntry* entry = first_;
    while (entry != nullptr) {
        CBrixOptimizedMapEntry* next = entry->next_in_order;
        // The parked entries are chained through next_in_bucket, which leaves next_in_order intact
        // for this walk. Their values are neither freed nor handed back.
        entry->next_in_bucket = reuse_chain_;
        reuse_chain_ = entry;
        entry = next;
    }
    first_ = last_ = nullptr;
    std::memset(buckets_, 0, sizeof(buckets_[0]) * bucket_count_);
    return true;
}

bool CBrixOptimizedMap::FreeDetached() {
    int32_t freed = 0;
    while (reuse_chain_ != nullptr) {
        CBrixOptimizedMapEntry* next = reuse_chain_->next_in_bucket;
        delete reuse_chain_;
        reuse_chain_ = next;
        ++freed;
    }
    if (count_ == 0) {
        return false;
    }
    // For example, 10 detached entries of which 7 were reused leave 3 to free, and the count
    // becomes 7. With 12 records the last 2 go through SetAtPointer, which has already raised the
    // count to 12, and nothing is freed.
    count_ = freed < count_ ? count_ - freed : 0;
    return true;
}

bool CBrixOptimizedMap::SetBucketCount(int32_t n) {
    cursor_ = nullptr;
    if (n < 2) {
        return false;
    }
    auto* buckets = new (std::nothrow) CBrixOptimizedMapEntry*[n]();
    // The map is emptied even if the new array could not be allocated; in that case the old array
    // and its bucket count stay in use.
    RemoveAll();
    if (buckets == nullptr) {
        return false;
    }
    delete[] buckets_;
    buckets_ = buckets;
    bucket_count_ = n;
    return true;
}

bool CBrixOptimizedMap::InitHashTable(int32_t expected) {
    if (count_ != 0) {
        return false;
    }
    return SetBucketCount(BucketCountForExpected(expected));
}

void* CBrixOptimizedMap::GetFirst() {
    cursor_ = first_;
    return cursor_ != nullptr ? cursor_->value : nullptr;
}

void* CBrixOptimizedMap::GetNext() {
    if (cursor_ != nullptr) {
        cursor_ = cursor_->next_in_order;
    }
    return cursor_ != nullptr ? cursor_->value : nullptr;
}

void* CBrixOptimizedMap::GetLast() {
    cursor_ = last_;
    return cursor_ != nullptr ? cursor_->value : nullptr;
}

int32_t CBrixOptimizedMap::NextPrime(int32_t n) {
    return NextPrimeAbove(n);
}

bool CBrixOptimizedMap::Rehash() {
    // The limit keeps the doubled count, and the prime looked for above it, within int32_t.
    if (buckets_ == nullptr || bucket_count_ > INT32_MAX / 4) {
        return false;
    }
    const int32_t new_count = NextPrime(2 * bucket_count_);
    auto* buckets = new (std::nothrow) CBrixOptimizedMapEntry*[new_count]();
    if (buckets == nullptr) {
        return false;
    }
    // Re-inserting in insertion order keeps every bucket newest-first, so
    // Lookup still finds the newest of equal keys after growth.
    for (CBrixOptimizedMapEntry* entry = first_; entry != nullptr; entry = entry->next_in_order) {
        const uint32_t index = HashBucketIndex(entry->key, new_count);
        entry->next_in_bucket = buckets[index];
        buckets[index] = entry;
    }
    delete[] buckets_;
    buckets_ = buckets;
    bucket_count_ = new_count;
    return true;
}
