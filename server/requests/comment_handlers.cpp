// Comments, questions and responses on items and conversation documents:
// added, changed, removed and listed. The client asks for the notices itself
// after a change, so nobody is told from here.

#include <vector>

#include "client_protocol/client_activity_layouts.h"
#include "client_protocol/client_request_layouts.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

constexpr int32_t kStatusDone = 0;
constexpr int32_t kStatusFailed = 1;
constexpr int32_t kStatusNotAllowed = 2;
constexpr int32_t kStatusNotStored = 3;

// Reply 220 is its status, count and entries, and two spare bytes.
constexpr int64_t kCommentsReplySpare = 2;

// The group that holds a document, when both exist; -1 otherwise.
int64_t DocumentGroup(CKorvaneDatabaseInterface& db, int64_t document_id) {
    if (document_id == -1) {
        return -1;
    }
    const int64_t group_id = db.GetConversationDocumentGroupID(document_id);
    CKorvaneDataConversationGroup group;
    return group_id != -1 && db.GetConversationGroup(group_id, group) ? group_id : -1;
}

void ToClientComment(const CKorvaneDataComment& from, CClientDataComment& to) {
    to.ID = from.ID;
    to.ItemID = from.ItemID;
    to.ConversationDocumentID = from.ConversationDocumentID;
    to.UserID = from.UserID;
    to.RecordCreationTimestamp = from.RecordCreationTimestamp;
    to.CommentType = from.CommentType;
    to.Text = from.Text;
    to.TextIL = from.TextIL;
    to.TextTL = from.TextTL;
}

// Whether the user may add, change or remove remarks of the owner: level 0
// or 2 on an item's product, or the change or write right on the group of a
// document (an item id of -1 names the document as owner).
bool MayWriteComments(CKorvaneServerDatabaseInterface& self, int64_t user_id, int64_t item_id,
                      int64_t document_id) {
    if (item_id != -1) {
        return self.HasItemRightsLevel0(user_id, item_id) ||
               self.HasItemRightsLevel2(user_id, item_id);
    }
    const int64_t group_id = DocumentGroup(self.GetDatabase(), document_id);
    return group_id != -1 && (self.CanUserChangeConversationGroup(user_id, group_id) ||
                              self.CanUserWriteConversationGroup(user_id, group_id));
}

}  // namespace

bool CKorvaneServerDatabaseInterface::ProcessAddItemComment(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_211_ADD_ITEM_COMMENT) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    CClientDataComment request;
    int32_t status = kStatusFailed;
    int64_t comment_id = -1;
    if (IsActiveUser(user) && body.Read(kAddCommentRequest, request)) {
        status = kStatusNotAllowed;
        if (MayWriteComments(*this, user, request.ItemID, request.ConversationDocumentID)) {
            CKorvaneDataComment comment;
            comment.ItemID = request.ItemID;
            comment.ConversationDocumentID = request.ConversationDocumentID;
            // The author is the account logged on over this connection,
            // whatever id the request carries.
            comment.UserID = user;
            comment.CommentType = request.CommentType;
            comment.Text = request.Text;
            comment.TextIL = request.TextIL;
            comment.TextTL = request.TextTL;
            status = kStatusNotStored;
            if (database_.AddComment(comment)) {
                status = kStatusDone;
                comment_id = comment.ID;
            }
        }
    }
    return SendInt32AndIdReply(context, COMM_TRANSACTION_212_ADD_ITEM_COMMENT_RESULT, status,
                               comment_id);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateItemComment(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_213_UPDATE_ITEM_COMMENT) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    CClientDataComment request;
    CKorvaneDataComment comment;
    int32_t status = kStatusFailed;
    if (IsActiveUser(user) && body.Read(kUpdateCommentRequest, request) &&
        database_.GetComment(request.ID, comment)) {
        // Rights follow where the comment is stored, not the owner the
        // request names.
        status = kStatusNotAllowed;
        if (MayWriteComments(*this, user, comment.ItemID, comment.ConversationDocumentID)) {
            comment.Text = request.Text;
            comment.TextIL = request.TextIL;
            comment.TextTL = request.TextTL;
            status = database_.UpdateComment(comment) ? kStatusDone : kStatusNotStored;
        }
    }
    return SendInt32Reply(context, COMM_TRANSACTION_214_UPDATE_ITEM_COMMENT_RESULT, status);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItemComment(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_215_DELETE_ITEM_COMMENT) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    int64_t comment_id = -1;
    CKorvaneDataComment comment;
    int32_t status = kStatusFailed;
    if (IsActiveUser(user)) {
        status = kStatusNotAllowed;
        // The comment goes with its replies, their target users and
        // parentage, and the files attached to them (row first, then the
        // stored bytes).
        if (body.Read(kInt64Body, comment_id) && database_.GetComment(comment_id, comment) &&
            MayWriteComments(*this, user, comment.ItemID, comment.ConversationDocumentID) &&
            database_.DeleteComment(comment.ID)) {
            status = kStatusDone;
        }
    }
    return SendInt32Reply(context, COMM_TRANSACTION_216_DELETE_ITEM_COMMENT_RESULT, status);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemComments(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_219_GET_ITEM_COMMENTS) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    int64_t item_id = -1;
    int64_t document_id = -1;
    int32_t comment_type = 0;
    int32_t status = kStatusFailed;
    COwnedRecords<CKorvaneDataComment> comments;
    if (IsActiveUser(user) && body.Read(kCommentsRequest, item_id, document_id, comment_type)) {
        bool may_read = false;
        if (item_id != -1) {
            CClientDataItem item;
            if (database_.GetItem(item_id, item)) {
                may_read = HasItemRightsLevel0To2(user, item_id);
                status = may_read ? kStatusDone : kStatusNotAllowed;
            }
        } else {
            const int64_t group_id = DocumentGroup(database_, document_id);
            may_read = group_id != -1 && (CanUserReadConversationGroup(user, group_id) ||
                                          CanUserWriteConversationGroup(user, group_id));
            status = may_read ? kStatusDone : kStatusNotAllowed;
        }
        if (may_read) {
            // No remark at all is an empty list, not a failure.
            database_.GetItemComments(item_id, document_id, comment_type, comments.list());
        }
    }
    std::vector<CClientDataComment> entries(static_cast<size_t>(comments.list().GetCount()));
    size_t next = 0;
    comments.ForEach(
        [&](CKorvaneDataComment& comment) { ToClientComment(comment, entries[next++]); });
    return SendStatusListReply(context, COMM_TRANSACTION_220_GET_ITEM_COMMENTS_RESULT, status,
                               kCommentEntry, entries, kCommentsReplySpare);
}
