#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/files/file_interface.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"
#include "foundation/text/inclusion_map.h"
#include "server/engine/data_store.h"
#include "server/engine/dictionary_manager.h"
#include "server/engine/table_column.h"
#include "server/engine/table_row_update_info.h"
#include "server/engine/text_manager.h"

class CBrixList;

// One table: a definition file naming its columns, a row store of fixed-size
// records (one per row; the row id is the dictionary entry id), a text store
// for its text values and one index per indexed column.
class CTableManager {
public:
    static constexpr const char* kMagic = "TableDefinition";
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kHeaderSize = 182;
    static constexpr int32_t kColumnRecordSize = 246;

    CTableManager();
    virtual ~CTableManager();
    CTableManager(const CTableManager&) = delete;
    CTableManager& operator=(const CTableManager&) = delete;

    virtual bool Open();
    virtual bool Close();
    virtual bool Flush();
    virtual bool OpenIndexes();
    virtual bool CloseIndexes();
    virtual void Reset();

    void SetTableID(int32_t id) { table_id_ = id; }
    int32_t GetTableID() const { return table_id_; }
    void SetName(const CBrixString& name) { name_ = name; }
    const CBrixString& GetName() const { return name_; }
    void SetDefinitionPath(const CBrixString& path);
    const CBrixString& GetDefinitionPath() const { return definition_path_; }
    bool CollectFileNames(CBrixList& list);
    static CBrixString MakeSuffixedPath(const CBrixString& path, const char* suffix);

    // Columns, in the order they were added.
    CTableColumn* FindColumn(const CBrixString& name);
    CTableColumn* FindColumnByID(int64_t id);
    bool HasColumn(const CBrixString& name) { return FindColumn(name) != nullptr; }
    CTableColumn* GetFirstColumn() REQUIRES(lock_);
    CTableColumn* GetNextColumn() REQUIRES(lock_);
    void EndColumnIteration() REQUIRES(lock_);
    bool AddColumn(const CBrixString& name, int32_t type, bool indexed, bool volatile_index);
    bool SaveDefinition();
    bool LoadDefinition();
    bool RebuildIndexes();
    bool RebuildIndex(CTableColumn* column);
    // Appends the rows whose text in the column may equal the text ignoring
    // case; each is still to be tested, as a key can hold other texts. The
    // column's folded index is built from the rows on first use. False when
    // the column is not a text column of this table or a row could not be
    // read (nothing is appended then).
    bool FindRowsIgnoringCase(CTableColumn* column, const CBrixString& text,
                              std::vector<int64_t>& rows);
    // Builds the column's folded index now, unless it is built: the first
    // lookup then reads no row that it does not match. Once built, it is
    // kept up to date as rows change and built again after every wholesale
    // change of the rows (purge, index rebuild, a new column), never left
    // for a lookup to build. False when the column is not a text column of
    // this table or its rows could not be read.
    bool PrepareFoldedIndex(CTableColumn* column);
    // Row records read from the data file since the table was made: how
    // much of the table an operation read.
    int64_t GetRowsRead() const { return data_.GetBlocksRead(); }

    // Rows.
    void BeginInsertRow();
    bool BeginUpdateRow(int64_t row);
    bool SetStringValue(const CBrixString& column, const CBrixString& value);
    bool SetBooleanValue(const CBrixString& column, bool value);
    bool SetIntegerValue(const CBrixString& column, int32_t value);
    bool SetInt64Value(const CBrixString& column, int64_t value);
    bool SetDoubleValue(const CBrixString& column, double value);
    bool SetTimestampValue(const CBrixString& column, int64_t value);
    int64_t InsertRow();
    // True when the pending update sets a column to a value other than the
    // row's: an update that writes back what is stored is no change. A row
    // that cannot be read counts as changed, so that its commit fails.
    bool PendingUpdateChangesRow();
    // Drops the pending update; the row stays as stored.
    void DiscardPendingRow();
    bool CommitRowUpdate();
    bool DeleteRow(int64_t row);
    bool ReadRowIntoPending(int64_t row);
    bool ReadRowColumn(int64_t row, int64_t column_id);
    // Reads the given columns of a row into the pending row, except their
    // texts: each is handed to take_text with its column id, valid only
    // during the call (false fails the read), and the pending row's texts of
    // those columns are left empty. A column without a text is not handed over.
    using TextTaker = std::function<bool(int64_t column_id, const CTextManager::TextBytes& text)>;
    bool ReadRowColumns(int64_t row, const CInclusionMap& column_ids, const TextTaker& take_text);
    int64_t GetFirstRowID();
    int64_t GetNextRowID();
    void EndRowIteration();
    int32_t GetRowCount();
    bool PurgeDeletedRows();

    // Integrity: purges the deleted rows, checks every row and its texts,
    // then the indexes (rebuilt once when wrong). 0 or an integrity code.
    int32_t Verify();
    int32_t VerifyIndexes();

    // After an unclean stop: the free row blocks and every index are rebuilt
    // from the rows before anything else uses them.
    bool RecoverAfterUncleanStop();

    CTableRowUpdateInfo& GetPendingRow() { return pending_; }
    CDictionaryManager& GetDictionary() { return dictionary_; }
    CDataStore& GetDataStore() { return data_; }
    CTextManager& GetTextManager() { return text_; }
    CBrixLock& GetLock() RETURN_CAPABILITY(lock_) { return lock_; }

private:
    // Which values a read unpacks. kNoTexts and kKeyTexts unpack every
    // column but leave texts unread (their ids kept, the strings empty):
    // every text, or those no index or folded index keys on.
    enum class Unpack { kAll, kOne, kSome, kNoTexts, kKeyTexts };
    bool ReadRowInto(CTableRowUpdateInfo& info, int64_t row, Unpack which, int64_t column_id,
                     const CInclusionMap* column_ids, const TextTaker* take_text = nullptr,
                     const CTableRowUpdateInfo* known_texts = nullptr);
    CTableRowUpdateInfoValue* PendingValue(const CBrixString& column, int32_t type);
    // Stores a text for a row: its new id, kNoText for an empty text (made
    // the empty 8-bit text). False when the store could not write it.
    bool StoreText(CBrixString& text, int64_t* id);
    void SetStoreFileNames();
    void DeleteColumns() REQUIRES(lock_);
    bool MigrateRows() REQUIRES(lock_);
    bool WriteDefinition(const CBrixString& path, bool atomically) REQUIRES(lock_);
    void PrepareIndexes() REQUIRES(lock_);
    // The indexed columns of the table, each with an index file.
    std::vector<CTableColumn*> IndexedColumns() REQUIRES(lock_);
    // The indexes an update of a row from previous_ to pending_ changes,
    // loaded: every index in memory, and each other whose key changes.
    std::vector<CTableColumn*> IndexesChangedByUpdate() REQUIRES(lock_);
    void DeleteUnreferencedTexts();
    void AddToIndexes(CTableRowUpdateInfo& info, int64_t row,
                      const std::vector<CTableColumn*>& columns);
    void RemoveFromIndexes(CTableRowUpdateInfo& info, int64_t row,
                           const std::vector<CTableColumn*>& columns);
    bool BuildFoldedIndex(CTableColumn* column);
    void ChangeFoldedIndexes(CTableRowUpdateInfo& info, int64_t row, bool add);
    // Gives the pending row's unread texts that the caller left alone the
    // strings `read` holds for them (a read of the same row), so that their
    // index keys are known. False when one of those an index keys on
    // cannot be had: have_read false, or `read` is of another row.
    bool TakeUnreadTexts(const CTableRowUpdateInfo& read, bool have_read) REQUIRES(lock_);
    // After the rows changed wholesale: every built folded index is built
    // again from them.
    void RefreshFoldedIndexes() REQUIRES(lock_);
    void WatchIndex(CTableColumn* column);
    CBrixString MakeIndexPath(int64_t column_id) const;

    int32_t table_id_ = 0;
    CBrixString name_;
    CBrixString definition_path_;
    // Guards the table's columns, files and pending row changes; taken after the database's lock
    // and before its stores' locks.
    CBrixLock lock_;
    CDictionaryManager dictionary_;
    CDataStore data_;
    CTextManager text_;
    CBrixOptimizedMap columns_ GUARDED_BY(lock_);  // column id -> CTableColumn, owned
    CFileInterface definition_;
    CTableRowUpdateInfo pending_;
    CTableRowUpdateInfo previous_;
};
