#pragma once

#include <cstdint>

#include "foundation/brix_lock.h"
#include "foundation/brix_optimized_map.h"
#include "foundation/brix_string.h"
#include "foundation/file_interface.h"
#include "server/engine/blob_manager.h"
#include "server/engine/table_manager.h"

class CBrixList;

// One database: a folder with its schema file, the files of every table and
// one BLOB store, and the lock that serialises every call into the engine.
class CDatabaseManager {
public:
    static constexpr const char* kMagic = "Database";
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kHeaderSize = 62;
    static constexpr int32_t kTableRecordSize = 244;
    static constexpr const char* kSchemaFileName = "DatabaseSchema.dat";

    CDatabaseManager();
    virtual ~CDatabaseManager();
    CDatabaseManager(const CDatabaseManager&) = delete;
    CDatabaseManager& operator=(const CDatabaseManager&) = delete;

    virtual bool Open();
    virtual bool Close();
    virtual int32_t RebuildIndexes();
    virtual void InitMembers();

    void SetDatabaseFolder(const CBrixString& folder);
    const CBrixString& GetDatabaseFolder() const { return folder_; }
    const CBrixString& GetSchemaPath() const { return schema_path_; }
    bool IsOpen() const { return open_; }
    // Whether the last open found that the run before it had not closed the
    // database (its free blocks and indexes were then rebuilt).
    bool WasUncleanStop() const { return unclean_stop_; }

    CTableManager* FindTable(const CBrixString& name);
    CTableManager* FindTableByID(int32_t id);
    int64_t GetColumnID(const CBrixString& table, const CBrixString& column);
    bool CreateTable(const CBrixString& name);
    bool AddColumn(const CBrixString& table, const CBrixString& column, int32_t type, bool indexed,
                   bool volatile_index);
    int32_t GetRowCount(const CBrixString& table);
    CTableManager* GetFirstTable();
    CTableManager* GetNextTable();
    void EndTableIteration();

    bool BeginInsertRow(const CBrixString& table, int32_t* table_id);
    bool BeginUpdateRow(const CBrixString& table, int64_t row, int32_t* table_id);
    bool SetStringValue(int32_t table_id, const CBrixString& column, const CBrixString& value);
    bool SetBooleanValue(int32_t table_id, const CBrixString& column, bool value);
    bool SetIntegerValue(int32_t table_id, const CBrixString& column, int32_t value);
    bool SetInt64Value(int32_t table_id, const CBrixString& column, int64_t value);
    bool SetDoubleValue(int32_t table_id, const CBrixString& column, double value);
    bool SetTimestampValue(int32_t table_id, const CBrixString& column, int64_t value);
    int64_t InsertRow(int32_t table_id);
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

    CBrixLock& GetLock() { return lock_; }
    int64_t GetLastActivity() const { return last_activity_; }
    int32_t GetNextTableID() const { return next_table_id_; }

private:
    bool LoadSchema();
    bool SaveSchema();
    void DeleteTables();
    void Stamp();
    CBrixString GetMarkerPath() const;

    CBrixString folder_;
    CBrixString schema_path_;
    CFileInterface schema_;
    CBrixLock lock_;
    CBrixOptimizedMap tables_by_name_;  // name id -> CTableManager, owned
    CBrixOptimizedMap tables_by_id_;    // table id -> the same tables
    int64_t last_activity_ = 0;
    int32_t flush_position_ = 0;
    int32_t next_table_id_ = 0;
    CBLOBManager blobs_;
    bool open_ = false;
    bool unclean_stop_ = false;
    bool marked_ = false;  // the marker of this open is on disk
};
