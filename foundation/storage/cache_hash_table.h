#pragma once

#include <cstdint>

// One block known to a block cache.
struct CCacheBlockEntry {
    int32_t size;
    void* block;
    // True while a caller holds the block; false while it waits on a free list.
    bool in_use;
    // Next free block of the same size (the cache's free-list chain).
    CCacheBlockEntry* next_free;
    CCacheBlockEntry* next_in_bucket;
};

// A block cache's table of every block it has handed out or keeps, keyed by
// block address. The table owns the blocks' memory (C allocator) and frees it
// when an entry is removed. Not thread-safe: the cache locks.
class CCacheHashTable {
public:
    static constexpr int32_t kDefaultBucketCount = 10009;

    CCacheHashTable();
    virtual ~CCacheHashTable();
    CCacheHashTable(const CCacheHashTable&) = delete;
    CCacheHashTable& operator=(const CCacheHashTable&) = delete;

    // Records a block as in use; false for a null block or when no entry can
    // be made.
    bool AddBlock(void* block, int32_t size);
    CCacheBlockEntry* FindBlock(const void* block) const;
    // Frees the block's memory and forgets it; false for an unknown block.
    bool RemoveBlock(void* block);
    // RemoveBlock for every block not in use; true when one was freed. Adds
    // the sizes freed to *freed_bytes when given.
    bool FreeUnusedBlocks(int64_t* freed_bytes = nullptr);
    // Frees every block, in use or not, and every entry.
    void RemoveAll();
    // RemoveAll, then n empty buckets. n <= 0 is refused and changes nothing.
    bool SetBucketCount(int32_t n);

    int32_t GetBucketCount() const { return bucket_count_; }
    int32_t GetCount() const { return count_; }

private:
    uint32_t BucketOf(const void* block) const;

    CCacheBlockEntry** buckets_;
    int32_t bucket_count_;
    int32_t count_ = 0;
};
