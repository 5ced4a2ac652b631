// Requests on conversation groups and documents, the conversation search,
// and a topic's users and message.

#include "client_protocol/client_conversation_layouts.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_reply.h"
#include "client_protocol/client_request_layouts.h"
#include "client_protocol/client_transactions.h"

namespace {

// An add reply (kFoundReply): the new id, taken only on success.
bool ReadAddResult(const CClientReply& reply, int64_t* id) {
    uint8_t success = 0;
    // Read into a local, so that a short reply or a success byte of 0 leaves the caller's id as it
    // was: a new group whose add is refused keeps ID -1.
    int64_t new_id = -1;
    if (!reply.Read(kFoundReply, success, new_id) || success == 0) {
        return false;
    }
    *id = new_id;
    return true;
}

// A reply of a count at 0 and that many 64-bit ids from 4 (or from offset).
// The ids after the head; the head's last field is their count.
template <class Head, class... Fields>
bool ReadIdsIntoMap(const CClientReply& reply, const Head& head, CBrixOptimizedMap& map,
                    Fields&... fields) {
    int32_t count = 0;
    std::vector<int64_t> ids;
    // The order matters: count has its value only once the head is read, and Ids then checks it
    // against the bytes that follow the head before any id is copied. The map is untouched until
    // both have succeeded.
    if (!reply.Read(head, fields..., count) || !reply.Ids(Head::kSize, count, &ids)) {
        return false;
    }
    int32_t inserted = 0;
    for (int64_t id : ids) {
        inserted += map.SetAt64(id, id) ? 1 : 0;
    }
    // A sound reply with a count of 0 also gives false, so callers cannot tell an empty list from
    // a failed exchange.
    return inserted > 0;
}

}  // namespace

// The three steps are chained by &&: the id is read only from a reply of the expected type, and
// group.ID changes only when the server reports success. The caller's record then carries the id
// that later updates and moves need.
bool CClientInterface::AddConversationGroup(CClientDataConversationGroup& group) {
    CClientReply reply(this);
    return Exchange(
               BuildRequest(COMM_TRANSACTION_315_ADD_CONVERSATION_GROUP, kAddGroupRequest, group),
               COMM_TRANSACTION_316_ADD_CONVERSATION_GROUP_RESULT, &reply) &&
           ReadAddResult(reply, &group.ID);
}

bool CClientInterface::UpdateConversationGroup(CClientDataConversationGroup& group) {
    // True needs both a boolean reply and a non-zero byte in it; a refusal by the server and a
    // lost connection look the same to the caller.
    return SendAndAck(
        BuildRequest(COMM_TRANSACTION_317_UPDATE_CONVERSATION_GROUP, kUpdateGroupRequest, group));
}

bool CClientInterface::DeleteConversationGroup(int64_t group_id) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_318_DELETE_CONVERSATION_GROUP, group_id));
}

bool CClientInterface::GetConversationGroups(int64_t parent_group_id, CBrixOptimizedMap& groups) {
    // Folds the three outcomes of the list form into two: -1 (no answer) and 0 (no groups) both
    // become false. Call ListConversationGroups where the difference matters.
    return ListConversationGroups(parent_group_id, groups) > 0;
}

int32_t CClientInterface::ListConversationGroups(int64_t parent_group_id,
                                                 CBrixOptimizedMap& groups) {
    return ListExchange<CClientDataConversationGroup>(
        IdsRequest(COMM_TRANSACTION_319_GET_CONVERSATION_GROUPS, parent_group_id),
        COMM_TRANSACTION_320_GET_CONVERSATION_GROUPS_RESULT, kGroupEntry, groups);
}

// Each id is stored under itself as key and value, so the map holds bare ids and no group records.
// A path without ids gives false, like a failure.
bool CClientInterface::GetConversationGroupPath(int64_t group_id, CBrixOptimizedMap& group_ids) {
    CClientReply reply(this);
    return Exchange(IdsRequest(COMM_TRANSACTION_335_GET_CONVERSATION_GROUP_PATH, group_id),
                    COMM_TRANSACTION_336_GET_CONVERSATION_GROUP_PATH_RESULT, &reply) &&
           ReadIdsIntoMap(reply, kCountHead, group_ids);
}

bool CClientInterface::MoveConversationGroup(int64_t group_id, int64_t new_parent_group_id) {
    // Both ids are 64-bit integers, so the compiler would not notice a swap: the group that moves
    // goes first, its new parent second.
    return SendAndAck(
        IdsRequest(COMM_TRANSACTION_337_MOVE_CONVERSATION_GROUP, group_id, new_parent_group_id));
}

bool CClientInterface::UpdateConversationGroupParent(CClientDataConversationGroup& group) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_332_UPDATE_CONVERSATION_GROUP_PARENT, group.ID));
}

// Works as AddConversationGroup does: on success the new id is written into the caller's document,
// otherwise its ID stays unchanged.
bool CClientInterface::AddConversationTopic(CClientDataConversationDocument& document) {
    CClientReply reply(this);
    return Exchange(BuildRequest(COMM_TRANSACTION_321_ADD_CONVERSATION_TOPIC, kAddTopicRequest,
                                 document),
                    COMM_TRANSACTION_322_ADD_CONVERSATION_TOPIC_RESULT, &reply) &&
           ReadAddResult(reply, &document.ID);
}

bool CClientInterface::SetConversationTopicText(CClientDataConversationDocument& document) {
    return SendAndAck(BuildRequest(COMM_TRANSACTION_323_SET_CONVERSATION_TOPIC_TEXT,
                                   kSetTopicTextRequest, document));
}

bool CClientInterface::UpdateConversationTopic(CClientDataConversationDocument& document) {
    return SendAndAck(BuildRequest(COMM_TRANSACTION_324_UPDATE_CONVERSATION_TOPIC,
                                   kUpdateTopicRequest, document));
}

bool CClientInterface::DeleteConversationTopic(int64_t document_id) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_325_DELETE_CONVERSATION_TOPIC, document_id));
}

bool CClientInterface::MoveConversationTopic(int64_t document_id, int64_t group_id) {
    // The document comes first and the receiving group second, the same order as in
    // MoveConversationGroup.
    return SendAndAck(
        IdsRequest(COMM_TRANSACTION_338_MOVE_CONVERSATION_TOPIC, document_id, group_id));
}

bool CClientInterface::GetConversationDocument(int64_t document_id,
                                               CClientDataConversationDocument& document) {
    CClientReply reply(this);
    uint8_t found = 0;
    // The reply is read into a local record, so one that breaks off halfway cannot leave the
    // caller's document partly overwritten.
    CClientDataConversationDocument read;
    // With found 0 the rest is zeros: the caller's document stays as it is.
    if (!Exchange(IdsRequest(COMM_TRANSACTION_326_GET_CONVERSATION_DOCUMENT, document_id),
                  COMM_TRANSACTION_327_GET_CONVERSATION_DOCUMENT_RESULT, &reply) ||
        !reply.Read(kDocumentReply, found, read) || found == 0) {
        return false;
    }
    // The assignment copies Tag along with the other fields, but Tag belongs to the holder of the
    // record. A caller's Tag of 7 is therefore saved and put back, or it would be replaced by that
    // of the local record. KindCode needs no such care, as the assignment leaves it alone.
    const int32_t tag = document.Tag;
    document = read;
    document.Tag = tag;
    return true;
}

bool CClientInterface::GetConversationTemplates(CBrixOptimizedMap& documents, bool without_text) {
    // BuildRequest takes its arguments by non-const reference, so the flag must be a named
    // variable; a temporary would not bind. The byte is exactly 1 or 0.
    uint8_t flag = without_text ? 1 : 0;
    return ListExchange<CClientDataConversationDocument>(
               BuildRequest(COMM_TRANSACTION_328_GET_CONVERSATION_TEMPLATES, kFlagBody, flag),
               COMM_TRANSACTION_329_GET_CONVERSATION_TEMPLATES_RESULT, kDocumentEntry,
               documents) > 0;
}

bool CClientInterface::GetConversationTopics(int64_t group_id, CBrixOptimizedMap& documents,
                                             bool without_text) {
    // No answer (-1) and an empty group (0) both give false here; ListConversationTopics keeps
    // them apart.
    return ListConversationTopics(group_id, documents, without_text) > 0;
}

int32_t CClientInterface::ListConversationTopics(int64_t group_id, CBrixOptimizedMap& documents,
                                                 bool without_text) {
    uint8_t flag = without_text ? 1 : 0;
    return ListExchange<CClientDataConversationDocument>(
        BuildRequest(COMM_TRANSACTION_330_GET_CONVERSATION_TOPICS, kIdAndFlagRequest, group_id,
                     flag),
        COMM_TRANSACTION_331_GET_CONVERSATION_TOPICS_RESULT, kDocumentEntry, documents);
}

// Hits are stored as search result records, which add Location to the document's fields. False
// means no hits or no usable answer alike.
bool CClientInterface::SearchConversations(CClientDataConversationFilter& filter,
                                           CBrixOptimizedMap& hits) {
    return ListExchange<CClientDataConversationDocumentSearchResults>(
               BuildRequest(COMM_TRANSACTION_333_SEARCH_CONVERSATIONS, kSearchRequest, filter),
               COMM_TRANSACTION_334_SEARCH_CONVERSATIONS_RESULT, kSearchHitEntry, hits) > 0;
}

bool CClientInterface::GetConversationTopicUsers(int64_t document_id, CBrixOptimizedMap& user_ids) {
    // -1 is the id of a record the server has not numbered yet, so the question is not sent at
    // all.
    if (document_id == -1) {
        return false;
    }
    CClientReply reply(this);
    // Receives the field that stands before the count in the head; it has to be read for the count
    // to be taken from the right place.
    int64_t asked = -1;
    return Exchange(IdsRequest(COMM_TRANSACTION_339_GET_CONVERSATION_TOPIC_USERS, document_id),
                    COMM_TRANSACTION_340_GET_CONVERSATION_TOPIC_USERS_RESULT, &reply) &&
           ReadIdsIntoMap(reply, kIdCountHead, user_ids, asked);
}

int32_t CClientInterface::SendConversationTopicMessage(int64_t document_id, CBrixList& user_ids,
                                                       const CBrixString& text) {
    // One result covers every case in which nothing is sent (no connection, document id -1, an
    // empty user list) and also a missing or unreadable reply. Any other value is the server's
    // status.
    constexpr int32_t kNotConnected = 3;
    if (!IsConnected() || document_id == -1 || user_ids.GetCount() == 0) {
        return kNotConnected;
    }
    std::vector<int64_t> users;
    // The list holds untyped pointers, and the cast relies on each one pointing to a 64-bit id.
    // Elements without a value are skipped: three elements with one null send two ids.
    for (CBrixListElement* e = user_ids.GetHead(); e != nullptr; e = e->next) {
        if (e->value != nullptr) {
            users.push_back(*static_cast<const int64_t*>(e->value));
        }
    }
    // text is const, while BuildRequest hands its arguments on by reference; the copy gives the
    // layout a modifiable string and keeps the caller's untouched.
    CBrixString message = text;
    return StatusExchange(BuildRequest(COMM_TRANSACTION_354_SEND_CONVERSATION_TOPIC_MESSAGE,
                                       kTopicMessageRequest, document_id, users, message),
                          COMM_TRANSACTION_355_SEND_CONVERSATION_TOPIC_MESSAGE_RESULT,
                          kNotConnected);
}
