// The administrator's step notifications: whom to tell when an item of a
// schema, workflow and item type reaches a step.

#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_catalogue_layouts.h"
#include "server/app/request_reply.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// The definitions the administrator makes, as against users' item watches.
constexpr int32_t kStepNotificationSource = 0;

// Statuses of adding and deleting a definition.
constexpr int32_t kDefinitionAdded = 0;
// Found by the database's duplicate test, which runs only on a definition that was read and is
// valid.
constexpr int32_t kDefinitionDuplicate = 1;
// An incomplete rule is answered as one that could not be stored.
constexpr int32_t kDefinitionNotAdded = 3;
constexpr int32_t kDefinitionDeleted = 0;
// Covers an unreadable body, an id of -1 and a delete the database did not carry out.
constexpr int32_t kDefinitionNotDeleted = 1;

}  // namespace

// The four ids are handed to the database as sent, together with the fixed source, so users' item
// watches are not asked for. If the body cannot be read the lookup is skipped, and the reply still
// goes out with an empty list.
bool CKorvaneServerDatabaseInterface::ProcessGetNotificationDefinitions(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_124_GET_NOTIFICATION_DEFINITIONS)) {
        return false;
    }
    CServerRequestBody body(context);
    int64_t schema_id = -1;
    int64_t workflow_id = -1;
    int64_t item_type_id = -1;
    int64_t step_id = -1;
    COwnedRecords<CKorvaneDataNotificationDefinition> definitions;
    if (body.Read(kAdminIds, schema_id, workflow_id, item_type_id, step_id)) {
        database_.GetStepNotificationDefinitions(schema_id, workflow_id, item_type_id, step_id,
                                                 kStepNotificationSource, definitions.list());
    }
    return SendRecordListReply(context, COMM_TRANSACTION_125_GET_NOTIFICATION_DEFINITIONS_RESULT,
                               kAdminNotificationEntry, definitions);
}

bool CKorvaneServerDatabaseInterface::ProcessAddNotificationDefinition(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_126_ADD_NOTIFICATION_DEFINITION)) {
        return false;
    }
    CServerRequestBody body(context);
    CKorvaneDataNotificationDefinition definition;
    const bool read = body.Read(kAdminAddNotification, definition);
    // Drops whatever id the request carried, so the duplicate test and the insert both see a
    // definition without an id of its own.
    definition.ID = -1;
    int64_t new_id = -1;
    int32_t status = kDefinitionNotAdded;
    CServerReply reply(context, COMM_TRANSACTION_127_ADD_NOTIFICATION_DEFINITION_RESULT,
                       MeasureBody(kAdminAddResult, new_id, status));
    // The reply is created before the database is touched. If that fails, nothing has been stored
    // that the client would never hear of. Its size can be measured with the starting values
    // because the final id and status have the same types.
    if (!reply.Ok()) {
        return false;
    }
    if (!read || !definition.IsValid()) {
        status = kDefinitionNotAdded;
    } else if (database_.FindDuplicateNotificationDefinition(definition)) {
        status = kDefinitionDuplicate;
    } else if (database_.AddNotificationDefinition(definition)) {
        // AddNotificationDefinition has to put the new id into the object; in the other branches
        // the client gets -1.
        new_id = definition.ID;
        status = kDefinitionAdded;
    }
    reply.WriteAt(0, kAdminAddResult, new_id, status);
    return reply.Send();
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateNotificationDefinition(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_128_UPDATE_NOTIFICATION_DEFINITION)) {
        return false;
    }
    CServerRequestBody body(context);
    // The body is read twice: first for the id alone, to load the stored row, then in full over
    // that row. Comparing definition.ID with id afterwards makes sure that the row loaded is the
    // row being written. The tests stop at the first failure, and the update is the last of them,
    // so a rejected request changes nothing.
    int64_t id = -1;
    CKorvaneDataNotificationDefinition definition;
    // The stored row, overwritten with every field the request carries; the
    // watch type stays as stored.
    bool updated = body.Read(kInt64Body, id) && id != -1 &&
                   database_.GetNotificationDefinition(id, definition) &&
                   body.Read(kAdminUpdateNotification, definition) && definition.ID == id &&
                   definition.IsValid() &&
                   !database_.FindDuplicateNotificationDefinition(definition) &&
                   database_.UpdateNotificationDefinition(definition);
    return context->ReplyBool(updated ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteNotificationDefinition(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_129_DELETE_NOTIFICATION_DEFINITION)) {
        return false;
    }
    CServerRequestBody body(context);
    int64_t id = -1;
    const bool read = body.Read(kAdminIds, id);
    int32_t status = kDefinitionNotDeleted;
    CServerReply reply(context, COMM_TRANSACTION_130_DELETE_NOTIFICATION_DEFINITION_RESULT,
                       MeasureBody(kAdminResult, status));
    // As with adding, the reply exists before the change, so a definition is not deleted when no
    // reply could be created to report it.
    if (!reply.Ok()) {
        return false;
    }
    if (read && id != -1 && database_.DeleteNotificationDefinition(id)) {
        status = kDefinitionDeleted;
    }
    reply.WriteAt(0, kAdminResult, status);
    return reply.Send();
}

// Answers 1 or 0 without sending the definitions themselves. No source is passed, unlike in the
// listing, so the database call decides which sources count. An unreadable body gives 0, the same
// as a step without definitions.
bool CKorvaneServerDatabaseInterface::ProcessHasStepNotificationDefinitions(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_131_HAS_STEP_NOTIFICATION_DEFINITIONS)) {
        return false;
    }
    CServerRequestBody body(context);
    int64_t schema_id = -1;
    int64_t workflow_id = -1;
    int64_t item_type_id = -1;
    int64_t step_id = -1;
    const bool any =
        body.Read(kAdminIds, schema_id, workflow_id, item_type_id, step_id) &&
        database_.HasStepNotificationDefinitions(schema_id, workflow_id, item_type_id, step_id);
    return context->ReplyBool(any ? 1 : 0);
}
