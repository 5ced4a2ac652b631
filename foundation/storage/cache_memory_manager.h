#pragma once

#include <cstdint>

#include "foundation/storage/cache_hash_table.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_optimized_map.h"

// Thread-safe block allocator that keeps freed blocks on per-size free lists
// for reuse, under a limit on the bytes it holds. Blocks are not cleared: a
// reused block holds its old bytes. A block goes back to the cache it came
// from.
class CCacheMemoryManager {
public:
    static constexpr int32_t kDefaultLimit = 10240000;

    CCacheMemoryManager() = default;
    // Clears: every block, handed out or not, becomes invalid.
    virtual ~CCacheMemoryManager();
    CCacheMemoryManager(const CCacheMemoryManager&) = delete;
    CCacheMemoryManager& operator=(const CCacheMemoryManager&) = delete;

    // A block of at least size bytes: a kept block of that size or the
    // smallest larger one, else a new block. Null for size < 1 or when memory
    // runs out.
    void* Allocate(int32_t size);
    // Gives a block back. It is kept for reuse while the cache holds no more
    // than its limit, and released otherwise. False, memory untouched, for a
    // block this cache did not hand out or that is already free.
    bool Free(void* block);
    // Frees every block, including blocks still held by callers, and zeroes
    // the totals. Only for owners that know no block is in use.
    void Clear();
    // Sets the block table's bucket count; clears the cache like Clear.
    bool SetHashSize(int32_t n);

    // The bytes the cache may keep; it may hand out more.
    void SetLimit(int32_t limit);
    int32_t GetLimit() const;

    // Total size of all blocks the cache holds, in use or free.
    int64_t GetAllocated() const;
    // Number of blocks currently held by callers.
    int32_t GetHandedOut() const;
    int64_t GetFreeBytes() const;
    int32_t GetFreeBlocks() const;
    int64_t GetLargestFree() const;

private:
    // The head of the free list of one block size (malloc'd, so the free-list
    // map can release it with its values).
    struct FreeList {
        int32_t size;
        CCacheBlockEntry* first;
    };

    CCacheBlockEntry* FindBestFit(int32_t size) REQUIRES(lock_);
    CCacheBlockEntry* PopFromChain(FreeList* list) REQUIRES(lock_);
    void* AllocateNew(int32_t size) REQUIRES(lock_);
    bool AddToFreeList(CCacheBlockEntry* entry) REQUIRES(lock_);
    void ReleaseBlock(CCacheBlockEntry* entry) REQUIRES(lock_);
    void DropFreeLists() REQUIRES(lock_);

    CCacheHashTable table_;
    int32_t limit_ = kDefaultLimit;
    int64_t allocated_ = 0;
    // Guards every member: the table, the free lists and their counts.
    mutable CBrixLock lock_;
    CBrixOptimizedMap free_lists_ GUARDED_BY(lock_);
    int32_t handed_out_ GUARDED_BY(lock_) = 0;
    int64_t free_bytes_ GUARDED_BY(lock_) = 0;
    int64_t largest_free_ GUARDED_BY(lock_) = 0;
    int32_t free_blocks_ GUARDED_BY(lock_) = 0;
};

// The process-wide cache (default limit, 10009 buckets), made on first use and
// cleared and destroyed at exit. An object that gives blocks back from a
// static destructor must call this once before it takes its first block, so
// that the cache outlives it.
CCacheMemoryManager& GetGlobalCacheMemoryManager();
