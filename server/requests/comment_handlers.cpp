#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessAddItemComment(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_211_ADD_ITEM_COMMENT);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateItemComment(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_213_UPDATE_ITEM_COMMENT);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItemComment(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_215_DELETE_ITEM_COMMENT);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemComments(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_219_GET_ITEM_COMMENTS);
}
