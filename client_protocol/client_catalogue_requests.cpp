// Requests for products, releases and their definitions, the item catalogue,
// users and rights, and the workflow facts an item dialog needs.

#include "client_protocol/client_catalogue_layouts.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_reply.h"
#include "client_protocol/client_request_layouts.h"
#include "client_protocol/client_transactions.h"

// The map is filled only after the whole list has been read, so a failed exchange or an unreadable
// reply adds nothing to it. The order around || matters: the reply is read only once Exchange has
// succeeded.
bool CClientInterface::GetProducts(CBrixOptimizedMap& products, bool active_only) {
    CClientReply reply(this);
    std::vector<std::unique_ptr<CClientDataProduct>> records;
    if (!Exchange(NewRequest(COMM_TRANSACTION_132_GET_PRODUCTS, 0),
                  COMM_TRANSACTION_133_GET_PRODUCTS_RESULT, &reply) ||
        !reply.CountedList(kProductEntry, &records)) {
        return false;
    }
    if (active_only) {
        // The request carries no active flag, so inactive products are dropped here, before the
        // records go into the map.
        std::erase_if(records, [](const auto& r) { return r->ProductActive == 0; });
    }
    PutIntoMap(records, products, false);
    return true;
}

// ListExchange signals failure with a negative number, so a result of 0 still counts as success.
bool CClientInterface::GetProductReleases(CBrixOptimizedMap& releases) {
    return ListExchange<CClientDataProductRelease>(
               NewRequest(COMM_TRANSACTION_136_GET_PRODUCT_RELEASES, 0),
               COMM_TRANSACTION_137_GET_PRODUCT_RELEASES_RESULT, kReleaseEntry, releases) >= 0;
}

// Unlike GetProducts, this sends active_only to the server with the product id and does no
// filtering of its own. The list gets releases only when the whole reply could be read.
bool CClientInterface::GetProductDefinitionsAndReleases(int64_t product_id, CBrixList& releases,
                                                        bool active_only) {
    uint8_t flag = active_only ? 1 : 0;
    CClientReply reply(this);
    std::vector<std::unique_ptr<CClientDataProductRelease>> records;
    if (!Exchange(BuildRequest(COMM_TRANSACTION_134_GET_PRODUCT_DEFINITIONS_AND_RELEASES,
                               kIdAndFlagRequest, product_id, flag),
                  COMM_TRANSACTION_135_GET_PRODUCT_DEFINITIONS_AND_RELEASES_RESULT, &reply) ||
        !reply.CountedList(kReleaseWithChildrenEntry, &records)) {
        return false;
    }
    // The entries do not carry the parent product, so each child still has ParentProductID -1
    // after reading. It is filled in from the argument while `records` still holds the releases.
    for (auto& release : records) {
        for (CBrixListElement* e = release->ChildDefinitions.GetHead(); e != nullptr; e = e->next) {
            static_cast<CClientDataProductDefinition*>(e->value)->ParentProductID = product_id;
        }
    }
    AppendToList(records, releases);
    return true;
}

int32_t CClientInterface::GetProductDefinitionTree(int64_t product_id, int64_t release_id,
                                                   CBrixList& entries) {
    // The code for a failed exchange differs from method to method: 2 here, 3 in GetWatchSteps, 4
    // in GetItemTransitions. Callers must compare with the value of the method they called.
    constexpr int32_t kNotConnected = 2;
    CClientReply reply(this);
    if (!Exchange(
            IdsRequest(COMM_TRANSACTION_167_GET_PRODUCT_DEFINITION_TREE, product_id, release_id),
            COMM_TRANSACTION_168_GET_PRODUCT_DEFINITION_TREE_RESULT, &reply)) {
        return kNotConnected;
    }
    std::vector<std::unique_ptr<CClientDataProductDefinitionTreeEntry>> records;
    const int32_t status = reply.StatusList(kDefinitionTreeEntry, &records, kNotConnected);
    // Entries are handed over on status 0 alone; with another status the caller's list gets
    // nothing.
    if (status == 0) {
        AppendToList(records, entries);
    }
    return status;
}

// Types, priorities and categories share kCatalogueValueEntry, so a change to that layout affects
// all three requests.
bool CClientInterface::GetItemTypes(CBrixOptimizedMap& types) {
    return ListExchange<CClientDataItemType>(NewRequest(COMM_TRANSACTION_147_GET_ITEM_TYPES, 0),
                                             COMM_TRANSACTION_148_GET_ITEM_TYPES_RESULT,
                                             kCatalogueValueEntry, types) >= 0;
}

bool CClientInterface::GetItemPriorities(CBrixOptimizedMap& priorities) {
    return ListExchange<CClientDataItemPriority>(
               NewRequest(COMM_TRANSACTION_156_GET_ITEM_PRIORITIES, 0),
               COMM_TRANSACTION_157_GET_ITEM_PRIORITIES_RESULT, kCatalogueValueEntry,
               priorities) >= 0;
}

bool CClientInterface::GetItemCategories(CBrixOptimizedMap& categories) {
    return ListExchange<CClientDataItemCategory>(
               NewRequest(COMM_TRANSACTION_239_GET_ITEM_CATEGORIES, 0),
               COMM_TRANSACTION_240_GET_ITEM_CATEGORIES_RESULT, kCatalogueValueEntry,
               categories) >= 0;
}

// Uses the shorter per-product layout, which has no reference count. NumberItemReferences
// therefore stays 0 in these records; use GetItemTypes when the count matters.
bool CClientInterface::GetProductItemTypes(int64_t product_id, CBrixOptimizedMap& types) {
    return ListExchange<CClientDataItemType>(
               IdsRequest(COMM_TRANSACTION_149_GET_PRODUCT_ITEM_TYPES, product_id),
               COMM_TRANSACTION_150_GET_PRODUCT_ITEM_TYPES_RESULT, kProductItemTypeEntry,
               types) >= 0;
}

bool CClientInterface::GetClientUsers(CBrixOptimizedMap& users) {
    return ListExchange<CClientDataUser>(NewRequest(COMM_TRANSACTION_163_GET_CLIENT_USERS, 0),
                                         COMM_TRANSACTION_164_GET_CLIENT_USERS_RESULT, kUserEntry,
                                         users) >= 0;
}

bool CClientInterface::GetClientWorkflowSteps(CBrixOptimizedMap& steps) {
    return ListExchange<CClientDataWorkflowStep>(
               NewRequest(COMM_TRANSACTION_187_GET_CLIENT_WORKFLOW_STEPS, 0),
               COMM_TRANSACTION_188_GET_CLIENT_WORKFLOW_STEPS_RESULT, kWorkflowStepEntry,
               steps) >= 0;
}

// Returns 4 when the exchange fails, otherwise the status from StatusList. Transitions reach the
// map on status 0 alone.
int32_t CClientInterface::GetItemTransitions(int64_t item_id, CBrixOptimizedMap& transitions,
                                             bool all_transitions) {
    constexpr int32_t kNotConnected = 4;
    // The flag travels as a single byte, in the same id-and-flag layout that
    // GetProductDefinitionsAndReleases and SetProductReleaseActive use with other meanings.
    // Changing that layout changes all three requests.
    uint8_t all = all_transitions ? 1 : 0;
    CClientReply reply(this);
    if (!Exchange(BuildRequest(COMM_TRANSACTION_189_GET_ITEM_TRANSITIONS, kIdAndFlagRequest,
                               item_id, all),
                  COMM_TRANSACTION_190_GET_ITEM_TRANSITIONS_RESULT, &reply)) {
        return kNotConnected;
    }
    std::vector<std::unique_ptr<CClientDataWorkflowTransition>> records;
    const int32_t status = reply.StatusList(kTransitionEntry, &records, kNotConnected);
    if (status == 0) {
        PutIntoMap(records, transitions, false);
    }
    return status;
}

// The request names no product or item type, so the reply covers whatever combinations the server
// lists. The entry layout reads no record ID, so callers look entries up by ProductID and
// ItemTypeID.
int32_t CClientInterface::GetWorkflowProductItemTypeStepInfo(CBrixList& entries) {
    constexpr int32_t kNotConnected = 3;
    CClientReply reply(this);
    if (!Exchange(NewRequest(COMM_TRANSACTION_207_GET_WORKFLOW_PRODUCT_ITEM_TYPE_STEP_INFO, 0),
                  COMM_TRANSACTION_208_GET_WORKFLOW_PRODUCT_ITEM_TYPE_STEP_INFO_RESULT, &reply)) {
        return kNotConnected;
    }
    std::vector<std::unique_ptr<CClientDataWorkflowProductItemTypeStepInfo>> records;
    const int32_t status = reply.StatusList(kStepInfoEntry, &records, kNotConnected);
    if (status == 0) {
        AppendToList(records, entries);
    }
    return status;
}

// The logged-in user is sent as the creator, so logged_in_user_id_ must be set before the call.
// Returns 4 if the exchange fails or the reply cannot be read, otherwise the server's status.
int32_t CClientInterface::AddProductRelease(int64_t product_id, const CBrixString& version,
                                            const CBrixString& description, int64_t* new_id) {
    constexpr int32_t kNotConnected = 4;
    // Layouts take their fields by non-const reference, since the same definition can read and
    // write, so the const texts are copied into locals first.
    CBrixString v = version;
    CBrixString d = description;
    int64_t user_id = logged_in_user_id_;
    CClientReply reply(this);
    int32_t status = 0;
    int64_t id = -1;
    if (!Exchange(BuildRequest(COMM_TRANSACTION_138_ADD_PRODUCT_RELEASE, kReleaseTextsRequest,
                               product_id, user_id, v, d),
                  COMM_TRANSACTION_139_ADD_PRODUCT_RELEASE_RESULT, &reply) ||
        !reply.Read(kStatusReply, status, id)) {
        return kNotConnected;
    }
    // The id is stored whatever the status is, so check the status before using it. After a failed
    // exchange *new_id is not written at all and keeps the caller's value.
    if (new_id != nullptr) {
        *new_id = id;
    }
    return status;
}

// Shares kReleaseTextsRequest with AddProductRelease, but the second id is the release here and
// the user there. Both are int64, so the compiler will not notice a mix-up.
int32_t CClientInterface::UpdateProductRelease(int64_t product_id, int64_t release_id,
                                               const CBrixString& version,
                                               const CBrixString& description) {
    CBrixString v = version;
    CBrixString d = description;
    return StatusExchange(BuildRequest(COMM_TRANSACTION_140_UPDATE_PRODUCT_RELEASE,
                                       kReleaseTextsRequest, product_id, release_id, v, d),
                          COMM_TRANSACTION_141_UPDATE_PRODUCT_RELEASE_RESULT, 5);
}

int32_t CClientInterface::DeleteProductRelease(int64_t product_id, int64_t release_id) {
    return StatusExchange(
        IdsRequest(COMM_TRANSACTION_142_DELETE_PRODUCT_RELEASE, product_id, release_id),
        COMM_TRANSACTION_143_DELETE_PRODUCT_RELEASE_RESULT, 4);
}

// Works like AddProductRelease, including the rule that *new_id is written for any status but not
// after a failed exchange.
int32_t CClientInterface::CopyProductRelease(int64_t product_id, const CBrixString& version,
                                             const CBrixString& description,
                                             int64_t source_release_id, int64_t* new_id) {
    constexpr int32_t kNotConnected = 4;
    CBrixString v = version;
    CBrixString d = description;
    int64_t user_id = logged_in_user_id_;
    CClientReply reply(this);
    int32_t status = 0;
    int64_t id = -1;
    // The source release goes first in the body although it is the fourth parameter; the arguments
    // must follow the order of the layout, not that of the method.
    if (!Exchange(BuildRequest(COMM_TRANSACTION_144_COPY_PRODUCT_RELEASE, kCopyReleaseRequest,
                               source_release_id, product_id, user_id, v, d),
                  COMM_TRANSACTION_145_COPY_PRODUCT_RELEASE_RESULT, &reply) ||
        !reply.Read(kStatusReply, status, id)) {
        return kNotConnected;
    }
    if (new_id != nullptr) {
        *new_id = id;
    }
    return status;
}

bool CClientInterface::SetProductReleaseActive(int64_t release_id, bool active) {
    uint8_t flag = active ? 1 : 0;
    return SendAndAck(BuildRequest(COMM_TRANSACTION_146_SET_PRODUCT_RELEASE_ACTIVE,
                                   kIdAndFlagRequest, release_id, flag));
}

// Returns 4 if the exchange fails or the reply cannot be read, otherwise the server's status.
// new_id may be null.
int32_t CClientInterface::AddProductDefinition(int64_t parent_product_id, int64_t parent_release_id,
                                               int64_t child_release_id, int64_t* new_id) {
    constexpr int32_t kNotConnected = 4;
    // Set in advance so that the caller sees -1 after a failed exchange; AddProductRelease and
    // CopyProductRelease do not do this.
    if (new_id != nullptr) {
        *new_id = -1;
    }
    CClientReply reply(this);
    int32_t status = 0;
    int64_t id = -1;
    if (!Exchange(IdsRequest(COMM_TRANSACTION_169_ADD_PRODUCT_DEFINITION, parent_product_id,
                             parent_release_id, child_release_id),
                  COMM_TRANSACTION_170_ADD_PRODUCT_DEFINITION_RESULT, &reply) ||
        !reply.Read(kStatusReply, status, id)) {
        return kNotConnected;
    }
    if (new_id != nullptr) {
        *new_id = id;
    }
    return status;
}

// The definition id comes first and the product second, while DeleteProductDefinition takes and
// sends the product first. All are int64, so a swapped pair compiles.
int32_t CClientInterface::UpdateProductDefinition(int64_t definition_id, int64_t product_id,
                                                  int64_t child_release_id) {
    return StatusExchange(IdsRequest(COMM_TRANSACTION_171_UPDATE_PRODUCT_DEFINITION, definition_id,
                                     product_id, child_release_id),
                          COMM_TRANSACTION_172_UPDATE_PRODUCT_DEFINITION_RESULT, 4);
}

int32_t CClientInterface::DeleteProductDefinition(int64_t product_id, int64_t definition_id) {
    return StatusExchange(
        IdsRequest(COMM_TRANSACTION_173_DELETE_PRODUCT_DEFINITION, product_id, definition_id),
        COMM_TRANSACTION_174_DELETE_PRODUCT_DEFINITION_RESULT, 2);
}

// Falls back to 3, no access, because TryGetUserProductAccess leaves the level alone when it
// fails. A caller that must tell a lost connection from a real refusal should call that method
// directly.
int32_t CClientInterface::GetUserProductAccess(int64_t user_id, int64_t product_id) {
    int32_t level = 3;
    TryGetUserProductAccess(user_id, product_id, &level);
    return level;
}

// Returns whether the level could be fetched, not whether the user has access. `level` must not be
// null and is written on success alone, which GetUserProductAccess relies on for its default.
bool CClientInterface::TryGetUserProductAccess(int64_t user_id, int64_t product_id,
                                               int32_t* level) {
    CClientReply reply(this);
    // The level arrives in the status field of the common status reply, so the number read here is
    // the result and not an error code.
    int32_t status = 0;
    if (!Exchange(IdsRequest(COMM_TRANSACTION_165_GET_USER_PRODUCT_ACCESS, user_id, product_id),
                  COMM_TRANSACTION_166_GET_USER_PRODUCT_ACCESS_RESULT, &reply) ||
        !reply.Read(kStatusReply, status)) {
        return false;
    }
    *level = status;
    return true;
}

// Adds one user id to level pair per entry. False covers a product id of -1, a failed exchange, a
// malformed reply and also a list from which nothing was stored.
bool CClientInterface::GetProductUserAccessList(int64_t product_id, CBrixOptimizedMap& access) {
    // An id of -1 stands for no product, so nothing is sent.
    if (product_id == -1) {
        return false;
    }
    CClientReply reply(this);
    int64_t asked = -1;
    int32_t count = 0;
    // The count is compared with the number of whole entries that fit behind the head, so the loop
    // below cannot run past the body. With room for 5 entries, a count of 6 is refused before any
    // entry is read. Dividing the size, instead of multiplying the count, keeps a huge count from
    // overflowing.
    if (!Exchange(IdsRequest(COMM_TRANSACTION_341_GET_PRODUCT_USER_ACCESS_LIST, product_id),
                  COMM_TRANSACTION_342_GET_PRODUCT_USER_ACCESS_LIST_RESULT, &reply) ||
        !reply.Read(kIdCountHead, asked, count) || count < 0 ||
        count > (reply.size() - kIdCountHead.kSize) / kUserAccessEntry.kSize) {
        return false;
    }
    int32_t stored = 0;
    // The count is tested and then lowered, so a count of 2 runs the body twice, at the end of the
    // head and one entry further on; a count of 0 skips it.
    for (int64_t at = kIdCountHead.kSize; count-- > 0; at += kUserAccessEntry.kSize) {
        int64_t user_id = -1;
        int32_t level = 0;
        reply.ReadAt(at, kUserAccessEntry, user_id, level);
        stored += access.SetAt32(user_id, level) ? 1 : 0;
    }
    // An empty list therefore returns false even though the exchange itself went well.
    return stored > 0;
}

// Each output pointer may be null when the caller does not need that value. The result is the
// server's found byte, so false means either a failed exchange or no workflow for this pair.
bool CClientInterface::GetProductItemTypeWorkflow(int64_t product_id, int64_t item_type_id,
                                                  int64_t* schema_id, int64_t* workflow_id,
                                                  int64_t* entry_step_id) {
    int64_t* outputs[] = {schema_id, workflow_id, entry_step_id};
    // Cleared before the exchange so that an early return leaves -1 in the outputs, not stale ids.
    for (int64_t* output : outputs) {
        if (output != nullptr) {
            *output = -1;
        }
    }
    CClientReply reply(this);
    uint8_t found = 0;
    // Starts at -1 so that a value the reply layout does not fill in reaches the caller as -1.
    int64_t values[3] = {-1, -1, -1};
    if (!Exchange(IdsRequest(COMM_TRANSACTION_199_GET_PRODUCT_ITEM_TYPE_WORKFLOW, product_id,
                             item_type_id),
                  COMM_TRANSACTION_200_GET_PRODUCT_ITEM_TYPE_WORKFLOW_RESULT, &reply) ||
        !reply.Read(kFoundReply, found, values[0], values[1], values[2])) {
        return false;
    }
    // Copied before `found` is looked at; callers should rely on the return value, not on the ids
    // alone.
    for (int i = 0; i < 3; ++i) {
        if (outputs[i] != nullptr) {
            *outputs[i] = values[i];
        }
    }
    return found != 0;
}

int32_t CClientInterface::GetWatchSteps(int64_t product_id, int64_t item_type_id,
                                        CBrixList& step_ids) {
    constexpr int32_t kNotConnected = 3;
    // Must come before AddKey, which is given the address of an int64 below. It runs before the
    // exchange, so the list is switched to int64 keys even when the call fails.
    step_ids.UseInt64Keys();
    CClientReply reply(this);
    if (!Exchange(IdsRequest(COMM_TRANSACTION_249_GET_WATCH_STEPS, product_id, item_type_id),
                  COMM_TRANSACTION_250_GET_WATCH_STEPS_RESULT, &reply)) {
        return kNotConnected;
    }
    std::vector<int64_t> ids;
    const int32_t status = reply.StatusIds(&ids, kNotConnected);
    // Ids are added on status 0 alone; any other status goes back to the caller with no steps
    // added.
    if (status != 0) {
        return status;
    }
    for (int64_t id : ids) {
        step_ids.AddKey(&id);
    }
    return status;
}
