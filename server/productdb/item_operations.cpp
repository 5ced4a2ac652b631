// Items: reading, adding with the reference counts of everything an item
// points to, writing back, the duplicate-summary test, time stamps, counts,
// and the condition builders the item query strings together.

#include <mutex>

#include "foundation/time/file_time.h"
#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/row_operations.h"

using korvane_rows::ConditionChain;

namespace {

// The table that the operations below work on; reference counts are kept through references_
// instead.
const char* const kItem = "KorvaneItem";

// The item's columns, in the order every operation reads and writes them.
void SetItemColumns(CKorvaneDatabaseInterface& db, int32_t t, const CClientDataItem& item) {
    // The column names here and in ReadItemColumns must stay in step: a field written here but not
    // read there would be lost when an item is read and written back. The two record time stamps
    // are left out, since the stamped insert and update and SetItemTimestamps deal with them.
    db.SetTimestampValue(t, "DueDate", item.DueDate);
    db.SetDoubleValue(t, "EstimatedHours", item.EstimatedHours);
    db.SetStringValue(t, "Summary", item.Summary);
    db.SetStringValue(t, "Description", item.Description);
    db.SetStringValue(t, "DescriptionIL", item.DescriptionIL);
    db.SetStringValue(t, "DescriptionTL", item.DescriptionTL);
    db.SetStringValue(t, "StepsToReproduce", item.StepsToReproduce);
    db.SetStringValue(t, "StepsToReproduceIL", item.StepsToReproduceIL);
    db.SetStringValue(t, "StepsToReproduceTL", item.StepsToReproduceTL);
    db.SetStringValue(t, "Resolution", item.Resolution);
    db.SetStringValue(t, "ResolutionIL", item.ResolutionIL);
    db.SetStringValue(t, "ResolutionTL", item.ResolutionTL);
    db.SetInt64Value(t, "ItemNumber", item.ItemNumber);
    db.SetInt64Value(t, "ItemTypeID", item.ItemTypeID);
    db.SetInt64Value(t, "ItemPriorityID", item.ItemPriorityID);
    db.SetInt64Value(t, "ItemCategoryID", item.ItemCategoryID);
    db.SetInt64Value(t, "ProductID", item.ProductID);
    db.SetInt64Value(t, "ProductReleaseID", item.ProductReleaseID);
    db.SetInt64Value(t, "TargetProductReleaseID", item.TargetProductReleaseID);
    db.SetInt64Value(t, "WorkflowSchemaID", item.WorkflowSchemaID);
    db.SetInt64Value(t, "WorkflowID", item.WorkflowID);
    db.SetInt64Value(t, "StepID", item.StepID);
    db.SetInt64Value(t, "CreationUserID", item.CreationUserID);
    db.SetInt64Value(t, "AssignedUserID", item.AssignedUserID);
    db.SetInt64Value(t, "ResolutionUserID", item.ResolutionUserID);
    db.SetBooleanValue(t, "ItemActive", item.ItemActive);
}

// Fills the item from row 0 alone, so the caller must have a result with the wanted record in its
// first row.
void ReadItemColumns(CNoSQLDatabaseResults& r, CClientDataItem& item) {
    r.GetTimestampValue(0, "DueDate", item.DueDate);
    r.GetDoubleValue(0, "EstimatedHours", item.EstimatedHours);
    r.GetStringValue(0, "Summary", item.Summary);
    r.GetStringValue(0, "Description", item.Description);
    r.GetStringValue(0, "DescriptionIL", item.DescriptionIL);
    r.GetStringValue(0, "DescriptionTL", item.DescriptionTL);
    r.GetStringValue(0, "StepsToReproduce", item.StepsToReproduce);
    r.GetStringValue(0, "StepsToReproduceIL", item.StepsToReproduceIL);
    r.GetStringValue(0, "StepsToReproduceTL", item.StepsToReproduceTL);
    r.GetStringValue(0, "Resolution", item.Resolution);
    r.GetStringValue(0, "ResolutionIL", item.ResolutionIL);
    r.GetStringValue(0, "ResolutionTL", item.ResolutionTL);
    r.GetInt64Value(0, "ItemNumber", item.ItemNumber);
    r.GetInt64Value(0, "ItemTypeID", item.ItemTypeID);
    r.GetInt64Value(0, "ItemPriorityID", item.ItemPriorityID);
    r.GetInt64Value(0, "ItemCategoryID", item.ItemCategoryID);
    r.GetInt64Value(0, "ProductID", item.ProductID);
    r.GetInt64Value(0, "ProductReleaseID", item.ProductReleaseID);
    r.GetInt64Value(0, "TargetProductReleaseID", item.TargetProductReleaseID);
    r.GetInt64Value(0, "WorkflowSchemaID", item.WorkflowSchemaID);
    r.GetInt64Value(0, "WorkflowID", item.WorkflowID);
    r.GetInt64Value(0, "StepID", item.StepID);
    r.GetInt64Value(0, "CreationUserID", item.CreationUserID);
    r.GetInt64Value(0, "AssignedUserID", item.AssignedUserID);
    r.GetInt64Value(0, "ResolutionUserID", item.ResolutionUserID);
    // The getter fills a bool while the record keeps a number, so the value goes through a local
    // that starts from the item's present state and comes back as 0 or 1.
    bool active = item.ItemActive != 0;
    r.GetBooleanValue(0, "ItemActive", active);
    item.ItemActive = active ? 1 : 0;
}

}  // namespace

// The creation and modification stamps are read here because ReadItemColumns covers just the
// columns that SetItemColumns writes.
bool CKorvaneDatabaseInterface::GetItem(int64_t item_id, CClientDataItem& item) {
    return korvane_rows::ReadByID(*this, kItem, item_id, item, [&](CNoSQLDatabaseResults& r) {
        r.GetTimestampValue(0, kRecordCreationTimestamp, item.RecordCreationTimestamp);
        r.GetTimestampValue(0, kRecordLastModTimestamp, item.RecordLastModTimestamp);
        ReadItemColumns(r, item);
    });
}

// The lock is held over the insert and the count changes, so another thread that takes the same
// lock cannot come between the new row and its counts. A failed insert returns before a count is
// touched.
bool CKorvaneDatabaseInterface::AddItem(CClientDataItem& item) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!korvane_rows::InsertStamped(
            *this, kItem, item, [&](int32_t table_id) { SetItemColumns(*this, table_id, item); })) {
        return false;
    }
    // A release that is both found-in and target release counts twice; an id
    // of -1 is refused by the count and changes nothing.
    references_.ChangeProductReferenceCount(item.ProductID, true);
    references_.ChangeProductReleaseReferenceCount(item.ProductReleaseID, true);
    references_.ChangeProductReleaseReferenceCount(item.TargetProductReleaseID, true);
    references_.ChangeItemTypeReferenceCount(item.ItemTypeID, true);
    references_.ChangeItemPriorityReferenceCount(item.ItemPriorityID, true);
    references_.ChangeItemCategoryReferenceCount(item.ItemCategoryID, true);
    // The schema count takes the item type as well as the schema id, unlike the counts above,
    // which go by one id.
    references_.ChangeSchemaDefinitionReferenceCount(item.WorkflowSchemaID, item.ItemTypeID, true);
    return true;
}

// Writes the item's columns for the row named by item.ID. The reference counts that AddItem raises
// are not adjusted here, so a change of product, release, type, priority, category or schema
// leaves them as they were.
bool CKorvaneDatabaseInterface::UpdateItem(const CClientDataItem& item, bool* changed) {
    return korvane_rows::UpdateStamped(
        *this, kItem, item.ID, [&](int32_t table_id) { SetItemColumns(*this, table_id, item); },
        changed);
}

// Tells whether another item has the same summary, ignoring case, with the same release and item
// type. An empty summary is not compared at all. False also covers a query that could not be built
// or run, so it is no proof that the summary is unique.
bool CKorvaneDatabaseInterface::FindDuplicateItemID(const CClientDataItem& item) {
    if (item.Summary.IsEmpty()) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // The summary first: it narrows the rows to a handful through the
    // engine's case-folded lookup, where a release and a type hold
    // thousands of items.
    if (!korvane_rows::BeginOn(*this, kItem, {kItemIDColumn},
                               [&](ConditionChain& c) {
                                   c.TextNoCase("Summary", item.Summary)
                                       .Int64("ProductReleaseID", item.ProductReleaseID)
                                       .Int64("ItemTypeID", item.ItemTypeID);
                               }) ||
        !Select()) {
        return false;
    }
    // Any matching row but the record's own, wherever the result lists it.
    CNoSQLDatabaseResults& results = GetResults();
    bool duplicate = false;
    // The loop stops at the first row that counts as a duplicate; with no rows the answer stays
    // false.
    for (int32_t row = 0; row < results.GetRowCount() && !duplicate; ++row) {
        int64_t row_id = -1;
        // An item with ID -1 has no row of its own yet, so the first match is enough. For item 7
        // and result rows 7 and 9, row 7 is passed over as the record itself and row 9 makes it a
        // duplicate.
        duplicate = item.ID == -1 ||
                    (results.GetInt64Value(row, kItemIDColumn, row_id) && row_id != item.ID);
    }
    // The results belong to the database object and are shared by its queries, so they are emptied
    // while the lock is still held.
    results.RemoveAll();
    return duplicate;
}

// Sets both stamps of an item to given times, where TouchItem sets just the modification stamp to
// the present. True means that at least one of the two was written, not that both were.
bool CKorvaneDatabaseInterface::SetItemTimestamps(int64_t item_id, int64_t creation_time,
                                                  int64_t last_mod_time) {
    if (item_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    bool changed = false;
    const std::pair<const char*, int64_t> stamps[] = {
        {kRecordCreationTimestamp, creation_time},
        {kRecordLastModTimestamp, last_mod_time},
    };
    for (const auto& [column, time] : stamps) {
        // Each stamp gets an update of its own, begun afresh with the id condition, so when the
        // first fails the second is still tried.
        if (korvane_rows::BeginOn(*this, kItem, {}, [&](ConditionChain& c) { c.ID(item_id); }) &&
            SetTimestampColumnValue(column, time) && Update()) {
            changed = true;
        }
    }
    return changed;
}

// Moves the modification stamp to the current time and leaves the other columns alone; an id of -1
// is refused before the lock is taken.
bool CKorvaneDatabaseInterface::TouchItem(int64_t item_id) {
    if (item_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    return korvane_rows::BeginOn(*this, kItem, {}, [&](ConditionChain& c) { c.ID(item_id); }) &&
           SetTimestampColumnValue(kRecordLastModTimestamp, GetCurrentFileTime()) && Update();
}

// With all_items the table's row count is the answer; otherwise just the rows whose ItemActive is
// true are counted.
int64_t CKorvaneDatabaseInterface::GetItemCount(bool all_items) {
    if (all_items) {
        std::lock_guard<CBrixLock> hold(GetLock());
        return GetRowCount(kItem);
    }
    return korvane_rows::CountRows(*this, kItem,
                                   [](ConditionChain& c) { c.Bool("ItemActive", true); });
}

// Collects the distinct item types used by a product's items; key and value of an entry are both
// the type id. False means that no type was added, be it for a failed query or a product without
// typed items.
bool CKorvaneDatabaseInterface::GetProductItemTypeIDs(int64_t product_id,
                                                      CBrixOptimizedMap& type_ids) {
    if (product_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // Emptied before the query, so a failure leaves no types of another product behind. A
    // product_id of -1 returns earlier and leaves the map as the caller gave it.
    type_ids.RemoveAllAndFreeValues();
    if (!korvane_rows::BeginOn(*this, kItem, {"ItemTypeID"},
                               [&](ConditionChain& c) { c.Int64("ProductID", product_id); }) ||
        !Select()) {
        return false;
    }
    CNoSQLDatabaseResults& results = GetResults();
    // The column is looked up once here, so the loop need not find it by name for each row.
    const int64_t type_column = GetColumnID(kItem, "ItemTypeID");
    bool added = false;
    for (int32_t row = 0; row < results.GetRowCount(); ++row) {
        int64_t type_id = -1;
        // Rows with the types 4, 4, -1 and 6 leave the entries 4 and 6: the lookup drops the
        // repeat, and -1 stands for no type.
        if (results.GetInt64ValueByID(row, type_column, type_id) && type_id != -1 &&
            type_ids.Lookup(type_id) == nullptr && type_ids.SetAt64(type_id, type_id)) {
            added = true;
        }
    }
    results.RemoveAll();
    return added;
}

// Puts an AND after the conditions already at the top level. On an empty clause it adds nothing
// and returns false, since a leading AND would have no left side.
bool CKorvaneDatabaseInterface::AddAndConnector() {
    if (GetWhereClause().GetTopLevel().segments.empty()) {
        return false;
    }
    return AddLogicalOperator(kNoSQLAnd);
}

bool CKorvaneDatabaseInterface::AddInt64FilterCondition(const CBrixString& column, int64_t value,
                                                        bool negate) {
    // The result is not checked because false is the normal answer for the first condition. Type 3
    // followed by a negated priority 2 gives "ItemTypeID = 3 AND ItemPriorityID <> 2".
    AddAndConnector();
    return AddInt64Condition(column, negate ? kNoSQLNotEqual : kNoSQLEqual, value);
}

bool CKorvaneDatabaseInterface::AddBooleanFilterCondition(const CBrixString& column, bool value,
                                                          bool negate) {
    // As for the integer form, the connector must come before the condition; value true with
    // negate set asks for rows where the column is not true.
    AddAndConnector();
    return AddBooleanCondition(column, negate ? kNoSQLNotEqual : kNoSQLEqual, value);
}
