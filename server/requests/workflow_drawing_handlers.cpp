#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessSetWorkflowGraph(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_107_SET_WORKFLOW_GRAPH);
}

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowGraph(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_108_GET_WORKFLOW_GRAPH);
}

bool CKorvaneServerDatabaseInterface::ProcessAddSchemaDefinition(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_119_ADD_SCHEMA_ENTRY);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteSchemaDefinition(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_121_REMOVE_SCHEMA_ENTRY);
}

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowStepItemCount(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_122_GET_WORKFLOW_STEP_ITEM_COUNT);
}

bool CKorvaneServerDatabaseInterface::ProcessGetNotificationDefinitions(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_124_GET_NOTIFICATION_DEFINITIONS);
}

bool CKorvaneServerDatabaseInterface::ProcessAddNotificationDefinition(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_126_ADD_NOTIFICATION_DEFINITION);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateNotificationDefinition(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_128_UPDATE_NOTIFICATION_DEFINITION);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteNotificationDefinition(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_129_DELETE_NOTIFICATION_DEFINITION);
}

bool CKorvaneServerDatabaseInterface::ProcessHasStepNotificationDefinitions(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_131_HAS_STEP_NOTIFICATION_DEFINITIONS);
}

bool CKorvaneServerDatabaseInterface::ProcessMoveItemsToSteps(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_255_MOVE_ITEMS_TO_STEPS);
}
