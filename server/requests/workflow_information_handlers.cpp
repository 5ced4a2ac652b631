#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessGetClientWorkflowSteps(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_187_GET_CLIENT_WORKFLOW_STEPS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemTransitions(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_189_GET_ITEM_TRANSITIONS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemAttachments(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_197_GET_ITEM_ATTACHMENTS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypeWorkflow(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_199_GET_PRODUCT_ITEM_TYPE_WORKFLOW);
}

bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypeWorkflow2(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_201_GET_PRODUCT_ITEM_TYPE_WORKFLOW_2);
}

bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypeWorkflow3(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_203_GET_PRODUCT_ITEM_TYPE_WORKFLOW_3);
}

bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypeWorkflow4(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_205_GET_PRODUCT_ITEM_TYPE_WORKFLOW_4);
}

bool CKorvaneServerDatabaseInterface::ProcessQueryWorkflowHistory(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_266_QUERY_WORKFLOW_HISTORY);
}

bool CKorvaneServerDatabaseInterface::ProcessQueryWorkflowHistoryByRange(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_268_QUERY_WORKFLOW_HISTORY_BY_RANGE);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemWorkflowHistory(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_270_GET_ITEM_WORKFLOW_HISTORY);
}

bool CKorvaneServerDatabaseInterface::ProcessQueryItemEditHistory(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_272_QUERY_ITEM_EDIT_HISTORY);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemEditHistory(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_274_GET_ITEM_EDIT_HISTORY);
}

bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypeWorkflow5(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_360_GET_PRODUCT_ITEM_TYPE_WORKFLOW_5);
}
