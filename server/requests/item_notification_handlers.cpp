#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemCommentChanged(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_251_NOTIFY_ITEM_COMMENT_CHANGED);
}

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemQuestionChanged(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_252_NOTIFY_ITEM_QUESTION_CHANGED);
}

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemQuestionAdded(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_253_NOTIFY_ITEM_QUESTION_ADDED);
}

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemQuestionAnswered(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_254_NOTIFY_ITEM_QUESTION_ANSWERED);
}

bool CKorvaneServerDatabaseInterface::ProcessSendConversationTopicMessage(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_354_SEND_CONVERSATION_TOPIC_MESSAGE);
}
