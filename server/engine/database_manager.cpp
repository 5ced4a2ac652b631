/*
 * Keeps a database folder open: the claim on it, the schema that lists its tables, the tables and
 * the blob store. Open claims the folder, loads or creates the schema, recovers when the marker of
 * the last run is still there and then starts the timers; CloseFiles undoes this. Row calls find
 * the table by name, then go by the table id that BeginInsertRow or BeginUpdateRow hands back,
 * through the setters to InsertRow or CommitRowUpdate. lock_ is taken in nested calls, so one
 * thread must be able to hold it several times.
 */
#include "server/engine/database_manager.h"

#include <cstring>
#include <new>
#include <vector>

#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/files/path_conversion.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"
#include "server/engine/engine_file.h"

CDatabaseManager::CDatabaseManager()
    : flush_timer_(std::make_unique<CDatabaseManagerFlushTimer>()),
      purge_timer_(std::make_unique<CDatabaseManagerRemoveDeletedTimer>()) {
    InitMembers();
    flush_timer_->SetOwner(this);
    purge_timer_->SetOwner(this);
}

// Close ends in CloseFiles waiting for a tick under way, so no timer job can still be using the
// members when they are destroyed.
CDatabaseManager::~CDatabaseManager() {
    Close();
}

void CDatabaseManager::InitMembers() {
    CLockHold hold(lock_);
    folder_.Empty();
    schema_path_.Empty();
    open_ = false;
    last_activity_ = GetCurrentFileTime();
    flush_position_ = 0;
    next_table_id_ = 0;
}

void CDatabaseManager::Stamp() {
    // Also reached around the table interface (NoteWrite), while the flush
    // timer reads the stamps under the lock.
    CLockHold hold(lock_);
    last_activity_ = GetCurrentFileTime();
    last_write_ = last_activity_;
}

// Only notes the folder. schema_path_ and the claim still belong to the old one until the next
// Open, so files must be closed before and Open called after, as Restore does.
void CDatabaseManager::SetDatabaseFolder(const CBrixString& folder) {
    CLockHold hold(lock_);
    folder_ = folder;
}

CBrixString CDatabaseManager::MakeSuffixedPath(const CBrixString& path, const char* suffix) const {
    return ::MakeSuffixedPath(path, suffix);
}

CBrixString CDatabaseManager::GetMarkerPath() const {
    // Present from open to a clean close: its presence at open tells that
    // the previous run stopped without closing.
    return MakeSuffixedPath(schema_path_, "_open");
}

// tables_by_name_ owns the tables and tables_by_id_ holds the same pointers, so the second map is
// only emptied. Pointers handed out by FindTable end here.
void CDatabaseManager::DeleteTables() {
    DeleteOwnedRecords<CTableManager>(tables_by_name_);
    tables_by_id_.RemoveAll();
}

// A folder this manager already holds is kept without a new attempt, so a repeated open leaves no
// moment in which another server could claim it. For a different folder the old claim is given up
// first, even if the new one then fails.
bool CDatabaseManager::ClaimFolder() {
    folder_holder_ = 0;
    if (folder_.IsEmpty()) {
        folder_lock_.Release();
        return true;
    }
    const std::string folder = ToPathText(folder_);
    if (folder_lock_.IsLocked() && folder_lock_.GetFolder() == folder) {
        return true;
    }
    folder_lock_.Release();
    CreateFolderPath(folder_);
    switch (folder_lock_.Acquire(folder, kFolderLockFileName, &folder_holder_)) {
        case platform::FolderLockResult::kLocked:
            return true;
        case platform::FolderLockResult::kHeldElsewhere:
            open_failure_ = DatabaseOpenFailure::kFolderHeldElsewhere;
            return false;
        case platform::FolderLockResult::kCannotOpen:
            break;
    }
    open_failure_ = DatabaseOpenFailure::kFolderUnusable;
    return false;
}

// False does not mean that nothing is loaded: tables that opened may stay listed and can be found,
// but open_ is false and the timers stay off, so no background flush or purge runs.
bool CDatabaseManager::Open() {
    CLockHold hold(lock_);
    if (open_) {
        CloseFiles();
    }
    if (!folder_.IsEmpty()) {
        char last = folder_.GetLastChar();
        if (last != '/' && last != '\\') {
            folder_.AppendAnsi("/");
        }
        schema_path_ = folder_ + CBrixString(kSchemaFileName);
    }
    open_failure_ = DatabaseOpenFailure::kNone;
    // Another server's files are never read or written, not even the marker.
    if (!ClaimFolder()) {
        open_ = false;
        return false;
    }
    blobs_.SetDictionaryFileName(MakeSuffixedPath(schema_path_, "_blobdict"));
    blobs_.SetDataFileName(MakeSuffixedPath(schema_path_, "_blobdata"));
    // Noted before SaveSchema creates the file, as it later decides between kNotReadable and
    // kNotWritable.
    const bool existed = FileExists(schema_path_);
    bool ok = existed ? LoadSchema() : SaveSchema();
    if (!ok) {
        open_failure_ =
            existed ? DatabaseOpenFailure::kNotReadable : DatabaseOpenFailure::kNotWritable;
    }
    blobs_.Open();
    // The marker is looked for before this run writes its own, or every open would seem to follow
    // a crash. The old one is not removed during recovery, so a stop in the middle of it makes the
    // next Open recover again.
    unclean_stop_ = !schema_path_.IsEmpty() && FileExists(GetMarkerPath());
    if (unclean_stop_) {
        for (CTableManager* table = GetFirstTable(); table != nullptr; table = GetNextTable()) {
            table->RecoverAfterUncleanStop();
        }
        EndTableIteration();
        blobs_.RebuildFreeBlocks();
    }
    // Tables that did open stay usable after a failed open, so the marker
    // goes down whenever there is a schema to write beside.
    if (!schema_path_.IsEmpty() && (ok || tables_by_name_.GetCount() > 0)) {
        marked_ = WriteFileAtomically(GetMarkerPath(), "", 0, false);
        if (ok && !marked_) {
            open_failure_ = DatabaseOpenFailure::kNotWritable;
        }
        ok = ok && marked_;
    }
    Stamp();
    // With zero here and last_write_ just stamped, PurgeIfIdle sees no purge since the last write,
    // so one purge can run after the first quiet spell even if nothing is written.
    last_purge_ = 0;
    open_ = ok;
    if (ok) {
        flush_timer_->Enable();
        purge_timer_->Enable();
    }
    return ok;
}

// The claim goes last, so no other server can open the folder while files are still being flushed
// and closed.
bool CDatabaseManager::Close() {
    CLockHold hold(lock_);
    CloseFiles();
    folder_lock_.Release();
    return true;
}

bool CDatabaseManager::CloseKeepingFolder() {
    CLockHold hold(lock_);
    CloseFiles();
    return true;
}

void CDatabaseManager::CloseFiles() {
    // A tick under way only tries the lock we hold, so waiting for it is safe.
    for (CCommSystemTimer* timer : {static_cast<CCommSystemTimer*>(flush_timer_.get()),
                                    static_cast<CCommSystemTimer*>(purge_timer_.get())}) {
        if (timer != nullptr) {
            timer->Disable();
            timer->WaitForTick();
        }
    }
    bool marked = marked_;
    // Everything reaches the disk before the marker says the stop was clean.
    bool flushed = true;
    for (CTableManager* table = GetFirstTable(); table != nullptr; table = GetNextTable()) {
        // The call stands before the &&, so one failed table does not keep the later ones from
        // being flushed; the loop with Close does the same.
        flushed = table->Flush() && flushed;
    }
    EndTableIteration();
    blobs_.Flush();
    blobs_.Close();
    for (CTableManager* table = GetFirstTable(); table != nullptr; table = GetNextTable()) {
        flushed = table->Close() && flushed;
    }
    EndTableIteration();
    DeleteTables();
    // After a failed table flush or close the marker stays, and the next Open treats the stop as
    // unclean and runs the recovery.
    if (marked && flushed) {
        DeleteFile(GetMarkerPath());
        marked_ = false;
    }
    open_ = false;
}

// Loads as many tables as it can. A bad header or a count the file cannot hold gives false with no
// tables, while a bad record is skipped and the rest still load, with false as the result.
bool CDatabaseManager::LoadSchema() {
    DeleteTables();
    if (folder_.IsEmpty() || schema_path_.IsEmpty() || !schema_.OpenForReadWrite(schema_path_)) {
        return false;
    }
    int64_t size = schema_.GetSize();
    uint8_t header[kHeaderSize];
    if (!ReadAt(schema_, 0, header, kHeaderSize) || !HasMagic(header, kMagic) ||
        GetHeaderVersion(header) > kVersion) {
        schema_.Close();
        return false;
    }
    // Read before the count is looked at, so a database without tables keeps its counter and does
    // not hand out old ids again.
    next_table_id_ = DecodeInt32(header + 58);
    int32_t count = DecodeInt32(header + 54);
    if (count < 1) {
        schema_.Close();
        return true;
    }
    // The count must be backed by the file before it is acted on.
    if (count > (size - kHeaderSize) / kTableRecordSize) {
        schema_.Close();
        return false;
    }
    bool ok = true;
    uint8_t record[kTableRecordSize];
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadAt(schema_, kHeaderSize + static_cast<int64_t>(i) * kTableRecordSize, record,
                    kTableRecordSize)) {
            ok = false;
            continue;
        }
        int32_t id = DecodeInt32(record);
        CBrixString name = GetNameField(record + 4);
        CBrixString file = GetNameField(record + 124);
        CBrixString copy(file);
        // Definition files lie in the folder; a stored name never leads out.
        if (name.IsEmpty() || file.IsEmpty() || std::strpbrk(copy.GetAnsi(), "/\\") != nullptr ||
            file == ".." || tables_by_name_.Lookup(GetNameID(name)) != nullptr ||
            tables_by_id_.Lookup(id) != nullptr) {
            // The first record with a name or id wins; a later one that repeats either is dropped.
            ok = false;
            continue;
        }
        auto* table = new (std::nothrow) CTableManager();
        if (table == nullptr) {
            ok = false;
            continue;
        }
        table->SetTableID(id);
        table->SetName(name);
        table->SetDefinitionPath(folder_ + file);
        if (!tables_by_name_.SetAtPointer(GetNameID(name), table)) {
            delete table;
            ok = false;
            continue;
        }
        tables_by_id_.SetAtPointer(id, table);
        // A table that fails to open stays listed; the others stay usable.
        if (!table->Open()) {
            // It also keeps its record this way: SaveSchema writes what tables_by_name_ holds, so
            // a dropped table would vanish from the next schema.
            ok = false;
        }
        // The table's own definition carries its id too; the schema decides.
        table->SetTableID(id);
    }
    schema_.Close();
    return ok;
}

// Builds the whole schema in memory and hands it to WriteFileAtomically in one piece. Record n,
// counted from 0, starts at kHeaderSize + n * kTableRecordSize, where LoadSchema looks for it.
bool CDatabaseManager::SaveSchema() {
    if (folder_.IsEmpty() || schema_path_.IsEmpty()) {
        return false;
    }
    std::vector<uint8_t> bytes(kHeaderSize);
    PutHeaderPrefix(bytes.data(), kMagic, kVersion);
    EncodeInt32(bytes.data() + 54, tables_by_name_.GetCount());
    EncodeInt32(bytes.data() + 58, next_table_id_);
    for (CTableManager* table = GetFirstTable(); table != nullptr; table = GetNextTable()) {
        // The position is kept as an offset and data() is asked again each time, because resize
        // may move the buffer.
        size_t at = bytes.size();
        bytes.resize(at + kTableRecordSize, 0);
        EncodeInt32(bytes.data() + at, table->GetTableID());
        PutNameField(bytes.data() + at + 4, table->GetName());
        PutNameField(bytes.data() + at + 124, GetFileNamePart(table->GetDefinitionPath()));
    }
    EndTableIteration();
    return WriteFileAtomically(schema_path_, bytes.data(), static_cast<int64_t>(bytes.size()),
                               false);
}

// The walk uses one cursor inside tables_by_name_, so two walks cannot be nested and the caller
// must hold lock_ until EndTableIteration. RebuildIndexes and CollectFileNames copy the pointers
// first and do their work after the walk has ended.
CTableManager* CDatabaseManager::GetFirstTable() {
    return static_cast<CTableManager*>(tables_by_name_.GetFirst());
}

CTableManager* CDatabaseManager::GetNextTable() {
    return static_cast<CTableManager*>(tables_by_name_.GetNext());
}

void CDatabaseManager::EndTableIteration() {
    tables_by_name_.ResetCursor();
}

CTableManager* CDatabaseManager::FindTable(const CBrixString& name) {
    CLockHold hold(lock_);
    if (name.IsEmpty()) {
        return nullptr;
    }
    return static_cast<CTableManager*>(tables_by_name_.Lookup(GetNameID(name)));
}

CTableManager* CDatabaseManager::FindTableByID(int32_t id) {
    CLockHold hold(lock_);
    return static_cast<CTableManager*>(tables_by_id_.Lookup(id));
}

// The item id column is known by name even when the table has no column object for it; its id is
// derived from the name. Any other unknown column, or an unknown table, gives 0.
int64_t CDatabaseManager::GetColumnID(const CBrixString& table_name, const CBrixString& column) {
    CLockHold hold(lock_);
    CTableManager* table = FindTable(table_name);
    if (table == nullptr) {
        return 0;
    }
    CTableColumn* found = table->FindColumn(column);
    if (found != nullptr) {
        return found->GetID();
    }
    return column.CompareNoCase(kItemIdColumnName) == 0 ? GetNameID(column) : 0;
}

// Refused for an empty, too long or taken name, without a folder, and when the id counter is
// negative. A counter of 7 gives Table_7.dat and table id 7.
bool CDatabaseManager::CreateTable(const CBrixString& name) {
    CLockHold hold(lock_);
    Stamp();
    if (name.IsEmpty() || name.GetLength() >= kNameFieldSize || FindTable(name) != nullptr ||
        folder_.IsEmpty() || next_table_id_ < 0) {
        return false;
    }
    auto* table = new (std::nothrow) CTableManager();
    if (table == nullptr) {
        return false;
    }
    CBrixString file;
    file.FormatAnsi("Table_%d.dat", next_table_id_);
    table->SetTableID(next_table_id_);
    table->SetName(name);
    table->SetDefinitionPath(folder_ + file);
    // The definition file exists before the schema names it, so a crash in
    // between never leaves a listed table without its definition.
    if (!table->SaveDefinition()) {
        delete table;
        return false;
    }
    if (!tables_by_name_.SetAtPointer(GetNameID(name), table)) {
        delete table;
        return false;
    }
    if (!tables_by_id_.SetAtPointer(next_table_id_, table)) {
        tables_by_name_.RemoveKey(GetNameID(name));
        delete table;
        return false;
    }
    // Counted up only now, so an attempt that failed above leaves its number for the next one.
    ++next_table_id_;
    return SaveSchema();
}

bool CDatabaseManager::AddColumn(const CBrixString& table_name, const CBrixString& column,
                                 int32_t type, bool indexed, bool volatile_index) {
    return AddColumns(table_name, {{column, type, indexed, volatile_index}});
}

// A refused column does not stop the others. With three columns of which one is refused, added
// becomes 2, the definition is still saved, and the result is false.
bool CDatabaseManager::AddColumns(const CBrixString& table_name,
                                  const std::vector<ColumnSpec>& columns, int32_t* added) {
    CLockHold hold(lock_);
    Stamp();
    int32_t count = 0;
    if (added != nullptr) {
        *added = 0;
    }
    CTableManager* table = FindTable(table_name);
    if (table == nullptr) {
        return false;
    }
    // A table with rows commits each column with its rewritten rows; one
    // without rows has nothing on disk but its definition, written here.
    for (const ColumnSpec& column : columns) {
        if (table->AddColumn(column.name, column.type, column.indexed, column.volatile_index)) {
            ++count;
        }
    }
    if (added != nullptr) {
        *added = count;
    }
    return table->SaveDefinition() && count == static_cast<int32_t>(columns.size());
}

int32_t CDatabaseManager::GetRowCount(const CBrixString& table_name) {
    CTableManager* table = FindTable(table_name);
    return table != nullptr ? table->GetRowCount() : 0;
}

// Starts a row that the table holds between calls. The id handed back is what the setters use to
// find the table. lock_ is held for each call and not for the whole sequence.
bool CDatabaseManager::BeginInsertRow(const CBrixString& table_name, int32_t* table_id) {
    CLockHold hold(lock_);
    CTableManager* table = FindTable(table_name);
    if (table == nullptr) {
        return false;
    }
    table->BeginInsertRow();
    if (table_id != nullptr) {
        *table_id = table->GetTableID();
    }
    return true;
}

// table_id is set even when the table refuses the row, so only the result tells whether an update
// has begun.
bool CDatabaseManager::BeginUpdateRow(const CBrixString& table_name, int64_t row,
                                      int32_t* table_id) {
    CLockHold hold(lock_);
    CTableManager* table = FindTable(table_name);
    if (table == nullptr) {
        return false;
    }
    if (table_id != nullptr) {
        *table_id = table->GetTableID();
    }
    return table->BeginUpdateRow(row);
}

// Like the other setters it returns false for an unknown id and otherwise what the table answers.
// Setting a value does not stamp; that waits for InsertRow or CommitRowUpdate.
bool CDatabaseManager::SetStringValue(int32_t table_id, const CBrixString& column,
                                      const CBrixString& value) {
    CLockHold hold(lock_);
    CTableManager* table = FindTableByID(table_id);
    return table != nullptr && table->SetStringValue(column, value);
}

bool CDatabaseManager::SetBooleanValue(int32_t table_id, const CBrixString& column, bool value) {
    CLockHold hold(lock_);
    CTableManager* table = FindTableByID(table_id);
    return table != nullptr && table->SetBooleanValue(column, value);
}

bool CDatabaseManager::SetIntegerValue(int32_t table_id, const CBrixString& column, int32_t value) {
    CLockHold hold(lock_);
    CTableManager* table = FindTableByID(table_id);
    return table != nullptr && table->SetIntegerValue(column, value);
}

bool CDatabaseManager::SetInt64Value(int32_t table_id, const CBrixString& column, int64_t value) {
    CLockHold hold(lock_);
    CTableManager* table = FindTableByID(table_id);
    return table != nullptr && table->SetInt64Value(column, value);
}

bool CDatabaseManager::SetDoubleValue(int32_t table_id, const CBrixString& column, double value) {
    CLockHold hold(lock_);
    CTableManager* table = FindTableByID(table_id);
    return table != nullptr && table->SetDoubleValue(column, value);
}

bool CDatabaseManager::SetTimestampValue(int32_t table_id, const CBrixString& column,
                                         int64_t value) {
    CLockHold hold(lock_);
    CTableManager* table = FindTableByID(table_id);
    return table != nullptr && table->SetTimestampValue(column, value);
}

// An unknown id gives -1; otherwise the result is the table's own. The stamp puts off the idle
// purge.
int64_t CDatabaseManager::InsertRow(int32_t table_id) {
    CLockHold hold(lock_);
    Stamp();
    CTableManager* table = FindTableByID(table_id);
    return table != nullptr ? table->InsertRow() : -1;
}

// An unknown table counts as changed, so a caller that goes on to CommitRowUpdate gets the false
// that reports it.
bool CDatabaseManager::PendingUpdateChangesRow(int32_t table_id) {
    CLockHold hold(lock_);
    CTableManager* table = FindTableByID(table_id);
    return table == nullptr || table->PendingUpdateChangesRow();
}

void CDatabaseManager::DiscardPendingRow(int32_t table_id) {
    CLockHold hold(lock_);
    CTableManager* table = FindTableByID(table_id);
    if (table != nullptr) {
        table->DiscardPendingRow();
    }
}

bool CDatabaseManager::CommitRowUpdate(int32_t table_id) {
    CLockHold hold(lock_);
    Stamp();
    CTableManager* table = FindTableByID(table_id);
    return table != nullptr && table->CommitRowUpdate();
}

bool CDatabaseManager::DeleteRow(const CBrixString& table_name, int64_t row) {
    CLockHold hold(lock_);
    CTableManager* table = FindTable(table_name);
    return table != nullptr && DeleteRowInTable(table, row);
}

// The stamp is only set when there is a table, so a null pointer does not count as a write.
bool CDatabaseManager::DeleteRowInTable(CTableManager* table, int64_t row) {
    CLockHold hold(lock_);
    if (table == nullptr) {
        return false;
    }
    Stamp();
    return table->DeleteRow(row);
}

// Gives 1 when there is no table and 0 when the rebuild ran.
int32_t CDatabaseManager::RebuildIndexes() {
    CLockHold hold(lock_);
    if (tables_by_name_.GetCount() == 0) {
        return 1;
    }
    std::vector<CTableManager*> tables;
    for (CTableManager* table = GetFirstTable(); table != nullptr; table = GetNextTable()) {
        tables.push_back(table);
    }
    EndTableIteration();
    for (CTableManager* table : tables) {
        table->RebuildIndexes();
    }
    Stamp();
    return 0;
}

// Backup takes its files from this list, so a new kind of file must be added here to be part of an
// archive. Restore in turn refuses an archive without the schema file.
bool CDatabaseManager::CollectFileNames(CBrixList& list) {
    CLockHold hold(lock_);
    list.AddKey(&schema_path_);
    blobs_.AddFileNames(list);
    std::vector<CTableManager*> tables;
    for (CTableManager* table = GetFirstTable(); table != nullptr; table = GetNextTable()) {
        tables.push_back(table);
    }
    EndTableIteration();
    for (CTableManager* table : tables) {
        table->CollectFileNames(list);
    }
    return true;
}
