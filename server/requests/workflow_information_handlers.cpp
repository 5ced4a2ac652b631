// What the workflows allow, as the clients ask for it: the steps of the
// workflows of the user's products, the transitions an item may take next,
// the workflow an item type follows in a product with its special steps, and
// the attachments of an item.

#include <map>
#include <set>
#include <vector>

#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_activity_layouts.h"
#include "client_protocol/client_catalogue_layouts.h"
#include "client_protocol/client_request_layouts.h"
#include "server/app/request_reply.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// Replies of the item transitions request.
enum : int32_t {
    // With the flag for the whole catalogue set, this status can come with an empty list. Without
    // the flag it means at least one entry.
    kTransitionsListed = 0,
    kTransitionsItemNotFound = 1,
    // The starting status. It stays when the catalogue cannot be read, and is also the answer when
    // no transition leaves the item's step.
    kTransitionsNone = 2,
    // Given to a user who is not active and to one without rights on the item's product.
    kTransitionsRefused = 3,
};

// The special step of a workflow that each variant of the item type
// workflow request answers with.
enum class SpecialStep { kEntry, kTerminal, kInProgress, kResolve, kDefer };

// Copies what describes an attachment into a client record, field by field. A field added to the
// server record reaches the clients only when it is copied here too.
std::unique_ptr<CClientDataItemExternalFileRef> ClientAttachment(
    const CKorvaneDataItemExternalFileRef& ref) {
    auto entry = std::make_unique<CClientDataItemExternalFileRef>();
    entry->ID = ref.ID;
    entry->ItemID = ref.ItemID;
    entry->ConversationDocumentID = ref.ConversationDocumentID;
    entry->CommentID = ref.CommentID;
    entry->CreationUserID = ref.CreationUserID;
    entry->RecordCreationTimestamp = ref.RecordCreationTimestamp;
    entry->DataType = ref.DataType;
    entry->OriginalFileSize = ref.OriginalFileSize;
    entry->CompressedFileSize = ref.CompressedFileSize;
    entry->EncryptedFileSize = ref.EncryptedFileSize;
    entry->DisplayType = ref.DisplayType;
    // Reduced to exactly 1 or 0 for the client record.
    entry->CompressedData = ref.CompressedData ? 1 : 0;
    entry->FileDataCRC = static_cast<uint64_t>(ref.FileDataCRC);
    entry->DisplayFilename = ref.DisplayFilename;
    return entry;
}

}  // namespace

// Works its way from products to schemas, from schemas to workflows and from workflows to steps,
// and lists each step once. A user who is not active, or who sees no product with a schema, gets
// an empty list.
bool CKorvaneServerDatabaseInterface::ProcessGetClientWorkflowSteps(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_187_GET_CLIENT_WORKFLOW_STEPS)) {
        return false;
    }
    const int64_t user_id = GetSession().user_id;
    CKorvaneDatabaseInterface& db = GetDatabase();
    // The schemas of the active products the user may see, each once.
    std::vector<int64_t> schemas;
    if (IsActiveUser(user_id)) {
        CBrixList list;
        db.GetProducts(list);
        std::set<int64_t> seen;
        for (auto& product : TakeRecords<CKorvaneDataProduct>(list)) {
            // The insert must stay the last test. Suppose a hidden and a visible product share
            // schema 7 and the hidden one comes first: inserting before the rights test would mark
            // 7 as seen, and the visible product could no longer add it.
            if (product->ProductActive && product->WorkflowSchemaID != -1 &&
                GetUserProductRights(user_id, product->ID) != kRightsNone &&
                seen.insert(product->WorkflowSchemaID).second) {
                schemas.push_back(product->WorkflowSchemaID);
            }
        }
    }
    RecordList<CClientDataWorkflowStep> entries;
    // The step catalogue is read only when there is a schema to follow.
    if (!schemas.empty()) {
        CBrixList step_list;
        db.GetWorkflowSteps(step_list);
        // Steps by id, as the workflow definitions below name their steps only by StepID. The map
        // owns the steps, and the client records are copied from it.
        std::map<int64_t, std::unique_ptr<CKorvaneDataWorkflowStep>> steps;
        for (auto& step : TakeRecords<CKorvaneDataWorkflowStep>(step_list)) {
            const int64_t id = step->ID;
            steps.emplace(id, std::move(step));
        }
        // The steps of every workflow the schemas route to, in the order
        // first met.
        std::set<int64_t> listed;
        // A workflow reached through several schema entries is read again each time, and the set
        // keeps its steps from being listed twice. If one workflow has steps 10 and 11 and the
        // next has 11 and 12, the reply holds 10, 11, 12.
        for (int64_t schema_id : schemas) {
            CBrixList entry_list;
            db.GetWorkflowSchemaDefinitions(schema_id, entry_list);
            for (auto& entry :
                 TakeRecords<CKorvaneDataWorkflowSchemaWorkflowDefinition>(entry_list)) {
                // An entry that names no workflow has no steps to add.
                if (entry->WorkflowID == -1) {
                    continue;
                }
                CBrixList definition_steps;
                db.GetWorkflowDefinitionSteps(entry->WorkflowID, definition_steps);
                for (auto& definition :
                     TakeRecords<CKorvaneDataWorkflowDefinitionStep>(definition_steps)) {
                    auto step = steps.find(definition->StepID);
                    // The lookup is tested first, so a step that is not in the catalogue is passed
                    // over before it can be marked as listed or read through the iterator.
                    if (step == steps.end() || !listed.insert(definition->StepID).second) {
                        continue;
                    }
                    auto client = std::make_unique<CClientDataWorkflowStep>();
                    client->ID = step->second->ID;
                    client->RecordCreationTimestamp = step->second->RecordCreationTimestamp;
                    client->Name = step->second->Name;
                    client->Description = step->second->Description;
                    entries.push_back(std::move(client));
                }
            }
        }
    }
    return SendCountedListReply(context, COMM_TRANSACTION_188_GET_CLIENT_WORKFLOW_STEPS_RESULT,
                                kWorkflowStepEntry, entries);
}

// Lists either the whole transition catalogue or only the transitions that leave the item's
// current step, as the request's flag asks. Even for the whole catalogue the item must exist and
// its product must be open to the user.
bool CKorvaneServerDatabaseInterface::ProcessGetItemTransitions(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_189_GET_ITEM_TRANSITIONS)) {
        return false;
    }
    int64_t item_id = -1;
    uint8_t every = 0;
    const bool read = CServerRequestBody(context).Read(kIdAndFlagRequest, item_id, every);
    const int64_t user_id = GetSession().user_id;
    CKorvaneDatabaseInterface& db = GetDatabase();
    int32_t status = kTransitionsNone;
    RecordList<CClientDataWorkflowTransition> entries;
    CClientDataItem item;
    // The item has to be loaded before the rights are tested, since the request names only the
    // item and the product comes from its record.
    if (!IsActiveUser(user_id)) {
        status = kTransitionsRefused;
    } else if (!read || !db.GetItem(item_id, item)) {
        status = kTransitionsItemNotFound;
    } else if (GetUserProductRights(user_id, item.ProductID) == kRightsNone) {
        status = kTransitionsRefused;
    } else {
        CBrixOptimizedMap map;
        const bool catalogue_read = db.GetWorkflowTransitions(map);
        // Owns the transitions for the rest of this branch. The index by id further down holds
        // plain pointers into it, so it must outlive that index and keep its records.
        RecordList<CKorvaneDataWorkflowTransition> catalogue =
            TakeRecords<CKorvaneDataWorkflowTransition>(map);
        if (every != 0) {
            for (auto& transition : catalogue) {
                auto client = std::make_unique<CClientDataWorkflowTransition>();
                client->ID = transition->ID;
                client->Name = transition->Name;
                entries.push_back(std::move(client));
            }
            status = kTransitionsListed;
        } else if (catalogue_read) {
            // The definition records carry only a TransitionID, and the name sent to the client
            // comes from the catalogue through this index.
            std::map<int64_t, const CKorvaneDataWorkflowTransition*> by_id;
            for (auto& transition : catalogue) {
                by_id.emplace(transition->ID, transition.get());
            }
            CBrixList list;
            db.GetWorkflowTransitionsFromStep(item.WorkflowID, item.StepID, list);
            // The source step is compared again for each record. For an item in step 4, a record
            // leading out of step 4 is offered if the catalogue knows its transition, and one out
            // of step 5 is dropped.
            for (auto& leaving : TakeRecords<CKorvaneDataWorkflowDefinitionTransition>(list)) {
                auto named = by_id.find(leaving->TransitionID);
                // A transition the catalogue no longer holds cannot be offered.
                if (leaving->SourceStepID != item.StepID || named == by_id.end()) {
                    continue;
                }
                auto client = std::make_unique<CClientDataWorkflowTransition>();
                client->ID = named->second->ID;
                client->Name = named->second->Name;
                entries.push_back(std::move(client));
            }
            // Decided by what was really offered: records that were all dropped count as no
            // transitions.
            status = entries.empty() ? kTransitionsNone : kTransitionsListed;
        }
    }
    // Keeps the rule that entries go out only with kTransitionsListed, whichever branch above set
    // the status.
    if (status != kTransitionsListed) {
        entries.clear();
    }
    return SendStatusListReply(context, COMM_TRANSACTION_190_GET_ITEM_TRANSITIONS_RESULT, status,
                               kTransitionEntry, entries);
}

// The head's found byte tells a refusal from an empty list: 0 when the request, the user, the item
// or the level fails, and 1 with a count of 0 when the item simply has no matching attachments.
bool CKorvaneServerDatabaseInterface::ProcessGetItemAttachments(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_197_GET_ITEM_ATTACHMENTS)) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t item_id = -1;
    int64_t comment_id = -1;
    const int64_t user_id = GetSession().user_id;
    uint8_t allowed = 0;
    RecordList<CClientDataItemExternalFileRef> entries;
    CClientDataItem item;
    // The order matters: the item id is valid only once the body is read, and the product for the
    // rights test only once the item is loaded.
    if (body.Read(kInt64Body, item_id, comment_id) && IsActiveUser(user_id) &&
        GetDatabase().GetItem(item_id, item)) {
        // Full control and read only list attachments; comment only does not.
        const int32_t level = GetUserProductRights(user_id, item.ProductID);
        // The two levels are named one by one, not compared as a range, so a level added later
        // lists nothing until it is named here.
        if (level == kRightsFullControl || level == kRightsReadOnly) {
            allowed = 1;
            CBrixList list;
            GetDatabase().GetItemFileRefs(item_id, comment_id, list);
            for (auto& ref : TakeRecords<CKorvaneDataItemExternalFileRef>(list)) {
                entries.push_back(ClientAttachment(*ref));
            }
        }
    }
    return SendEntryListReply(context, COMM_TRANSACTION_198_GET_ITEM_ATTACHMENTS_RESULT,
                              kFoundCountHead.kSize, kAttachmentEntry, entries,
                              [&](CServerReply& reply) {
                                  // The head is written through this callback, while the entries
                                  // go behind it from the offset given above. The count is taken
                                  // from the same list that is sent, so the two agree.
                                  uint8_t found = allowed ? 1 : 0;
                                  int32_t count = static_cast<int32_t>(entries.size());
                                  reply.WriteAt(0, kFoundCountHead, found, count);
                              });
}

namespace {

// The answer of every item type workflow request: found byte, a spare byte,
// then the product's schema, the workflow the schema gives the item type and
// the asked-for special step of that workflow (-1 for whatever was not found).
bool AnswerItemTypeWorkflow(CKorvaneServerDatabaseInterface& self, CCommTransactionContext* context,
                            int32_t type, SpecialStep special) {
    // The type does two jobs: it is the request accepted here and, plus one, the type of the
    // reply.
    if (!IsRequestOfType(context, type)) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t product_id = -1;
    int64_t item_type_id = -1;
    const int64_t user_id = self.GetSession().user_id;
    // Stays false when the body cannot be read, the user is not active or has no rights on the
    // product. The lookup is then not made, and all ids go out as -1.
    bool found = false;
    int64_t schema_id = -1;
    int64_t workflow_id = -1;
    int64_t entry = -1;
    int64_t defer = -1;
    int64_t terminal = -1;
    int64_t resolve = -1;
    int64_t in_progress = -1;
    if (body.Read(kInt64Body, product_id, item_type_id) && self.IsActiveUser(user_id) &&
        self.GetUserProductRights(user_id, product_id) != kRightsNone) {
        // The lookup fills all five special steps at once, in the order entry, defer, terminal,
        // resolve, in progress. They are all int64_t, so the compiler would not notice two that
        // were swapped.
        found = self.GetDatabase().GetProductItemTypeWorkflow(product_id, item_type_id, schema_id,
                                                              workflow_id, entry, defer, terminal,
                                                              resolve, in_progress);
    }
    int64_t step = -1;
    // Only the one step asked for is sent. There is no default case, so a new SpecialStep without
    // a case of its own would answer -1.
    switch (special) {
        case SpecialStep::kEntry:
            step = entry;
            break;
        case SpecialStep::kTerminal:
            step = terminal;
            break;
        case SpecialStep::kInProgress:
            step = in_progress;
            break;
        case SpecialStep::kResolve:
            step = resolve;
            break;
        case SpecialStep::kDefer:
            step = defer;
            break;
    }
    uint8_t found_byte = found ? 1 : 0;
    // The reply type must be the number right after the request type: going by their names,
    // request 199 is answered with 200 and request 360 with 361. A new variant therefore needs two
    // free numbers in a row.
    return SendLayoutReply(context, type + 1, kFoundReply, found_byte, schema_id, workflow_id,
                           step);
}

}  // namespace

// The five variants share one routine and the same reply layout, and differ only in the request
// type and in the step that fills the last field. This one sends the step kEntry selects.
bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypeWorkflow(
    CCommTransactionContext* context) {
    return AnswerItemTypeWorkflow(
        *this, context, COMM_TRANSACTION_199_GET_PRODUCT_ITEM_TYPE_WORKFLOW, SpecialStep::kEntry);
}

// Schema and workflow are answered as in the first variant, with the terminal step in the last
// field.
bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypeWorkflow2(
    CCommTransactionContext* context) {
    return AnswerItemTypeWorkflow(*this, context,
                                  COMM_TRANSACTION_201_GET_PRODUCT_ITEM_TYPE_WORKFLOW_2,
                                  SpecialStep::kTerminal);
}

// Puts the in-progress step in the last field. The client has to know from the reply type which
// step it was sent, as the layout does not say.
bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypeWorkflow3(
    CCommTransactionContext* context) {
    return AnswerItemTypeWorkflow(*this, context,
                                  COMM_TRANSACTION_203_GET_PRODUCT_ITEM_TYPE_WORKFLOW_3,
                                  SpecialStep::kInProgress);
}

// Puts the resolve step in the last field, or -1 when the lookup gave none.
bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypeWorkflow4(
    CCommTransactionContext* context) {
    return AnswerItemTypeWorkflow(*this, context,
                                  COMM_TRANSACTION_205_GET_PRODUCT_ITEM_TYPE_WORKFLOW_4,
                                  SpecialStep::kResolve);
}

// Puts the defer step in the last field. Its number lies apart from the other four, so the request
// types cannot be worked out by counting on from the first.
bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypeWorkflow5(
    CCommTransactionContext* context) {
    return AnswerItemTypeWorkflow(
        *this, context, COMM_TRANSACTION_360_GET_PRODUCT_ITEM_TYPE_WORKFLOW_5, SpecialStep::kDefer);
}
