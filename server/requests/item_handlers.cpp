#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessAddItem(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_175_ADD_ITEM);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateItem(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_177_UPDATE_ITEM);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItem(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_179_GET_ITEM);
}

bool CKorvaneServerDatabaseInterface::ProcessQueryItems(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_181_QUERY_ITEMS);
}

bool CKorvaneServerDatabaseInterface::ProcessQueryItemsForChart(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_183_QUERY_ITEMS_FOR_CHART);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItem(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_185_DELETE_ITEM);
}

bool CKorvaneServerDatabaseInterface::ProcessTransitionItem(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_209_TRANSITION_ITEM);
}

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemAssignmentChanged(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_237_NOTIFY_ITEM_ASSIGNMENT_CHANGED);
}
