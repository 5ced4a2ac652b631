/*
 * Turns the uniform list, add, update and delete calls of the catalogue templates into the
 * matching requests of the admin interface, and a record's fields into row texts and an image
 * number. The functions are static and keep no state: server and record come in with the call, and
 * the answer goes straight back. Categories, priorities and types pass the whole record and share
 * one set of row texts, while products send single fields, translate the delete answer and have
 * their own column order.
 */
#include "admin/catalogue/catalogue_traits.h"

#include "admin/catalogue/list_row_text.h"
#include "admin/shell/admin_interface.h"

namespace {

// The failure answer of a product delete (the request tells only whether
// it went through).
constexpr int32_t kProductDeleteFailed = 2;

}  // namespace

CBrixString CatalogueEntryRows::ColumnText(const CKorvaneDataCatalogueEntry& record,
                                           int32_t column) {
    switch (column) {
    case 0:
        return record.Name;
    case 1:
        return RowDescriptionText(record.Description);
    case 2:
        return RowCountText(record.NumberItemReferences);
    case 3:
        return RowDateText(record.RecordCreationTimestamp);
    // A column number outside 0 to 3 shows an empty cell instead of failing.
    default:
        return CBrixString();
    }
}

int32_t CatalogueEntryRows::RowImage(const CKorvaneDataCatalogueEntry& record) {
    // An entry with 0 references gets image 1, one with 3 references gets image 2.
    return record.NumberItemReferences > 0 ? 2 : 1;
}

bool ItemCategoryCatalogue::List(CAdminInterface& server, CBrixList& list) {
    return server.GetItemCategories(list);
}
int32_t ItemCategoryCatalogue::Add(CAdminInterface& server, const Record& record, int64_t* id) {
    return server.AddItemCategory(record, id);
}
bool ItemCategoryCatalogue::Update(CAdminInterface& server, const Record& record) {
    return server.UpdateItemCategory(record);
}
int32_t ItemCategoryCatalogue::Delete(CAdminInterface& server, int64_t id) {
    return server.DeleteItemCategory(id);
}

bool ItemPriorityCatalogue::List(CAdminInterface& server, CBrixList& list) {
    return server.GetItemPriorities(list);
}
int32_t ItemPriorityCatalogue::Add(CAdminInterface& server, const Record& record, int64_t* id) {
    return server.AddItemPriority(record, id);
}
bool ItemPriorityCatalogue::Update(CAdminInterface& server, const Record& record) {
    return server.UpdateItemPriority(record);
}
int32_t ItemPriorityCatalogue::Delete(CAdminInterface& server, int64_t id) {
    return server.DeleteItemPriority(id);
}

bool ItemTypeCatalogue::List(CAdminInterface& server, CBrixList& list) {
    return server.GetItemTypes(list);
}
int32_t ItemTypeCatalogue::Add(CAdminInterface& server, const Record& record, int64_t* id) {
    return server.AddItemType(record, id);
}
bool ItemTypeCatalogue::Update(CAdminInterface& server, const Record& record) {
    return server.UpdateItemType(record);
}
int32_t ItemTypeCatalogue::Delete(CAdminInterface& server, int64_t id) {
    return server.DeleteItemType(id);
}

bool ProductCatalogue::List(CAdminInterface& server, CBrixList& list) {
    return server.GetProducts(list, true);
}
int32_t ProductCatalogue::Add(CAdminInterface& server, const Record& record, int64_t* id) {
    // A schema id set in the record is not sent here; it reaches the server through Update.
    return server.AddProduct(record.Name, record.Description, id);
}
bool ProductCatalogue::Update(CAdminInterface& server, const Record& record) {
    return server.UpdateProduct(record.ID, record.Name, record.Description,
                                record.WorkflowSchemaID);
}
int32_t ProductCatalogue::Delete(CAdminInterface& server, int64_t id) {
    // The failure must not be 1, which the callers read as "in use": true becomes 0 and false
    // becomes 2.
    return server.DeleteProduct(id) ? 0 : kProductDeleteFailed;
}

CBrixString ProductCatalogue::ColumnText(const Record& record, int32_t column) {
    switch (column) {
    case 0:
        return record.Name;
    case 1:
        return RowDescriptionText(record.Description);
    // Column 2 is kSchemaColumn and falls through to the empty text, so the count and the date sit
    // at 3 and 4 here, not at 2 and 3 as in CatalogueEntryRows.
    case 3:
        return RowCountText(record.NumberItemReferences);
    case 4:
        return RowDateText(record.RecordCreationTimestamp);
    default:
        return CBrixString();
    }
}
