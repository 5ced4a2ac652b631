#pragma once

#include <cstdint>

// One key/value pair of a CBrixOptimizedMap. It sits in two chains at once:
// its hash bucket and the map's insertion order.
struct CBrixOptimizedMapEntry {
    int64_t key;
    void* value;
    CBrixOptimizedMapEntry* next_in_bucket;
    CBrixOptimizedMapEntry* prev_in_order;
    CBrixOptimizedMapEntry* next_in_order;
};

// Hash map from signed 64-bit keys to caller-chosen pointers that remembers
// insertion order. Keys are not unique: a newer entry shadows an older one
// with the same key until it is removed. The map never frees values except in
// RemoveAndFreeValue / RemoveAllAndFreeValues, which release them with free()
// (so values given to those two must come from malloc, as SetAt32 / SetAt64
// copies do). Not thread-safe: the owner locks.
//
// Rebuilding a cache without allocating entries:
//   map.DetachAll();
//   for each record: map.SetAtReusingEntry(id, record);
//   map.FreeDetached();
// Iteration, RemoveKey and ResetCursor are not used between the first and the
// last step.
class CBrixOptimizedMap {
public:
    static constexpr int32_t kDefaultBucketCount = 1009;

    CBrixOptimizedMap();
    virtual ~CBrixOptimizedMap();

    CBrixOptimizedMap(const CBrixOptimizedMap&) = delete;
    CBrixOptimizedMap& operator=(const CBrixOptimizedMap&) = delete;

    // Frees every entry, values untouched. False when there is no bucket
    // array (an earlier allocation failed).
    virtual bool RemoveAll();
    // Store a malloc'd copy of a 4-byte / 8-byte value under the key.
    virtual bool SetAt32(int64_t key, int32_t value);
    virtual bool SetAt64(int64_t key, int64_t value);
    // Frees every value (insertion order), then RemoveAll. False when empty.
    virtual bool RemoveAllAndFreeValues();
    // Removes the newest entry of the key and frees its value.
    virtual bool RemoveAndFreeValue(int64_t key);
    // Null values are refused. Grows the bucket array when the map holds more
    // than two entries per bucket.
    virtual bool SetAtPointer(int64_t key, void* value);
    // Removes the newest entry of the key; the value is untouched.
    virtual bool RemoveKey(int64_t key);
    // Value of the newest entry with the key, or null.
    virtual void* Lookup(int64_t key) const;
    // Key of the entry at the iteration cursor; false without a cursor.
    virtual bool GetCurrentKey(int64_t* key) const;
    // Moves every entry onto the reuse chain; the count is kept until
    // FreeDetached settles it.
    virtual bool DetachAll();
    // Inserts with an entry from the reuse chain (no count change, no
    // growth); with an empty chain it is SetAtPointer.
    virtual bool SetAtReusingEntry(int64_t key, void* value);
    // Frees the entries still on the reuse chain and lowers the count by
    // their number. False on an empty map.
    virtual bool FreeDetached();
    // Empties the map and gives it n buckets; n < 2 is refused.
    virtual bool SetBucketCount(int32_t n);

    // On an empty map only: buckets for the expected number of entries.
    bool InitHashTable(int32_t expected);

    // Insertion-order iteration with the map's single cursor. Each returns the
    // value at the new cursor position, null at the end.
    void* GetFirst();
    void* GetNext();
    void* GetLast();
    void ResetCursor() { cursor_ = nullptr; }

    int32_t GetCount() const { return count_; }
    int32_t GetBucketCount() const { return bucket_count_; }

    // Smallest odd number above n that is prime by trial division.
    static int32_t NextPrime(int32_t n);

    // Moves every entry to a bucket array of NextPrime(2 x buckets). On
    // allocation failure the old array stays and the result is false.
    bool Rehash();

private:
    bool Insert(CBrixOptimizedMapEntry* entry, int64_t key, void* value);
    void FreeEntries();
    void FreeReuseChain();

    CBrixOptimizedMapEntry** buckets_;
    int32_t bucket_count_;
    int32_t count_;
    CBrixOptimizedMapEntry* cursor_;
    CBrixOptimizedMapEntry* reuse_chain_;
    CBrixOptimizedMapEntry* first_;
    CBrixOptimizedMapEntry* last_;
};
