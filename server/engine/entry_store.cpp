/*
 * Keeps blocks of bytes in a data file and finds them through a dictionary whose entries hold each
 * block's location and size. A new block is written before it is listed, and an entry is deleted
 * before its block is freed, so a listed entry does not point at space given to another block.
 * Both file names must be set before Open. Methods take lock_ and call one another while holding
 * it, so the lock must admit its holder again.
 */
#include "server/engine/entry_store.h"

#include "foundation/files/folders.h"
#include "foundation/text/brix_list.h"
#include "server/engine/engine_file.h"
#include "server/engine/store_rewrite.h"

CEntryStore::CEntryStore() = default;

// Closes the members directly: a virtual call made here would reach only this class's Close.
CEntryStore::~CEntryStore() {
    CLockHold hold(lock_);
    dictionary_.Close();
    data_.Close();
}

void CEntryStore::SetDictionaryFileName(const CBrixString& path) {
    CLockHold hold(lock_);
    dictionary_.SetFileName(path);
}

void CEntryStore::SetDataFileName(const CBrixString& path) {
    CLockHold hold(lock_);
    data_.SetFileName(path);
}

bool CEntryStore::Open() {
    CLockHold hold(lock_);
    Close();
    // A rewrite cut short by a crash is finished before anything is read.
    if (!data_.GetFileName().IsEmpty()) {
        RecoverFileSet(MakeCommitMarkerPath(data_.GetFileName()));
    }
    // Both files are opened even when the first fails; ok carries that failure into the result.
    bool ok = dictionary_.Open();
    return data_.Open() && ok;
}

// The data before the dictionary whose entries point into it.
bool CEntryStore::Close() {
    CLockHold hold(lock_);
    bool ok = data_.Close();
    return dictionary_.Close() || ok;
}

bool CEntryStore::Flush() {
    CLockHold hold(lock_);
    bool ok = data_.Flush();
    return dictionary_.Flush() || ok;
}

bool CEntryStore::Truncate() {
    CLockHold hold(lock_);
    bool ok = dictionary_.Truncate();
    return data_.Truncate() && ok;
}

void CEntryStore::DeleteFiles() {
    CLockHold hold(lock_);
    Truncate();
    dictionary_.DeleteFiles();
    data_.DeleteFiles();
}

bool CEntryStore::NeedsCompaction() {
    CLockHold hold(lock_);
    return dictionary_.NeedsCompaction();
}

bool CEntryStore::Compact() {
    CLockHold hold(lock_);
    if (dictionary_.GetEntryCount() == 0 || !dictionary_.NeedsCompaction()) {
        return false;
    }
    return RewriteStore(dictionary_, data_, nullptr, {});
}

bool CEntryStore::DeleteEntry(int64_t id) {
    CLockHold hold(lock_);
    const CDictionaryEntry* entry = dictionary_.GetEntry(id);
    if (entry == nullptr || entry->deleted != 0) {
        return false;
    }
    // Copied out first, so freeing the block does not depend on the record once the dictionary has
    // deleted it.
    int64_t location = entry->location;
    int64_t size = entry->size;
    // The entry goes first: a crash in between leaks the block until the
    // next rebuild of the free list, but never lists a reused block.
    if (!dictionary_.DeleteEntry(id)) {
        return false;
    }
    return data_.FreeBlock(location, size);
}

bool CEntryStore::AddFileNames(CBrixList& list) {
    CLockHold hold(lock_);
    bool added = false;
    CBrixString paths[3] = {dictionary_.GetFileName(), data_.GetFileName(),
                            data_.GetDeletedBlocks().GetFileName()};
    for (const CBrixString& path : paths) {
        if (!path.IsEmpty() && FileExists(path)) {
            // AddKey stands left of ||, so it runs for each existing path even after an earlier
            // one was added.
            added = list.AddKey(&path) || added;
        }
    }
    return added;
}

bool CEntryStore::RebuildFreeBlocks() {
    CLockHold hold(lock_);
    return data_.RebuildFreeBlocks(CollectLiveBlocks(dictionary_));
}

int64_t CEntryStore::AddBlock(const void* bytes, int64_t size) {
    int64_t location = 0;
    if (!data_.WriteNewBlock(bytes, size, &location)) {
        return -1;
    }
    int64_t id = dictionary_.AddEntry(location, size);
    // Without an entry nothing would refer to the block, so its space goes back at once.
    if (id == -1) {
        data_.FreeBlock(location, size);
    }
    return id;
}
