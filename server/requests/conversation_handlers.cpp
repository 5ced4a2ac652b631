// Conversation groups and their topics and templates; the item count, the
// database's availability and the change sets of items.
//
// A group or topic is checked on its own stored group chain, never on one a
// request merely names; a move is checked on both ends. What the acting user
// changes the user must also be able to read (a private group of another
// user stays out of reach).

#include "client_protocol/client_conversation_layouts.h"
#include "client_protocol/client_request_layouts.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/productdb/server_records.h"
#include "server/requests/active_accounts.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

using S = CKorvaneServerDatabaseInterface;

// Reply 366: whether the item has a change set, the item and the set's id.
struct CChangeSetReplyLayout {
    // The item id fills bytes 2 to 9, so the text part begins at 10; byte 1 carries no field. The
    // arguments are non-const references, so a caller passes named variables and not literals or
    // temporaries.
    template <class Io>
    int64_t operator()(Io& io, uint8_t& found, int64_t& item_id, CBrixString& change_set) const {
        io.U8(0, found);
        io.I64(2, item_id);
        return io.Finish(10 + io.Texts(10, change_set));
    }
};
constexpr CChangeSetReplyLayout kChangeSetReply{};

// Change, and see what is changed. Group -1 (the top of the tree) is open to
// every active user.
bool MayChangeGroup(S& self, int64_t user_id, int64_t group_id) {
    // Both rights are needed: a user who may change a group but not read it gets false. The
    // group's record is not loaded here; a caller that needs it goes through MayChangeStoredGroup.
    return self.CanUserReadConversationGroup(user_id, group_id) &&
           self.CanUserChangeConversationGroup(user_id, group_id);
}

// The group must exist besides.
bool MayChangeStoredGroup(S& self, int64_t user_id, int64_t group_id,
                          CKorvaneDataConversationGroup* group) {
    // -1 is turned away first, because the top of the tree would pass MayChangeGroup although
    // there is no single group to update, delete or move. *group may already be filled when the
    // rights test fails, so a caller uses it only after true.
    return group_id != -1 && self.GetDatabase().GetConversationGroup(group_id, *group) &&
           MayChangeGroup(self, user_id, group_id);
}

// A topic, read with its owner, in a group the user may change.
bool MayChangeStoredDocument(S& self, int64_t user_id, int64_t document_id,
                             CKorvaneDataConversationDocument* document) {
    // The document has to be read first: the rights test runs on the ParentGroupID just loaded. A
    // request therefore cannot gain access to a topic by naming some other group. As with groups,
    // *document counts only after true.
    return self.GetDatabase().GetConversationDocumentOwner(document_id, *document) &&
           MayChangeGroup(self, user_id, document->ParentGroupID);
}

// A request that changes one stored group the user may change, named by its
// id at 0; change(group_id) makes the change, and the reply says whether it
// was made.
template <class Change>
bool ReplyGroupChange(S& self, CCommTransactionContext* context, int32_t type, Change change) {
    // Failure takes two forms. A wrong request type, no server or an inactive user returns false
    // before ReplyBool is reached; an unreadable body, a missing group, a lack of rights or a
    // failed change is answered with 0. The other handlers that change groups or topics follow the
    // same split.
    const int64_t me = self.GetSession().user_id;
    if (!IsRequestOfType(context, type) || self.GetServer() == nullptr || !self.IsActiveUser(me)) {
        return false;
    }
    int64_t group_id = -1;
    CKorvaneDataConversationGroup group;
    // The && chain fixes the order: read the id, load the group, test the rights, then make the
    // change. The callback can therefore rely on a stored group that the user may change and needs
    // no tests of its own.
    const bool changed = CServerRequestBody(context).Read(kInt64Body, group_id) &&
                         MayChangeStoredGroup(self, me, group_id, &group) && change(group_id);
    return context->ReplyBool(changed ? 1 : 0);
}

// A failed add sends -1 in place of whatever id the record holds, so a client cannot take a
// leftover id for a new one. For example, added false with id 17 goes out as found 0 and id -1.
bool SendAdded(CCommTransactionContext* context, int32_t type, bool added, int64_t id) {
    uint8_t found = added ? 1 : 0;
    int64_t new_id = added ? id : -1;
    return SendLayoutReply(context, type, kFoundReply, found, new_id);
}

// MayChange and MayWrite are not set here, since they depend on the asking user and not on the
// stored document. The caller fills in what its reply needs: SendDocuments sets MayChange,
// ProcessGetConversationDocument sets both.
void ToClientDocument(const CKorvaneDataConversationDocument& d,
                      CClientDataConversationDocument& c) {
    c.ID = d.ID;
    c.Type = d.Type;
    c.Title = d.Title;
    c.ParentGroupID = d.ParentGroupID;
    c.UserID = d.UserID;
    c.Text = d.Text;
    c.TextIL = d.TextIL;
    c.TextTL = d.TextTL;
    c.RecordCreationTimestamp = d.RecordCreationTimestamp;
    c.RecordLastModTimestamp = d.RecordLastModTimestamp;
}

// Replies 329 and 331: the documents, each with whether the user may change
// its group; those whose group the user may not read are left out.
bool SendDocuments(S& self, CCommTransactionContext* context, int32_t type,
                   COwnedRecordMap<CKorvaneDataConversationDocument>& documents) {
    // The read test runs for each document on its own group. Templates are fetched without naming
    // a group, so for them this is the sole place where documents the user may not read are
    // dropped.
    const int64_t me = self.GetSession().user_id;
    RecordList<CClientDataConversationDocument> entries;
    documents.ForEach([&](CKorvaneDataConversationDocument& d) {
        // This return leaves the callback for one document; the loop goes on with the next.
        if (!self.CanUserReadConversationGroup(me, d.ParentGroupID)) {
            return;
        }
        auto entry = std::make_unique<CClientDataConversationDocument>();
        ToClientDocument(d, *entry);
        entry->MayChange = self.CanUserChangeConversationGroup(me, d.ParentGroupID) ? 1 : 0;
        entries.push_back(std::move(entry));
    });
    // The count comes from the entries kept and not from the documents fetched. With five
    // documents, two of them unreadable, three entries are handed over; with none left the client
    // still gets a reply, with an empty list.
    return SendCountedListReply(context, type, kDocumentEntry, entries);
}

}  // namespace

// Adds a group under a parent the user may change. Parent -1 puts it at the top of the tree, which
// needs no right in another group.
bool CKorvaneServerDatabaseInterface::ProcessAddConversationGroup(
    CCommTransactionContext* context) {
    const int64_t me = GetSession().user_id;
    if (!IsRequestOfType(context, COMM_TRANSACTION_315_ADD_CONVERSATION_GROUP) ||
        GetServer() == nullptr || !IsActiveUser(me)) {
        return false;
    }
    const CServerRequestBody body(context);
    // The request is read into its own record and copied over field by field, so just the fields
    // named below reach the database. Passing the request on whole would let a client supply
    // others, such as the creator.
    CClientDataConversationGroup request;
    CKorvaneDataConversationGroup group;
    bool added = false;
    if (body.Read(kAddGroupRequest, request) && MayChangeGroup(*this, me, request.ParentGroupID)) {
        group.ParentGroupID = request.ParentGroupID;
        group.ProductID = request.ProductID;
        group.Type = request.Type;
        group.Name = request.Name;
        group.Description = request.Description;
        // The creator comes from the session and not from the request, so a group cannot be added
        // in another user's name.
        group.CreationUserID = me;
        added = GetDatabase().AddConversationGroup(group);
    }
    // This handler does not assign group.ID, so the id sent is the one AddConversationGroup leaves
    // in the record. The add must have run before this line reads it.
    return SendAdded(context, COMM_TRANSACTION_316_ADD_CONVERSATION_GROUP_RESULT, added, group.ID);
}

// Rewrites a stored group and can give it a new parent in the same step. The rights are tested on
// the group as stored, and on the new parent when it differs.
bool CKorvaneServerDatabaseInterface::ProcessUpdateConversationGroup(
    CCommTransactionContext* context) {
    const int64_t me = GetSession().user_id;
    if (!IsRequestOfType(context, COMM_TRANSACTION_317_UPDATE_CONVERSATION_GROUP) ||
        GetServer() == nullptr || !IsActiveUser(me)) {
        return false;
    }
    const CServerRequestBody body(context);
    CClientDataConversationGroup request;
    CKorvaneDataConversationGroup group;
    bool updated = false;
    // MayChangeStoredGroup must come before the parent comparison, because it loads the stored
    // parent into group. With stored parent 2, a request naming 2 needs no further test, while one
    // naming 9 also needs the right to change group 9.
    if (body.Read(kUpdateGroupRequest, request) &&
        MayChangeStoredGroup(*this, me, request.ID, &group) &&
        (request.ParentGroupID == group.ParentGroupID ||
         MayChangeGroup(*this, me, request.ParentGroupID))) {
        // The new values are laid over the loaded record. What is not assigned here, such as the
        // id and the creator, keeps its stored value when the record is written back.
        group.ParentGroupID = request.ParentGroupID;
        group.ProductID = request.ProductID;
        group.Name = request.Name;
        group.Description = request.Description;
        group.Type = request.Type;
        // The table refuses a parent inside the group's own subtree.
        updated = GetDatabase().UpdateConversationGroup(group);
    }
    return context->ReplyBool(updated ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteConversationGroup(
    CCommTransactionContext* context) {
    // ReplyGroupChange has read the id, loaded the group and tested the rights by the time the
    // callback runs, so the callback just deletes and hands back the outcome.
    return ReplyGroupChange(
        *this, context, COMM_TRANSACTION_318_DELETE_CONVERSATION_GROUP,
        [&](int64_t group_id) { return GetDatabase().DeleteConversationGroup(group_id); });
}

// Lists the direct children of one group, or the top groups for parent -1. Unlike in the changing
// handlers, an inactive user is not answered with false but gets an empty list, as does a failed
// read or lookup.
bool CKorvaneServerDatabaseInterface::ProcessGetConversationGroups(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_319_GET_CONVERSATION_GROUPS) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t parent_id = -1;
    RecordList<CClientDataConversationGroup> entries;
    COwnedRecordMap<CKorvaneDataConversationGroup> groups;
    if (body.Read(kInt64Body, parent_id) && IsActiveUser(me) &&
        GetDatabase().GetChildConversationGroups(parent_id, groups.map())) {
        groups.ForEach([&](CKorvaneDataConversationGroup& g) {
            // The test is on each child and not on the parent, since a private group can sit
            // beside open ones. A child that fails is left out without a sign in the reply.
            if (!CanUserReadConversationGroup(me, g.ID)) {
                return;
            }
            auto entry = std::make_unique<CClientDataConversationGroup>();
            entry->ID = g.ID;
            entry->ParentGroupID = g.ParentGroupID;
            entry->ProductID = g.ProductID;
            entry->CreationUserID = g.CreationUserID;
            entry->RecordCreationTimestamp = g.RecordCreationTimestamp;
            // This asks the database once more for every group listed, so the cost grows with the
            // length of the list. The rights test above comes first and spares the question for
            // groups that are dropped.
            entry->HasChildren = GetDatabase().ConversationGroupHasChildren(g.ID) ? 1 : 0;
            entry->MayChange = CanUserChangeConversationGroup(me, g.ID) ? 1 : 0;
            entry->Type = g.Type;
            entry->Name = g.Name;
            entry->Description = g.Description;
            entries.push_back(std::move(entry));
        });
    }
    return SendCountedListReply(context, COMM_TRANSACTION_320_GET_CONVERSATION_GROUPS_RESULT,
                                kGroupEntry, entries);
}

// Adds a topic to a group the user may change. As with groups, the fields are copied one by one
// and the reply's id is the one the add leaves in document.ID.
bool CKorvaneServerDatabaseInterface::ProcessAddConversationTopic(
    CCommTransactionContext* context) {
    const int64_t me = GetSession().user_id;
    if (!IsRequestOfType(context, COMM_TRANSACTION_321_ADD_CONVERSATION_TOPIC) ||
        GetServer() == nullptr || !IsActiveUser(me)) {
        return false;
    }
    const CServerRequestBody body(context);
    CClientDataConversationDocument request;
    CKorvaneDataConversationDocument document;
    bool added = false;
    if (body.Read(kAddTopicRequest, request) && MayChangeGroup(*this, me, request.ParentGroupID)) {
        document.Type = request.Type;
        document.ParentGroupID = request.ParentGroupID;
        // The author is who asks, whatever the request says.
        document.UserID = me;
        document.Title = request.Title;
        document.Text = request.Text;
        document.TextIL = request.TextIL;
        document.TextTL = request.TextTL;
        added = GetDatabase().AddConversationDocument(document);
    }
    return SendAdded(context, COMM_TRANSACTION_322_ADD_CONVERSATION_TOPIC_RESULT, added,
                     document.ID);
}

// Replaces a topic's type, title and texts, and can move it to another group as part of the same
// write. ProcessUpdateConversationTopic is the narrower request that touches the title alone.
bool CKorvaneServerDatabaseInterface::ProcessSetConversationTopicText(
    CCommTransactionContext* context) {
    const int64_t me = GetSession().user_id;
    if (!IsRequestOfType(context, COMM_TRANSACTION_323_SET_CONVERSATION_TOPIC_TEXT) ||
        GetServer() == nullptr || !IsActiveUser(me)) {
        return false;
    }
    const CServerRequestBody body(context);
    CClientDataConversationDocument request;
    CKorvaneDataConversationDocument document;
    bool written = false;
    // The topic is loaded first, since both later tests use its stored group. A topic stored in
    // group 4 with a request naming 4 needs the rights on 4; a request naming 7 needs them on 4
    // and on 7.
    if (body.Read(kSetTopicTextRequest, request) &&
        GetDatabase().GetConversationDocument(request.ID, document) &&
        MayChangeGroup(*this, me, document.ParentGroupID) &&
        (request.ParentGroupID == document.ParentGroupID ||
         MayChangeGroup(*this, me, request.ParentGroupID))) {
        // The loaded record is changed and written back, so a field the request does not set here
        // keeps its stored value. Building a fresh record instead would lose the author.
        document.Type = request.Type;
        document.ParentGroupID = request.ParentGroupID;
        document.Title = request.Title;
        document.Text = request.Text;
        document.TextIL = request.TextIL;
        document.TextTL = request.TextTL;
        // The author stays who wrote the topic.
        written = GetDatabase().UpdateConversationDocument(document);
    }
    return context->ReplyBool(written ? 1 : 0);
}

// Renames a topic. The rights come from the group the topic is stored in, so the request needs to
// name no group.
bool CKorvaneServerDatabaseInterface::ProcessUpdateConversationTopic(
    CCommTransactionContext* context) {
    const int64_t me = GetSession().user_id;
    if (!IsRequestOfType(context, COMM_TRANSACTION_324_UPDATE_CONVERSATION_TOPIC) ||
        GetServer() == nullptr || !IsActiveUser(me)) {
        return false;
    }
    const CServerRequestBody body(context);
    CClientDataConversationDocument request;
    CKorvaneDataConversationDocument document;
    bool written = false;
    if (body.Read(kUpdateTopicRequest, request) &&
        MayChangeStoredDocument(*this, me, request.ID, &document)) {
        // The title is the one field taken over from the request; a group or text in it would have
        // no effect. The record already carries the topic's id from the load, which
        // SetConversationDocumentTitle gets along with the new title.
        document.Title = request.Title;
        written = GetDatabase().SetConversationDocumentTitle(document);
    }
    return context->ReplyBool(written ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteConversationTopic(
    CCommTransactionContext* context) {
    const int64_t me = GetSession().user_id;
    if (!IsRequestOfType(context, COMM_TRANSACTION_325_DELETE_CONVERSATION_TOPIC) ||
        GetServer() == nullptr || !IsActiveUser(me)) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t document_id = -1;
    CKorvaneDataConversationDocument document;
    // The record is loaded for its group alone, on which the right to delete is tested. The delete
    // itself works by id and runs last, so a refused or unknown topic is answered with 0 and
    // nothing is removed.
    const bool deleted = body.Read(kInt64Body, document_id) && document_id != -1 &&
                         MayChangeStoredDocument(*this, me, document_id, &document) &&
                         GetDatabase().DeleteConversationDocument(document_id);
    return context->ReplyBool(deleted ? 1 : 0);
}

// Sends one document with its texts and the user's rights in its group. A missing document and one
// the user may not read get the same reply, so the client cannot tell that a hidden document
// exists.
bool CKorvaneServerDatabaseInterface::ProcessGetConversationDocument(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_326_GET_CONVERSATION_DOCUMENT) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t document_id = -1;
    CKorvaneDataConversationDocument document;
    CClientDataConversationDocument entry;
    // The value 1 is sent on the success path only. The other path uses found just to measure the
    // body, so it does not need to be set back to 0.
    uint8_t found = 1;
    // The group is known only once the document is loaded, so the read test has to come after the
    // lookup.
    if (body.Read(kInt64Body, document_id) && document_id != -1 && IsActiveUser(me) &&
        GetDatabase().GetConversationDocument(document_id, document) &&
        CanUserReadConversationGroup(me, document.ParentGroupID)) {
        ToClientDocument(document, entry);
        entry.MayChange = CanUserChangeConversationGroup(me, document.ParentGroupID) ? 1 : 0;
        // Changing and writing are separate rights on the group, and the client is told both. The
        // list replies from SendDocuments set MayChange only.
        entry.MayWrite = CanUserWriteConversationGroup(me, document.ParentGroupID) ? 1 : 0;
        return SendLayoutReply(context, COMM_TRANSACTION_327_GET_CONVERSATION_DOCUMENT_RESULT,
                               kDocumentReply, found, entry);
    }
    // Not found or not readable: the found byte 0, then zeros as long as a
    // document without texts.
    CServerReply reply(context, COMM_TRANSACTION_327_GET_CONVERSATION_DOCUMENT_RESULT,
                       MeasureBody(kDocumentReply, found, entry));
    return reply.Send();
}

// Lists the template documents, with or without their texts. An unreadable body or an inactive
// user leaves the map empty, and the client gets an empty list instead of no reply.
bool CKorvaneServerDatabaseInterface::ProcessGetConversationTemplates(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_328_GET_CONVERSATION_TEMPLATES) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    uint8_t without_text = 0;
    COwnedRecordMap<CKorvaneDataConversationDocument> documents;
    if (body.Read(kFlagBody, without_text) && IsActiveUser(GetSession().user_id)) {
        // Any byte other than 0 asks for documents without text. The result of the call is not
        // looked at: whatever is in the map goes on to SendDocuments, which tests each document's
        // group.
        GetDatabase().GetConversationTemplateDocuments(documents.map(), without_text != 0);
    }
    return SendDocuments(*this, context, COMM_TRANSACTION_329_GET_CONVERSATION_TEMPLATES_RESULT,
                         documents);
}

// Lists the topics of one group. The group is tested before the database is asked, and
// SendDocuments tests again by the group stored in each topic.
bool CKorvaneServerDatabaseInterface::ProcessGetConversationTopics(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_330_GET_CONVERSATION_TOPICS) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t group_id = -1;
    uint8_t without_text = 0;
    COwnedRecordMap<CKorvaneDataConversationDocument> documents;
    // -1 is refused because the read test alone would let it through for an active user. The
    // result is then an empty list.
    if (body.Read(kIdAndFlagRequest, group_id, without_text) && group_id != -1 &&
        IsActiveUser(me) && CanUserReadConversationGroup(me, group_id)) {
        GetDatabase().GetConversationDocuments(group_id, documents.map(), without_text != 0);
    }
    return SendDocuments(*this, context, COMM_TRANSACTION_331_GET_CONVERSATION_TOPICS_RESULT,
                         documents);
}

// Passes the group to PropagateConversationGroupProduct, although the transaction's name speaks of
// a parent. The body read is a single group id: neither a parent nor a product is taken from the
// request.
bool CKorvaneServerDatabaseInterface::ProcessSetSubgroupProducts(CCommTransactionContext* context) {
    return ReplyGroupChange(*this, context, COMM_TRANSACTION_332_UPDATE_CONVERSATION_GROUP_PARENT,
                            [&](int64_t group_id) {
                                return GetDatabase().PropagateConversationGroupProduct(group_id);
                            });
}

// Moves a group by changing its parent alone; its name, type and product are not part of the
// request.
bool CKorvaneServerDatabaseInterface::ProcessMoveConversationGroup(
    CCommTransactionContext* context) {
    const int64_t me = GetSession().user_id;
    if (!IsRequestOfType(context, COMM_TRANSACTION_337_MOVE_CONVERSATION_GROUP) ||
        GetServer() == nullptr || !IsActiveUser(me)) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t group_id = -1;
    int64_t parent_id = -1;
    CKorvaneDataConversationGroup group;
    // Both ends of the move: the group leaves its old parent for the new
    // one; the table refuses a parent inside the group's own subtree.
    const bool moved = body.Read(kInt64Body, group_id, parent_id) &&
                       MayChangeStoredGroup(*this, me, group_id, &group) &&
                       MayChangeGroup(*this, me, parent_id) &&
                       MayChangeGroup(*this, me, group.ParentGroupID) &&
                       GetDatabase().SetConversationGroupParent(group_id, parent_id);
    return context->ReplyBool(moved ? 1 : 0);
}

// Moves a topic to another group without rewriting the rest of its record. Its present group is
// tested through MayChangeStoredDocument and the target through MayChangeGroup, so rights on one
// end do not suffice.
bool CKorvaneServerDatabaseInterface::ProcessMoveConversationTopic(
    CCommTransactionContext* context) {
    const int64_t me = GetSession().user_id;
    if (!IsRequestOfType(context, COMM_TRANSACTION_338_MOVE_CONVERSATION_TOPIC) ||
        GetServer() == nullptr || !IsActiveUser(me)) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t document_id = -1;
    int64_t group_id = -1;
    CKorvaneDataConversationDocument document;
    const bool moved = body.Read(kInt64Body, document_id, group_id) &&
                       MayChangeStoredDocument(*this, me, document_id, &document) &&
                       MayChangeGroup(*this, me, group_id) &&
                       GetDatabase().SetConversationDocumentGroup(document_id, group_id);
    return context->ReplyBool(moved ? 1 : 0);
}

// Lists the active accounts that can work on a topic. The asking user must be able to change the
// topic's group; otherwise the list is empty.
bool CKorvaneServerDatabaseInterface::ProcessGetConversationTopicUsers(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_339_GET_CONVERSATION_TOPIC_USERS) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t document_id = -1;
    body.Read(kInt64Body, document_id);
    std::vector<int64_t> ids;
    CKorvaneDataConversationDocument document;
    // A refused or unknown topic skips the walk over the accounts, and the reply below still goes
    // out with count 0.
    if (document_id != -1 && IsActiveUser(me) &&
        MayChangeStoredDocument(*this, me, document_id, &document)) {
        // The rights tests take the user manager's lock for each account,
        // so they run on the accounts copied out of it.
        const int64_t group_id = document.ParentGroupID;
        for (const ActiveAccount& account : ActiveAccounts(GetServer())) {
            // Reading is required in each case, with either changing or writing on top. An account
            // that can read and write is listed, one that can only read is not, and neither is one
            // that could change the group but not read it.
            if (CanUserReadConversationGroup(account.id, group_id) &&
                (CanUserChangeConversationGroup(account.id, group_id) ||
                 CanUserWriteConversationGroup(account.id, group_id))) {
                ids.push_back(account.id);
            }
        }
    }
    // The head has a fixed size, set aside before the ids, and the callback writes it at offset 0.
    // It repeats the topic id asked for, so the client can match the reply to its request even
    // when the list is empty.
    return SendIdListReply(context, COMM_TRANSACTION_340_GET_CONVERSATION_TOPIC_USERS_RESULT,
                           kIdCountHead.kSize, ids, [&](CServerReply& reply) {
                               int64_t id = document_id;
                               int32_t count = static_cast<int32_t>(ids.size());
                               reply.WriteAt(0, kIdCountHead, id, count);
                           });
}

// Answers with a single number and not with a list, so the client can learn the size without
// loading any items.
bool CKorvaneServerDatabaseInterface::ProcessGetItemCount(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_356_GET_ITEM_COUNT) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    // The client's byte is 1 for every item, 0 for active items only.
    uint8_t all_items = 0;
    // The result of the read is not tested: a flag left at 0 gives the count of active items. Any
    // value other than 0 counts as 1.
    body.Read(kFlagBody, all_items);
    int64_t count = GetDatabase().GetItemCount(all_items != 0);
    return SendLayoutReply(context, COMM_TRANSACTION_357_GET_ITEM_COUNT_RESULT, kInt64Body, count);
}

bool CKorvaneServerDatabaseInterface::ProcessGetDatabaseAvailability(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_358_GET_DATABASE_AVAILABILITY) ||
        GetServer() == nullptr) {
        return false;
    }
    COwnedRecords<CKorvaneDataDatabaseBackupResults> results;
    // Starts at 1, so the database is reported as available when no backup results can be read or
    // the list is empty.
    uint8_t available = 1;
    if (GetDatabase().GetBackupResults(results.list())) {
        // Each result overwrites the one before, so the last one visited decides. Results with
        // BackupRC 1 and then 0 make the reply 0.
        results.ForEach([&](CKorvaneDataDatabaseBackupResults& r) { available = r.BackupRC; });
    }
    return SendLayoutReply(context, COMM_TRANSACTION_359_GET_DATABASE_AVAILABILITY_RESULT,
                           kFlagBody, available);
}

// Asks the database to ensure a change set for an item. The rights are tested before the call, so
// a user without them changes nothing and gets 0.
bool CKorvaneServerDatabaseInterface::ProcessEnsureItemChangeSet(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_364_ENSURE_ITEM_CHANGE_SET) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t item_id = -1;
    // A change set is part of the item: full control of its product.
    const bool created = body.Read(kInt64Body, item_id) && item_id != -1 &&
                         HasItemRightsLevel0(GetSession().user_id, item_id) &&
                         GetDatabase().EnsureItemChangeSet(item_id);
    return context->ReplyBool(created ? 1 : 0);
}

// Looks up an item's change set without creating one. Reading is open to rights levels 0 to 2,
// while ProcessEnsureItemChangeSet demands level 0.
bool CKorvaneServerDatabaseInterface::ProcessGetItemChangeSets(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_365_GET_ITEM_CHANGE_SETS) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t item_id = -1;
    body.Read(kInt64Body, item_id);
    CKorvaneDBKVChangeDataMap row;
    // found stays 0 for a missing id, a lack of rights or no stored row, so these cases look alike
    // to the client. The item id is still sent back, with an empty change set.
    uint8_t found = 0;
    CBrixString change_set;
    if (item_id != -1 && HasItemRightsLevel0To2(GetSession().user_id, item_id) &&
        GetDatabase().GetChangeDataMap(item_id, row)) {
        found = 1;
        change_set = row.KVChangeSetID;
    }
    return SendLayoutReply(context, COMM_TRANSACTION_366_GET_ITEM_CHANGE_SETS_RESULT,
                           kChangeSetReply, found, item_id, change_set);
}
