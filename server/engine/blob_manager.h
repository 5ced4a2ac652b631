#pragma once

#include <cstdint>

#include "server/engine/entry_store.h"

// The database's byte blocks (attachments and the like), stored as given.
// Freed space is reused at once by best fit.
class CBLOBManager : public CEntryStore {
public:
    CBLOBManager();
    ~CBLOBManager() override;

    int64_t AddBLOB(const void* bytes, int64_t size);
    // On success *buffer comes from malloc and is the caller's to free.
    bool GetBLOB(int64_t id, void** buffer, int64_t* size);
    bool DeleteBLOB(int64_t id) { return DeleteEntry(id); }
    int64_t GetTotalSize();
    // 0 when sound; 7 when an entry is flagged deleted; 10 when a block
    // cannot be read.
    int32_t Verify();
};
