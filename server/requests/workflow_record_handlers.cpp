// Workflows and workflow schemas as the administrator lists, adds, changes,
// copies and deletes them.

#include <unordered_set>

#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_catalogue_layouts.h"
#include "server/app/request_reply.h"
#include "server/requests/catalogue_record_support.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// Reads a copy request: the source id and the new name. Status 2 unless the
// name is free and the copy was made (0) or the name is taken (1).
template <class Find, class Copy>
bool AnswerCopy(CCommTransactionContext* context, int32_t reply_type, Find find, Copy copy) {
    // The defaults describe a refused request: no source, no new id and status 2. A body that
    // cannot be read therefore still gets an answer, because read only guards the copy below.
    CServerRequestBody body(context);
    int64_t source_id = -1;
    CBrixString name;
    const bool read = body.Read(kAdminIdTexts, source_id, name);
    int64_t new_id = -1;
    int32_t status = kCatalogueNameEmpty;
    // The reply is measured with the default id and status and filled in at the end, so both must
    // take the same space whatever their values. Building it before the copy also means that a
    // reply that cannot be made returns false while the database is still unchanged.
    CServerReply reply(context, reply_type, MeasureBody(kAdminAddResult, new_id, status));
    if (!reply.Ok()) {
        return false;
    }
    if (read && !name.IsEmpty() && source_id != -1) {
        // The find callback gives the id of the record with that name, or -1 when the name is
        // free. The copy runs only in the second case, and the workflow callback below relies on
        // that to find its new record by name.
        if (find(name) != -1) {
            status = kCatalogueNameTaken;
        } else if (copy(source_id, name, &new_id) && new_id != -1) {
            status = kCatalogueAdded;
        } else {
            // The callback may have written an id before it failed, so it is set back to -1 and
            // status 2 goes out without an id.
            new_id = -1;
        }
    }
    reply.WriteAt(0, kAdminAddResult, new_id, status);
    return reply.Send();
}

}  // namespace

// ---- Workflows ----

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflows(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_98_GET_WORKFLOWS)) {
        return false;
    }
    // The use counts are optional because each one costs a separate database call per workflow.
    // When they are not asked for, 0 is sent, which here does not mean that the workflow is
    // unused.
    const bool counts = ReadCatalogueUseCountsWanted(context);
    COwnedRecords<CKorvaneDataWorkflowDefinition> workflows;
    database_.GetWorkflows(workflows.list());
    workflows.ForEach([&](CKorvaneDataWorkflowDefinition& workflow) {
        workflow.UseCount = counts ? database_.GetWorkflowUseCount(workflow.ID) : 0;
    });
    return SendRecordListReply(context, COMM_TRANSACTION_99_GET_WORKFLOWS_RESULT,
                               kAdminWorkflowEntry, workflows);
}

bool CKorvaneServerDatabaseInterface::ProcessAddWorkflow(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_100_ADD_WORKFLOW)) {
        return false;
    }
    // The first callback tells whether the name is taken, the second stores the record and hands
    // back its id. The false says that no id comes before the texts in the request, unlike the
    // request that adds a schema.
    return AnswerCatalogueAdd(
        context, COMM_TRANSACTION_101_ADD_WORKFLOW_RESULT, false, kCatalogueNameEmpty,
        [&](const CBrixString& name) { return database_.FindWorkflowID(name) != -1; },
        [&](const CBrixString& name, const CBrixString& description, int64_t* id) {
            // AddWorkflow puts the new id into the record it is given, so the id is read from
            // there and only after the call has succeeded.
            CKorvaneDataWorkflowDefinition workflow;
            workflow.Name = name;
            workflow.Description = description;
            if (!database_.AddWorkflow(workflow)) {
                return false;
            }
            *id = workflow.ID;
            return true;
        });
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateWorkflow(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_102_UPDATE_WORKFLOW)) {
        return false;
    }
    // The conditions below depend on their order: the texts and the id must be read before the
    // name can be looked up, and the stored record is loaded last. The name check gets both the id
    // found under the name and the id being changed, so a workflow that keeps its own name can be
    // told from a clash with another one.
    int64_t id = -1;
    CBrixString name;
    CBrixString description;
    CKorvaneDataWorkflowDefinition workflow;
    // A changed row is stamped with its last modification; one sent back as
    // stored keeps it.
    bool updated = ReadCatalogueUpdate(context, &id, &name, &description) &&
                   IsCatalogueNameFree(database_.FindWorkflowID(name), id) &&
                   database_.GetWorkflow(id, workflow);
    // Only the name and description are replaced in the record just loaded, so the fields that the
    // request does not carry are written back as they were stored.
    if (updated) {
        workflow.Name = name;
        workflow.Description = description;
        updated = database_.UpdateWorkflow(workflow);
    }
    // The answer is a plain yes or no. An unreadable request, a taken name, a missing workflow and
    // a failed write all give 0.
    return context->ReplyBool(updated ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteWorkflow(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_103_DELETE_WORKFLOW)) {
        return false;
    }
    // The test for use and the deletion are handed over as two callbacks, so the shared code can
    // tell a workflow that is still in use from one that could not be deleted.
    return AnswerCatalogueDelete(
        context, COMM_TRANSACTION_104_DELETE_WORKFLOW_RESULT,
        [&](int64_t id) { return database_.IsWorkflowInUse(id); },
        [&](int64_t id) { return database_.DeleteWorkflow(id); });
}

bool CKorvaneServerDatabaseInterface::ProcessCopyWorkflow(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_105_COPY_WORKFLOW)) {
        return false;
    }
    return AnswerCopy(
        context, COMM_TRANSACTION_106_COPY_WORKFLOW_RESULT,
        [&](const CBrixString& name) { return database_.FindWorkflowID(name); },
        [&](int64_t source_id, const CBrixString& name, int64_t* new_id) {
            // CopyWorkflow returns no id, so the copy is found again by its new name. This gives
            // the right record because AnswerCopy has just seen that no workflow had the name.
            // Should the lookup give -1, AnswerCopy reports a failure although this callback
            // returns true.
            if (!database_.CopyWorkflow(source_id, name)) {
                return false;
            }
            *new_id = database_.FindWorkflowID(name);
            return true;
        });
}

// ---- Workflow schemas ----

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowSchemas(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_110_GET_WORKFLOW_SCHEMAS)) {
        return false;
    }
    // The product id is optional. Without a readable one it is -1, and the list is then not
    // narrowed.
    CServerRequestBody body(context);
    int64_t product_id = -1;
    if (!body.Read(kAdminIds, product_id)) {
        product_id = -1;
    }
    COwnedRecords<CKorvaneDataWorkflowSchemaDefinition> schemas;
    database_.GetWorkflowSchemas(schemas.list());
    // A product without a schema also gives -1 here and so gets the full list, as there are no
    // present workflows that a new schema would have to match.
    const int64_t product_schema_id =
        product_id == -1 ? -1 : database_.GetProductWorkflowSchemaID(product_id);
    if (product_schema_id != -1) {
        // A product with a schema is offered only the other schemas that
        // send every item type its items use to the same workflows.
        const CKorvaneDataWorkflowSchemaDefinition* current = nullptr;
        // The pointer leads into the list itself, so it may be used only until the list is
        // filtered.
        schemas.ForEach([&](CKorvaneDataWorkflowSchemaDefinition& schema) {
            if (schema.ID == product_schema_id) {
                current = &schema;
            }
        });
        CBrixOptimizedMap item_types;
        database_.GetProductItemTypeIDs(product_id, item_types);
        // The ids to keep are collected first and the list is filtered afterwards. Filtering
        // during the comparison could drop the product's own schema while current still points to
        // it. With schemas 1, 2 and 3, a product on 1 and only 2 sending its item types to the
        // same workflows, offered holds 2 and the reply lists 2 alone.
        std::unordered_set<int64_t> offered;
        schemas.ForEach([&](CKorvaneDataWorkflowSchemaDefinition& schema) {
            if (schema.ID != product_schema_id &&
                CKorvaneDatabaseInterface::SchemaHasSameWorkflows(current, &schema, item_types)) {
                offered.insert(schema.ID);
            }
        });
        // The map's values belong to this method, and the last comparison that reads them is done.
        item_types.RemoveAllAndFreeValues();
        schemas.Filter([&](CKorvaneDataWorkflowSchemaDefinition& schema) {
            return offered.count(schema.ID) != 0;
        });
    }
    // Counting after the filter saves a database call for each schema that is not sent.
    schemas.ForEach([&](CKorvaneDataWorkflowSchemaDefinition& schema) {
        schema.ProductCount = database_.GetWorkflowSchemaProductCount(schema.ID);
    });
    return SendRecordListReply(context, COMM_TRANSACTION_111_GET_WORKFLOW_SCHEMAS_RESULT,
                               kAdminSchemaEntry, schemas);
}

bool CKorvaneServerDatabaseInterface::ProcessAddWorkflowSchema(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_112_ADD_WORKFLOW_SCHEMA)) {
        return false;
    }
    // The workflow id before the texts is not used.
    return AnswerCatalogueAdd(
        context, COMM_TRANSACTION_113_ADD_WORKFLOW_SCHEMA_RESULT, true, kCatalogueNameEmpty,
        [&](const CBrixString& name) { return database_.FindWorkflowSchemaID(name) != -1; },
        [&](const CBrixString& name, const CBrixString& description, int64_t* id) {
            CKorvaneDataWorkflowSchemaDefinition schema;
            schema.Name = name;
            schema.Description = description;
            if (!database_.AddWorkflowSchema(schema)) {
                return false;
            }
            *id = schema.ID;
            return true;
        });
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateWorkflowSchema(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_114_UPDATE_WORKFLOW_SCHEMA)) {
        return false;
    }
    int64_t id = -1;
    CBrixString name;
    CBrixString description;
    CKorvaneDataWorkflowSchemaDefinition schema;
    // The same order as for a workflow: read, check the name against the schema's own id, then
    // load the stored record so that its other fields survive the update.
    bool updated = ReadCatalogueUpdate(context, &id, &name, &description) &&
                   IsCatalogueNameFree(database_.FindWorkflowSchemaID(name), id) &&
                   database_.GetWorkflowSchema(id, schema);
    if (updated) {
        schema.Name = name;
        schema.Description = description;
        updated = database_.UpdateWorkflowSchema(schema);
    }
    return context->ReplyBool(updated ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteWorkflowSchema(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_115_DELETE_WORKFLOW_SCHEMA)) {
        return false;
    }
    return AnswerCatalogueDelete(
        context, COMM_TRANSACTION_116_DELETE_WORKFLOW_SCHEMA_RESULT,
        [&](int64_t id) { return database_.IsWorkflowSchemaInUse(id); },
        [&](int64_t id) { return database_.DeleteWorkflowSchema(id); });
}

bool CKorvaneServerDatabaseInterface::ProcessCopyWorkflowSchema(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_117_COPY_WORKFLOW_SCHEMA)) {
        return false;
    }
    return AnswerCopy(
        context, COMM_TRANSACTION_118_COPY_WORKFLOW_SCHEMA_RESULT,
        [&](const CBrixString& name) { return database_.FindWorkflowSchemaID(name); },
        [&](int64_t source_id, const CBrixString& name, int64_t* new_id) {
            // Unlike CopyWorkflow, this call hands back the new id itself, so no lookup by name
            // follows.
            return database_.CopyWorkflowSchema(source_id, name, *new_id);
        });
}
