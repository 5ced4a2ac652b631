#pragma once

#include <cstdint>

#include "admin/catalogue/catalogue_kind.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"

class CAdminInterface;

// One record kind of a catalogue panel: its record class, its table rows
// and its requests. The panels, lists and dialogs are templates over these.
//
//   Record                            the record class
//   Kind()                            commands, messages, dialog
//   List(server, list)                the list request (new records)
//   Add(server, record, &id)          0 added, 1 exists, other failure
//   Update(server, record)            true when stored
//   Delete(server, id)                0 deleted, 1 in use, other failure
//   ColumnText(record, column)        the row's texts
//   RowImage(record)                  1 or 2
//   References(record)                the items that refer to it

// The item catalogues share their record shape.
struct CatalogueEntryRows {
    static CBrixString ColumnText(const CKorvaneDataCatalogueEntry& record, int32_t column);
    // 2 (in use) when items refer to the entry, else 1.
    static int32_t RowImage(const CKorvaneDataCatalogueEntry& record);
    static int64_t References(const CKorvaneDataCatalogueEntry& record) {
        return record.NumberItemReferences;
    }
};

struct ItemCategoryCatalogue : CatalogueEntryRows {
    using Record = CKorvaneDataItemCategory;
    static const CatalogueKindDefinition& Kind() { return GetItemCategoryKind(); }
    static bool List(CAdminInterface& server, CBrixList& list);
    static int32_t Add(CAdminInterface& server, const Record& record, int64_t* id);
    static bool Update(CAdminInterface& server, const Record& record);
    static int32_t Delete(CAdminInterface& server, int64_t id);
};

struct ItemPriorityCatalogue : CatalogueEntryRows {
    using Record = CKorvaneDataItemPriority;
    static const CatalogueKindDefinition& Kind() { return GetItemPriorityKind(); }
    static bool List(CAdminInterface& server, CBrixList& list);
    static int32_t Add(CAdminInterface& server, const Record& record, int64_t* id);
    static bool Update(CAdminInterface& server, const Record& record);
    static int32_t Delete(CAdminInterface& server, int64_t id);
};

struct ItemTypeCatalogue : CatalogueEntryRows {
    using Record = CKorvaneDataItemType;
    static const CatalogueKindDefinition& Kind() { return GetItemTypeKind(); }
    static bool List(CAdminInterface& server, CBrixList& list);
    static int32_t Add(CAdminInterface& server, const Record& record, int64_t* id);
    static bool Update(CAdminInterface& server, const Record& record);
    static int32_t Delete(CAdminInterface& server, int64_t id);
};

// Products: only active ones are listed; the workflow schema column is the
// products list's own (it needs the panel's schema names).
struct ProductCatalogue {
    using Record = CKorvaneDataProduct;
    static constexpr int32_t kSchemaColumn = 2;
    static const CatalogueKindDefinition& Kind() { return GetProductKind(); }
    static bool List(CAdminInterface& server, CBrixList& list);
    static int32_t Add(CAdminInterface& server, const Record& record, int64_t* id);
    // Name, description and the workflow schema id.
    static bool Update(CAdminInterface& server, const Record& record);
    static int32_t Delete(CAdminInterface& server, int64_t id);
    static CBrixString ColumnText(const Record& record, int32_t column);
    // 1 for an active product, else 2.
    static int32_t RowImage(const Record& record) { return record.ProductActive ? 1 : 2; }
    static int64_t References(const Record& record) { return record.NumberItemReferences; }
};
