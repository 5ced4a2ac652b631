#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/files/file_interface.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"
#include "platform/folder_lock.h"
#include "server/engine/blob_manager.h"
#include "server/engine/database_timers.h"
#include "server/engine/table_manager.h"

class CBrixList;

// Why the last open of a database failed.
enum class DatabaseOpenFailure {
    kNone,
    kFolderHeldElsewhere,  // another database, here or in another process, holds the folder
    kFolderUnusable,       // the folder cannot be made, or its claim cannot be taken
    kNotReadable,          // the files there are no database this program reads
    kNotWritable,          // a new database, or the mark of an open one, cannot be written
    kNewerVersion,         // a newer program made it (told by the owner's open)
};

// One database: a folder with its schema file, the files of every table and
// one BLOB store, and the lock that serialises every call into the engine.
// While open it holds a claim on its folder (a lock file inside it), so that
// no second database, in this process or another, opens the same files.
class CDatabaseManager {
public:
    static constexpr const char* kMagic = "Database";
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kHeaderSize = 62;
    static constexpr int32_t kTableRecordSize = 244;
    static constexpr const char* kSchemaFileName = "DatabaseSchema.dat";
    // The claim's file; it stays in the folder and is no database file.
    static constexpr const char* kFolderLockFileName = "DatabaseFolder.lock";

    CDatabaseManager();
    virtual ~CDatabaseManager();
    CDatabaseManager(const CDatabaseManager&) = delete;
    CDatabaseManager& operator=(const CDatabaseManager&) = delete;

    // Fails without touching a file when another database holds the folder
    // (IsFolderHeldElsewhere).
    virtual bool Open();
    // Closes the files and gives up the folder.
    virtual bool Close();
    // Closes the files but keeps the folder claimed, for an owner that opens
    // it again (or switches it to another folder) before it lets go.
    bool CloseKeepingFolder();
    virtual int32_t RebuildIndexes();
    virtual void InitMembers();

    void SetDatabaseFolder(const CBrixString& folder);
    const CBrixString& GetDatabaseFolder() const { return folder_; }
    const CBrixString& GetSchemaPath() const { return schema_path_; }
    bool IsOpen() const { return open_; }
    // Whether the last open found that the run before it had not closed the
    // database (its free blocks and indexes were then rebuilt).
    bool WasUncleanStop() const { return unclean_stop_; }
    // Whether the last open failed because another database, in this
    // process or another, holds the folder; and that holder's process id
    // when it is known (else 0).
    bool IsFolderHeldElsewhere() const {
        return open_failure_ == DatabaseOpenFailure::kFolderHeldElsewhere;
    }
    int GetFolderHolder() const { return folder_holder_; }
    // kNone after an open that worked.
    DatabaseOpenFailure GetOpenFailure() const { return open_failure_; }

    CTableManager* FindTable(const CBrixString& name);
    CTableManager* FindTableByID(int32_t id);
    int64_t GetColumnID(const CBrixString& table, const CBrixString& column);
    bool CreateTable(const CBrixString& name);
    bool AddColumn(const CBrixString& table, const CBrixString& column, int32_t type, bool indexed,
                   bool volatile_index);
    // A column to add to a table.
    struct ColumnSpec {
        CBrixString name;
        int32_t type;
        bool indexed;
        bool volatile_index;
    };
    // Adds the columns in order and writes the table's definition once, so
    // that a new table's columns cost one write, not one each. True when
    // every column was added and the definition saved; *added (when given)
    // counts the columns added.
    bool AddColumns(const CBrixString& table, const std::vector<ColumnSpec>& columns,
                    int32_t* added = nullptr);
    int32_t GetRowCount(const CBrixString& table);
    // Walks the tables by name; the caller holds the database lock.
    CTableManager* GetFirstTable() REQUIRES(lock_);
    CTableManager* GetNextTable() REQUIRES(lock_);
    void EndTableIteration() REQUIRES(lock_);

    bool BeginInsertRow(const CBrixString& table, int32_t* table_id);
    bool BeginUpdateRow(const CBrixString& table, int64_t row, int32_t* table_id);
    bool SetStringValue(int32_t table_id, const CBrixString& column, const CBrixString& value);
    bool SetBooleanValue(int32_t table_id, const CBrixString& column, bool value);
    bool SetIntegerValue(int32_t table_id, const CBrixString& column, int32_t value);
    bool SetInt64Value(int32_t table_id, const CBrixString& column, int64_t value);
    bool SetDoubleValue(int32_t table_id, const CBrixString& column, double value);
    bool SetTimestampValue(int32_t table_id, const CBrixString& column, int64_t value);
    int64_t InsertRow(int32_t table_id);
    // See CTableManager: whether the begun update changes its row, and
    // dropping it unwritten.
    bool PendingUpdateChangesRow(int32_t table_id);
    void DiscardPendingRow(int32_t table_id);
    bool CommitRowUpdate(int32_t table_id);
    bool DeleteRow(const CBrixString& table, int64_t row);
    bool DeleteRowInTable(CTableManager* table, int64_t row);

    int64_t AddBLOB(const void* bytes, int64_t size) { return blobs_.AddBLOB(bytes, size); }
    bool GetBLOB(int64_t id, void** buffer, int64_t* size) {
        return blobs_.GetBLOB(id, buffer, size);
    }
    bool DeleteBLOB(int64_t id) { return blobs_.DeleteBLOB(id); }
    CBLOBManager& GetBLOBManager() { return blobs_; }

    bool CollectFileNames(CBrixList& list);
    CBrixString MakeSuffixedPath(const CBrixString& path, const char* suffix) const;

    // Whole-database checks and copies; the codes are those of
    // database_integrity.h and database_backup.h.
    virtual int32_t VerifyIntegrity();
    virtual int32_t Backup(const CBrixString& archive_path);
    virtual int32_t Restore(const CBrixString& archive_path, const CBrixString& target_folder);
    bool WriteBackupHeader(CFileInterface& file, int64_t id, int64_t table_size,
                           int32_t file_count);
    bool ReadBackupHeader(CFileInterface& file, int64_t* id, int64_t* table_size,
                          int32_t* file_count);
    static int64_t MakeArchiveID();
    static CBrixString MakeArchiveKeyText(int64_t id);

    // The jobs of the timers. Each only tries the database lock. A flush
    // tick brings every file written since the last tick to the device,
    // busy or idle, then flushes the next store in turn when idle.
    void FlushNext();
    // Every store written since its last flush, its files synced; the
    // caller holds the database lock.
    bool FlushWritten() REQUIRES(lock_);
    void PurgeIfIdle();
    // Idle times before a flush and before a purge, in milliseconds.
    void SetFlushIdleTime(int64_t milliseconds) { flush_idle_ms_ = milliseconds; }
    void SetPurgeIdleTime(int64_t milliseconds) { purge_idle_ms_ = milliseconds; }
    CDatabaseManagerFlushTimer& GetFlushTimer() { return *flush_timer_; }
    CDatabaseManagerRemoveDeletedTimer& GetPurgeTimer() { return *purge_timer_; }
    // Pieces a backup cuts files into (tests use small ones); at most the
    // archive's chunk limit.
    void SetBackupChunkSize(int64_t bytes) { backup_chunk_size_ = bytes; }
    // Counts the purges the idle timer ran (for watching it work).
    int32_t GetIdlePurgeCount() const {
        CLockHold hold(lock_);
        return idle_purges_;
    }
    // A write made around the table interface (a set update) counts as
    // activity all the same.
    void NoteWrite() { Stamp(); }

    CBrixLock& GetLock() RETURN_CAPABILITY(lock_) { return lock_; }
    int64_t GetLastActivity() const {
        CLockHold hold(lock_);
        return last_activity_;
    }
    int32_t GetNextTableID() const {
        CLockHold hold(lock_);
        return next_table_id_;
    }

protected:
    // For an owner whose own open steps refuse what the files hold.
    void NoteOpenFailure(DatabaseOpenFailure failure) { open_failure_ = failure; }

private:
    // Claims folder_ unless this database holds it already; any other claim
    // is given up. False when it is held elsewhere or cannot be claimed.
    bool ClaimFolder() REQUIRES(lock_);
    void CloseFiles() REQUIRES(lock_);
    bool LoadSchema() REQUIRES(lock_);
    bool SaveSchema() REQUIRES(lock_);
    void DeleteTables() REQUIRES(lock_);
    void Stamp();
    CBrixString GetMarkerPath() const;

    CBrixString folder_;
    CBrixString schema_path_;
    CFileInterface schema_;
    // Guards the schema file, the table maps and the counters below; taken before a table's lock.
    mutable CBrixLock lock_;
    CBrixOptimizedMap tables_by_name_ GUARDED_BY(lock_);  // name id -> CTableManager, owned
    CBrixOptimizedMap tables_by_id_ GUARDED_BY(lock_);    // table id -> the same tables
    int64_t last_activity_ GUARDED_BY(lock_) = 0;
    int32_t flush_position_ GUARDED_BY(lock_) = 0;
    int32_t next_table_id_ GUARDED_BY(lock_) = 0;
    CBLOBManager blobs_;
    bool open_ = false;
    bool unclean_stop_ = false;
    bool marked_ = false;  // the marker of this open is on disk
    platform::FolderLock folder_lock_;
    DatabaseOpenFailure open_failure_ = DatabaseOpenFailure::kNone;
    int folder_holder_ = 0;
    // The purge measures idleness from the last write, which the flushes do
    // not renew; a purge runs once per quiet spell.
    int64_t last_write_ GUARDED_BY(lock_) = 0;
    int64_t last_purge_ GUARDED_BY(lock_) = 0;
    int64_t flush_idle_ms_ = 60000;
    int64_t purge_idle_ms_ = 1800000;
    int32_t idle_purges_ GUARDED_BY(lock_) = 0;
    int64_t backup_chunk_size_ = 20480000;
    // Last members: their threads end before anything they touch is gone.
    std::unique_ptr<CDatabaseManagerFlushTimer> flush_timer_;
    std::unique_ptr<CDatabaseManagerRemoveDeletedTimer> purge_timer_;
};
