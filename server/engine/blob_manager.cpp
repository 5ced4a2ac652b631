/*
 * Stores byte blocks under ids, on top of the dictionary and data file of the entry store. Adding
 * hands the bytes to the base class; reading looks up the id's entry and copies its block into a
 * new buffer. The methods here hold lock_ while they use the dictionary and the data file, so an
 * entry and its block stay in step.
 */
#include "server/engine/blob_manager.h"

#include <cstdlib>
#include <vector>

CBLOBManager::CBLOBManager() {
    data_.SetReuse(true);
    data_.GetDeletedBlocks().SetStackMode(false);
}

CBLOBManager::~CBLOBManager() = default;

int64_t CBLOBManager::AddBLOB(const void* bytes, int64_t size) {
    CLockHold hold(lock_);
    if (bytes == nullptr || size <= 0) {
        return -1;
    }
    return AddBlock(bytes, size);
}

bool CBLOBManager::GetBLOB(int64_t id, void** buffer, int64_t* size) {
    if (buffer == nullptr || size == nullptr) {
        return false;
    }
    *buffer = nullptr;
    *size = 0;
    // Locked like every other operation: a concurrent add or compaction
    // would otherwise move the block or the file under the read.
    CLockHold hold(lock_);
    const CDictionaryEntry* entry = dictionary_.GetEntry(id);
    // A deleted BLOB's space may already hold another one.
    if (entry == nullptr || entry->deleted != 0 ||
        !data_.HoldsBlock(entry->location, entry->size)) {
        return false;
    }
    void* bytes = std::malloc(static_cast<size_t>(entry->size));
    if (bytes == nullptr) {
        return false;
    }
    // On failure the caller still sees a null buffer and size 0, as the outputs are set only after
    // a full read.
    if (!data_.ReadBlock(bytes, entry->size, entry->location)) {
        std::free(bytes);
        return false;
    }
    *buffer = bytes;
    *size = entry->size;
    return true;
}

int64_t CBLOBManager::GetTotalSize() {
    CLockHold hold(lock_);
    return dictionary_.GetFileSize() + data_.GetTotalSize();
}

int32_t CBLOBManager::Verify() {
    CLockHold hold(lock_);
    // Compaction comes first, so the entries checked are those that remain after it.
    if (dictionary_.NeedsCompaction()) {
        Compact();
    }
    int32_t result = 0;
    std::vector<uint8_t> block;
    // Stops at the first bad entry, so the result describes that one alone.
    for (auto* entry = dictionary_.GetFirstEntry(); entry != nullptr && result == 0;
         entry = dictionary_.GetNextEntry()) {
        if (entry->deleted != 0) {
            result = 7;
        } else if (!data_.HoldsBlock(entry->location, entry->size)) {
            result = 10;
        } else {
            block.resize(static_cast<size_t>(entry->size));
            if (!data_.ReadBlock(block.data(), entry->size, entry->location)) {
                result = 10;
            }
        }
    }
    // Also needed when the loop stopped early, with the iteration still under way.
    dictionary_.EndIteration();
    return result;
}
