// Requests that only tell people: the clients send them after their own
// comment and question changes, and to send a message to a topic's users.

#include <vector>

#include "client_protocol/client_request_layouts.h"
#include "server/app/request_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// The item and comment named by a notice: two ids at the start of the body.
// A third id the clients send (a target user, or themselves) is not used:
// the notice acts for the session's user and finds its recipients itself.
bool ReadItemAndComment(CCommTransactionContext* context, int64_t* item_id, int64_t* comment_id) {
    CServerRequestBody body(context);
    return body.Read(kInt64Body, *item_id, *comment_id);
}

// Statuses of the topic message reply.
enum : int32_t { kTopicSent = 0, kTopicNotSent = 1, kTopicNothingToSend = 2 };

// The four notices share one shape: the acting user must be able to read the
// item; `notify` tells the people concerned.
template <class Notify>
bool AnswerItemNotice(CKorvaneServerDatabaseInterface& self, CCommTransactionContext* context,
                      int32_t type, Notify notify) {
    if (!IsRequestOfType(context, type) || self.GetServer() == nullptr) {
        return false;
    }
    const int64_t user_id = self.GetSession().user_id;
    int64_t item_id = -1;
    int64_t comment_id = -1;
    bool told = false;
    if (ReadItemAndComment(context, &item_id, &comment_id) &&
        self.HasItemRightsLevel0To2(user_id, item_id)) {
        told = notify(item_id, comment_id, user_id);
    }
    return context->ReplyBool(told ? 1 : 0);
}

}  // namespace

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemCommentChanged(
    CCommTransactionContext* context) {
    return AnswerItemNotice(*this, context, COMM_TRANSACTION_251_NOTIFY_ITEM_COMMENT_CHANGED,
                            [this](int64_t item, int64_t, int64_t user) {
                                return NotifyItemCommentChanged(item, user);
                            });
}

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemQuestionChanged(
    CCommTransactionContext* context) {
    return AnswerItemNotice(*this, context, COMM_TRANSACTION_252_NOTIFY_ITEM_QUESTION_CHANGED,
                            [this](int64_t item, int64_t, int64_t user) {
                                return NotifyItemQuestionChanged(item, user);
                            });
}

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemQuestionAdded(
    CCommTransactionContext* context) {
    return AnswerItemNotice(*this, context, COMM_TRANSACTION_253_NOTIFY_ITEM_QUESTION_ADDED,
                            [this](int64_t item, int64_t comment, int64_t user) {
                                return NotifyItemQuestionAdded(item, comment, user);
                            });
}

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemQuestionAnswered(
    CCommTransactionContext* context) {
    return AnswerItemNotice(*this, context, COMM_TRANSACTION_254_NOTIFY_ITEM_QUESTION_ANSWERED,
                            [this](int64_t item, int64_t comment, int64_t user) {
                                return NotifyItemQuestionAnswered(item, comment, user);
                            });
}

bool CKorvaneServerDatabaseInterface::ProcessSendConversationTopicMessage(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_354_SEND_CONVERSATION_TOPIC_MESSAGE) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user_id = GetSession().user_id;
    int64_t document_id = -1;
    std::vector<int64_t> recipients;
    CBrixString text;
    const bool read =
        CServerRequestBody(context).Read(kTopicMessageRequest, document_id, recipients, text);
    int32_t status = kTopicNotSent;
    if (!IsActiveUser(user_id)) {
        status = kTopicNotSent;
    } else if (!read || recipients.empty() || text.IsEmpty()) {
        status = kTopicNothingToSend;
    } else if (document_id != -1) {
        CKorvaneDataConversationDocument document;
        if (database_.GetConversationDocument(document_id, document) &&
            CanUserChangeConversationGroup(user_id, document.ParentGroupID) &&
            SendConversationTopicMessages(user_id, document_id, text, recipients)) {
            status = kTopicSent;
        }
    }
    return SendInt32Reply(context, COMM_TRANSACTION_355_SEND_CONVERSATION_TOPIC_MESSAGE_RESULT,
                          status);
}
