/*
 * Brings an opened database folder to the state the program expects and supplies the stamped row
 * writes that other operations build on. OpenDatabase creates or completes the tables from the
 * schema definitions, then settles the version row and prepares the summary lookup. New tables
 * pass through DefineTable and AddDefaultRows, existing ones through CompleteTable, and both paths
 * take their columns from ColumnsOf so that they agree. The stamped writes work on a pending row
 * that the caller has filled while holding the database lock.
 */
#include "server/productdb/korvane_database_interface.h"

#include <mutex>
#include <vector>

#include "foundation/time/file_time.h"
#include "server/engine/table_column.h"
#include "server/engine/table_manager.h"

CKorvaneDatabaseInterface::CKorvaneDatabaseInterface() {
    references_.SetOwner(nullptr);
    create_missing_tables_ = true;
    references_.SetOwner(this);
}

CKorvaneDatabaseInterface::~CKorvaneDatabaseInterface() = default;

// Puts table creation back on, so SetCreateMissingTables(false) has to come after this call to
// have an effect.
void CKorvaneDatabaseInterface::InitMembers() {
    create_missing_tables_ = true;
    references_.SetOwner(this);
}

bool CKorvaneDatabaseInterface::OpenDatabase() {
    if (!Open()) {
        return false;
    }
    // With creation switched off the database is used as it stands: no tables or columns are
    // added, and the version is neither read nor written.
    if (!create_missing_tables_) {
        return true;
    }
    // Has to precede the version read, which needs its table; a version table created here also
    // gets its row. The result is ignored because false also means that there was nothing to
    // create.
    CreateMissingTables();
    // A missing version is written; a newer one than ours is refused rather
    // than overwritten, so an older program never downgrades a database.
    bool found = false;
    const int64_t version = GetDatabaseVersion(&found);
    if (version > kDatabaseVersion) {
        Close();
        NoteOpenFailure(DatabaseOpenFailure::kNewerVersion);
        return false;
    }
    // Reached when the version table was there already but held no row.
    if (!found) {
        AddDatabaseVersionRow();
    } else if (version != kDatabaseVersion) {
        // Only records the number, for example 0 raised to 1; the tables and columns that were
        // lacking have been added above.
        SetDatabaseVersion(kDatabaseVersion);
    }
    // Every create and update of an item looks for another of the same
    // summary: the lookup is built now, before the first request, rather
    // than by that request while every other one waits.
    CTableManager* items = FindTable(CBrixString("KorvaneItem"));
    // The table may be absent if it could not be defined; opening then succeeds without the
    // prepared lookup.
    if (items != nullptr) {
        items->PrepareFoldedIndex(items->FindColumn(CBrixString("Summary")));
    }
    return true;
}

bool CKorvaneDatabaseInterface::CloseDatabase() {
    return Close();
}

bool CKorvaneDatabaseInterface::CreateMissingTables() {
    if (!IsOpen() || !create_missing_tables_) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    bool created = false;
    bool workflows_created = false;
    int32_t count = 0;
    const KorvaneTableDefinition* tables = GetKorvaneTables(&count);
    for (int32_t i = 0; i < count; ++i) {
        const CBrixString name(tables[i].name);
        // Default rows go only into tables created in this run, so defaults that were deleted from
        // an existing table do not come back at the next start. Added columns alone leave the
        // result false.
        if (TableExists(name)) {
            CompleteTable(tables[i]);
            continue;
        }
        // A table that cannot be defined is passed over and the rest are still handled; being
        // absent, it is tried again on the next call.
        if (!DefineTable(tables[i])) {
            continue;
        }
        created = true;
        AddDefaultRows(name);
        if (name.CompareNoCase("KorvaneWorkflowDef") == 0) {
            workflows_created = true;
        }
    }
    // Last, so that the basic schema covers the item types added above.
    if (workflows_created) {
        AddBasicWorkflow();
    }
    return created;
}

bool CKorvaneDatabaseInterface::AddDefaultRows(const CBrixString& table) {
    struct Filler {
        const char* table;
        bool (CKorvaneDatabaseInterface::*add)();
    };
    static const Filler kFillers[] = {
        {"KorvaneDatabaseVersion", &CKorvaneDatabaseInterface::AddDatabaseVersionRow},
        {"KorvaneIndexes", &CKorvaneDatabaseInterface::AddDefaultIndexesRow},
        {"KorvaneBackupSettings", &CKorvaneDatabaseInterface::AddDefaultBackupSettings},
        {"KorvaneWorkflowStep", &CKorvaneDatabaseInterface::AddDefaultWorkflowSteps},
        {"KorvaneWorkflowTransition", &CKorvaneDatabaseInterface::AddDefaultWorkflowTransitions},
        {"KorvaneItemPriority", &CKorvaneDatabaseInterface::AddDefaultItemPriorities},
        {"KorvaneItemType", &CKorvaneDatabaseInterface::AddDefaultItemTypes},
        {"KorvaneItemCategory", &CKorvaneDatabaseInterface::AddDefaultItemCategories},
        {"KorvaneConversationDocument", &CKorvaneDatabaseInterface::AddDefaultDocumentTemplates},
    };
    // Tables without an entry in the list start empty and give false, which is no error;
    // CreateMissingTables does not look at the result.
    for (const Filler& filler : kFillers) {
        if (table.CompareNoCase(filler.table) == 0) {
            return (this->*filler.add)();
        }
    }
    return false;
}

namespace {

using ColumnSpecs = std::vector<CDatabaseManager::ColumnSpec>;

// The two stamp columns that open every table.
void AppendTimestampColumns(ColumnSpecs* columns, bool index_timestamps, bool last_mod_unindexed) {
    columns->push_back(
        {kRecordCreationTimestamp, kColumnFileTime, index_timestamps, index_timestamps});
    columns->push_back({kRecordLastModTimestamp, kColumnFileTime,
                        index_timestamps && !last_mod_unindexed, index_timestamps});
}

// Every column of a table as the schema gives it, the stamps first.
ColumnSpecs ColumnsOf(const KorvaneTableDefinition& table) {
    ColumnSpecs columns;
    // The schema's one setting becomes two flags: kNoTimestampIndexed gives (false, false) and
    // indexes neither stamp, kCreationTimestampIndexed gives (true, true) and indexes the creation
    // stamp alone, and any other value gives (true, false) and indexes both.
    AppendTimestampColumns(&columns, table.timestamps != kNoTimestampIndexed,
                           table.timestamps == kCreationTimestampIndexed);
    for (int32_t i = 0; i < table.column_count; ++i) {
        const KorvaneColumnDefinition& column = table.columns[i];
        // The index kind likewise splits in two: kNotIndexed gives false and false,
        // kIndexedVolatile true and true, any other kind true and false.
        columns.push_back({CBrixString(column.name), column.type, column.index != kNotIndexed,
                           column.index == kIndexedVolatile});
    }
    return columns;
}

}  // namespace

// Columns are added between creating and opening the table. The result tells whether the table was
// created and could be opened.
bool CKorvaneDatabaseInterface::DefineTable(const KorvaneTableDefinition& table) {
    const CBrixString name(table.name);
    if (!CreateTable(name)) {
        return false;
    }
    AddColumns(name, ColumnsOf(table));
    return OpenTable(name);
}

// Adds the two stamps alone. A table made by DefineTable has them already, through ColumnsOf.
bool CKorvaneDatabaseInterface::AddTimestampColumns(const CBrixString& table, bool index_timestamps,
                                                    bool last_mod_unindexed) {
    if (table.IsEmpty()) {
        return false;
    }
    ColumnSpecs columns;
    AppendTimestampColumns(&columns, index_timestamps, last_mod_unindexed);
    return AddColumns(table, columns);
}

bool CKorvaneDatabaseInterface::OpenTable(const CBrixString& table) {
    CTableManager* found = FindTable(table);
    return found != nullptr && found->Open();
}

bool CKorvaneDatabaseInterface::TableExists(const CBrixString& table) {
    return FindTable(table) != nullptr;
}

// Compares by column name only: a column that exists keeps its type and index even where the
// definition differs, and columns unknown to the definition stay. If A, B and C are defined and
// the table has A and C, only B is added, and it then follows C in the table's order.
bool CKorvaneDatabaseInterface::CompleteTable(const KorvaneTableDefinition& table) {
    const CBrixString name(table.name);
    CTableManager* found = FindTable(name);
    if (found == nullptr) {
        return false;
    }
    ColumnSpecs missing;
    for (const CDatabaseManager::ColumnSpec& column : ColumnsOf(table)) {
        if (!found->HasColumn(column.name)) {
            missing.push_back(column);
        }
    }
    if (missing.empty()) {
        return false;
    }
    // Taken from the engine's own count, so a failed addition is not reported as a change.
    int32_t added = 0;
    AddColumns(name, missing, &added);
    return added > 0;
}

std::vector<CKorvaneDatabaseInterface::TableColumnInfo> CKorvaneDatabaseInterface::GetTableColumns(
    const CBrixString& table) {
    std::lock_guard<CBrixLock> hold(GetLock());
    std::vector<TableColumnInfo> columns;
    CTableManager* found = FindTable(table);
    if (found == nullptr) {
        return columns;
    }
    // Taken after the database lock; code that needs both must keep this order, or two threads
    // could each wait for the other. It covers the whole walk because the table itself keeps the
    // position between GetFirstColumn and GetNextColumn.
    CLockHold table_hold(found->GetLock());
    for (CTableColumn* column = found->GetFirstColumn(); column != nullptr;
         column = found->GetNextColumn()) {
        columns.push_back({column->GetName(), column->GetID(), column->GetType()});
    }
    // Ends the walk while the table lock is still held. A return added inside the loop would have
    // to do this as well.
    found->EndColumnIteration();
    return columns;
}

int64_t CKorvaneDatabaseInterface::InsertRowStamped(int32_t table_id) {
    // One reading, so that the two stamps of a new row are equal.
    const int64_t now = GetCurrentFileTime();
    // Stamps go into the pending row just before the insert and replace any the caller had set
    // there.
    SetTimestampValue(table_id, kRecordCreationTimestamp, now);
    SetTimestampValue(table_id, kRecordLastModTimestamp, now);
    return InsertRow(table_id);
}

bool CKorvaneDatabaseInterface::CommitRowStamped(int32_t table_id, bool* changed) {
    // Must be asked before the new stamp is set: the stamp differs from the stored one, so
    // afterwards nearly every update would look like a change. The answer is handed out before the
    // write, so `changed` can be true although the commit then fails; the return value tells that.
    const bool changes = PendingUpdateChangesRow(table_id);
    if (changed != nullptr) {
        *changed = changes;
    }
    if (!changes) {
        // Gives up the pending values, since no commit follows to use them.
        DiscardPendingRow(table_id);
        return true;
    }
    SetTimestampValue(table_id, kRecordLastModTimestamp, GetCurrentFileTime());
    return CommitRowUpdate(table_id);
}
