/*
 * Turns a refused request into words for the user by walking a constant table until a row matches
 * both the request and the status. Some phrases that several rows share are named constants; the
 * other rows hold their words directly. Nothing is built at run time: the caller gets a pointer to
 * constant text, or null when no row fits. A new refusal therefore needs a new row and no new
 * code.
 */
#include "cli/request_refusals.h"

#include "client_protocol/client_transactions.h"

namespace {

// One row of the table. Request and status form the key together, and no two rows may share both,
// because the search stops at the first match and a second row would stay unreachable.
struct RequestRefusal {
    int32_t request;
    // Either a positive status from the reply or kAnsweredNo for a request whose reply is a plain
    // yes or no. Success has no row.
    int32_t status;
    // Points at constant text that lasts as long as the program, so neither the table nor a caller
    // frees it.
    const char* words;
};

// Shared by requests that act on a product, a release or a sprint. The status that leads here
// differs between them: 3 for an item added, 2 for a release added and 1 for a release deleted.
constexpr char kNoFullControl[] = "the account has no full control of the product";
// For requests that name an item and not its product, so the words say whose product is meant:
// update (3), delete (2) and transition (2).
constexpr char kNoFullControlOfItem[] = "the account has no full control of the item's product";
// Reading an item and adding or deleting an attachment give this as 3, but adding a comment gives
// it as 1.
constexpr char kNotActive[] = "the account is not active";
// Status 1 of adding, copying and updating a release alike.
constexpr char kReleaseNameTaken[] = "the product has a release of that name already";
// For changing or deleting a group and for adding a topic to one. The requests on an existing
// topic have words of their own, which speak of the topic's group.
constexpr char kMayNotChangeGroup[] = "the account may not change that group";

// As the server's handlers answer them.
constexpr RequestRefusal kRefusals[] = {
    {COMM_TRANSACTION_175_ADD_ITEM, 1,
     "the product gives the item type no workflow, or the item was not stored"},
    {COMM_TRANSACTION_175_ADD_ITEM, 2, "an item of that release and item type has that summary"},
    {COMM_TRANSACTION_175_ADD_ITEM, 3, kNoFullControl},
    {COMM_TRANSACTION_177_UPDATE_ITEM, 1, "the item is gone, or the change was not stored"},
    {COMM_TRANSACTION_177_UPDATE_ITEM, 2,
     "another item of that release and item type has that summary"},
    {COMM_TRANSACTION_177_UPDATE_ITEM, 3, kNoFullControlOfItem},
    {COMM_TRANSACTION_179_GET_ITEM, 1, "the item is gone"},
    {COMM_TRANSACTION_179_GET_ITEM, 2, "the account has no access to the item's product"},
    {COMM_TRANSACTION_179_GET_ITEM, 3, kNotActive},
    {COMM_TRANSACTION_185_DELETE_ITEM, 1, "the item is gone, or it was not deleted"},
    {COMM_TRANSACTION_185_DELETE_ITEM, 2, kNoFullControlOfItem},
    {COMM_TRANSACTION_209_TRANSITION_ITEM, 1,
     "the item's step does not offer that transition now, or the item is gone"},
    {COMM_TRANSACTION_209_TRANSITION_ITEM, 2, kNoFullControlOfItem},
    {COMM_TRANSACTION_211_ADD_ITEM_COMMENT, 1, kNotActive},
    {COMM_TRANSACTION_211_ADD_ITEM_COMMENT, 2,
     "commenting needs full control or comment rights on the item's product"},
    {COMM_TRANSACTION_211_ADD_ITEM_COMMENT, 3, "the comment was not stored"},
    {COMM_TRANSACTION_191_ADD_ITEM_ATTACHMENT, 1, "the file was not stored"},
    {COMM_TRANSACTION_191_ADD_ITEM_ATTACHMENT, 2,
     "the account may not change the item's attachments"},
    {COMM_TRANSACTION_191_ADD_ITEM_ATTACHMENT, 3, kNotActive},
    {COMM_TRANSACTION_193_DELETE_ITEM_ATTACHMENT, 1,
     "the attachment is gone, or it was not deleted"},
    {COMM_TRANSACTION_193_DELETE_ITEM_ATTACHMENT, 2,
     "the account may not change the item's attachments"},
    {COMM_TRANSACTION_193_DELETE_ITEM_ATTACHMENT, 3, kNotActive},
    {COMM_TRANSACTION_138_ADD_PRODUCT_RELEASE, 1, kReleaseNameTaken},
    {COMM_TRANSACTION_138_ADD_PRODUCT_RELEASE, 2, kNoFullControl},
    {COMM_TRANSACTION_138_ADD_PRODUCT_RELEASE, 3, "the release name is empty"},
    {COMM_TRANSACTION_138_ADD_PRODUCT_RELEASE, 4, "the release was not stored"},
    {COMM_TRANSACTION_144_COPY_PRODUCT_RELEASE, 1, kReleaseNameTaken},
    {COMM_TRANSACTION_144_COPY_PRODUCT_RELEASE, 2, kNoFullControl},
    {COMM_TRANSACTION_144_COPY_PRODUCT_RELEASE, 3, "the new release name is empty"},
    {COMM_TRANSACTION_144_COPY_PRODUCT_RELEASE, 4, "the copy was not stored"},
    {COMM_TRANSACTION_140_UPDATE_PRODUCT_RELEASE, 1, kReleaseNameTaken},
    {COMM_TRANSACTION_140_UPDATE_PRODUCT_RELEASE, 2, kNoFullControl},
    {COMM_TRANSACTION_140_UPDATE_PRODUCT_RELEASE, 3, "the new release name is empty"},
    {COMM_TRANSACTION_140_UPDATE_PRODUCT_RELEASE, 4,
     "the release is in use and cannot move to another product"},
    {COMM_TRANSACTION_140_UPDATE_PRODUCT_RELEASE, 5,
     "the release is gone, or the change was not stored"},
    {COMM_TRANSACTION_142_DELETE_PRODUCT_RELEASE, 1, kNoFullControl},
    {COMM_TRANSACTION_142_DELETE_PRODUCT_RELEASE, 2, "the release is gone"},
    {COMM_TRANSACTION_142_DELETE_PRODUCT_RELEASE, 3, "items still name the release"},
    {COMM_TRANSACTION_142_DELETE_PRODUCT_RELEASE, 4, "the release was not deleted"},
    {COMM_TRANSACTION_146_SET_PRODUCT_RELEASE_ACTIVE, kAnsweredNo,
     "it needs full control of the release's product"},
    {COMM_TRANSACTION_169_ADD_PRODUCT_DEFINITION, 1, kNoFullControl},
    {COMM_TRANSACTION_169_ADD_PRODUCT_DEFINITION, 2, "the child release was not stored"},
    {COMM_TRANSACTION_169_ADD_PRODUCT_DEFINITION, 3, "the release holds that child release"},
    {COMM_TRANSACTION_169_ADD_PRODUCT_DEFINITION, 5,
     "the child release is the release or holds it, which would make a loop"},
    {COMM_TRANSACTION_173_DELETE_PRODUCT_DEFINITION, 1, kNoFullControl},
    {COMM_TRANSACTION_173_DELETE_PRODUCT_DEFINITION, 2,
     "the child release is gone, or it was not taken out"},
    {COMM_TRANSACTION_290_ADD_SPRINT, 1, "the release has a sprint of that name"},
    {COMM_TRANSACTION_290_ADD_SPRINT, 2, kNoFullControl},
    {COMM_TRANSACTION_290_ADD_SPRINT, 3, "the sprint was not stored"},
    {COMM_TRANSACTION_292_UPDATE_SPRINT, 1, "the release has another sprint of that name"},
    {COMM_TRANSACTION_292_UPDATE_SPRINT, 2, kNoFullControl},
    {COMM_TRANSACTION_292_UPDATE_SPRINT, 3, "the change was not stored"},
    {COMM_TRANSACTION_294_DELETE_SPRINT, 1, kNoFullControl},
    {COMM_TRANSACTION_294_DELETE_SPRINT, 2, "the sprint is gone, or it was not deleted"},
    {COMM_TRANSACTION_300_ADD_SPRINT_USER, kAnsweredNo,
     "a sprint's users need full control or read-only rights on its product"},
    {COMM_TRANSACTION_301_CLEAR_SPRINT_USERS, kAnsweredNo,
     "it needs full control of the sprint's product"},
    {COMM_TRANSACTION_304_ADD_ITEM_TO_SPRINT, kAnsweredNo,
     "it needs full control of the item's product and of the sprints it joins and leaves"},
    {COMM_TRANSACTION_310_REMOVE_ITEM_FROM_SPRINT, kAnsweredNo,
     "the item is in no sprint, or the account has no full control of its sprint's product"},
    {COMM_TRANSACTION_311_LINK_ITEMS, kAnsweredNo,
     "it needs two items, each with full control of its product"},
    {COMM_TRANSACTION_312_UNLINK_ITEMS, kAnsweredNo,
     "it needs full control of both items' products"},
    {COMM_TRANSACTION_315_ADD_CONVERSATION_GROUP, kAnsweredNo,
     "the account may not change the parent group"},
    {COMM_TRANSACTION_317_UPDATE_CONVERSATION_GROUP, kAnsweredNo, kMayNotChangeGroup},
    {COMM_TRANSACTION_318_DELETE_CONVERSATION_GROUP, kAnsweredNo, kMayNotChangeGroup},
    {COMM_TRANSACTION_321_ADD_CONVERSATION_TOPIC, kAnsweredNo, kMayNotChangeGroup},
    {COMM_TRANSACTION_323_SET_CONVERSATION_TOPIC_TEXT, kAnsweredNo,
     "the account may not change the topic's group"},
    {COMM_TRANSACTION_324_UPDATE_CONVERSATION_TOPIC, kAnsweredNo,
     "the account may not change the topic's group"},
    {COMM_TRANSACTION_325_DELETE_CONVERSATION_TOPIC, kAnsweredNo,
     "the account may not change the topic's group"},
};

}  // namespace

// A caller must be ready for null and supply a general message then. For example, adding a product
// definition has rows for 1, 2, 3 and 5, so status 4 gives null, as does a request that has no
// row.
const char* RequestRefusalWords(int32_t request, int32_t status) {
    // A plain linear search is enough for a table this small that is read once a request has
    // failed; it also leaves the rows free to stand in any order.
    for (const RequestRefusal& refusal : kRefusals) {
        // Both parts must match. Status 2 alone would be ambiguous: for a sprint added it means
        // missing rights, for a sprint deleted that the sprint is gone or was not deleted.
        if (refusal.request == request && refusal.status == status) {
            return refusal.words;
        }
    }
    return nullptr;
}
