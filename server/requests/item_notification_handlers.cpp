// Requests that only tell people: the clients send them after their own
// comment and question changes, and to send a message to a topic's users.

#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// The item and comment named by a notice: two ids at the start of the body.
// A third id the clients send (a target user, or themselves) is not used:
// the notice acts for the session's user and finds its recipients itself.
bool ReadItemAndComment(CCommTransactionContext* context, int64_t* item_id, int64_t* comment_id) {
    CServerRequestBody body(context);
    return body.I64(0, item_id) && body.I64(8, comment_id);
}

}  // namespace

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemCommentChanged(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_251_NOTIFY_ITEM_COMMENT_CHANGED) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user_id = GetSession().user_id;
    int64_t item_id = -1;
    int64_t comment_id = -1;
    bool told = false;
    if (ReadItemAndComment(context, &item_id, &comment_id) &&
        HasItemRightsLevel0To2(user_id, item_id)) {
        told = NotifyItemCommentChanged(item_id, user_id);
    }
    return context->ReplyBool(told ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemQuestionChanged(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_252_NOTIFY_ITEM_QUESTION_CHANGED) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user_id = GetSession().user_id;
    int64_t item_id = -1;
    int64_t comment_id = -1;
    bool told = false;
    if (ReadItemAndComment(context, &item_id, &comment_id) &&
        HasItemRightsLevel0To2(user_id, item_id)) {
        told = NotifyItemQuestionChanged(item_id, user_id);
    }
    return context->ReplyBool(told ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemQuestionAdded(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_253_NOTIFY_ITEM_QUESTION_ADDED) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user_id = GetSession().user_id;
    int64_t item_id = -1;
    int64_t comment_id = -1;
    bool told = false;
    if (ReadItemAndComment(context, &item_id, &comment_id) &&
        HasItemRightsLevel0To2(user_id, item_id)) {
        told = NotifyItemQuestionAdded(item_id, comment_id, user_id);
    }
    return context->ReplyBool(told ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemQuestionAnswered(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_254_NOTIFY_ITEM_QUESTION_ANSWERED) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user_id = GetSession().user_id;
    int64_t item_id = -1;
    int64_t comment_id = -1;
    bool told = false;
    if (ReadItemAndComment(context, &item_id, &comment_id) &&
        HasItemRightsLevel0To2(user_id, item_id)) {
        told = NotifyItemQuestionAnswered(item_id, comment_id, user_id);
    }
    return context->ReplyBool(told ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessSendConversationTopicMessage(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_354_SEND_CONVERSATION_TOPIC_MESSAGE);
}
