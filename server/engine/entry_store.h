#pragma once

#include <cstdint>

#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_string.h"
#include "server/engine/data_store.h"
#include "server/engine/dictionary_manager.h"

class CBrixList;

// The part the text store and the BLOB store share: a dictionary and a data
// file under one lock, opened, flushed, compacted and removed together.
class CEntryStore {
public:
    CEntryStore();
    virtual ~CEntryStore();
    CEntryStore(const CEntryStore&) = delete;
    CEntryStore& operator=(const CEntryStore&) = delete;

    void SetDictionaryFileName(const CBrixString& path);
    void SetDataFileName(const CBrixString& path);

    virtual bool Open();
    virtual bool Close();
    virtual bool Flush();
    virtual bool Truncate();
    virtual void DeleteFiles();
    virtual bool NeedsCompaction();
    virtual bool Compact();
    bool DeleteEntry(int64_t id);
    bool AddFileNames(CBrixList& list);
    // After an unclean stop: free blocks are recomputed from the live entries.
    bool RebuildFreeBlocks();

    CDictionaryManager& GetDictionary() { return dictionary_; }
    CDataStore& GetDataStore() { return data_; }
    CBrixLock& GetLock() RETURN_CAPABILITY(lock_) { return lock_; }

protected:
    // Writes a block and lists it; the entry id, or -1 (the block is freed).
    int64_t AddBlock(const void* bytes, int64_t size);

    // Guards the dictionary and the data file together, so that an entry and its block change as
    // one.
    CBrixLock lock_;
    CDictionaryManager dictionary_;
    CDataStore data_;
};
