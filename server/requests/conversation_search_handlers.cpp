#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessSearchConversations(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_333_SEARCH_CONVERSATIONS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetConversationGroupPath(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_335_GET_CONVERSATION_GROUP_PATH);
}
