#pragma once

#include <cstdint>

#include "admin/catalogue/catalogue_kind.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"

class CAdminInterface;

// The workflow catalogues as record kinds of the list panels (see
// catalogue_traits.h): steps, transitions, workflows and schemas. Workflows
// and schemas can also be copied under a new name:
//   Copy(server, source_id, name, &id)  0 copied, 1 exists, other failure

const CatalogueKindDefinition& GetWorkflowStepKind();
const CatalogueKindDefinition& GetWorkflowTransitionKind();
const CatalogueKindDefinition& GetWorkflowKind();
const CatalogueKindDefinition& GetWorkflowSchemaKind();

// Steps and transitions share their rows: name, description, the
// workflows that use the record, its creation date.
struct WorkflowPartRows {
    template <class Record>
    static CBrixString ColumnText(const Record& record, int32_t column) {
        return PartColumnText(record, record.RecordCreationTimestamp, record.UseCount, column);
    }
    template <class Record>
    static int32_t RowImage(const Record& record) {
        return record.UseCount > 0 ? 2 : 1;
    }
    template <class Record>
    static int64_t References(const Record& record) {
        return record.UseCount;
    }
    static CBrixString PartColumnText(const CKorvaneDataNamed& record, int64_t created,
                                      int64_t references, int32_t column);
};

struct WorkflowStepCatalogue : WorkflowPartRows {
    using Record = CKorvaneDataWorkflowStep;
    static const CatalogueKindDefinition& Kind() { return GetWorkflowStepKind(); }
    static bool List(CAdminInterface& server, CBrixList& list);
    static int32_t Add(CAdminInterface& server, const Record& record, int64_t* id);
    static bool Update(CAdminInterface& server, const Record& record);
    static int32_t Delete(CAdminInterface& server, int64_t id);
};

struct WorkflowTransitionCatalogue : WorkflowPartRows {
    using Record = CKorvaneDataWorkflowTransition;
    static const CatalogueKindDefinition& Kind() { return GetWorkflowTransitionKind(); }
    static bool List(CAdminInterface& server, CBrixList& list);
    static int32_t Add(CAdminInterface& server, const Record& record, int64_t* id);
    static bool Update(CAdminInterface& server, const Record& record);
    static int32_t Delete(CAdminInterface& server, int64_t id);
};

// Workflows and schemas share their rows: name, description, creation and
// last change dates, the schemas (of a workflow) or products (of a schema)
// that use the record.
struct WorkflowDefinitionRows {
    template <class Record>
    static CBrixString ColumnText(const Record& record, int32_t column) {
        return DefinitionColumnText(record, record.RecordCreationTimestamp,
                                    record.RecordLastModTimestamp, References(record), column);
    }
    template <class Record>
    static int32_t RowImage(const Record& record) {
        return References(record) > 0 ? 2 : 1;
    }
    static int64_t References(const CKorvaneDataWorkflowDefinition& record) {
        return record.UseCount;
    }
    static int64_t References(const CKorvaneDataWorkflowSchemaDefinition& record) {
        return record.ProductCount;
    }
    static CBrixString DefinitionColumnText(const CKorvaneDataNamed& record, int64_t created,
                                            int64_t modified, int64_t references,
                                            int32_t column);
};

struct WorkflowCatalogue : WorkflowDefinitionRows {
    using Record = CKorvaneDataWorkflowDefinition;
    static const CatalogueKindDefinition& Kind() { return GetWorkflowKind(); }
    static bool List(CAdminInterface& server, CBrixList& list);
    static int32_t Add(CAdminInterface& server, const Record& record, int64_t* id);
    static bool Update(CAdminInterface& server, const Record& record);
    static int32_t Delete(CAdminInterface& server, int64_t id);
    static int32_t Copy(CAdminInterface& server, int64_t source_id, const CBrixString& name,
                        int64_t* id);
};

// A schema is added together with its first entry (add_workflow_schema_dialog.h),
// never by name alone: Add answers a failure.
struct WorkflowSchemaCatalogue : WorkflowDefinitionRows {
    using Record = CKorvaneDataWorkflowSchemaDefinition;
    static const CatalogueKindDefinition& Kind() { return GetWorkflowSchemaKind(); }
    // Every schema, with its entries.
    static bool List(CAdminInterface& server, CBrixList& list);
    static int32_t Add(CAdminInterface& server, const Record& record, int64_t* id);
    static bool Update(CAdminInterface& server, const Record& record);
    static int32_t Delete(CAdminInterface& server, int64_t id);
    static int32_t Copy(CAdminInterface& server, int64_t source_id, const CBrixString& name,
                        int64_t* id);
};
