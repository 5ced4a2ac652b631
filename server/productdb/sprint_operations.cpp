// Sprints: their definitions, the items planned into them in board order,
// and their members.

#include "foundation/time/file_time.h"
#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/operation_steps.h"

using namespace productdb_steps;

namespace {

// Item and user rows point to their sprint through SprintDefID, which holds the row id of an entry
// in the definition table.
constexpr const char* kSprintTable = "KorvaneSprintDefinition";
constexpr const char* kSprintItemTable = "KorvaneSprintItem";
constexpr const char* kSprintUserTable = "KorvaneSprintUser";

// Shared by AddSprint and UpdateSprint so that both write the same set of columns. A new column
// belongs here and in ReadSprint, or it will be stored but not read back. The creation stamp and
// the Users map are left out on purpose of this setter: neither is written here.
void SetSprintColumns(CKorvaneDatabaseInterface& db, int32_t table,
                      const CKorvaneDataSprintDefinition& sprint) {
    db.SetStringValue(table, "Name", sprint.Name);
    db.SetStringValue(table, "Description", sprint.Description);
    db.SetTimestampValue(table, "StartTime", sprint.StartTime);
    db.SetTimestampValue(table, "EndTime", sprint.EndTime);
    db.SetInt64Value(table, "ProductID", sprint.ProductID);
    db.SetInt64Value(table, "TargetReleaseID", sprint.TargetReleaseID);
    db.SetInt64Value(table, "CreationUserID", sprint.CreationUserID);
}

// Result row 0 into a sprint record; false when its row id cannot be read.
bool ReadSprint(CNoSQLDatabaseResults& r, CKorvaneDataSprintDefinition& sprint) {
    // Only the id decides the result. The reads below ignore theirs, so true does not promise that
    // each field was filled.
    if (!r.GetInt64Value(0, kItemIDColumn, sprint.ID)) {
        return false;
    }
    r.GetTimestampValue(0, kRecordCreationTimestamp, sprint.RecordCreationTimestamp);
    r.GetStringValue(0, "Name", sprint.Name);
    r.GetStringValue(0, "Description", sprint.Description);
    r.GetTimestampValue(0, "StartTime", sprint.StartTime);
    r.GetTimestampValue(0, "EndTime", sprint.EndTime);
    r.GetInt64Value(0, "ProductID", sprint.ProductID);
    r.GetInt64Value(0, "TargetReleaseID", sprint.TargetReleaseID);
    r.GetInt64Value(0, "CreationUserID", sprint.CreationUserID);
    return true;
}

// Reads from the database's current results, not from an argument, so it belongs inside a
// SelectRows callback. The list receives record pointers, and a failed AddTail is passed back to
// ReadRecords.
bool ReadSprintItems(CKorvaneDatabaseInterface& db, CBrixList& items) {
    return ReadRecords<CKorvaneDataSprintItemDefinition>(
        db, kSprintItemTable,
        [](RowCells& c, CKorvaneDataSprintItemDefinition& item) {
            c.Int64("SprintDefID", item.SprintDefID);
            c.Int64("ItemID", item.ItemID);
            c.Int("DisplayOrder", item.DisplayOrder);
        },
        [&](CKorvaneDataSprintItemDefinition* item) { return items.AddTail(item); });
}

}  // namespace

// Stores the definition only. Members in sprint.Users have to be added with AddSprintUser.
bool CKorvaneDatabaseInterface::AddSprint(CKorvaneDataSprintDefinition& sprint) {
    return InsertRecord(*this, kSprintTable, sprint,
                        [&](int32_t table) { SetSprintColumns(*this, table, sprint); });
}

// Writes all seven columns, not just the changed ones, so start from a record that was read in
// full. A record with only ID and Name set would store an empty Description and a TargetReleaseID
// of -1.
bool CKorvaneDatabaseInterface::UpdateSprint(const CKorvaneDataSprintDefinition& sprint) {
    return UpdateRow(*this, kSprintTable, sprint.ID,
                     [&](int32_t table) { SetSprintColumns(*this, table, sprint); });
}

bool CKorvaneDatabaseInterface::GetSprint(int64_t sprint_id, CKorvaneDataSprintDefinition& sprint) {
    if (sprint_id == -1) {
        return false;
    }
    // The first callback adds the conditions before the query runs; the second reads the results
    // after it. ReadSprint looks at row 0 only, which is enough because the row id selects one
    // sprint.
    return SelectRows(
        *this, kSprintTable, [&] { AddInt64Condition(kItemIDColumn, kNoSQLEqual, sprint_id); },
        [&](CNoSQLDatabaseResults& r) { return ReadSprint(r, sprint); });
}

bool CKorvaneDatabaseInterface::FindSprintByName(int64_t product_id, int64_t release_id,
                                                 const CBrixString& name,
                                                 CKorvaneDataSprintDefinition& sprint) {
    // All three parts are required; unlike GetReleaseSprints, a release id of -1 does not widen
    // the search here.
    if (product_id == -1 || release_id == -1 || name.IsEmpty()) {
        return false;
    }
    return SelectRows(
        *this, kSprintTable,
        [&] {
            AddInt64Condition("ProductID", kNoSQLEqual, product_id);
            AddInt64Condition("TargetReleaseID", kNoSQLEqual, release_id);
            // Case is ignored, so "alpha" finds a sprint named "Alpha". Should several rows match,
            // the sprint in row 0 is returned.
            AddStringCondition("Name", kNoSQLEqualNoCase, name);
        },
        [&](CNoSQLDatabaseResults& r) { return ReadSprint(r, sprint); });
}

bool CKorvaneDatabaseInterface::GetReleaseSprints(int64_t product_id, int64_t release_id,
                                                  CBrixList& sprints) {
    if (product_id == -1) {
        return false;
    }
    return SelectRows(
        *this, kSprintTable,
        [&] {
            AddInt64Condition("ProductID", kNoSQLEqual, product_id);
            // A release id of -1 leaves this condition out. Product 7 with release 3 gives the
            // sprints of that release; product 7 with -1 gives the product's sprints whatever
            // their release.
            if (release_id != -1) {
                AddInt64Condition("TargetReleaseID", kNoSQLEqual, release_id);
            }
        },
        [&](CNoSQLDatabaseResults&) { return ResultsToSprintDefinitions(sprints); });
}

bool CKorvaneDatabaseInterface::GetSprints(CBrixList& sprints) {
    // The empty first callback adds no condition, so the whole table is selected.
    return SelectRows(
        *this, kSprintTable, [] {},
        [&](CNoSQLDatabaseResults&) { return ResultsToSprintDefinitions(sprints); });
}

bool CKorvaneDatabaseInterface::AddSprintItem(CKorvaneDataSprintItemDefinition& item) {
    return InsertRecord(*this, kSprintItemTable, item, [&](int32_t table) {
        SetInt64Value(table, "SprintDefID", item.SprintDefID);
        SetInt64Value(table, "ItemID", item.ItemID);
        SetIntegerValue(table, "DisplayOrder", item.DisplayOrder);
    });
}

bool CKorvaneDatabaseInterface::SetSprintItemOrder(int64_t sprint_id, int64_t item_id,
                                                   int32_t display_order) {
    if (sprint_id == -1 || item_id == -1) {
        return false;
    }
    // Held across both updates so that no other thread can change the entry or the query being
    // built between them. TouchSelectedRows takes the same lock again on this thread, so the lock
    // has to allow nesting.
    std::lock_guard<CBrixLock> hold(GetLock());
    // Kept as a callable because each of the two queries needs the same conditions added afresh.
    auto the_entry = [&] {
        AddInt64Condition("SprintDefID", kNoSQLEqual, sprint_id);
        AddInt64Condition("ItemID", kNoSQLEqual, item_id);
    };
    const bool changed = UpdateRows(*this, kSprintItemTable, [&] {
        the_entry();
        SetIntegerColumnValue("DisplayOrder", display_order);
    });
    // A set-based update keeps the old stamp; the entry shows the change.
    if (BeginQuery()) {
        SetTable(kSprintItemTable);
        the_entry();
        // Adds the stamp column to the query prepared just above and runs it, so the table and
        // conditions must already be in place.
        TouchSelectedRows();
    }
    // Reports the order change alone; the outcome of the stamp update does not alter it.
    return changed;
}

// Takes a sprint id and returns that sprint's entries. No sorting is asked for here, so a caller
// who needs board order should sort by DisplayOrder.
bool CKorvaneDatabaseInterface::GetItemSprint(int64_t sprint_id, CBrixList& items) {
    return SelectRows(
        *this, kSprintItemTable, [&] { AddInt64Condition("SprintDefID", kNoSQLEqual, sprint_id); },
        [&](CNoSQLDatabaseResults&) { return ReadSprintItems(*this, items); });
}

bool CKorvaneDatabaseInterface::GetAllSprintItems(CBrixList& items) {
    return SelectRows(
        *this, kSprintItemTable, [] {},
        [&](CNoSQLDatabaseResults&) { return ReadSprintItems(*this, items); });
}

// The -1 passed along is the answer when the item is in no sprint. Only one sprint id comes back,
// even if several entries name the item.
int64_t CKorvaneDatabaseInterface::GetItemSprintID(int64_t item_id) {
    return FirstInt64(*this, kSprintItemTable, "SprintDefID", -1,
                      [&] { AddInt64Condition("ItemID", kNoSQLEqual, item_id); });
}

int32_t CKorvaneDatabaseInterface::GetSprintItemCount(int64_t sprint_id) {
    return CountRows(*this, kSprintItemTable,
                     [&] { AddInt64Condition("SprintDefID", kNoSQLEqual, sprint_id); });
}

// Goes by item, so it takes the item out of whichever sprints hold it. DeleteSprintItems goes by
// sprint instead.
bool CKorvaneDatabaseInterface::RemoveItemFromSprints(int64_t item_id) {
    if (item_id == -1) {
        return false;
    }
    return DeleteRows(*this, kSprintItemTable,
                      [&] { AddInt64Condition("ItemID", kNoSQLEqual, item_id); });
}

// Removes the planned entries only; the sprint's definition and member rows stay until they are
// deleted separately.
bool CKorvaneDatabaseInterface::DeleteSprintItems(int64_t sprint_id) {
    if (sprint_id == -1) {
        return false;
    }
    return DeleteRows(*this, kSprintItemTable,
                      [&] { AddInt64Condition("SprintDefID", kNoSQLEqual, sprint_id); });
}

// Second half of a query: the caller must have called BeginQuery, set the table and added the
// conditions. The update stamps whatever rows those conditions select, so the caller should hold
// the lock from BeginQuery onwards.
bool CKorvaneDatabaseInterface::TouchSelectedRows() {
    std::lock_guard<CBrixLock> hold(GetLock());
    SetTimestampColumnValue(kRecordLastModTimestamp, GetCurrentFileTime());
    return Update();
}

// InsertStamped gives the new row's id, or -1 on failure, which is reduced here to true or false.
bool CKorvaneDatabaseInterface::AddSprintUser(int64_t sprint_id, int64_t user_id) {
    return InsertStamped(*this, kSprintUserTable, [&](int32_t table) {
               SetInt64Value(table, "SprintDefID", sprint_id);
               SetInt64Value(table, "UserID", user_id);
           }) != -1;
}

bool CKorvaneDatabaseInterface::ClearSprintUsers(int64_t sprint_id) {
    if (sprint_id == -1) {
        return false;
    }
    return DeleteRows(*this, kSprintUserTable,
                      [&] { AddInt64Condition("SprintDefID", kNoSQLEqual, sprint_id); });
}

bool CKorvaneDatabaseInterface::GetSprintUsers(int64_t sprint_id, CBrixList& user_ids) {
    if (sprint_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // The key type must be set before the loop, since AddKey is handed the address of a 64-bit id.
    user_ids.UseInt64Keys();
    return SelectRows(
        *this, kSprintUserTable, [&] { AddInt64Condition("SprintDefID", kNoSQLEqual, sprint_id); },
        [&](CNoSQLDatabaseResults& results) {
            // The reader takes its cells from the row named by cells.row, so the loop counts with
            // that member rather than a variable of its own.
            RowCells cells(*this, kSprintUserTable);
            bool added = false;
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                // Reset for each row so that a failed read cannot reuse the id of the row before.
                // A stored -1 is skipped as well.
                int64_t user_id = -1;
                if (cells.Int64("UserID", user_id) && user_id != -1 && user_ids.AddKey(&user_id)) {
                    added = true;
                }
            }
            // True only if at least one id went into the list; rows that all hold -1 give false,
            // the same as no usable member.
            return added;
        });
}
