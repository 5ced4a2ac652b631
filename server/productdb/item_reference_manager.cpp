/*
 * Raises, lowers or recounts the use count stored in catalogue rows. The single-id methods supply
 * a table name and meet in ChangeReferenceCount, which, like the schema-entry method, hands its
 * row conditions to ChangeCount; that helper reads the count, adjusts it and writes it back.
 * ChangeItemReferences sits on top and turns the edit of one item into pairs of such calls. The
 * recount ignores the stored number and takes the number of item rows instead. Without an owner,
 * set beforehand, no count is touched.
 */
#include "server/productdb/item_reference_manager.h"

#include <mutex>

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/row_operations.h"

namespace {

const char* const kCountColumn = "NumberItemReferences";
const char* const kSchemaEntryTable = "KorvaneWorkflowSchemaDef";

// Reads the count of the first matching row (0 when none), then writes the
// changed count into every matching row; conditions are added by `match`.
template <typename Match>
bool ChangeCount(CKorvaneDatabaseInterface& db, const CBrixString& table, bool increment,
                 Match match) {
    // Held from the read to the write: if it were released between them, two callers could both
    // read 4 and both write 5.
    std::lock_guard<CBrixLock> hold(db.GetLock());
    int64_t count = 0;
    if (db.BeginQuery()) {
        db.SetTable(table);
        db.AddSelectColumn(kCountColumn);
        // Select runs only when match() could add its conditions, so a partly built query is not
        // sent.
        if (match() && db.Select()) {
            CNoSQLDatabaseResults& results = db.GetResults();
            if (results.GetRowCount() > 0) {
                results.GetInt64Value(0, kCountColumn, count);
            }
            results.RemoveAll();
        }
    }
    // The new value is computed here and not by the engine: 2 becomes 3 or 1, while a decrement at
    // 0 gives -1 and is put back to 0 below.
    count = increment ? count + 1 : count - 1;
    if (count < 0) {
        count = 0;
    }
    // The update is a second query and gets its table and conditions anew. That is why match runs
    // twice per change: it must be repeatable and name the same rows both times.
    if (!db.BeginQuery()) {
        return false;
    }
    db.SetTable(table);
    if (!match()) {
        return false;
    }
    db.SetInt64ColumnValue(kCountColumn, count);
    return db.Update();
}

}  // namespace

bool CKorvaneDBSItemReferenceManager::ChangeReferenceCount(const CBrixString& table, int64_t row_id,
                                                           bool increment) {
    // An id of -1 stands for "names nothing". ChangeItemReferences relies on this early return
    // when an item gains or loses a reference.
    if (owner_ == nullptr || table.IsEmpty() || row_id == -1) {
        return false;
    }
    CKorvaneDatabaseInterface& db = *owner_;
    // The lambda captures by reference, which holds because ChangeCount calls it only before
    // returning.
    return ChangeCount(db, table, increment,
                       [&] { return db.AddInt64Condition(kItemIDColumn, 0, row_id); });
}

bool CKorvaneDBSItemReferenceManager::ChangeProductReferenceCount(int64_t id, bool increment) {
    return ChangeReferenceCount("KorvaneProduct", id, increment);
}

bool CKorvaneDBSItemReferenceManager::ChangeProductReleaseReferenceCount(int64_t id,
                                                                         bool increment) {
    return ChangeReferenceCount("KorvaneProductRelease", id, increment);
}

bool CKorvaneDBSItemReferenceManager::ChangeItemTypeReferenceCount(int64_t id, bool increment) {
    return ChangeReferenceCount("KorvaneItemType", id, increment);
}

bool CKorvaneDBSItemReferenceManager::ChangeItemPriorityReferenceCount(int64_t id, bool increment) {
    return ChangeReferenceCount("KorvaneItemPriority", id, increment);
}

bool CKorvaneDBSItemReferenceManager::ChangeItemCategoryReferenceCount(int64_t id, bool increment) {
    return ChangeReferenceCount("KorvaneItemCategory", id, increment);
}

bool CKorvaneDBSItemReferenceManager::ChangeSchemaDefinitionReferenceCount(int64_t schema_id,
                                                                           int64_t item_type_id,
                                                                           bool increment) {
    if (owner_ == nullptr || schema_id == -1 || item_type_id == -1) {
        return false;
    }
    CKorvaneDatabaseInterface& db = *owner_;
    // An entry is picked by schema and item type together. The && chain stops at the first part
    // that cannot be added, and the false result keeps ChangeCount from updating on only half of
    // the conditions.
    return ChangeCount(db, kSchemaEntryTable, increment, [&] {
        return db.AddInt64Condition("WorkflowSchemaID", 0, schema_id) && db.AddLogicalOperator(0) &&
               db.AddInt64Condition("ItemTypeID", 0, item_type_id);
    });
}

bool CKorvaneDBSItemReferenceManager::RecountSchemaDefinitionReferences(int64_t schema_id,
                                                                        int64_t item_type_id) {
    if (owner_ == nullptr || schema_id == -1 || item_type_id == -1) {
        return false;
    }
    CKorvaneDatabaseInterface& db = *owner_;
    // Both tables queried below name these two columns alike, so one set of conditions counts the
    // items and then selects the entries to write.
    const auto schema_and_type = [&](korvane_rows::ConditionChain& c) {
        c.Int64("WorkflowSchemaID", schema_id).Int64("ItemTypeID", item_type_id);
    };
    // Covers the counting and the write, so that no item change made under this lock falls between
    // them and leaves the new total out of date.
    std::lock_guard<CBrixLock> hold(db.GetLock());
    const int64_t items = korvane_rows::CountRows(db, "KorvaneItem", schema_and_type);
    return korvane_rows::BeginOn(db, kSchemaEntryTable, {}, schema_and_type) &&
           db.SetInt64ColumnValue(kCountColumn, items) && db.Update();
}

void CKorvaneDBSItemReferenceManager::ChangeItemReferences(const CClientDataItem& before,
                                                           const CClientDataItem& after) {
    using Change = bool (CKorvaneDBSItemReferenceManager::*)(int64_t, bool);
    // One row per id field of the item. Release and target release share a table and are counted
    // separately: an item with release 5 and target 5 holds two references to row 5, and moving
    // only its release to 6 takes one of them away.
    const struct {
        Change change;
        int64_t was;
        int64_t is;
    } references[] = {
        {&CKorvaneDBSItemReferenceManager::ChangeProductReferenceCount, before.ProductID,
         after.ProductID},
        {&CKorvaneDBSItemReferenceManager::ChangeProductReleaseReferenceCount,
         before.ProductReleaseID, after.ProductReleaseID},
        {&CKorvaneDBSItemReferenceManager::ChangeProductReleaseReferenceCount,
         before.TargetProductReleaseID, after.TargetProductReleaseID},
        {&CKorvaneDBSItemReferenceManager::ChangeItemTypeReferenceCount, before.ItemTypeID,
         after.ItemTypeID},
        {&CKorvaneDBSItemReferenceManager::ChangeItemPriorityReferenceCount, before.ItemPriorityID,
         after.ItemPriorityID},
        {&CKorvaneDBSItemReferenceManager::ChangeItemCategoryReferenceCount, before.ItemCategoryID,
         after.ItemCategoryID},
    };
    // Results are not looked at, since a false is ordinary here: going from no category (-1) to 7,
    // the decrement does nothing and the increment counts up 7. Each call locks for itself, so a
    // caller that needs the whole move as one step must hold the database lock around it.
    for (const auto& reference : references) {
        if (reference.was != reference.is) {
            (this->*reference.change)(reference.was, false);
            (this->*reference.change)(reference.is, true);
        }
    }
    // The entry depends on both ids, so a change of either one moves the count. With schema 3 kept
    // and the type going from 1 to 2, entry (3, 1) goes down and entry (3, 2) goes up.
    if (before.WorkflowSchemaID != after.WorkflowSchemaID ||
        before.ItemTypeID != after.ItemTypeID) {
        ChangeSchemaDefinitionReferenceCount(before.WorkflowSchemaID, before.ItemTypeID, false);
        ChangeSchemaDefinitionReferenceCount(after.WorkflowSchemaID, after.ItemTypeID, true);
    }
}
