/*
 * Hands out malloc'd blocks and keeps returned ones for reuse. The table holds an entry for each
 * recorded block, while free_lists_ maps a size to a chain of the entries that are free, so a kept
 * block is in both. Allocate tries the chains before AllocateNew; Free either chains the entry or
 * releases it, depending on allocated_ and the limit. The free counts and largest_free_ must
 * change together with the chains, and all of this happens under lock_.
 */
#include "foundation/storage/cache_memory_manager.h"

#include <cstdlib>
#include <mutex>

CCacheMemoryManager::~CCacheMemoryManager() {
    Clear();
}

void* CCacheMemoryManager::Allocate(int32_t size) {
    CLockHold guard(lock_);
    if (size < 1) {
        return nullptr;
    }
    // largest_free_ rules out a search that cannot succeed: when it is smaller than the request,
    // no kept block fits.
    if (size <= largest_free_ && free_blocks_ > 0) {
        if (CCacheBlockEntry* entry = FindBestFit(size)) {
            entry->in_use = true;
            ++handed_out_;
            return entry->block;
        }
    }
    void* block = AllocateNew(size);
    if (block != nullptr) {
        ++handed_out_;
    }
    return block;
}

bool CCacheMemoryManager::Free(void* block) {
    CLockHold guard(lock_);
    CCacheBlockEntry* entry = table_.FindBlock(block);
    // A second Free of the same block would chain it twice or release it
    // while it is still chained; refuse it.
    if (entry == nullptr || !entry->in_use) {
        return false;
    }
    // Must be cleared before AddToFreeList, which refuses an entry still in use.
    entry->in_use = false;
    // allocated_ still includes this block. With a limit of 1000 and 1100 allocated, a freed block
    // of 200 is released, leaving 900, and the next one freed is kept. A block is also released
    // when its free list cannot be made.
    if (allocated_ > limit_ || !AddToFreeList(entry)) {
        ReleaseBlock(entry);
    }
    if (handed_out_ > 0) {
        --handed_out_;
    }
    return true;
}

void CCacheMemoryManager::Clear() {
    CLockHold guard(lock_);
    DropFreeLists();
    table_.RemoveAll();
    allocated_ = 0;
    handed_out_ = 0;
}

bool CCacheMemoryManager::SetHashSize(int32_t n) {
    CLockHold guard(lock_);
    if (n <= 0) {
        return false;
    }
    // Clear takes lock_ again while it is held here, so the lock has to admit the same thread
    // twice.
    Clear();
    return table_.SetBucketCount(n);
}

void CCacheMemoryManager::SetLimit(int32_t limit) {
    CLockHold guard(lock_);
    // Nothing is released at this point; the new limit is applied by later calls to Free and
    // AllocateNew.
    limit_ = limit;
}

int32_t CCacheMemoryManager::GetLimit() const {
    CLockHold guard(lock_);
    return limit_;
}

int64_t CCacheMemoryManager::GetAllocated() const {
    CLockHold guard(lock_);
    return allocated_;
}

int32_t CCacheMemoryManager::GetHandedOut() const {
    CLockHold guard(lock_);
    return handed_out_;
}

int64_t CCacheMemoryManager::GetFreeBytes() const {
    CLockHold guard(lock_);
    return free_bytes_;
}

int32_t CCacheMemoryManager::GetFreeBlocks() const {
    CLockHold guard(lock_);
    return free_blocks_;
}

int64_t CCacheMemoryManager::GetLargestFree() const {
    CLockHold guard(lock_);
    return largest_free_;
}

// Prefers a list of exactly this size, then scans them all. With lists of 64, 256 and 128, a
// request for 100 takes a block of 128. The entry keeps its size of 128, so it later returns to
// that list.
CCacheBlockEntry* CCacheMemoryManager::FindBestFit(int32_t size) {
    auto* best = static_cast<FreeList*>(free_lists_.Lookup(size));
    if (best == nullptr) {
        // Smallest larger size; lists are walked in the order they were made.
        for (auto* list = static_cast<FreeList*>(free_lists_.GetFirst()); list != nullptr;
             list = static_cast<FreeList*>(free_lists_.GetNext())) {
            if (list->size >= size && (best == nullptr || list->size < best->size)) {
                best = list;
            }
        }
    }
    return best != nullptr ? PopFromChain(best) : nullptr;
}

CCacheBlockEntry* CCacheMemoryManager::PopFromChain(FreeList* list) {
    // A list in the map has at least one entry, so first is not null here; the code below removes
    // a list as soon as it runs empty.
    CCacheBlockEntry* entry = list->first;
    list->first = entry->next_free;
    entry->next_free = nullptr;
    --free_blocks_;
    free_bytes_ -= entry->size;
    if (list->first == nullptr) {
        // Copied because the next call frees the list itself.
        const int32_t size = list->size;
        free_lists_.RemoveAndFreeValue(size);
        // Only losing the largest size calls for a rescan. If 256 runs empty while 64 and 128
        // remain, largest_free_ becomes 128; with no list left it is 0.
        if (size == largest_free_) {
            largest_free_ = 0;
            for (auto* rest = static_cast<FreeList*>(free_lists_.GetFirst()); rest != nullptr;
                 rest = static_cast<FreeList*>(free_lists_.GetNext())) {
                if (rest->size > largest_free_) {
                    largest_free_ = rest->size;
                }
            }
        }
    }
    return entry;
}

void* CCacheMemoryManager::AllocateNew(int32_t size) {
    // Applies only when there is something to give back, and then gives back every kept block.
    // With a limit of 1000, 900 allocated and 300 of that free, a request for 200 brings
    // allocated_ to 600 and then 800.
    if (allocated_ + size > limit_ && free_blocks_ > 0) {
        // Give back what we keep before taking more from the C allocator.
        DropFreeLists();
        int64_t freed = 0;
        table_.FreeUnusedBlocks(&freed);
        allocated_ -= freed;
    }
    // The limit bounds what the cache keeps, not what it hands out.
    void* block = std::malloc(static_cast<size_t>(size));
    if (block == nullptr) {
        return nullptr;
    }
    // A block the table cannot record is still the caller's to use; it can
    // never come back, so it does not count towards what the cache holds.
    if (table_.AddBlock(block, size)) {
        allocated_ += size;
    }
    return block;
}

bool CCacheMemoryManager::AddToFreeList(CCacheBlockEntry* entry) {
    if (entry->in_use || entry->next_free != nullptr) {
        return false;
    }
    auto* list = static_cast<FreeList*>(free_lists_.Lookup(entry->size));
    if (list == nullptr) {
        list = static_cast<FreeList*>(std::malloc(sizeof(FreeList)));
        if (list == nullptr) {
            return false;
        }
        *list = FreeList{entry->size, nullptr};
        if (!free_lists_.SetAtPointer(entry->size, list)) {
            std::free(list);
            return false;
        }
        if (entry->size > largest_free_) {
            largest_free_ = entry->size;
        }
    }
    // Chained at the front, so the block freed last is the first of its size to be reused.
    entry->next_free = list->first;
    list->first = entry;
    ++free_blocks_;
    free_bytes_ += entry->size;
    return true;
}

void CCacheMemoryManager::ReleaseBlock(CCacheBlockEntry* entry) {
    // The size is read first, because RemoveBlock deletes the entry.
    allocated_ -= entry->size;
    table_.RemoveBlock(entry->block);
}

// Frees the list heads only. The entries and blocks stay in the table, so callers go on to remove
// them there.
void CCacheMemoryManager::DropFreeLists() {
    free_lists_.RemoveAllAndFreeValues();
    free_bytes_ = 0;
    largest_free_ = 0;
    free_blocks_ = 0;
}

CCacheMemoryManager& GetGlobalCacheMemoryManager() {
    static CCacheMemoryManager cache;
    return cache;
}

namespace {
// Made before main, as owners expect it to exist from program start.
[[maybe_unused]] const CCacheMemoryManager& kGlobalCacheAtStart = GetGlobalCacheMemoryManager();
}  // namespace
