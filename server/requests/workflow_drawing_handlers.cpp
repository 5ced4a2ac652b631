// Workflow drawings, the item types a schema sends to each workflow, the
// items that sit in a step, and moving them to other steps.

#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_catalogue_layouts.h"
#include "server/app/request_reply.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// Statuses of adding a schema entry.
constexpr int32_t kEntryAdded = 0;
// Goes out with the id -1: the id of the entry that is already there is not sent.
constexpr int32_t kEntryExists = 1;
// Also covers a request that cannot be read or that leaves one of its three ids at -1.
constexpr int32_t kEntryNotAdded = 2;

}  // namespace

// Replaces the drawing of one workflow with the steps and transitions in the request. The reply is
// 1 only when the whole body was read and the database reports the drawing as stored.
bool CKorvaneServerDatabaseInterface::ProcessSetWorkflowGraph(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_107_SET_WORKFLOW_GRAPH)) {
        return false;
    }
    CServerRequestBody body(context);
    int64_t workflow_id = -1;
    COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
    COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> transitions;
    // A drawing that is not whole leaves the stored one as it is.
    if (!body.Read(kAdminSaveWorkflowDiagram, workflow_id, steps.list(), transitions.list())) {
        return context->ReplyBool(0);
    }
    // Steps and transitions go to the database in one call, as the transitions only make sense
    // together with the steps they join.
    const bool stored = database_.SetWorkflowGraph(workflow_id, steps.list(), transitions.list());
    return context->ReplyBool(stored ? 1 : 0);
}

// Answers every request of its type: one that cannot be read or that names workflow -1 gets the
// same layout with both lists empty.
bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowGraph(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_108_GET_WORKFLOW_GRAPH)) {
        return false;
    }
    CServerRequestBody body(context);
    int64_t workflow_id = -1;
    COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
    COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> transitions;
    if (body.Read(kAdminIds, workflow_id) && workflow_id != -1) {
        database_.GetWorkflowDefinitionSteps(workflow_id, steps.list());
        database_.GetWorkflowDefinitionTransitions(workflow_id, transitions.list());
    }
    return SendLayoutReply(context, COMM_TRANSACTION_109_GET_WORKFLOW_GRAPH_RESULT,
                           kAdminWorkflowDiagramReply, workflow_id, steps.list(),
                           transitions.list());
}

bool CKorvaneServerDatabaseInterface::ProcessAddSchemaDefinition(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_119_ADD_SCHEMA_ENTRY)) {
        return false;
    }
    CServerRequestBody body(context);
    CKorvaneDataWorkflowSchemaWorkflowDefinition entry;
    const bool read =
        body.Read(kAdminIds, entry.WorkflowSchemaID, entry.WorkflowID, entry.ItemTypeID);
    int64_t new_id = -1;
    int32_t status = kEntryNotAdded;
    // The reply is made before the database is touched, so when it cannot be set up the handler
    // returns false with no entry added. It is measured with the starting values and written with
    // the final ones, so the layout's length must not depend on them.
    CServerReply reply(context, COMM_TRANSACTION_120_ADD_SCHEMA_ENTRY_RESULT,
                       MeasureBody(kAdminAddResult, new_id, status));
    if (!reply.Ok()) {
        return false;
    }
    // The test below looks at all three ids together. If a schema already sends item type 5 to
    // workflow 2, the same entry again gets kEntryExists, while item type 5 to workflow 3 goes on
    // to the add.
    if (read && entry.WorkflowSchemaID != -1 && entry.WorkflowID != -1 && entry.ItemTypeID != -1) {
        // Only the same item type sent to the same workflow is there already.
        if (database_.FindWorkflowSchemaDefinitionID(entry.WorkflowSchemaID, entry.WorkflowID,
                                                     entry.ItemTypeID) != -1) {
            status = kEntryExists;
        } else {
            // The request carries only the three ids, so the count of references is set here: a
            // new entry starts with none.
            entry.NumberItemReferences = 0;
            if (database_.AddWorkflowSchemaDefinition(entry)) {
                // The add fills in the entry's ID, so it is read only after the add has succeeded.
                // Otherwise the reply keeps -1 and kEntryNotAdded.
                new_id = entry.ID;
                status = kEntryAdded;
            }
        }
    }
    reply.WriteAt(0, kAdminAddResult, new_id, status);
    return reply.Send();
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteSchemaDefinition(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_121_REMOVE_SCHEMA_ENTRY)) {
        return false;
    }
    CServerRequestBody body(context);
    int64_t schema_id = -1;
    int64_t entry_id = -1;
    // The tests run from left to right, so the delete is reached only with a body that was read
    // and two ids other than -1. A reply of 0 covers a bad request and a delete that did not
    // succeed alike.
    const bool removed = body.Read(kAdminIds, schema_id, entry_id) && schema_id != -1 &&
                         entry_id != -1 &&
                         database_.DeleteWorkflowSchemaDefinition(schema_id, entry_id);
    return context->ReplyBool(removed ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowStepItemCount(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_122_GET_WORKFLOW_STEP_ITEM_COUNT)) {
        return false;
    }
    CServerRequestBody body(context);
    int64_t workflow_id = -1;
    int64_t step_id = -1;
    bool any = false;
    int32_t count = 0;
    // A request naming no step is answered too (no items), so that its
    // sender does not wait in vain.
    if (body.Read(kAdminIds, workflow_id, step_id) && workflow_id != -1 && step_id != -1) {
        any = database_.HasItemsAtWorkflowStep(workflow_id, step_id, count);
        // Keeps the flag and the count in step: without items the count is 0, whatever the call
        // left in it.
        if (!any) {
            count = 0;
        }
    }
    return SendLayoutReply(context, COMM_TRANSACTION_123_GET_WORKFLOW_STEP_ITEM_COUNT_RESULT,
                           kAdminStepItemCount, any, count);
}

bool CKorvaneServerDatabaseInterface::ProcessMoveItemsToSteps(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_255_MOVE_ITEMS_TO_STEPS)) {
        return false;
    }
    CServerRequestBody body(context);
    // Each key is the step the items leave, and each value points to the id of the step they go
    // to.
    CBrixOptimizedMap mapping;
    bool moved = false;
    if (body.Read(kAdminStepMapping, mapping)) {
        // The map keeps the position of the walk itself. GetCurrentKey below gives the key that
        // belongs to this value only until the next GetNext.
        for (void* value = mapping.GetFirst(); value != nullptr; value = mapping.GetNext()) {
            int64_t from_step_id = -1;
            const int64_t to_step_id = *static_cast<int64_t*>(value);
            if (mapping.GetCurrentKey(&from_step_id) && from_step_id != -1 && to_step_id != -1) {
                // The move stands left of the || so that it runs for every pair. Written the other
                // way round, the first success would skip all later moves. Results of true, false
                // and true give a reply of 1, which means that at least one pair was moved, not
                // that all were.
                moved = database_.MoveItemsToStep(from_step_id, to_step_id) || moved;
            }
        }
    }
    // Done after a failed read as well, so that values read before the failure are freed too.
    mapping.RemoveAllAndFreeValues();
    return context->ReplyBool(moved ? 1 : 0);
}
