#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_string.h"
#include "foundation/files/file_interface.h"
#include "foundation/sync/thread_annotations.h"
#include "server/engine/chained_map.h"
#include "server/engine/store_file.h"

// One entry of a dictionary: where a block of a data file lies. Its file
// record holds id, the record's own offset in the file, location, size and
// deleted flag, little-endian, 36 bytes; in memory the offset is kept as the
// record's number, 8 bytes less for each of the many entries held.
struct CDictionaryEntry {
    int64_t id;
    int64_t location;  // of the block in the data file
    int64_t size;      // of the block
    uint32_t record;   // of this entry among the dictionary file's records
    int32_t deleted;   // 0 live, 1 deleted
};

// The list of a data file's blocks by 64-bit entry id. The file only grows by
// appended entries and by in-place deleted flags until a compaction rewrites
// it.
//
// Opening reads no entry. While every entry asked for lies at the record of
// its own number (as appends put them), entries are read a page of records
// at a time when first asked for and the rest of the file is never read; the
// first entry found elsewhere, a walk over every entry or a compaction loads
// every entry into a map by id, as a rewritten file needs.
class CDictionaryManager {
public:
    static constexpr const char* kMagic = "Dictionary";
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kHeaderSize = 62;
    static constexpr int32_t kEntrySize = 36;
    static constexpr int32_t kEntriesPerRead = 10000;
    // Records read at once when entries are read by their record.
    static constexpr int32_t kRecordsPerPage = 128;

    // New location and size of an entry, for a rewrite of its data file.
    using Relocations = std::unordered_map<int64_t, std::pair<int64_t, int64_t>>;

    CDictionaryManager();
    virtual ~CDictionaryManager();
    CDictionaryManager(const CDictionaryManager&) = delete;
    CDictionaryManager& operator=(const CDictionaryManager&) = delete;

    virtual CBrixString GetFileName() const { return path_; }
    virtual void SetFileName(const CBrixString& path) { path_ = path; }
    virtual bool Open();
    virtual bool Close();
    virtual bool Flush();
    virtual int64_t GetFileSize();
    virtual bool Truncate();
    virtual void DeleteFiles();
    virtual int64_t AddEntry(int64_t location, int64_t size);
    virtual bool DeleteEntry(int64_t id);
    virtual bool HasEntry(int64_t id);
    virtual const CDictionaryEntry* GetEntry(int64_t id);
    virtual const CDictionaryEntry* GetFirstEntry();
    virtual const CDictionaryEntry* GetNextEntry();
    virtual void EndIteration();
    virtual int32_t GetEntryCount();
    virtual int64_t GetNextID() {
        CLockHold hold(lock_);
        if (!appendable_) {
            EnsureLoaded();
        }
        return next_id_;
    }
    virtual bool Compact(bool force);
    virtual bool NeedsCompaction();
    virtual void Reset();
    virtual void SetNextID(int64_t id) {
        CLockHold hold(lock_);
        next_id_ = id;
    }

    int32_t GetLiveCount() {
        CLockHold hold(lock_);
        EnsureCounted();
        return live_count_;
    }
    bool IsOpen() const { return file_.IsOpen(); }
    CBrixLock& GetLock() RETURN_CAPABILITY(lock_) { return lock_; }

    // Writes a compacted copy (live entries only) to path, with the moved
    // entries' new locations and sizes. The open file and memory are left
    // as they are: the caller commits the copy and reopens.
    bool WriteCompactedCopy(const CBrixString& path, const Relocations* relocations);

private:
    using Page = std::unique_ptr<CDictionaryEntry[]>;

    bool WriteHeader() REQUIRES(lock_);
    bool LoadEntries() REQUIRES(lock_);
    void FreeEntries() REQUIRES(lock_);
    bool CreateFresh() REQUIRES(lock_);
    // Every entry into map_, once; false when the file could not be read.
    bool EnsureLoaded() REQUIRES(lock_);
    // The live count, from every page when the entries are read by record.
    void EnsureCounted() REQUIRES(lock_);
    // The entry of an id, by its record or from map_.
    CDictionaryEntry* Find(int64_t id) REQUIRES(lock_);
    // The records of one page, read when first asked for; null on failure.
    CDictionaryEntry* RecordPage(int64_t page) REQUIRES(lock_);
    // Whether the last record holds the id before the header's next id, so
    // that appended entries keep every id at its own record.
    bool CheckAppendable() REQUIRES(lock_);

    CBrixString path_;
    CStoreFile file_;
    CChainedMap<CDictionaryEntry, &CDictionaryEntry::id> map_;  // by id, once loaded_
    // Until loaded_: pages of records by record number, read on demand.
    std::vector<Page> pages_ GUARDED_BY(lock_);
    bool loaded_ GUARDED_BY(lock_) = false;
    // Every id in the file lies below records_ and next_id_ == records_: an
    // appended entry's id is its record number and ids at or above it are
    // in no record.
    bool appendable_ GUARDED_BY(lock_) = false;
    bool counted_ GUARDED_BY(lock_) = false;  // live_count_ is known
    // Guards map_, the counters and the dictionary file.
    mutable CBrixLock lock_;
    int64_t next_id_ GUARDED_BY(lock_) = 0;
    int32_t live_count_ GUARDED_BY(lock_) = 0;
    int64_t end_offset_ = kHeaderSize;  // where the next entry is appended
};
