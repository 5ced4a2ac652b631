#pragma once

#include <cstdint>

class CCacheMemoryManager;

// One member of a CInclusionMap. The key comes first: walkers of the set read
// the entry's first 8 bytes as the key.
struct CInclusionMapEntry {
    int64_t key;
    CInclusionMapEntry* next;
};

// Hash set of signed 64-bit keys (row-id sets, id filters). Add does not look
// for duplicates: callers that need uniqueness test Contains first. The set
// walks its members in bucket order with one cursor of its own, so one walk
// per set runs at a time. Not thread-safe: the owner locks.
class CInclusionMap {
public:
    static constexpr int32_t kDefaultBucketCount = 1009;

    CInclusionMap();
    virtual ~CInclusionMap();

    CInclusionMap(const CInclusionMap&) = delete;
    CInclusionMap& operator=(const CInclusionMap&) = delete;

    // Releases every member; false when the set was empty.
    virtual bool RemoveAll();
    // False only when no entry could be allocated. Grows the bucket array
    // when the set holds more than two members per bucket.
    virtual bool Add(int64_t key);
    // Removes one member with the key; false when absent.
    virtual bool Remove(int64_t key);
    virtual bool Contains(int64_t key) const;
    // Empties the set and gives it n buckets; n < 2 is refused.
    virtual bool SetBucketCount(int32_t n);

    // On an empty set only: buckets for the expected number of members.
    bool InitHashTable(int32_t expected);

    // Walk: buckets in index order, each chain from its head. GetNext gives
    // null at the end or when no walk was started. Add leaves the cursor
    // alone; Remove, RemoveAll and SetBucketCount reset it.
    const CInclusionMapEntry* GetFirst();
    const CInclusionMapEntry* GetNext();

    // Takes entries from (and gives them back to) a block cache, which must
    // outlive the set; null means the C allocator. Only on an empty set, so
    // every entry goes back where it came from; false otherwise.
    bool SetCacheMemoryManager(CCacheMemoryManager* cache);
    CCacheMemoryManager* GetCacheMemoryManager() const { return cache_; }

    int32_t GetCount() const { return count_; }
    int32_t GetBucketCount() const { return bucket_count_; }

    // Moves every member to a bucket array of NextPrime(2 x buckets). On
    // allocation failure the old array stays and the result is false.
    bool Rehash();

private:
    // Next entry of the walk after the cursor's bucket index and entry.
    const CInclusionMapEntry* Advance(uint32_t index, CInclusionMapEntry* entry);
    CInclusionMapEntry* NewEntry();
    void ReleaseEntry(CInclusionMapEntry* entry);
    void ReleaseAll();

    CInclusionMapEntry** buckets_;
    int32_t bucket_count_;
    int32_t count_;
    uint32_t cursor_index_;
    CInclusionMapEntry* cursor_entry_;
    CCacheMemoryManager* cache_;
};
