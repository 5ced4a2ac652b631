// Sprints with their users and ordered items, and links between two items.
// A sprint's own stored product decides every check on it; an item's own
// product decides every check on the item.

#include <algorithm>
#include <tuple>

#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_planning_layouts.h"
#include "client_protocol/client_request_layouts.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/productdb/server_records.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

using S = CKorvaneServerDatabaseInterface;

// Statuses of replies 291 and 293.
constexpr int32_t kSprintStored = 0;
// Names are looked up within one product and target release, so this status means a clash there,
// not anywhere in the database.
constexpr int32_t kSprintNameUsed = 1;
// Both handlers start from this value, so an unreadable body, an inactive user, a missing right
// or, on update, a sprint that cannot be read all end with it. The client cannot tell these cases
// apart.
constexpr int32_t kSprintRefused = 2;
// The checks passed and the name was free, but the database call that writes the sprint returned
// false.
constexpr int32_t kSprintNotStored = 3;

// The acting user's level on the stored sprint's product; "None" when the
// user is inactive or the sprint cannot be read.
int32_t SprintRights(S& self, int64_t sprint_id, CKorvaneDataSprintDefinition* sprint) {
    const int64_t me = self.GetSession().user_id;
    // The tests run left to right, so *sprint is filled only once the id is not -1 and the user is
    // active. Callers therefore use the sprint's fields only after getting a level other than
    // None.
    if (sprint_id == -1 || !self.IsActiveUser(me) ||
        !self.GetDatabase().GetSprint(sprint_id, *sprint)) {
        return kRightsNone;
    }
    return self.GetUserProductRights(me, sprint->ProductID);
}

// For callers that need the decision but not the sprint. An id of -1 and a sprint that cannot be
// read both give false, because SprintRights answers None for them.
bool HasFullControlOfSprint(S& self, int64_t sprint_id) {
    CKorvaneDataSprintDefinition sprint;
    return SprintRights(self, sprint_id, &sprint) == kRightsFullControl;
}

// Tests a product id that comes from the request, where no stored sprint can supply it: the
// product of a new sprint, or the one an updated sprint is to have. An id of -1 is refused before
// any lookup.
bool HasFullControlOfProduct(S& self, int64_t product_id) {
    const int64_t me = self.GetSession().user_id;
    return product_id != -1 && self.IsActiveUser(me) &&
           self.GetUserProductRights(me, product_id) == kRightsFullControl;
}

// Copies the ID, creator and creation time as well, which FromClient leaves out, so the two
// functions are not inverses. A field added to the sprint has to be considered in both.
void ToClientSprint(const CKorvaneDataSprintDefinition& s, CClientDataSprintDefinition& c) {
    c.ID = s.ID;
    c.Name = s.Name;
    c.Description = s.Description;
    c.StartTime = s.StartTime;
    c.EndTime = s.EndTime;
    c.ProductID = s.ProductID;
    c.TargetReleaseID = s.TargetReleaseID;
    c.CreationUserID = s.CreationUserID;
    c.RecordCreationTimestamp = s.RecordCreationTimestamp;
}

// Leaves ID, CreationUserID and RecordCreationTimestamp of the target alone. ProcessUpdateSprint
// depends on this: it copies the request over the stored sprint, and these three must keep their
// stored values whatever the client sent.
void FromClient(const CClientDataSprintDefinition& c, CKorvaneDataSprintDefinition& s) {
    s.Name = c.Name;
    s.Description = c.Description;
    s.StartTime = c.StartTime;
    s.EndTime = c.EndTime;
    s.ProductID = c.ProductID;
    s.TargetReleaseID = c.TargetReleaseID;
}

// Replies 297 and 299: a found byte, the count kept and the sprints.
bool SendSprints(CCommTransactionContext* context, int32_t type, bool found,
                 std::vector<std::unique_ptr<CClientDataSprintDefinition>>& entries) {
    // The head is written at offset 0, and its size is passed so that the entries have their place
    // after it. The count comes from entries, so sprints the caller filtered out are not counted,
    // while found stays the database's answer: a user without rights on any listed sprint can get
    // found 1 with count 0.
    return SendEntryListReply(context, type, kFoundCountHead.kSize, kSprintEntry, entries,
                              [&](CServerReply& reply) {
                                  uint8_t found_byte = found ? 1 : 0;
                                  int32_t count = static_cast<int32_t>(entries.size());
                                  reply.WriteAt(0, kFoundCountHead, found_byte, count);
                              });
}

// Replies 306 and 308: a count and 28-byte item entries, by sprint and
// display order; empty_length is the body length of a reply without any.
bool SendSprintItems(CCommTransactionContext* context, int32_t type, int64_t empty_length,
                     std::vector<std::unique_ptr<CClientDataSprintItemDefinition>>& entries) {
    // An empty list is answered apart because the two replies differ in length: 306 passes 32, the
    // 4-byte count plus one 28-byte entry, and 308 passes 4, the count alone.
    if (entries.empty()) {
        CServerReply reply(context, type, empty_length);
        return reply.Send();
    }
    // Sorts the caller's vector in place. Sprint and order pairs (5, 0), (3, 1), (3, 0) leave as
    // (3, 0), (3, 1), (5, 0). Being stable, the sort keeps entries with an equal sprint and order
    // in the sequence the database gave.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::tie(a->SprintDefID, a->DisplayOrder) <
               std::tie(b->SprintDefID, b->DisplayOrder);
    });
    return SendCountedListReply(context, type, kSprintItemEntry, entries);
}

// Whether the user may take the item out of the sprint it is in now: it is
// in none, or in one that is gone, or in one the user has full control of.
bool MayLeaveSprint(S& self, int64_t sprint_id) {
    CKorvaneDataSprintDefinition sprint;
    // The first two tests have to come before the rights test, which answers false for -1 and for
    // a sprint that cannot be read. Without them an unplanned item could not enter its first
    // sprint, and an item still tied to a deleted sprint could not be planned again.
    return sprint_id == -1 || !self.GetDatabase().GetSprint(sprint_id, sprint) ||
           HasFullControlOfSprint(self, sprint_id);
}

// Copies the four fields into a new entry owned by the vector, so the reply can be sorted and sent
// without touching the database records.
void AddItemEntry(const CKorvaneDataSprintItemDefinition& item,
                  std::vector<std::unique_ptr<CClientDataSprintItemDefinition>>& entries) {
    auto entry = std::make_unique<CClientDataSprintItemDefinition>();
    entry->ID = item.ID;
    entry->SprintDefID = item.SprintDefID;
    entry->ItemID = item.ItemID;
    entry->DisplayOrder = item.DisplayOrder;
    entries.push_back(std::move(entry));
}

}  // namespace

// Returns false without replying when the context is not a 290 request or there is no server.
// Every later outcome, refusals included, goes through the one reply at the end with a status and
// an id.
bool CKorvaneServerDatabaseInterface::ProcessAddSprint(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_290_ADD_SPRINT) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    CClientDataSprintDefinition request;
    int32_t status = kSprintRefused;
    int64_t new_id = -1;
    if (body.Read(kAddSprintRequest, request) &&
        HasFullControlOfProduct(*this, request.ProductID)) {
        CKorvaneDataSprintDefinition existing;
        // The lookup uses product, release and name together, so the same name may be used again
        // under another release of the product. The rights test comes first, so a user without
        // full control gets the refused status and does not learn whether the name exists.
        if (GetDatabase().FindSprintByName(request.ProductID, request.TargetReleaseID, request.Name,
                                           existing)) {
            status = kSprintNameUsed;
        } else {
            CKorvaneDataSprintDefinition sprint;
            FromClient(request, sprint);
            // The creator is who asks, whatever the request says.
            sprint.CreationUserID = GetSession().user_id;
            status = GetDatabase().AddSprint(sprint) ? kSprintStored : kSprintNotStored;
            // The id is read back from the sprint after the insert, so AddSprint has to set it on
            // the object it is given. In all other cases the client gets -1.
            new_id = status == kSprintStored ? sprint.ID : -1;
        }
    }
    return SendInt32AndIdReply(context, COMM_TRANSACTION_291_ADD_SPRINT_RESULT, status, new_id);
}

// SprintRights loads the stored sprint, and the request is then laid over it. Rights are tested on
// the stored product as well as the requested one; with only the second test, a user could pull a
// sprint out of a product they do not control by naming one they do.
bool CKorvaneServerDatabaseInterface::ProcessUpdateSprint(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_292_UPDATE_SPRINT) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    CClientDataSprintDefinition request;
    int32_t status = kSprintRefused;
    CKorvaneDataSprintDefinition sprint;
    // Full control of the product the sprint has and of the one it gets.
    if (body.Read(kUpdateSprintRequest, request) &&
        SprintRights(*this, request.ID, &sprint) == kRightsFullControl &&
        HasFullControlOfProduct(*this, request.ProductID)) {
        CKorvaneDataSprintDefinition holder;
        // Saving a sprint under its present name finds the sprint itself, which is no clash. If
        // sprint 7 keeps its name, holder.ID is 7 and the update goes on; if the holder is sprint
        // 9, the name is taken.
        if (GetDatabase().FindSprintByName(request.ProductID, request.TargetReleaseID, request.Name,
                                           holder) &&
            holder.ID != sprint.ID) {
            status = kSprintNameUsed;
        } else {
            // By now sprint holds the stored row, so its ID, creator and creation time pass
            // unchanged into the update.
            FromClient(request, sprint);
            status = GetDatabase().UpdateSprint(sprint) ? kSprintStored : kSprintNotStored;
        }
    }
    return SendInt32Reply(context, COMM_TRANSACTION_293_UPDATE_SPRINT_RESULT, status);
}

// Status 0 means deleted, 1 that the user is inactive or lacks full control, and 2 that the sprint
// was not found or the database did not delete it. These values differ from those of replies 291
// and 293, where 1 is a used name.
bool CKorvaneServerDatabaseInterface::ProcessDeleteSprint(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_294_DELETE_SPRINT) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t sprint_id = -1;
    body.Read(kInt64Body, sprint_id);
    CKorvaneDataSprintDefinition sprint;
    int32_t status = 2;
    if (!IsActiveUser(GetSession().user_id)) {
        status = 1;
    } else if (sprint_id != -1 && GetDatabase().GetSprint(sprint_id, sprint)) {
        // The sprint was already read once above because SprintRights answers None both for a
        // missing sprint and for a missing right. The earlier read keeps the two apart: missing
        // gives 2, not allowed gives 1.
        if (SprintRights(*this, sprint_id, &sprint) != kRightsFullControl) {
            status = 1;
        } else {
            status = GetDatabase().DeleteSprint(sprint_id) ? 0 : 2;
        }
    }
    return SendInt32Reply(context, COMM_TRANSACTION_295_DELETE_SPRINT_RESULT, status);
}

// Any level but None on the requested product is enough to list its sprints. A failed check still
// sends reply 297, with found 0 and no entries.
bool CKorvaneServerDatabaseInterface::ProcessGetReleaseSprints(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_296_GET_RELEASE_SPRINTS) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t product_id = -1;
    int64_t release_id = -1;
    std::vector<std::unique_ptr<CClientDataSprintDefinition>> entries;
    COwnedRecords<CKorvaneDataSprintDefinition> sprints;
    bool found = false;
    if (body.Read(kInt64Body, product_id, release_id) && IsActiveUser(me) && product_id != -1 &&
        GetUserProductRights(me, product_id) != kRightsNone) {
        // The release id goes to the database as sent, without a test for -1 here; only the
        // product id is tested.
        found = GetDatabase().GetReleaseSprints(product_id, release_id, sprints.list());
        sprints.ForEach([&](CKorvaneDataSprintDefinition& s) {
            entries.push_back(std::make_unique<CClientDataSprintDefinition>());
            ToClientSprint(s, *entries.back());
        });
    }
    return SendSprints(context, COMM_TRANSACTION_297_GET_RELEASE_SPRINTS_RESULT, found, entries);
}

bool CKorvaneServerDatabaseInterface::ProcessGetSprints(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_298_GET_SPRINTS) || GetServer() == nullptr) {
        return false;
    }
    const int64_t me = GetSession().user_id;
    std::vector<std::unique_ptr<CClientDataSprintDefinition>> entries;
    COwnedRecords<CKorvaneDataSprintDefinition> sprints;
    bool found = false;
    if (IsActiveUser(me)) {
        found = GetDatabase().GetSprints(sprints.list());
        sprints.ForEach([&](CKorvaneDataSprintDefinition& s) {
            // Rights are looked up by each sprint's own product, since this request names none. A
            // sprint of a product the user has no right on is left out silently.
            if (GetUserProductRights(me, s.ProductID) != kRightsNone) {
                entries.push_back(std::make_unique<CClientDataSprintDefinition>());
                ToClientSprint(s, *entries.back());
            }
        });
    }
    return SendSprints(context, COMM_TRANSACTION_299_GET_SPRINTS_RESULT, found, entries);
}

// Two users are checked: the one who asks needs full control of the sprint's product, and the one
// being added needs a level of their own on it.
bool CKorvaneServerDatabaseInterface::ProcessAddSprintUser(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_300_ADD_SPRINT_USER) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t sprint_id = -1;
    int64_t user_id = -1;
    CKorvaneDataSprintDefinition sprint;
    bool added = false;
    if (body.Read(kInt64Body, sprint_id, user_id) &&
        SprintRights(*this, sprint_id, &sprint) == kRightsFullControl) {
        // SprintRights has filled sprint by this point, so the product is the stored one. Only
        // full control and read-only qualify; None or any other level leaves added false, and the
        // reply is 0.
        const int32_t level = GetUserProductRights(user_id, sprint.ProductID);
        added = (level == kRightsFullControl || level == kRightsReadOnly) &&
                GetDatabase().AddSprintUser(sprint_id, user_id);
    }
    return context->ReplyBool(added ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessClearSprintUsers(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_301_CLEAR_SPRINT_USERS) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t sprint_id = -1;
    // The chain stops at the first failure, so the users are cleared only after the id has been
    // read and full control confirmed.
    const bool cleared = body.Read(kInt64Body, sprint_id) &&
                         HasFullControlOfSprint(*this, sprint_id) &&
                         GetDatabase().ClearSprintUsers(sprint_id);
    return context->ReplyBool(cleared ? 1 : 0);
}

// Listing the users takes full control of the sprint, whereas listing its items takes any level
// but None. A refusal sends the same empty id list as a sprint without users.
bool CKorvaneServerDatabaseInterface::ProcessGetSprintUsers(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_302_GET_SPRINT_USERS) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t sprint_id = -1;
    std::vector<int64_t> ids;
    CBrixList users;
    if (body.Read(kInt64Body, sprint_id) && HasFullControlOfSprint(*this, sprint_id) &&
        GetDatabase().GetSprintUsers(sprint_id, users)) {
        // The list holds untyped pointers, each read here as a 64-bit id and copied, so the reply
        // does not refer to the list.
        for (CBrixListElement* e = users.GetHead(); e != nullptr; e = e->next) {
            ids.push_back(*static_cast<const int64_t*>(e->value));
        }
    }
    return SendCountedIdsReply(context, COMM_TRANSACTION_303_GET_SPRINT_USERS_RESULT, ids);
}

// Moves an item as well as planning it: the item leaves the sprint it is in and joins the end of
// the requested one. All rights are tested before the first change to the database.
bool CKorvaneServerDatabaseInterface::ProcessAddItemToSprint(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_304_ADD_ITEM_TO_SPRINT) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    CKorvaneDataSprintItemDefinition entry;
    bool added = false;
    // Planning an item changes it: full control of the item's own product
    // too, and of the sprint it leaves.
    if (body.Read(kInt64Body, entry.SprintDefID, entry.ItemID) &&
        HasFullControlOfSprint(*this, entry.SprintDefID) &&
        HasItemRightsLevel0(GetSession().user_id, entry.ItemID)) {
        if (MayLeaveSprint(*this, GetDatabase().GetItemSprintID(entry.ItemID))) {
            // The removal has to come before the count. If the item is already one of three in
            // this sprint, two remain after the removal and its new order is 2; counting first
            // would give 3 and leave a gap.
            GetDatabase().RemoveItemFromSprints(entry.ItemID);
            entry.DisplayOrder = GetDatabase().GetSprintItemCount(entry.SprintDefID);
            added = GetDatabase().AddSprintItem(entry);
        }
    }
    return context->ReplyBool(added ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessGetSprintItemEntries(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_305_GET_SPRINT_ITEM_ENTRIES) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t sprint_id = -1;
    // The result of the read needs no test of its own: while sprint_id is still -1, SprintRights
    // answers None and the reply goes out without entries.
    body.Read(kInt64Body, sprint_id);
    std::vector<std::unique_ptr<CClientDataSprintItemDefinition>> entries;
    CKorvaneDataSprintDefinition sprint;
    COwnedRecords<CKorvaneDataSprintItemDefinition> items;
    if (SprintRights(*this, sprint_id, &sprint) != kRightsNone &&
        GetDatabase().GetItemSprint(sprint_id, items.list())) {
        items.ForEach([&](CKorvaneDataSprintItemDefinition& item) { AddItemEntry(item, entries); });
    }
    // Without entries the reply keeps the room of one.
    return SendSprintItems(context, COMM_TRANSACTION_306_GET_SPRINT_ITEM_ENTRIES_RESULT, 32,
                           entries);
}

bool CKorvaneServerDatabaseInterface::ProcessGetSprintItems(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_307_GET_SPRINT_ITEMS) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t me = GetSession().user_id;
    std::vector<std::unique_ptr<CClientDataSprintItemDefinition>> entries;
    COwnedRecords<CKorvaneDataSprintItemDefinition> items;
    if (IsActiveUser(me) && GetDatabase().GetAllSprintItems(items.list())) {
        // Each sprint is read and tested once.
        std::set<int64_t> allowed;
        // Refused sprints are remembered too, or each of their items would cause another read.
        // Items of sprints 4, 4 and 9 lead to two calls of SprintRights. A sprint that cannot be
        // read counts as refused, so its items are left out.
        std::set<int64_t> refused;
        items.ForEach([&](CKorvaneDataSprintItemDefinition& item) {
            const int64_t id = item.SprintDefID;
            if (allowed.count(id) == 0 && refused.count(id) == 0) {
                CKorvaneDataSprintDefinition sprint;
                (SprintRights(*this, id, &sprint) != kRightsNone ? allowed : refused).insert(id);
            }
            if (allowed.count(id) != 0) {
                AddItemEntry(item, entries);
            }
        });
    }
    return SendSprintItems(context, COMM_TRANSACTION_308_GET_SPRINT_ITEMS_RESULT, 4, entries);
}

// An inactive user gets false and no reply from this handler, while a missing right or an empty
// item list is answered with 0.
bool CKorvaneServerDatabaseInterface::ProcessSetSprintItemOrder(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_309_SET_SPRINT_ITEM_ORDER) ||
        GetServer() == nullptr || !IsActiveUser(GetSession().user_id)) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t sprint_id = -1;
    std::vector<int64_t> item_ids;
    std::vector<int32_t> orders;
    bool all = false;
    if (body.Read(kSprintItemOrderRequest, sprint_id, item_ids, orders) && !item_ids.empty() &&
        HasFullControlOfSprint(*this, sprint_id)) {
        all = true;
        for (size_t i = 0; i < item_ids.size(); ++i) {
            // The database call stands before "&& all" so that it runs for every item, even after
            // a failure. If the second of three items fails, the third is still set and the reply
            // is 0, so a 0 can follow a partial change. The loop relies on the request layout
            // filling both lists to the same length.
            all = GetDatabase().SetSprintItemOrder(sprint_id, item_ids[i], orders[i]) && all;
        }
    }
    return context->ReplyBool(all ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessRemoveItemFromSprint(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_310_REMOVE_ITEM_FROM_SPRINT) ||
        GetServer() == nullptr || !IsActiveUser(GetSession().user_id)) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t item_id = -1;
    // The sprint is looked up from the item, as the request carries only the item id. An item in
    // no sprint has sprint id -1, which the rights test refuses, so the reply is 0.
    const bool removed = body.Read(kInt64Body, item_id) && item_id != -1 &&
                         HasFullControlOfSprint(*this, GetDatabase().GetItemSprintID(item_id)) &&
                         GetDatabase().RemoveItemFromSprints(item_id);
    return context->ReplyBool(removed ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessLinkItems(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_311_LINK_ITEMS) || GetServer() == nullptr ||
        !IsActiveUser(GetSession().user_id)) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t source = -1;
    int64_t target = -1;
    bool linked = false;
    if (body.Read(kInt64Body, source, target) && source != target &&
        HasItemRightsLevel0(me, source) && HasItemRightsLevel0(me, target)) {
        // An existing link counts as success, so repeating a request answers 1 without adding a
        // second link or recording an edit. The edit is recorded only after the database has
        // stored a new link.
        linked = GetDatabase().ItemLinkExists(source, target);
        if (!linked && GetDatabase().AddItemLink(source, target)) {
            linked = true;
            // A link shows on both items: each has changed.
            RecordItemPartsEdit(CItemEditRuns::Part::Link(source, target), {source, target});
        }
    }
    return context->ReplyBool(linked ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessUnlinkItems(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_312_UNLINK_ITEMS) || GetServer() == nullptr ||
        !IsActiveUser(GetSession().user_id)) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t source = -1;
    int64_t target = -1;
    // Takes the same rights on both items as linking does. The delete comes last, so an edit is
    // recorded only for a link the database reports as deleted.
    const bool unlinked = body.Read(kInt64Body, source, target) &&
                          HasItemRightsLevel0(me, source) && HasItemRightsLevel0(me, target) &&
                          GetDatabase().DeleteItemLink(source, target);
    if (unlinked) {
        RecordItemPartsEdit(CItemEditRuns::Part::Link(source, target), {source, target});
    }
    return context->ReplyBool(unlinked ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemLinks(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_313_GET_ITEM_LINKS) || GetServer() == nullptr ||
        !IsActiveUser(GetSession().user_id)) {
        return false;
    }
    const CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t item_id = -1;
    std::vector<int64_t> ids;
    CBrixOptimizedMap linked;
    // Only links of an item the user may read, to items the user may read.
    if (body.Read(kInt64Body, item_id) && HasItemRightsLevel0To2(me, item_id) &&
        GetDatabase().GetItemLinks(item_id, linked)) {
        for (void* v = linked.GetFirst(); v != nullptr; v = linked.GetNext()) {
            const int64_t other = *static_cast<int64_t*>(v);
            // The links are filtered one by one, because read access to the requested item says
            // nothing about the items at the other end. Hidden ones are dropped without a sign in
            // the reply.
            if (HasItemRightsLevel0To2(me, other)) {
                ids.push_back(other);
            }
        }
        linked.ResetCursor();
    }
    // Runs on every path that reaches the reply, also when the checks failed and the map is empty.
    // The ids were copied out in the loop, so freeing the values does not affect the list being
    // sent.
    linked.RemoveAllAndFreeValues();
    return SendCountedIdsReply(context, COMM_TRANSACTION_314_GET_ITEM_LINKS_RESULT, ids);
}
