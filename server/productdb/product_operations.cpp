// Products, their releases, and the product definitions that place a release
// of one product inside a release of another.

#include <limits>
#include <mutex>
#include <set>
#include <utility>

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/row_operations.h"

using korvane_rows::ConditionChain;

namespace {

// Reads and writes three linked tables: products, their releases, and definitions that tie a
// parent product and release to a child release. Inserts hand the new row id back through the
// record, and the Add methods that take plain values build on them. Item reference counts are
// written at insert and left out of the updates here, so saving an older copy of a record cannot
// set them back. Moving a product's items to another schema also touches the item table and
// recounts the affected schema entries under one hold of the lock.
const char* const kProduct = "KorvaneProduct";
const char* const kRelease = "KorvaneProductRelease";
const char* const kDefinition = "KorvaneProductDefinition";

// Fills the three link columns from row 0 but not the ID, which FindProductDefinition has to set
// itself.
void ReadDefinition(CNoSQLDatabaseResults& results, CKorvaneDataProductDefinition& definition) {
    results.GetInt64Value(0, "ParentProductID", definition.ParentProductID);
    results.GetInt64Value(0, "ParentProductReleaseID", definition.ParentProductReleaseID);
    results.GetInt64Value(0, "ChildProductReleaseID", definition.ChildProductReleaseID);
}

}  // namespace

bool CKorvaneDatabaseInterface::GetProduct(int64_t product_id, CKorvaneDataProduct& product) {
    return korvane_rows::ReadByID(
        *this, kProduct, product_id, product, [&](CNoSQLDatabaseResults& results) {
            results.GetTimestampValue(0, kRecordCreationTimestamp, product.RecordCreationTimestamp);
            results.GetStringValue(0, "Name", product.Name);
            results.GetStringValue(0, "Description", product.Description);
            results.GetInt64Value(0, "WorkflowSchemaID", product.WorkflowSchemaID);
            results.GetBooleanValue(0, "ProductActive", product.ProductActive);
            results.GetInt64Value(0, "NumberItemReferences", product.NumberItemReferences);
        });
}

// No condition is set, so inactive products are listed too; a caller that wants only active ones
// filters on ProductActive.
bool CKorvaneDatabaseInterface::GetProducts(CBrixList& products) {
    return korvane_rows::ListRead(*this, kProduct, products,
                                  &CKorvaneDatabaseInterface::ResultsToProducts,
                                  korvane_rows::NoConditions);
}

// AddProduct stores -1 as the schema of a new product, so -1 from here can mean an unset product
// id or a product without a schema.
int64_t CKorvaneDatabaseInterface::GetProductWorkflowSchemaID(int64_t product_id) {
    if (product_id == -1) {
        return -1;
    }
    return korvane_rows::FirstInt64(*this, kProduct, "WorkflowSchemaID",
                                    [&](ConditionChain& c) { c.ID(product_id); });
}

// Writes the record's NumberItemReferences as the starting count, which UpdateProduct will not
// change later. The new id arrives in product.ID, where AddProduct picks it up.
bool CKorvaneDatabaseInterface::InsertProduct(CKorvaneDataProduct& product) {
    return korvane_rows::InsertStamped(*this, kProduct, product, [&](int32_t table_id) {
        SetStringValue(table_id, "Name", product.Name);
        SetStringValue(table_id, "Description", product.Description);
        SetInt64Value(table_id, "WorkflowSchemaID", product.WorkflowSchemaID);
        SetBooleanValue(table_id, "ProductActive", product.ProductActive);
        SetInt64Value(table_id, "NumberItemReferences", product.NumberItemReferences);
    });
}

// On failure new_id keeps whatever the caller had in it, unlike AddProductDefinition, which sets
// it to -1 first.
bool CKorvaneDatabaseInterface::AddProduct(const CBrixString& name, const CBrixString& description,
                                           int64_t& new_id) {
    CKorvaneDataProduct product;
    product.Name = name;
    product.Description = description;
    // A new product starts active, with no workflow schema and no items counted.
    product.ProductActive = true;
    product.WorkflowSchemaID = -1;
    product.NumberItemReferences = 0;
    if (!InsertProduct(product)) {
        return false;
    }
    new_id = product.ID;
    return true;
}

// A record loaded when the count was 4 and saved after it has risen to 6 leaves 6 in the table.
bool CKorvaneDatabaseInterface::UpdateProduct(const CKorvaneDataProduct& product) {
    // The reference count belongs to the items, never to the record's holder.
    return korvane_rows::UpdateStamped(*this, kProduct, product.ID, [&](int32_t table_id) {
        SetStringValue(table_id, "Name", product.Name);
        SetStringValue(table_id, "Description", product.Description);
        SetInt64Value(table_id, "WorkflowSchemaID", product.WorkflowSchemaID);
        SetBooleanValue(table_id, "ProductActive", product.ProductActive);
    });
}

// Names are not checked for duplicates by the insert or update here, so a caller that needs them
// unique asks this first.
int64_t CKorvaneDatabaseInterface::FindProductID(const CBrixString& name) {
    return korvane_rows::FindIDByName(*this, kProduct, name);
}

// Works in three steps: note which schema entries the items touch, move the items with one update,
// then recount those entries. With target schema 5, items of types 10, 10 and 11 in schema 3 give
// the entries (3,10), (5,10), (3,11) and (5,11), so four recounts serve however many items move.
bool CKorvaneDatabaseInterface::SetItemsWorkflowSchema(int64_t product_id, int64_t schema_id) {
    if (product_id == -1 || schema_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // The schema entries the moving items leave and those they come to:
    // their counts follow the items within this hold of the lock.
    std::set<std::pair<int64_t, int64_t>> entries;  // (schema id, item type id)
    // Shared by the select and the update, so the items that are noted and the items that are
    // moved are chosen by the same condition.
    const auto of_product = [&](ConditionChain& c) { c.Int64("ProductID", product_id); };
    // The old schema ids must be read before the update, which overwrites them; afterwards nothing
    // would tell which entries lost items.
    if (!korvane_rows::BeginOn(*this, "KorvaneItem", {"WorkflowSchemaID", "ItemTypeID"},
                               of_product) ||
        !Select()) {
        return false;
    }
    CNoSQLDatabaseResults& results = GetResults();
    const int64_t schema_column = GetColumnID("KorvaneItem", "WorkflowSchemaID");
    const int64_t type_column = GetColumnID("KorvaneItem", "ItemTypeID");
    for (int32_t row = 0; row < results.GetRowCount(); ++row) {
        int64_t item_schema_id = -1;
        int64_t item_type_id = -1;
        results.GetInt64ValueByID(row, schema_column, item_schema_id);
        results.GetInt64ValueByID(row, type_column, item_type_id);
        // An item already in the target schema changes no count and adds no entry. For the others
        // both the entry left and the entry joined are noted, and the set drops repeats.
        if (item_schema_id != schema_id) {
            entries.emplace(item_schema_id, item_type_id);
            entries.emplace(schema_id, item_type_id);
        }
    }
    // The grid is shared, so it is emptied before the next query is built.
    results.RemoveAll();
    // No columns are named because this query changes rows instead of reading them. The new value
    // has to be set after BeginOn and before Update.
    if (!korvane_rows::BeginOn(*this, "KorvaneItem", {}, of_product) ||
        !SetInt64ColumnValue("WorkflowSchemaID", schema_id)) {
        return false;
    }
    // Kept in a variable because the recounts still have to run before returning. They come after
    // the update so that they count the items under their new schema.
    const bool moved = Update();
    for (const auto& [entry_schema_id, item_type_id] : entries) {
        references_.RecountSchemaDefinitionReferences(entry_schema_id, item_type_id);
    }
    return moved;
}

// Adds the stored item count, the number of releases and the number of definitions with this
// product as parent: 5 items, 2 releases and 1 definition give 8. Definitions that place one of
// its releases inside another product are not counted, as they name a release and not the product.
int32_t CKorvaneDatabaseInterface::GetProductUseCount(int64_t product_id) {
    if (product_id == -1) {
        return 0;
    }
    // One hold over the three reads keeps them consistent: a release added in between by a caller
    // that takes this lock cannot be half counted.
    std::lock_guard<CBrixLock> hold(GetLock());
    int64_t uses = korvane_rows::FirstInt64(*this, kProduct, "NumberItemReferences",
                                            [&](ConditionChain& c) { c.ID(product_id); });
    // Left at -1, the missing count would take one away from the sum: with 2 releases the result
    // would be 1.
    if (uses < 0) {
        uses = 0;  // no such row
    }
    uses += korvane_rows::CountRows(*this, kRelease,
                                    [&](ConditionChain& c) { c.Int64("ProductID", product_id); });
    uses += korvane_rows::CountRows(
        *this, kDefinition, [&](ConditionChain& c) { c.Int64("ParentProductID", product_id); });
    // The sum is kept in 64 bits and capped at 2147483647, since a plain cast of a larger value
    // would not keep it and could turn a heavily used product into a negative count.
    return uses > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(uses);
}

// Any one release is enough to make a product count as referenced, even when no item uses it.
bool CKorvaneDatabaseInterface::IsProductReferenced(int64_t product_id) {
    return product_id != -1 && GetProductUseCount(product_id) >= 1;
}

// As with products, the reference count is written here once and left out of UpdateProductRelease.
bool CKorvaneDatabaseInterface::AddProductRelease(CKorvaneDataProductRelease& release) {
    return korvane_rows::InsertStamped(*this, kRelease, release, [&](int32_t table_id) {
        SetStringValue(table_id, "Version", release.Version);
        SetStringValue(table_id, "Description", release.Description);
        SetInt64Value(table_id, "ProductID", release.ProductID);
        SetInt64Value(table_id, "UserID", release.UserID);
        SetInt64Value(table_id, "NumberItemReferences", release.NumberItemReferences);
        SetBooleanValue(table_id, "Active", release.Active);
    });
}

// Sets the one flag without needing a loaded record, so the release's other fields cannot be
// overwritten by an older copy.
bool CKorvaneDatabaseInterface::SetProductReleaseActive(int64_t release_id, bool active) {
    return korvane_rows::UpdateStamped(*this, kRelease, release_id, [&](int32_t table_id) {
        SetBooleanValue(table_id, "Active", active);
    });
}

// NumberItemReferences in the passed record is ignored; the remaining columns are all replaced, so
// pass a complete record.
bool CKorvaneDatabaseInterface::UpdateProductRelease(const CKorvaneDataProductRelease& release) {
    return korvane_rows::UpdateStamped(*this, kRelease, release.ID, [&](int32_t table_id) {
        SetStringValue(table_id, "Version", release.Version);
        SetStringValue(table_id, "Description", release.Description);
        SetInt64Value(table_id, "ProductID", release.ProductID);
        SetInt64Value(table_id, "UserID", release.UserID);
        SetBooleanValue(table_id, "Active", release.Active);
    });
}

// Stores the ids as given; the test for unset ids is made in AddProductDefinition.
bool CKorvaneDatabaseInterface::InsertProductDefinition(CKorvaneDataProductDefinition& definition) {
    return korvane_rows::InsertStamped(*this, kDefinition, definition, [&](int32_t table_id) {
        SetInt64Value(table_id, "ParentProductID", definition.ParentProductID);
        SetInt64Value(table_id, "ParentProductReleaseID", definition.ParentProductReleaseID);
        SetInt64Value(table_id, "ChildProductReleaseID", definition.ChildProductReleaseID);
    });
}

bool CKorvaneDatabaseInterface::AddProductDefinition(int64_t parent_product_id,
                                                     int64_t parent_release_id,
                                                     int64_t child_release_id, int64_t& new_id) {
    // Set before the checks, so after any failure the caller holds -1 and not an id from an
    // earlier call.
    new_id = -1;
    if (parent_product_id == -1 || parent_release_id == -1 || child_release_id == -1) {
        return false;
    }
    CKorvaneDataProductDefinition definition;
    definition.ParentProductID = parent_product_id;
    definition.ParentProductReleaseID = parent_release_id;
    definition.ChildProductReleaseID = child_release_id;
    if (!InsertProductDefinition(definition)) {
        return false;
    }
    new_id = definition.ID;
    return true;
}

// Only the child changes: the definition keeps its own id and its parent product and release while
// another release takes the child's place.
bool CKorvaneDatabaseInterface::UpdateProductDefinition(int64_t definition_id,
                                                        int64_t child_release_id) {
    return korvane_rows::UpdateStamped(*this, kDefinition, definition_id, [&](int32_t table_id) {
        SetInt64Value(table_id, "ChildProductReleaseID", child_release_id);
    });
}

bool CKorvaneDatabaseInterface::DeleteProductDefinition(int64_t definition_id) {
    return DeleteRowByID(kDefinition, definition_id);
}

bool CKorvaneDatabaseInterface::GetProductDefinition(int64_t definition_id,
                                                     CKorvaneDataProductDefinition& definition) {
    return korvane_rows::ReadByID(
        *this, kDefinition, definition_id, definition,
        [&](CNoSQLDatabaseResults& results) { ReadDefinition(results, definition); });
}

// All three ids must match, and when several rows do, the first is taken. The caller's record is
// changed only when a row with a readable id was found.
bool CKorvaneDatabaseInterface::FindProductDefinition(int64_t parent_product_id,
                                                      int64_t parent_release_id,
                                                      int64_t child_release_id,
                                                      CKorvaneDataProductDefinition& definition) {
    if (parent_product_id == -1 || parent_release_id == -1 || child_release_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // No columns are named, since the row id and all three link columns are read from the result.
    if (!korvane_rows::BeginOn(*this, kDefinition, {},
                               [&](ConditionChain& c) {
                                   c.Int64("ParentProductID", parent_product_id)
                                       .Int64("ParentProductReleaseID", parent_release_id)
                                       .Int64("ChildProductReleaseID", child_release_id);
                               }) ||
        !Select()) {
        return false;
    }
    CNoSQLDatabaseResults& results = GetResults();
    bool found = false;
    int64_t row_id = -1;
    // The id is read into a local first, so a failed read leaves definition.ID as it was.
    if (results.GetRowCount() > 0 && results.GetInt64Value(0, kItemIDColumn, row_id)) {
        definition.ID = row_id;
        ReadDefinition(results, definition);
        found = true;
    }
    results.RemoveAll();
    return found;
}

// Lists what is placed inside this release. Definitions in which the release is itself the child
// are not included.
bool CKorvaneDatabaseInterface::GetReleaseProductDefinitions(int64_t release_id,
                                                             CBrixList& definitions) {
    if (release_id == -1) {
        return false;
    }
    return korvane_rows::ListRead(
        *this, kDefinition, definitions, &CKorvaneDatabaseInterface::ResultsToProductDefinitions,
        [&](ConditionChain& c) { c.Int64("ParentProductReleaseID", release_id); });
}
