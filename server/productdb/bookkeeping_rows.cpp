// The small bookkeeping tables: change-data map, item-number counter,
// database version, backup settings and backup results; and the generic
// delete of one row.

#include <mutex>

#include "foundation/time/file_time.h"
#include "server/productdb/korvane_database_interface.h"

namespace {

// Reads and writes the small tables that the server keeps about itself, under the re-entrant
// database lock. Inserts open a row with BeginInsertRow, fill its columns and finish with
// InsertRowStamped, which gives the new id or -1. Reads go through BeginQuery, SetTable and Select
// and find their rows in one shared result grid, so values must be copied out before the next
// query runs. The two name arrays run in step with Day and DayTime of the settings record: index 0
// is Monday in both.
const char* const kDayNames[CKorvaneDataDatabaseBackupSettings::kDayCount] = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
// Index 2 must give "TimeWednesday" to go with "Wednesday" above; a slip in the order would store
// one day's time under another.
const char* const kDayTimeNames[CKorvaneDataDatabaseBackupSettings::kDayCount] = {
    "TimeMonday", "TimeTuesday",  "TimeWednesday", "TimeThursday",
    "TimeFriday", "TimeSaturday", "TimeSunday"};

// Every column of the settings row from a record, in the table's order.
void SetBackupColumns(CKorvaneDatabaseInterface& db, int32_t table_id,
                      const CKorvaneDataDatabaseBackupSettings& settings) {
    // Shared by the first insert and later updates, so both write the same set. A column added
    // here also needs a read in GetBackupSettings.
    db.SetBooleanValue(table_id, "Enabled", settings.Enabled);
    db.SetBooleanValue(table_id, "DailyEnabled", settings.DailyEnabled);
    db.SetBooleanValue(table_id, "BackupHasBeenPerformed", settings.BackupHasBeenPerformed);
    db.SetBooleanValue(table_id, "UseTimestampInFilename", settings.UseTimestampInFilename);
    db.SetStringValue(table_id, "OutputPath", settings.OutputPath);
    db.SetStringValue(table_id, "BaseFilename", settings.BaseFilename);
    for (int32_t day = 0; day < CKorvaneDataDatabaseBackupSettings::kDayCount; ++day) {
        db.SetBooleanValue(table_id, kDayNames[day], settings.Day[day]);
        db.SetTimestampValue(table_id, kDayTimeNames[day], settings.DayTime[day]);
    }
    db.SetTimestampValue(table_id, "LastBackupTime", settings.LastBackupTime);
}

// A stored time of the settings row; a stored 0 ("never", or a day nobody
// set) is a value like any other, only a missing cell fails.
bool ReadStoredTime(CNoSQLDatabaseResults& results, const char* column, int64_t& value) {
    // A false from the reader is forgiven if value is 0 afterwards. This tells a stored 0 from a
    // missing cell only if value was not 0 before the call, which holds for a freshly made
    // settings record.
    return results.GetTimestampValue(0, column, value) || value == 0;
}

}  // namespace

// Removes one row and nothing that points at it; the cascading deletes call it for the thing's own
// row and clear the dependants themselves.
bool CKorvaneDatabaseInterface::DeleteRowByID(const CBrixString& table, int64_t row_id) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (row_id == -1) {
        return false;
    }
    return DeleteRow(table, row_id);
}

bool CKorvaneDatabaseInterface::AddChangeDataMap(CKorvaneDBKVChangeDataMap& record) {
    std::lock_guard<CBrixLock> hold(GetLock());
    int32_t table_id = -1;
    if (!BeginInsertRow("KorvaneKVChangeDataMap", &table_id)) {
        return false;
    }
    SetInt64Value(table_id, "ItemID", record.ItemID);
    SetStringValue(table_id, "KVChangeSetID", record.KVChangeSetID);
    const int64_t id = InsertRowStamped(table_id);
    // On this path record.ID is not assigned, so callers can rely on it only after true.
    if (id == -1) {
        return false;
    }
    record.ID = id;
    return true;
}

bool CKorvaneDatabaseInterface::GetChangeDataMap(int64_t item_id,
                                                 CKorvaneDBKVChangeDataMap& record) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (item_id == -1 || !BeginQuery()) {
        return false;
    }
    SetTable("KorvaneKVChangeDataMap");
    if (!AddInt64Condition("ItemID", 0, item_id) || !Select()) {
        return false;
    }
    return ResultsToChangeDataMap(record);
}

// Inserts without looking for an existing row, so it belongs to the setup of an empty table.
bool CKorvaneDatabaseInterface::AddDefaultIndexesRow() {
    std::lock_guard<CBrixLock> hold(GetLock());
    int32_t table_id = -1;
    if (!BeginInsertRow("KorvaneIndexes", &table_id)) {
        return false;
    }
    // The first item gets number 1: 0 means "no number" in replies.
    SetInt64Value(table_id, "NextItemNumber", 1);
    return InsertRowStamped(table_id) != -1;
}

// Also inserts without looking. GetDatabaseVersion reads row 0, so a second row would go unnoticed
// there.
bool CKorvaneDatabaseInterface::AddDatabaseVersionRow() {
    std::lock_guard<CBrixLock> hold(GetLock());
    int32_t table_id = -1;
    if (!BeginInsertRow("KorvaneDatabaseVersion", &table_id)) {
        return false;
    }
    SetInt64Value(table_id, "DatabaseVersion", kDatabaseVersion);
    return InsertRowStamped(table_id) != -1;
}

// A 0 from here can mean a stored 0, no row or a failed query. Callers that must tell a stored
// value from the rest use the overload with found.
int64_t CKorvaneDatabaseInterface::GetDatabaseVersion() {
    return GetDatabaseVersion(nullptr);
}

int64_t CKorvaneDatabaseInterface::GetDatabaseVersion(bool* found) {
    // Cleared before the first exit, so an early return of 0 leaves it false.
    if (found != nullptr) {
        *found = false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!BeginQuery()) {
        return 0;
    }
    SetTable("KorvaneDatabaseVersion");
    AddSelectColumn("DatabaseVersion");
    if (!Select()) {
        return 0;
    }
    int64_t version = 0;
    CNoSQLDatabaseResults& results = GetResults();
    // The pointer test comes last, so the version is read even when the caller passes null. With a
    // row count of 0 the chain stops before it touches row 0.
    if (results.GetRowCount() > 0 && results.GetInt64Value(0, "DatabaseVersion", version) &&
        found != nullptr) {
        *found = true;
    }
    results.RemoveAll();
    return version;
}

bool CKorvaneDatabaseInterface::SetDatabaseVersion(int64_t version) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!BeginQuery()) {
        return false;
    }
    SetTable("KorvaneDatabaseVersion");
    // No condition is set, so the update is not narrowed to a particular row; the table is
    // expected to hold just one.
    SetInt64ColumnValue("DatabaseVersion", version);
    return Update();
}

bool CKorvaneDatabaseInterface::AddDefaultBackupSettings() {
    std::lock_guard<CBrixLock> hold(GetLock());
    int32_t table_id = -1;
    if (!BeginInsertRow("KorvaneBackupSettings", &table_id)) {
        return false;
    }
    // A new record holds the creation values: one reading of now for all times.
    CKorvaneDataDatabaseBackupSettings settings;
    SetBackupColumns(*this, table_id, settings);
    return InsertRowStamped(table_id) != -1;
}

// Replaces the whole row. To change one setting, load the record with GetBackupSettings, alter it
// and pass it back, as BackupDatabase does for LastBackupTime.
bool CKorvaneDatabaseInterface::SetBackupSettings(
    const CKorvaneDataDatabaseBackupSettings& settings) {
    std::lock_guard<CBrixLock> hold(GetLock());
    int32_t table_id = -1;
    // The settings row is always the table's first row.
    if (!BeginUpdateRow("KorvaneBackupSettings", 0, &table_id)) {
        return false;
    }
    SetBackupColumns(*this, table_id, settings);
    return CommitRowStamped(table_id);
}

// True only if the row exists and every column could be read. On false the record may be partly
// overwritten, so its values should not be used.
bool CKorvaneDatabaseInterface::GetBackupSettings(CKorvaneDataDatabaseBackupSettings& settings) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!BeginQuery()) {
        return false;
    }
    SetTable("KorvaneBackupSettings");
    if (!Select()) {
        return false;
    }
    CNoSQLDatabaseResults& results = GetResults();
    bool ok = results.GetRowCount() > 0 && results.GetBooleanValue(0, "Enabled", settings.Enabled);
    if (ok) {
        // &= does not stop at the first failure: the remaining columns are still read, and ok just
        // remembers that one was missing.
        ok &= results.GetBooleanValue(0, "DailyEnabled", settings.DailyEnabled);
        ok &= results.GetBooleanValue(0, "BackupHasBeenPerformed", settings.BackupHasBeenPerformed);
        ok &= results.GetBooleanValue(0, "UseTimestampInFilename", settings.UseTimestampInFilename);
        ok &= results.GetStringValue(0, "OutputPath", settings.OutputPath);
        ok &= results.GetStringValue(0, "BaseFilename", settings.BaseFilename);
        for (int32_t day = 0; day < CKorvaneDataDatabaseBackupSettings::kDayCount; ++day) {
            ok &= results.GetBooleanValue(0, kDayNames[day], settings.Day[day]);
            // A day without a time holds 0, which must not make the whole settings row count as
            // unreadable.
            ok &= ReadStoredTime(results, kDayTimeNames[day], settings.DayTime[day]);
        }
        ok &= ReadStoredTime(results, "LastBackupTime", settings.LastBackupTime);
    }
    results.RemoveAll();
    return ok;
}

bool CKorvaneDatabaseInterface::AddBackupResult(CKorvaneDataDatabaseBackupResults& result) {
    std::lock_guard<CBrixLock> hold(GetLock());
    int32_t table_id = -1;
    if (!BeginInsertRow("KorvaneBackupResults", &table_id)) {
        return false;
    }
    SetBooleanValue(table_id, "BackupRC", result.BackupRC);
    SetStringValue(table_id, "LogText", result.LogText);
    const int64_t id = InsertRowStamped(table_id);
    if (id == -1) {
        return false;
    }
    result.ID = id;
    // Runs after the insert so that the new row counts towards the limit. Its outcome does not
    // affect the return value, since the result itself is stored.
    TrimBackupResults();
    return true;
}

bool CKorvaneDatabaseInterface::ClearBackupResults() {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!BeginQuery()) {
        return false;
    }
    SetTable("KorvaneBackupResults");
    // With no condition set, the delete covers the whole table.
    return Delete();
}

bool CKorvaneDatabaseInterface::DeleteBackupResult(int64_t row_id) {
    return DeleteRowByID("KorvaneBackupResults", row_id);
}

// Drops the oldest rows beyond kKeptBackupResults and tells whether at least one went. The list
// follows the row order of the query, which is taken to be oldest first.
bool CKorvaneDatabaseInterface::TrimBackupResults() {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!BeginQuery()) {
        return false;
    }
    SetTable("KorvaneBackupResults");
    if (!Select()) {
        return false;
    }
    bool deleted = false;
    CBrixList oldest_first;
    // Within the limit nothing is converted: the list stays empty and the loop below has nothing
    // to visit.
    if (GetResults().GetRowCount() > kKeptBackupResults) {
        ResultsToBackupResults(oldest_first);
    }
    // The grid is shared: empty it before the deletes run their own queries.
    GetResults().RemoveAll();
    int32_t surplus = oldest_first.GetCount() - kKeptBackupResults;
    for (void* value = oldest_first.BeginIteration(); value != nullptr;
         value = oldest_first.NextInIteration()) {
        auto* result = static_cast<CKorvaneDataDatabaseBackupResults*>(value);
        if (surplus > 0) {
            // Counted down whether or not the delete succeeds. With two rows too many, the first
            // two are tried, and a failure does not cost a third, newer row.
            --surplus;
            if (DeleteBackupResult(result->ID)) {
                deleted = true;
            }
        }
        // The converted records belong to this method, so kept and removed ones alike are freed
        // here. The list is then emptied, as its pointers are no longer valid.
        delete result;
    }
    oldest_first.EndIteration();
    oldest_first.RemoveAll();
    return deleted;
}

// The list receives heap records that the caller has to delete, as TrimBackupResults does with its
// own.
bool CKorvaneDatabaseInterface::GetBackupResults(CBrixList& results) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!BeginQuery()) {
        return false;
    }
    SetTable("KorvaneBackupResults");
    if (!Select()) {
        return false;
    }
    const bool converted = ResultsToBackupResults(results);
    GetResults().RemoveAll();
    return converted;
}
