// Reading one remark, the users a question is put to, which question a
// response answers, the user's own messages, and the user's own watches.
// Remarks are read and changed only where the acting user may read or write
// their item or conversation document; messages and watches only by the user
// they belong to.

#include "admin_protocol/host_checks.h"
#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_activity_layouts.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_request_layouts.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/productdb/server_records.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

using S = CKorvaneServerDatabaseInterface;

// ProcessAddItemWatch writes this value to NotificationSource of the rows it stores; the value is
// not taken from the request.
constexpr int32_t kItemWatch = 1;

// Reply 218: a status, the remark's fields and its three texts.
struct CCommentReplyLayout {
    // Each fixed field starts where the one before it ends: the status takes bytes 0 to 3, the
    // five 8-byte fields take 4 to 43, and the 4-byte type starts at 44. Moving or widening one
    // field shifts the offsets after it and the 48 where the texts begin.
    template <class Io>
    int64_t operator()(Io& io, int32_t& status, CKorvaneDataComment& c, CBrixString& text,
                       CBrixString& text_il, CBrixString& text_tl) const {
        io.I32(0, status);
        io.I64(4, c.ID);
        io.I64(12, c.ItemID);
        io.I64(20, c.ConversationDocumentID);
        io.I64(28, c.UserID);
        io.I64(36, c.RecordCreationTimestamp);
        io.I32(44, c.CommentType);
        // Texts gives the bytes the three texts take, so the fixed 48 are added to get the full
        // length: texts of 30 bytes together finish at 78. Both 48s must change together if a
        // fixed field is added.
        return io.Finish(48 + io.Texts(48, text, text_il, text_tl));
    }
};
constexpr CCommentReplyLayout kCommentReply{};

// The group of the remark's conversation document; false when it has none.
bool FindGroupOfComment(S& self, const CKorvaneDataComment& comment, int64_t* group_id) {
    // The document id is tested first, so a remark on an item costs no lookup here. *group_id is
    // written only on success; callers start it at -1 and use it only after a true result.
    CKorvaneDataConversationDocument document;
    if (comment.ConversationDocumentID == -1 || !self.GetDatabase().GetConversationDocumentOwner(
                                                    comment.ConversationDocumentID, document)) {
        return false;
    }
    *group_id = document.ParentGroupID;
    return true;
}

// The item decides when the remark has one, and the conversation document is then not looked at.
// With an ItemID of -1 the group of the document decides, and a remark whose group cannot be found
// is not readable.
bool MayReadComment(S& self, int64_t user_id, const CKorvaneDataComment& comment) {
    if (comment.ItemID != -1) {
        return self.HasItemRightsLevel0To2(user_id, comment.ItemID);
    }
    int64_t group_id = -1;
    return self.IsActiveUser(user_id) && FindGroupOfComment(self, comment, &group_id) &&
           self.CanUserReadConversationGroup(user_id, group_id);
}

// Who may add a remark there may also address it and tie it to a question.
bool MayWriteComment(S& self, int64_t user_id, const CKorvaneDataComment& comment) {
    // Level 0 or level 2 on the item is needed here; passing the wider level 0 to 2 check that
    // MayReadComment uses is not enough by itself.
    if (comment.ItemID != -1) {
        return self.HasItemRightsLevel0(user_id, comment.ItemID) ||
               self.HasItemRightsLevel2(user_id, comment.ItemID);
    }
    int64_t group_id = -1;
    // In a conversation group the read right is required as well as the change or write right, so
    // a user with the write right alone is refused. The group must be found before the rights
    // calls, as they work on the id it fills in.
    return self.IsActiveUser(user_id) && FindGroupOfComment(self, comment, &group_id) &&
           self.CanUserReadConversationGroup(user_id, group_id) &&
           (self.CanUserChangeConversationGroup(user_id, group_id) ||
            self.CanUserWriteConversationGroup(user_id, group_id));
}

// Loads the stored remark so that the rights follow the item or document it really belongs to; the
// request supplies just the id. An id of -1, an unknown id and a refused right all give false, so
// callers cannot tell them apart.
bool MayWriteCommentId(S& self, int64_t user_id, int64_t comment_id) {
    CKorvaneDataComment comment;
    return comment_id != -1 && self.GetDatabase().GetComment(comment_id, comment) &&
           MayWriteComment(self, user_id, comment);
}

// Replies 223 and 227: the id asked about, a found byte and a list of ids.
bool SendFoundIds(CCommTransactionContext* context, int32_t type, int64_t id, int32_t count,
                  const std::vector<int64_t>& ids) {
    // The count is passed apart from the list because an entry may be more than one id: reply 227
    // sends two ids per entry, so three entries mean six ids and a count of 3. The head is written
    // by the callback, and its size tells SendIdListReply how much room it takes.
    return SendIdListReply(context, type, kIdFoundCountHead.kSize, ids, [&](CServerReply& reply) {
        // The found byte follows from the count alone, so a refused request and an empty result
        // both go out as 0.
        uint8_t found = count > 0 ? 1 : 0;
        reply.WriteAt(0, kIdFoundCountHead, id, found, count);
    });
}

void ToClientMessage(const CKorvaneDataMessage& m, CClientDataMessage& c) {
    c.ID = m.ID;
    c.Text = m.Text;
    c.MessageType = m.MessageType;
    c.ItemID = m.ItemID;
    c.ItemNumber = m.ItemNumber;
    c.ProductID = m.ProductID;
    c.StepID = m.StepID;
    c.NotificationUserID = m.NotificationUserID;
    c.RecipientUserID = m.RecipientUserID;
    c.UserDefinedWatchType = m.UserDefinedWatchType;
    // The stored flag is sent as exactly 1 or 0.
    c.MessageRead = m.MessageRead ? 1 : 0;
    c.RecordCreationTimestamp = m.RecordCreationTimestamp;
}

// The message, when it is one of the user's own.
bool FindOwnMessage(S& self, int64_t user_id, int64_t message_id, CKorvaneDataMessage* message) {
    // The recipient can be compared only after the record is loaded, so on false *message may
    // already hold another user's message. Callers must use it only when the result is true.
    return self.IsActiveUser(user_id) && self.GetDatabase().GetMessage(message_id, *message) &&
           message->RecipientUserID == user_id;
}

}  // namespace

// Answers status 0 with the remark and its texts, 1 when the account is not active or no such
// remark is found, and 2 when the remark exists but the user may not read it.
bool CKorvaneServerDatabaseInterface::ProcessGetComment(CCommTransactionContext* context) {
    // A transaction of another type, or a call without a server, returns false before any reply is
    // built. The other handlers below begin with the same test.
    if (!IsRequestOfType(context, COMM_TRANSACTION_217_GET_COMMENT) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    // The result of the read is not tested: an id still at -1 afterwards leads to the status 1
    // reply below.
    int64_t comment_id = -1;
    body.Read(kInt64Body, comment_id);
    CKorvaneDataComment comment;
    CBrixString none;
    CBrixString none_il;
    CBrixString none_tl;
    if (!IsActiveUser(me) || comment_id == -1 || !GetDatabase().GetComment(comment_id, comment)) {
        int32_t status = 1;
        // A fresh record is sent instead of `comment`, so nothing a failed lookup may have put
        // there reaches the client. The layout needs a full set of fields and texts whatever the
        // status is.
        CKorvaneDataComment reset;
        return SendLayoutReply(context, COMM_TRANSACTION_218_GET_COMMENT_RESULT, kCommentReply,
                               status, reset, none, none_il, none_tl);
    }
    // The right can be judged only now, since it depends on the item or document of the loaded
    // remark.
    int32_t status = MayReadComment(*this, me, comment) ? 0 : 2;
    // Texts go only to a user who may read them.
    if (status == 0) {
        return SendLayoutReply(context, COMM_TRANSACTION_218_GET_COMMENT_RESULT, kCommentReply,
                               status, comment, comment.Text, comment.TextIL, comment.TextTL);
    }
    // With status 2 the reply still carries the remark's ids, author, creation time and type; just
    // the three texts are replaced.
    return SendLayoutReply(context, COMM_TRANSACTION_218_GET_COMMENT_RESULT, kCommentReply, status,
                           comment, none, none_il, none_tl);
}

bool CKorvaneServerDatabaseInterface::ProcessAddCommentTargetUser(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_221_ADD_COMMENT_TARGET_USER) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    CKorvaneDataCommentTargetUser target;
    // Two ids are read in the order of the arguments: the remark first, then the user it is
    // addressed to.
    const bool read = body.Read(kInt64Body, target.CommentID, target.TargetUserID);
    // The chain stops at the first failure, so the row is added only after both ids were read,
    // neither is -1 and the write right on the remark is confirmed. A malformed body, a refused
    // right and a failed insert all answer 0.
    const bool added = read && target.CommentID != -1 && target.TargetUserID != -1 &&
                       MayWriteCommentId(*this, GetSession().user_id, target.CommentID) &&
                       GetDatabase().AddCommentTargetUser(target);
    return context->ReplyBool(added ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessGetCommentTargetUsers(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_222_GET_COMMENT_TARGET_USERS) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t comment_id = -1;
    body.Read(kInt64Body, comment_id);
    std::vector<int64_t> ids;
    CKorvaneDataComment comment;
    COwnedRecords<CKorvaneDataCommentTargetUser> targets;
    // Reading the remark is enough to see whom it is addressed to; adding a target user takes the
    // write right. When a step fails, `ids` stays empty and the reply carries the requested id
    // with a count of 0.
    if (comment_id != -1 && GetDatabase().GetComment(comment_id, comment) &&
        MayReadComment(*this, me, comment) &&
        GetDatabase().GetCommentTargetUsers(comment_id, targets.list())) {
        targets.ForEach([&](CKorvaneDataCommentTargetUser& t) { ids.push_back(t.TargetUserID); });
    }
    return SendFoundIds(context, COMM_TRANSACTION_223_GET_COMMENT_TARGET_USERS_RESULT, comment_id,
                        static_cast<int32_t>(ids.size()), ids);
}

bool CKorvaneServerDatabaseInterface::ProcessAddCommentParentage(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_224_ADD_COMMENT_PARENTAGE) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    CKorvaneDataCommentParentageMap parentage;
    // The parent comes first in the body and the child second; swapping the arguments would turn
    // the question and its response around.
    const bool read = body.Read(kInt64Body, parentage.ParentCommentID, parentage.ChildCommentID);
    // Both ends must be writable. A user who may write the response but only read the question
    // gets 0, and no link is stored.
    const bool added = read && MayWriteCommentId(*this, me, parentage.ParentCommentID) &&
                       MayWriteCommentId(*this, me, parentage.ChildCommentID) &&
                       GetDatabase().AddCommentParentage(parentage);
    return context->ReplyBool(added ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteCommentParentage(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_225_DELETE_COMMENT_PARENTAGE) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t comment_id = -1;
    // The same id serves for the rights check and for the delete, and the right is checked on that
    // remark alone, whereas adding a link checks both ends.
    const bool deleted = body.Read(kInt64Body, comment_id) &&
                         MayWriteCommentId(*this, GetSession().user_id, comment_id) &&
                         GetDatabase().DeleteCommentParentage(comment_id);
    return context->ReplyBool(deleted ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessGetCommentParentage(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_226_GET_COMMENT_PARENTAGE) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    // This request names an item, not a remark: one right on the item covers the links of all the
    // remarks listed for it.
    int64_t item_id = -1;
    body.Read(kInt64Body, item_id);
    std::vector<int64_t> pairs;
    CBrixList responses;
    if (item_id != -1 && HasItemRightsLevel0To2(GetSession().user_id, item_id) &&
        GetDatabase().GetItemCommentIDs(item_id, responses)) {
        for (CBrixListElement* e = responses.GetHead(); e != nullptr; e = e->next) {
            const int64_t response = *static_cast<const int64_t*>(e->value);
            // Set anew for each remark so that the parent of the one before cannot carry over. The
            // lookup's result is not tested; a remark for which no parent is filled in is listed
            // with -1.
            int64_t question = -1;
            GetDatabase().GetParentCommentID(response, question);
            // Pairs lie flat in the list, response before question. If remark 5 has no parent and
            // remark 7 answers 5, the list is 5, -1, 7, 5.
            pairs.push_back(response);
            pairs.push_back(question);
        }
    }
    // Two ids make one entry, so the four ids of two remarks are sent with a count of 2.
    return SendFoundIds(context, COMM_TRANSACTION_227_GET_COMMENT_PARENTAGE_RESULT, item_id,
                        static_cast<int32_t>(pairs.size() / 2), pairs);
}

bool CKorvaneServerDatabaseInterface::ProcessGetMessages(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_230_GET_MESSAGES) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t recipient = -1;
    body.Read(kInt64Body, recipient);
    std::vector<std::unique_ptr<CClientDataMessage>> entries;
    COwnedRecords<CKorvaneDataMessage> messages;
    // Only the user's own inbox is read, whoever the request names.
    if (recipient == me && IsActiveUser(me) && GetDatabase().GetUserMessages(me, messages.list())) {
        messages.ForEach([&](CKorvaneDataMessage& m) {
            // The entry is added first and then filled in place through back(), so entries keep
            // the order in which the messages are visited.
            entries.push_back(std::make_unique<CClientDataMessage>());
            ToClientMessage(m, *entries.back());
        });
    }
    // Status 1 means that no message is sent, whether the inbox is empty, the request names
    // another user or the lookup failed.
    const int32_t status = entries.empty() ? 1 : 0;
    return SendStatusListReply(context, COMM_TRANSACTION_231_GET_MESSAGES_RESULT, status,
                               kMessageEntry, entries);
}

bool CKorvaneServerDatabaseInterface::ProcessHasUnreadMessages(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_232_HAS_UNREAD_MESSAGES) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t recipient = -1;
    body.Read(kInt64Body, recipient);
    // The database is asked only when the named recipient is the active session user; otherwise
    // the answer is 0, the same as for an inbox with nothing unread.
    const bool unread = recipient == me && IsActiveUser(me) && GetDatabase().HasUnreadMessages(me);
    return context->ReplyBool(unread ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessSetMessageRead(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_233_SET_MESSAGE_READ) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t user_id = -1;
    int64_t message_id = -1;
    uint8_t read = 0;
    int32_t status = 1;
    CKorvaneDataMessage message;
    // Two ownership checks apply: the user named in the body must be the session user, and the
    // stored message must be addressed to that user. Failing either leaves the status at 1.
    if (body.Read(kMessageReadRequest, user_id, message_id, read) && user_id == me &&
        FindOwnMessage(*this, me, message_id, &message)) {
        // Any byte other than 0 marks the message read, and 0 marks it unread again. The loaded
        // record is changed and written back, so its other fields go back as they were read.
        message.MessageRead = read != 0;
        status = GetDatabase().UpdateMessage(message) ? 0 : 1;
    }
    return SendInt32Reply(context, COMM_TRANSACTION_234_SET_MESSAGE_READ_RESULT, status);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteMessage(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_235_DELETE_MESSAGE) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t user_id = -1;
    int64_t message_id = -1;
    int32_t status = 1;
    CKorvaneDataMessage message;
    // The user id precedes the message id in the body. The message is loaded just to confirm its
    // recipient before the delete, which takes the id alone.
    if (body.Read(kInt64Body, user_id, message_id) && user_id == me &&
        FindOwnMessage(*this, me, message_id, &message)) {
        status = GetDatabase().DeleteMessage(message_id) ? 0 : 1;
    }
    return SendInt32Reply(context, COMM_TRANSACTION_236_DELETE_MESSAGE_RESULT, status);
}

bool CKorvaneServerDatabaseInterface::ProcessAddItemWatch(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_246_ADD_ITEM_WATCH) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    CClientDataNotificationDefinition watch;
    // Status 1 stands for a body that cannot be read, an address that is not accepted or a failed
    // insert; 2 stands for an inactive account or a watch the user may not set; 0 means stored.
    int32_t status = 1;
    if (!IsActiveUser(me)) {
        status = 2;
    } else if (body.Read(kAddItemWatchRequest, watch)) {
        // A user watches items they may read, for themselves.
        if (watch.UserID != me || watch.ItemID == -1 || !HasItemRightsLevel0To2(me, watch.ItemID)) {
            status = 2;
        } else {
            // The row is built field by field: the workflow, type and step ids and the two type
            // fields come from the request as sent, while the user and the source are set here.
            CKorvaneDataNotificationDefinition row;
            row.WorkflowSchemaID = watch.WorkflowSchemaID;
            row.WorkflowID = watch.WorkflowID;
            row.ItemTypeID = watch.ItemTypeID;
            row.WorkflowSchemaDefID = watch.WorkflowSchemaDefID;
            row.StepID = watch.StepID;
            row.ItemID = watch.ItemID;
            row.UserID = me;
            row.NotificationType = watch.NotificationType;
            row.UserDefinedWatchType = watch.UserDefinedWatchType;
            // What a user sets here is a watch on one item, never a step rule.
            row.NotificationSource = kItemWatch;
            row.Email = watch.Email;
            // The address goes into mail commands later: only a plain one is
            // stored (the table refuses any other too).
            const bool address_ok = row.Email.IsEmpty() || IsWellFormedEmailAddress(row.Email);
            // The conditional applies to the whole && expression: a refused address skips the
            // insert and gives 1, while an empty address passes and the watch is stored without
            // one.
            status = address_ok && GetDatabase().AddNotificationDefinition(row) ? 0 : 1;
        }
    }
    return SendInt32Reply(context, COMM_TRANSACTION_247_ADD_ITEM_WATCH_RESULT, status);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItemWatch(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_248_DELETE_ITEM_WATCH) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t user_id = -1;
    int64_t item_id = -1;
    // No right on the item is asked for, so a user can still drop a watch on an item they can no
    // longer read. The delete is made with the session user's id.
    const bool deleted = body.Read(kInt64Body, user_id, item_id) && user_id == me &&
                         IsActiveUser(me) && GetDatabase().DeleteItemWatch(me, item_id);
    return context->ReplyBool(deleted ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessGetWatchSteps(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_249_GET_WATCH_STEPS) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t product_id = -1;
    int64_t item_type_id = -1;
    std::vector<int64_t> ids;
    CBrixList steps;
    // Any right on the product other than kRightsNone is enough. The item type id is passed on as
    // read, without a test for -1.
    if (body.Read(kInt64Body, product_id, item_type_id) && product_id != -1 &&
        GetUserProductRights(GetSession().user_id, product_id) != kRightsNone &&
        GetDatabase().GetWatchableSteps(product_id, item_type_id, steps)) {
        for (CBrixListElement* e = steps.GetHead(); e != nullptr; e = e->next) {
            ids.push_back(*static_cast<const int64_t*>(e->value));
        }
    }
    return SendIdListReply(context, COMM_TRANSACTION_250_GET_WATCH_STEPS_RESULT,
                           kStatusCountHead.kSize, ids, [&](CServerReply& reply) {
                               // The status is 0 on every path through here, so a refused or
                               // unreadable request looks like a product without watchable steps:
                               // status 0 and count 0.
                               int32_t status = 0;
                               int32_t count = static_cast<int32_t>(ids.size());
                               reply.WriteAt(0, kStatusCountHead, status, count);
                           });
}
