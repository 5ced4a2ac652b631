#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/sync/brix_lock.h"
#include "foundation/sync/lock_hold.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"
#include "foundation/files/file_interface.h"
#include "foundation/sync/thread_annotations.h"
#include "server/engine/chained_map.h"
#include "server/engine/index_row_set.h"
#include "server/engine/row_entry_slots.h"
#include "server/engine/store_file.h"

class CIndexManagerCloseTimer;

// The rows of one key in the key-to-set layout.
class CIndexManagerContainer {
public:
    CIndexManagerContainer();
    virtual ~CIndexManagerContainer();
    virtual void Reset();

    int64_t GetKey() const { return key_; }
    void SetKey(int64_t key) { key_ = key; }
    bool Contains(int64_t row) const { return rows_.Contains(row); }
    bool Add(int64_t row) { return rows_.Add(row); }  // false when the row is there already
    void AddAbsent(int64_t row) { rows_.AddAbsent(row); }  // one known not to be there
    bool Remove(int64_t row) { return rows_.Remove(row); }
    int32_t GetCount() const { return rows_.GetCount(); }
    // Calls visit(row) for every row, in the order query results take them.
    template <typename Visit>
    void ForEachRow(Visit visit) const {
        rows_.ForEach(visit);
    }
    // The rows in that order.
    std::vector<int64_t> GetRowList() const;

private:
    int64_t key_ = 0;
    CIndexRowSet rows_;
};

// The flat layout: (key, row) pairs, the same pair possibly more than once.
// Kept in memory by key, so that the pairs of one key are found, and one of
// them removed, without walking every row that shares the key.
class CVolatileIndex {
public:
    CVolatileIndex();
    virtual ~CVolatileIndex();
    virtual void RemoveAll();

    void Add(int64_t key, int64_t row);
    bool Remove(int64_t key, int64_t row);  // one copy of the pair
    bool ContainsKey(int64_t key) const { return keys_.count(key) != 0; }
    bool ContainsPair(int64_t key, int64_t row) const;
    int64_t GetCount() const { return count_; }
    // Rows held under the key, each once however many copies it has.
    int64_t CountRowsForKey(int64_t key) const;

    // The rows of one key, a pair as often as it is held; -1 at the end.
    int64_t FindFirstRowForKey(int64_t key);
    int64_t FindNextRowForKey(int64_t key);
    // Every pair; false at the end.
    bool GetFirst(int64_t* key, int64_t* row);
    bool GetNext(int64_t* key, int64_t* row);
    void ResetCursor();

private:
    using Rows = std::unordered_map<int64_t, int32_t>;  // row -> copies
    // The rows of one key. Nearly every key of a flat index has one row,
    // held in place in 8 bytes, so that a key's node takes 24; a second row
    // (or one beyond 32 bits) moves them all into a map of their own.
    struct Slot {
        static constexpr uint32_t kMany = UINT32_MAX;  // copies: the rows are in many_
        uint32_t row = 0;
        uint32_t copies = 0;
    };
    bool Deliver(int64_t* key, int64_t* row);
    void EnterKey();

    // Both maps see the same inserts and erases they saw when a key's rows
    // lived in its slot, so they walk, and answers come out, as they did.
    std::unordered_map<int64_t, Slot> keys_;
    std::unordered_map<int64_t, Rows> many_;  // by key
    int64_t count_ = 0;
    // Cursor over all pairs, or over the pairs of cursor_key_.
    std::unordered_map<int64_t, Slot>::iterator key_cursor_;
    Rows* cursor_rows_ = nullptr;  // the rows of the cursor's key, when in many_
    Rows::iterator row_cursor_;
    int32_t copy_cursor_ = 0;
    bool cursor_valid_ = false;
    bool single_key_ = false;
};

// One indexed column: every (key, row) in memory while open, every change
// appended to the index file. Opens on first use and may be closed when idle.
class CIndexManager {
public:
    static constexpr const char* kMagic = "Index";
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kHeaderSize = 72;
    static constexpr int32_t kEntrySize = 20;
    static constexpr int32_t kEntriesPerRead = 20000;
    static constexpr int64_t kIdleSeconds = 299;
    // Entry bytes from which PrepareAppend leaves the index unloaded.
    static constexpr int64_t kAppendFrom = 64 * 1024;

    CIndexManager();
    virtual ~CIndexManager();
    CIndexManager(const CIndexManager&) = delete;
    CIndexManager& operator=(const CIndexManager&) = delete;

    virtual bool CloseIfIdle();
    virtual void Reset();

    void SetFileName(const CBrixString& path);
    const CBrixString& GetFileName() const { return path_; }
    void SetVolatile(bool flat) { volatile_ = flat; }
    bool IsVolatile() const { return volatile_; }
    // Called when opening found the file incomplete: the owner rebuilds the
    // index from its rows (a partial index is never used).
    void SetRebuildHandler(std::function<void()> handler) { rebuild_ = std::move(handler); }
    // How often the idle test runs while the index is open (milliseconds).
    void SetClosePeriod(int32_t milliseconds) { close_period_ = milliseconds; }

    void EnsureOpen();
    bool Open();
    bool Close();
    bool Truncate();
    bool Flush();
    // Rewrites the header with the current counts, without syncing.
    bool SaveHeader();
    // Under the index's lock, as the close timer may close it meanwhile.
    bool IsOpen() {
        CLockHold hold(lock_);
        return file_.IsOpen();
    }
    // False when the last open could not load every entry of the file.
    bool IsComplete() const { return complete_; }

    bool AddRow(int64_t row, int64_t key);
    bool RemoveRow(int64_t row, int64_t key);

    // A new row's entry without loading the index. PrepareAppend, before the
    // row is written, leaves an index in memory as it is, opens a sound file
    // of kAppendFrom entry bytes or more for appends only, and loads any
    // other (rebuilding one that is not sound), as before any change. AppendRow then adds to memory when loaded, and
    // otherwise appends the entry to the file, where the load that comes
    // with the index's first use reads it with the rest.
    void PrepareAppend();
    bool AppendRow(int64_t row, int64_t key);
    // Whether entries were appended to the index unloaded (a flush syncs them).
    bool HasAppends() {
        CLockHold hold(lock_);
        return appends_.IsOpen();
    }

    // Key-to-set layout.
    CIndexManagerContainer* FindContainer(int64_t key);
    CIndexManagerContainer* GetFirstContainer();
    CIndexManagerContainer* GetNextContainer();
    void EndContainerIteration();
    // The containers of the keys from low to high (both included), in key
    // order. The keys are sorted on the first call and kept sorted after.
    std::vector<CIndexManagerContainer*> FindContainersBetween(int64_t low, int64_t high);

    // Flat layout.
    bool ContainsKey(int64_t key);
    bool ContainsPair(int64_t key, int64_t row);
    int64_t FindFirstRowForKey(int64_t key);
    int64_t FindNextRowForKey(int64_t key);
    bool GetFirstPair(int64_t* key, int64_t* row);
    CVolatileIndex& GetVolatileIndex() { return flat_; }

    int64_t GetEntryCount() const { return live_entries_; }
    int64_t GetKeyCount() const { return keys_.GetCount(); }
    CBrixLock& GetLock() RETURN_CAPABILITY(lock_) { return lock_; }

private:
    bool Load() REQUIRES(lock_);
    bool WriteHeader();
    void EmptyMemory() REQUIRES(lock_);
    // absent: the row is known to be under no key of a keyed index.
    bool AddToMemory(int64_t row, int64_t key, bool absent = false);
    bool FlagEntry(int64_t entry);
    // Writes the deleted flag of an entry RemoveRow took out and AddRow did
    // not reuse.
    bool FlagVacated();
    // Whether the file can take appends unloaded: a whole number of entries
    // after a header of this version with sound counts.
    bool IsSoundForAppends() REQUIRES(lock_);
    void CloseAppends() REQUIRES(lock_);

    CBrixOptimizedMap keys_;  // key -> CIndexManagerContainer, owned
    // Every key of keys_ in order, once a range was asked for: keys new
    // since then wait in new_keys_ until the next range merges them in.
    // Containers stay while the index is open, so no key leaves.
    std::vector<int64_t> ordered_keys_;
    std::vector<int64_t> new_keys_;
    bool keys_ordered_ = false;
    CBrixString path_;
    CStoreFile file_;
    // Open while entries are appended to an index not in memory; closed when
    // the index is loaded or closed.
    CStoreFile appends_;
    // Guards the keys, the rows, the flat index and the index file.
    CBrixLock lock_;
    CRowEntrySlots rows_ GUARDED_BY(lock_);  // row -> its live entry in the file
    // The entry of the row RemoveRow took out last, not yet flagged deleted
    // in the file; vacated_row_ is -1 when there is none.
    int64_t vacated_row_ = -1;
    int64_t vacated_entry_ = -1;
    int64_t vacated_key_ = 0;
    CVolatileIndex flat_;
    bool volatile_ = false;
    int64_t last_use_ = 0;
    int64_t live_entries_ = 0;
    int64_t end_offset_ = kHeaderSize;
    bool complete_ = true;
    std::function<void()> rebuild_;
    int32_t close_period_;
    // Made on the first open of an existing file: a column that is never
    // used costs no thread.
    std::unique_ptr<CIndexManagerCloseTimer> close_timer_;
};
