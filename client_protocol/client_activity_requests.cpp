// Requests on remarks (comments, questions, responses), their target users
// and parentage, watcher notices, and the messages the server leaves users.

#include "client_protocol/client_activity_layouts.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_reply.h"
#include "client_protocol/client_request_layouts.h"
#include "client_protocol/client_transactions.h"

int32_t CClientInterface::AddItemComment(CClientDataComment& comment) {
    CClientReply reply(this);
    int32_t status = 0;
    // The reply is read into locals, so a lost or short reply returns kNoReply and leaves
    // comment.ID as it was.
    int64_t id = -1;
    if (!Exchange(BuildRequest(COMM_TRANSACTION_211_ADD_ITEM_COMMENT, kAddCommentRequest, comment),
                  COMM_TRANSACTION_212_ADD_ITEM_COMMENT_RESULT, &reply) ||
        !reply.Read(kStatusReply, status, id)) {
        return kNoReply;
    }
    // The id is stored whatever the status is, so a caller must look at the status before relying
    // on it.
    comment.ID = id;
    return status;
}

int32_t CClientInterface::UpdateItemComment(CClientDataComment& comment) {
    // The record is not changed on purpose here; the parameter is non-const because body layouts
    // take their fields by non-const reference, one layout serving both reading and writing.
    return StatusExchange(
        BuildRequest(COMM_TRANSACTION_213_UPDATE_ITEM_COMMENT, kUpdateCommentRequest, comment),
        COMM_TRANSACTION_214_UPDATE_ITEM_COMMENT_RESULT, kNoReply);
}

int32_t CClientInterface::DeleteItemComment(int64_t item_id, int64_t conversation_document_id,
                                            int64_t comment_id) {
    // The comment id goes first, ahead of the item and document ids, which differs from the
    // parameter order. All three are int64_t, so a swap would compile without a warning.
    return StatusExchange(IdsRequest(COMM_TRANSACTION_215_DELETE_ITEM_COMMENT, comment_id, item_id,
                                     conversation_document_id),
                          COMM_TRANSACTION_216_DELETE_ITEM_COMMENT_RESULT, kNoReply);
}

int32_t CClientInterface::GetItemComments(int64_t item_id, int64_t conversation_document_id,
                                          CBrixOptimizedMap& comments, int32_t comment_type) {
    CClientReply reply(this);
    if (!Exchange(BuildRequest(COMM_TRANSACTION_219_GET_ITEM_COMMENTS, kCommentsRequest, item_id,
                               conversation_document_id, comment_type),
                  COMM_TRANSACTION_220_GET_ITEM_COMMENTS_RESULT, &reply)) {
        return kNoReply;
    }
    std::vector<std::unique_ptr<CClientDataComment>> records;
    // Entries are parsed into records owned by this function. The caller's map is touched only on
    // status 0, so a failed request leaves it unchanged.
    const int32_t status = reply.StatusList(kCommentEntry, &records, kNoReply);
    if (status == 0) {
        PutIntoMap(records, comments, true);
    }
    return status;
}

bool CClientInterface::AddCommentTargetUser(int64_t comment_id, int64_t user_id) {
    // -1 is the unset id; such a call returns false without sending anything.
    if (comment_id == -1 || user_id == -1) {
        return false;
    }
    return SendAndAck(
        IdsRequest(COMM_TRANSACTION_221_ADD_COMMENT_TARGET_USER, comment_id, user_id));
}

bool CClientInterface::GetCommentTargetUsers(int64_t comment_id, CBrixList& user_ids) {
    if (comment_id == -1) {
        return false;
    }
    CClientReply reply(this);
    int64_t asked = -1;
    uint8_t found = 0;
    int32_t count = 0;
    std::vector<int64_t> ids;
    // The conditions run left to right and stop at the first failure: the reply must arrive, and
    // its head must parse and report found, before count is used to read the ids that start right
    // behind the head.
    if (!Exchange(IdsRequest(COMM_TRANSACTION_222_GET_COMMENT_TARGET_USERS, comment_id),
                  COMM_TRANSACTION_223_GET_COMMENT_TARGET_USERS_RESULT, &reply) ||
        !reply.Read(kIdFoundCountHead, asked, found, count) || found == 0 ||
        !reply.Ids(kIdFoundCountHead.kSize, count, &ids)) {
        return false;
    }
    // Set before the loop because AddKey is given the address of a 64-bit id.
    user_ids.UseInt64Keys();
    int32_t added = 0;
    for (int64_t id : ids) {
        added += user_ids.AddKey(&id) ? 1 : 0;
    }
    // Success means that at least one key was accepted, so a reply that is well formed but lists
    // no users also gives false.
    return added > 0;
}

bool CClientInterface::AddCommentParentage(int64_t question_id, int64_t response_id) {
    if (question_id == -1 || response_id == -1) {
        return false;
    }
    return SendAndAck(
        IdsRequest(COMM_TRANSACTION_224_ADD_COMMENT_PARENTAGE, question_id, response_id));
}

bool CClientInterface::DeleteCommentParentage(int64_t comment_id) {
    if (comment_id == -1) {
        return false;
    }
    return SendAndAck(IdsRequest(COMM_TRANSACTION_225_DELETE_COMMENT_PARENTAGE, comment_id));
}

bool CClientInterface::GetCommentParentage(int64_t item_id, CBrixOptimizedMap& parentage) {
    if (item_id == -1) {
        return false;
    }
    CClientReply reply(this);
    int64_t asked = -1;
    uint8_t found = 0;
    int32_t count = 0;
    std::vector<int64_t> pairs;
    // Each entry is a pair, so 2 * count ids are read. The limit on count is tested before the
    // multiplication, which could otherwise overflow: the largest count let through, 1073741823,
    // gives 2147483646, which still fits an int32_t.
    if (!Exchange(IdsRequest(COMM_TRANSACTION_226_GET_COMMENT_PARENTAGE, item_id),
                  COMM_TRANSACTION_227_GET_COMMENT_PARENTAGE_RESULT, &reply) ||
        !reply.Read(kIdFoundCountHead, asked, found, count) || found == 0 || count < 0 ||
        count > INT32_MAX / 2 || !reply.Ids(kIdFoundCountHead.kSize, 2 * count, &pairs)) {
        return false;
    }
    int32_t inserted = 0;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        // The first value for a key wins, and keys the caller's map already holds are kept. With
        // an empty map, the pairs (10, 21), (10, 22), (11, 23) store 10 -> 21 and 11 -> 23, so
        // inserted is 2. If every key was present before, the method returns false.
        if (parentage.Lookup(pairs[i]) == nullptr && parentage.SetAt64(pairs[i], pairs[i + 1])) {
            ++inserted;
        }
    }
    return inserted > 0;
}

bool CClientInterface::NotifyItemCommentChanged(int64_t item_id, int64_t comment_id) {
    // AddItemComment and UpdateItemComment do not call this; a caller that wants the notice sent
    // from the client makes this call itself.
    return SendAndAck(
        IdsRequest(COMM_TRANSACTION_251_NOTIFY_ITEM_COMMENT_CHANGED, item_id, comment_id));
}

bool CClientInterface::NotifyItemQuestionChanged(int64_t item_id, int64_t comment_id) {
    return SendAndAck(
        IdsRequest(COMM_TRANSACTION_252_NOTIFY_ITEM_QUESTION_CHANGED, item_id, comment_id));
}

bool CClientInterface::NotifyItemQuestionAdded(int64_t item_id, int64_t comment_id,
                                               int64_t target_user_id) {
    // Carries a single target user, so a question addressed to three users takes three calls.
    return SendAndAck(IdsRequest(COMM_TRANSACTION_253_NOTIFY_ITEM_QUESTION_ADDED, item_id,
                                 comment_id, target_user_id));
}

bool CClientInterface::NotifyItemQuestionAnswered(int64_t item_id, int64_t comment_id,
                                                  int64_t user_id) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_254_NOTIFY_ITEM_QUESTION_ANSWERED, item_id,
                                 comment_id, user_id));
}

int32_t CClientInterface::GetMessages(int64_t user_id, CBrixOptimizedMap& messages) {
    CClientReply reply(this);
    if (!Exchange(IdsRequest(COMM_TRANSACTION_230_GET_MESSAGES, user_id),
                  COMM_TRANSACTION_231_GET_MESSAGES_RESULT, &reply)) {
        return kNoReply;
    }
    std::vector<std::unique_ptr<CClientDataMessage>> records;
    const int32_t status = reply.StatusList(kMessageEntry, &records, kNoReply);
    // As with comments, the map receives records only on status 0.
    if (status == 0) {
        PutIntoMap(records, messages, true);
    }
    return status;
}

bool CClientInterface::HasUnreadMessages(int64_t user_id) {
    // The acknowledgement itself is the answer, so this method has no separate value for a request
    // that failed.
    return SendAndAck(IdsRequest(COMM_TRANSACTION_232_HAS_UNREAD_MESSAGES, user_id));
}

int32_t CClientInterface::SetMessageRead(int64_t message_id, bool read) {
    int64_t user_id = logged_in_user_id_;
    // Byte fields of a layout are bound as uint8_t&, which a bool cannot bind to, so the flag is
    // converted to 1 or 0 in a variable of its own.
    uint8_t flag = read ? 1 : 0;
    return StatusExchange(BuildRequest(COMM_TRANSACTION_233_SET_MESSAGE_READ, kMessageReadRequest,
                                       user_id, message_id, flag),
                          COMM_TRANSACTION_234_SET_MESSAGE_READ_RESULT, kNoReply);
}

int32_t CClientInterface::DeleteMessage(int64_t message_id) {
    // The logged-in user's id is sent along with the message id, as in SetMessageRead; neither
    // method lets the caller name another user.
    return StatusExchange(
        IdsRequest(COMM_TRANSACTION_235_DELETE_MESSAGE, logged_in_user_id_, message_id),
        COMM_TRANSACTION_236_DELETE_MESSAGE_RESULT, kNoReply);
}
