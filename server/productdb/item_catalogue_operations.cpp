// The three small catalogues every item points into: priorities, types and
// categories. They share one set of operations; names stay unique ignoring
// letter case through the name test that add and update requests run first.

#include <limits>
#include <mutex>

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/row_operations.h"

using korvane_rows::ConditionChain;

namespace {

// The table name and the record type are what set the three catalogues apart; the helpers below
// take the name as an argument.
const char* const kPriority = "KorvaneItemPriority";
const char* const kType = "KorvaneItemType";
const char* const kCategory = "KorvaneItemCategory";

// Fills the record through the base type that priorities, types and categories share, so a column
// read here reaches all three.
bool ReadEntry(CKorvaneDatabaseInterface& db, const char* table, int64_t id,
               CKorvaneDataCatalogueEntry& entry) {
    return korvane_rows::ReadByID(db, table, id, entry, [&](CNoSQLDatabaseResults& r) {
        r.GetTimestampValue(0, kRecordCreationTimestamp, entry.RecordCreationTimestamp);
        r.GetTimestampValue(0, kRecordLastModTimestamp, entry.RecordLastModTimestamp);
        r.GetStringValue(0, "Name", entry.Name);
        r.GetStringValue(0, "Description", entry.Description);
        r.GetInt64Value(0, "NumberItemReferences", entry.NumberItemReferences);
    });
}

// The count belongs to the items, never to the record's holder.
bool UpdateEntry(CKorvaneDatabaseInterface& db, const char* table,
                 const CKorvaneDataCatalogueEntry& entry) {
    return korvane_rows::UpdateStamped(db, table, entry.ID, [&](int32_t table_id) {
        db.SetStringValue(table_id, "Name", entry.Name);
        db.SetStringValue(table_id, "Description", entry.Description);
    });
}

// Whether another row than the record's own has its name, ignoring case.
bool NameExists(CKorvaneDatabaseInterface& db, const char* table,
                const CKorvaneDataCatalogueEntry& entry) {
    // The lock covers the query and the reading of its result, because the result set belongs to
    // the shared database object and another query would replace it.
    std::lock_guard<CBrixLock> hold(db.GetLock());
    if (!korvane_rows::BeginOn(db, table, {kItemIDColumn},
                               [&](ConditionChain& c) { c.TextNoCase("Name", entry.Name); }) ||
        !db.Select()) {
        return false;
    }
    CNoSQLDatabaseResults& results = db.GetResults();
    int64_t row_id = -1;
    // The record's own row is not a clash: renaming row 7 from "Bug" to "bug" finds row 7 itself
    // and gives false, while the same name on row 9 gives true. Reading the first row is enough as
    // long as names are unique.
    const bool exists = results.GetRowCount() > 0 &&
                        results.GetInt64Value(0, kItemIDColumn, row_id) && row_id != -1 &&
                        row_id != entry.ID;
    // Cleared after `exists` is worked out and before the lock is released, so the rows do not
    // linger for the next query.
    results.RemoveAll();
    return exists;
}

}  // namespace

// Reads the whole table: NoConditions leaves the where clause out, and the member function passed
// in converts the rows into records.
bool CKorvaneDatabaseInterface::GetItemPriorities(CBrixList& priorities) {
    return korvane_rows::ListRead(*this, kPriority, priorities,
                                  &CKorvaneDatabaseInterface::ResultsToItemPriorities,
                                  korvane_rows::NoConditions);
}

bool CKorvaneDatabaseInterface::GetItemCategories(CBrixList& categories) {
    return korvane_rows::ListRead(*this, kCategory, categories,
                                  &CKorvaneDatabaseInterface::ResultsToItemCategories,
                                  korvane_rows::NoConditions);
}

bool CKorvaneDatabaseInterface::GetItemPriority(int64_t id, CKorvaneDataItemPriority& priority) {
    return ReadEntry(*this, kPriority, id, priority);
}

bool CKorvaneDatabaseInterface::GetItemType(int64_t id, CKorvaneDataItemType& type) {
    return ReadEntry(*this, kType, id, type);
}

bool CKorvaneDatabaseInterface::GetItemCategory(int64_t id, CKorvaneDataItemCategory& category) {
    return ReadEntry(*this, kCategory, id, category);
}

bool CKorvaneDatabaseInterface::UpdateItemPriority(const CKorvaneDataItemPriority& priority) {
    return UpdateEntry(*this, kPriority, priority);
}

bool CKorvaneDatabaseInterface::UpdateItemType(const CKorvaneDataItemType& type) {
    return UpdateEntry(*this, kType, type);
}

bool CKorvaneDatabaseInterface::UpdateItemCategory(const CKorvaneDataItemCategory& category) {
    return UpdateEntry(*this, kCategory, category);
}

bool CKorvaneDatabaseInterface::DeleteItemPriority(int64_t id) {
    return DeleteRowByID(kPriority, id);
}

bool CKorvaneDatabaseInterface::DeleteItemType(int64_t id) {
    return DeleteRowByID(kType, id);
}

bool CKorvaneDatabaseInterface::DeleteItemCategory(int64_t id) {
    return DeleteRowByID(kCategory, id);
}

bool CKorvaneDatabaseInterface::ItemPriorityNameExists(const CKorvaneDataItemPriority& priority) {
    return NameExists(*this, kPriority, priority);
}

bool CKorvaneDatabaseInterface::ItemTypeNameExists(const CKorvaneDataItemType& type) {
    return NameExists(*this, kType, type);
}

bool CKorvaneDatabaseInterface::ItemCategoryNameExists(const CKorvaneDataItemCategory& category) {
    return NameExists(*this, kCategory, category);
}

// Reads the counter stored with the type and does not count items. An id of -1 and a missing row
// both give 0.
int32_t CKorvaneDatabaseInterface::GetItemTypeReferenceCount(int64_t type_id) {
    if (type_id == -1) {
        return 0;
    }
    const int64_t count = korvane_rows::FirstInt64(*this, kType, "NumberItemReferences",
                                                   [&](ConditionChain& c) { c.ID(type_id); });
    if (count < 0) {
        return 0;  // no such row
    }
    // The stored counter has 64 bits and the result 32, so large values are capped: 3,000,000,000
    // comes back as 2,147,483,647, where a plain cast would not keep the value.
    return count > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(count);
}

// Follows the product to its workflow schema, the schema to its entries, and the entries to the
// item types they name, then reads those types in one query. A gap anywhere on that path, such as
// a product without a schema, gives false.
bool CKorvaneDatabaseInterface::GetProductItemTypes(int64_t product_id, CBrixList& types) {
    if (product_id == -1) {
        return false;
    }
    // Held throughout, since the query is put together over many calls on the shared database
    // object and its results are read afterwards.
    std::lock_guard<CBrixLock> hold(GetLock());
    CKorvaneDataProduct product;
    if (!GetProduct(product_id, product) || product.WorkflowSchemaID == -1) {
        return false;
    }
    CBrixList entries;
    if (!GetWorkflowSchemaDefinitions(product.WorkflowSchemaID, entries)) {
        return false;
    }
    CBrixList type_ids;
    // Chosen before the first key is added; the loop below reads each element as an int64_t.
    type_ids.UseInt64Keys();
    for (void* value = entries.BeginIteration(); value != nullptr;
         value = entries.NextInIteration()) {
        auto* entry = static_cast<CKorvaneDataWorkflowSchemaWorkflowDefinition*>(value);
        type_ids.AddKey(&entry->ItemTypeID);
        delete entry;
    }
    entries.EndIteration();
    entries.RemoveAll();
    // With no ids the value set would be empty, so there is nothing to ask.
    if (type_ids.GetCount() == 0) {
        return false;
    }
    bool ok = BeginQuery() && SetTable(kType) && BeginValueSet(kItemIDColumn);
    CBrixOptimizedMap added;
    for (CBrixListElement* e = type_ids.GetHead(); ok && e != nullptr; e = e->next) {
        const int64_t id = *static_cast<const int64_t*>(e->value);
        // Several schema entries may name the same type. Entries for types 2, 5, 2 put only 2 and
        // 5 into the value set.
        if (added.Lookup(id) == nullptr) {
            ok = AddValueToSet(id) && added.SetAt64(id, id);
        }
    }
    // Both containers are released before the outcome is tested, so the failure return needs no
    // clean-up of its own.
    added.RemoveAllAndFreeValues();
    type_ids.RemoveAllKeys();
    if (!ok || !EndValueSet() || !Select()) {
        return false;
    }
    // No rows counts as failure. The outcome is kept in a variable so that the results can be
    // cleared on success and failure alike.
    const bool converted = GetResults().GetRowCount() > 0 && ResultsToItemTypes(types);
    GetResults().RemoveAll();
    return converted;
}
