// The administrator's requests about the catalogue and the workflows.

#include "admin/shell/admin_exchange.h"
#include "admin/shell/admin_interface.h"
#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_catalogue_layouts.h"
#include "admin_protocol/admin_transactions.h"
#include "client_protocol/client_catalogue_layouts.h"
#include "foundation/text/owned_records.h"

namespace {

// Handed back in place of a server result when a request cannot be made or its reply cannot be
// read. These values share the return value with the server's own result codes, where 0 is
// success, so a failure value must not be 0.
constexpr int32_t kCatalogueFailure = 2;
constexpr int32_t kValueAddFailure = 3;
constexpr int32_t kNotificationAddFailure = 3;
constexpr int32_t kNotificationDeleteFailure = 1;

// DeleteProduct's results that leave the caller's list to be reloaded.
constexpr int32_t kProductDeleted = 0;
// A product that was only made inactive counts as success too, so DeleteProduct accepts two
// results and folds them into one bool.
constexpr int32_t kProductMadeInactive = 1;

// Empties from into to, handing over ownership record by record. Record must be the class the list
// really holds, because the list gives back untyped pointers and the delete goes through that
// class. all_moved is only ever cleared here, so the caller sets it to true first and can pass the
// same flag to several calls.
template <class Record>
void MoveRecords(CBrixList& from, CBrixList& to, bool* all_moved) {
    for (void* value = from.RemoveHead(); value != nullptr; value = from.RemoveHead()) {
        // A record that could not be appended is in neither list any more and would leak if it
        // were not deleted here. The loop still goes on until from is empty.
        if (!to.AddTail(value)) {
            delete static_cast<Record*>(value);
            *all_moved = false;
        }
    }
}

}  // namespace

// Sends a name and a description and returns the server's result, or failure when the name is
// empty or no fitting reply is read. Products, steps, transitions, workflows, item types,
// priorities and categories are all added through it; the caller picks the transaction type and
// the failure value.
int32_t CAdminInterface::AddNamed(int32_t type, const CBrixString& name,
                                  const CBrixString& description, int64_t* id, int32_t failure) {
    // Set before any return, so the caller is never left with a stale id; -1 stands for no record.
    if (id != nullptr) {
        *id = -1;
    }
    if (name.IsEmpty()) {
        return failure;
    }
    // The request builder takes its arguments by reference and deduces their types, so a const
    // parameter would reach the layout as const. These copies are modifiable.
    CBrixString name_text = name;
    CBrixString description_text = description;
    int64_t new_id = -1;
    int32_t result = failure;
    // While nobody is logged in NewAdminRequest gives null, which the exchange turns into false
    // without sending. Otherwise the reply must carry the request's type + 1: a request of type 79
    // accepts only a reply of type 80. new_id and result are passed by position, in the order
    // kAdminAddResult expects.
    if (!ReadAdminReplyOf(*this,
                          NewAdminRequest(*this, type, 0, kAdminTexts, name_text, description_text),
                          kAdminAddResult, new_id, result)) {
        // failure is returned rather than result, which a reply that broke off partway could
        // already have changed.
        return failure;
    }
    // The id is passed on only with result 0. With a result of 2, for example, the caller's id
    // stays -1 whatever new_id holds.
    if (result == 0 && id != nullptr) {
        *id = new_id;
    }
    return result;
}

// Replaces the name and description of record id. The answer is a plain yes or no, so false covers
// a refused argument, a missing reply and the server's own no alike.
bool CAdminInterface::UpdateNamed(int32_t type, int64_t id, const CBrixString& name,
                                  const CBrixString& description) {
    if (id == -1 || name.IsEmpty()) {
        return false;
    }
    CBrixString name_text = name;
    CBrixString description_text = description;
    return AcknowledgedAdminRequest(*this, type, kAdminIdTexts, id, name_text, description_text);
}

// Sends one id and returns the server's result unchanged. failure comes back for an id of -1,
// which is never sent, and when no fitting reply is read.
int32_t CAdminInterface::DeleteWithResult(int32_t type, int64_t id, int32_t failure) {
    if (id == -1) {
        return failure;
    }
    int32_t result = failure;
    if (!ReadAdminReplyOf(*this, NewAdminRequest(*this, type, 0, kAdminIds, id), kAdminResult,
                          result)) {
        return failure;
    }
    return result;
}

// Asks for a copy of source_id under new_name. Only the id and the name travel, not the content to
// be copied. The result and the id follow the same rules as in AddNamed, with kCatalogueFailure as
// the fixed failure value.
int32_t CAdminInterface::CopyNamed(int32_t type, int64_t source_id, const CBrixString& new_name,
                                   int64_t* id) {
    if (id != nullptr) {
        *id = -1;
    }
    if (source_id == -1 || new_name.IsEmpty()) {
        return kCatalogueFailure;
    }
    CBrixString name = new_name;
    int64_t new_id = -1;
    int32_t result = kCatalogueFailure;
    if (!ReadAdminReplyOf(*this, NewAdminRequest(*this, type, 0, kAdminIdTexts, source_id, name),
                          kAdminAddResult, new_id, result)) {
        return kCatalogueFailure;
    }
    // A copy that was refused leaves the caller's id at -1.
    if (result == 0 && id != nullptr) {
        *id = new_id;
    }
    return result;
}

// The request carries no arguments, so active_only is not known to the server: the filter runs
// here on each product read from the reply. With active_only false the first half of the test is
// true and every product is kept.
bool CAdminInterface::GetProducts(CBrixList& list, bool active_only) {
    return ReadAdminListOf<CKorvaneDataProduct>(
        *this, NewAdminRequest(*this, COMM_TRANSACTION_77_GET_ADMIN_PRODUCTS, 0, kAdminTexts),
        kAdminProductEntry, list,
        [&](CKorvaneDataProduct& product) { return !active_only || product.ProductActive; });
}

int32_t CAdminInterface::AddProduct(const CBrixString& name, const CBrixString& description,
                                    int64_t* product_id) {
    return AddNamed(COMM_TRANSACTION_79_ADD_PRODUCT, name, description, product_id,
                    kCatalogueFailure);
}

// Has its own layout instead of going through UpdateNamed because the workflow schema travels with
// the product. workflow_schema_id is not checked, so -1 is sent as it stands.
bool CAdminInterface::UpdateProduct(int64_t product_id, const CBrixString& name,
                                    const CBrixString& description, int64_t workflow_schema_id) {
    if (product_id == -1 || name.IsEmpty()) {
        return false;
    }
    CBrixString name_text = name;
    CBrixString description_text = description;
    // Both ids go before both texts. The two ids have the same type, so swapping them would still
    // compile.
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_81_UPDATE_PRODUCT, kAdminUpdateProduct,
                                    product_id, workflow_schema_id, name_text, description_text);
}

bool CAdminInterface::DeleteProduct(int64_t product_id) {
    // The failure value is -1 because 0 and 1 both count as success below. A result of 1 gives
    // true, while 2, or -1 for a request that failed, gives false.
    const int32_t result = DeleteWithResult(COMM_TRANSACTION_82_DELETE_PRODUCT, product_id, -1);
    return result == kProductDeleted || result == kProductMadeInactive;
}

// with_use_counts is sent as one byte for the server to act on; nothing is filtered here. New step
// records are appended to list, and what it already held is not cleared here.
bool CAdminInterface::GetWorkflowSteps(CBrixList& list, bool with_use_counts) {
    return ReadAdminListOf<CKorvaneDataWorkflowStep>(
        *this,
        NewAdminRequest(*this, COMM_TRANSACTION_84_GET_WORKFLOW_STEPS, 0, kAdminByte,
                        with_use_counts),
        kAdminStepEntry, list);
}

int32_t CAdminInterface::AddWorkflowStep(const CBrixString& name, const CBrixString& description,
                                         int64_t* step_id) {
    return AddNamed(COMM_TRANSACTION_86_ADD_WORKFLOW_STEP, name, description, step_id,
                    kCatalogueFailure);
}

bool CAdminInterface::UpdateWorkflowStep(int64_t step_id, const CBrixString& name,
                                         const CBrixString& description) {
    return UpdateNamed(COMM_TRANSACTION_88_UPDATE_WORKFLOW_STEP, step_id, name, description);
}

// Unlike DeleteProduct, this hands the result itself to the caller, with 2 when there was no
// usable answer.
int32_t CAdminInterface::DeleteWorkflowStep(int64_t step_id) {
    return DeleteWithResult(COMM_TRANSACTION_89_DELETE_WORKFLOW_STEP, step_id, kCatalogueFailure);
}

// Transitions are read with the same entry layout as steps. Only the record class in the template
// argument differs, and it decides which class the objects in list have and so how they must be
// deleted.
bool CAdminInterface::GetWorkflowTransitions(CBrixList& list, bool with_use_counts) {
    return ReadAdminListOf<CKorvaneDataWorkflowTransition>(
        *this,
        NewAdminRequest(*this, COMM_TRANSACTION_91_GET_WORKFLOW_TRANSITIONS, 0, kAdminByte,
                        with_use_counts),
        kAdminStepEntry, list);
}

int32_t CAdminInterface::AddWorkflowTransition(const CBrixString& name,
                                               const CBrixString& description,
                                               int64_t* transition_id) {
    return AddNamed(COMM_TRANSACTION_93_ADD_WORKFLOW_TRANSITION, name, description, transition_id,
                    kCatalogueFailure);
}

bool CAdminInterface::UpdateWorkflowTransition(int64_t transition_id, const CBrixString& name,
                                               const CBrixString& description) {
    return UpdateNamed(COMM_TRANSACTION_95_UPDATE_WORKFLOW_TRANSITION, transition_id, name,
                       description);
}

// An id of -1 returns kCatalogueFailure without a request.
int32_t CAdminInterface::DeleteWorkflowTransition(int64_t transition_id) {
    return DeleteWithResult(COMM_TRANSACTION_96_DELETE_WORKFLOW_TRANSITION, transition_id,
                            kCatalogueFailure);
}

bool CAdminInterface::GetWorkflowDefinitions(CBrixList& list, bool with_use_counts) {
    return ReadAdminListOf<CKorvaneDataWorkflowDefinition>(
        *this,
        NewAdminRequest(*this, COMM_TRANSACTION_98_GET_WORKFLOWS, 0, kAdminByte, with_use_counts),
        kAdminWorkflowEntry, list);
}

int32_t CAdminInterface::AddWorkflow(const CBrixString& name, const CBrixString& description,
                                     int64_t* workflow_id) {
    return AddNamed(COMM_TRANSACTION_100_ADD_WORKFLOW, name, description, workflow_id,
                    kCatalogueFailure);
}

bool CAdminInterface::UpdateWorkflow(int64_t workflow_id, const CBrixString& name,
                                     const CBrixString& description) {
    return UpdateNamed(COMM_TRANSACTION_102_UPDATE_WORKFLOW, workflow_id, name, description);
}

int32_t CAdminInterface::DeleteWorkflow(int64_t workflow_id) {
    return DeleteWithResult(COMM_TRANSACTION_103_DELETE_WORKFLOW, workflow_id, kCatalogueFailure);
}

// On success workflow_id receives the id of the copy, not of the source.
int32_t CAdminInterface::CopyWorkflow(int64_t source_workflow_id, const CBrixString& new_name,
                                      int64_t* workflow_id) {
    return CopyNamed(COMM_TRANSACTION_105_COPY_WORKFLOW, source_workflow_id, new_name, workflow_id);
}

// Sends the steps and the transitions in one request under the workflow's id. The id is tested
// first, so for -1 the && stops before a request is built.
bool CAdminInterface::SaveWorkflowDefinition(int64_t workflow_id, CBrixList& steps,
                                             CBrixList& transitions) {
    return workflow_id != -1 &&
           AcknowledgedAdminRequest(*this, COMM_TRANSACTION_107_SET_WORKFLOW_GRAPH,
                                    kAdminSaveWorkflowDiagram, workflow_id, steps, transitions);
}

// Reads the diagram into local lists and moves the records over only after the whole reply was
// accepted. A request that fails, or a reply that cannot be read, therefore leaves the caller's
// lists as they were. Records that were moved are appended and belong to the caller.
bool CAdminInterface::GetWorkflowDefinition(int64_t workflow_id, CBrixList& steps,
                                            CBrixList& transitions) {
    if (workflow_id == -1) {
        return false;
    }
    CBrixList read_steps;
    CBrixList read_transitions;
    // Passed by reference to the request builder; the copy keeps workflow_id itself unchanged for
    // the comparison with the reply.
    int64_t asked = workflow_id;
    const bool read = ExchangeAdminRequest(
        *this, NewAdminRequest(*this, COMM_TRANSACTION_108_GET_WORKFLOW_GRAPH, 0, kAdminIds, asked),
        [&](const uint8_t* reply) {
            // The diagram of another workflow is not the one asked for.
            int64_t replied = -1;
            const uint8_t* body = nullptr;
            const uint8_t* end = nullptr;
            // The order of these tests matters. The body's bounds must be known before the id at
            // offset 0 is read, and the id must match before any record is created. If 12 was
            // asked for and the reply starts with 15, the result is false and both lists are still
            // empty. ReadBody then starts again from the beginning, which is why replied is passed
            // a second time.
            return GetAdminReplyBody(reply, &body, &end) && ReadBodyInt64(body, end, 0, &replied) &&
                   replied == workflow_id &&
                   ReadBody(body, end, kAdminWorkflowDiagramReply, replied, read_steps,
                            read_transitions) >= 0;
        });
    if (!read) {
        // Reading can stop after some records were created, and the local lists hold bare
        // pointers, so the records are deleted explicitly.
        DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionStep>(read_steps);
        DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionTransition>(read_transitions);
        return false;
    }
    // One flag serves both moves: a single record lost from either list makes the result false,
    // although the others have already been appended to the caller's lists.
    bool all_moved = true;
    MoveRecords<CKorvaneDataWorkflowDefinitionStep>(read_steps, steps, &all_moved);
    MoveRecords<CKorvaneDataWorkflowDefinitionTransition>(read_transitions, transitions,
                                                          &all_moved);
    return all_moved;
}

// count is set to 0 at the start and stays 0 on failure, so only the return value tells an empty
// step from a request that failed.
bool CAdminInterface::GetStepItemCount(int64_t workflow_id, int64_t step_id, int32_t* count) {
    if (count != nullptr) {
        *count = 0;
    }
    if (workflow_id == -1 || step_id == -1) {
        return false;
    }
    bool any = false;
    int32_t read_count = 0;
    // any is the first field of the reply and has to be read to reach the count; its value is not
    // used.
    if (!ReadAdminReplyOf(*this,
                          NewAdminRequest(*this, COMM_TRANSACTION_122_GET_WORKFLOW_STEP_ITEM_COUNT,
                                          0, kAdminIds, workflow_id, step_id),
                          kAdminStepItemCount, any, read_count)) {
        return false;
    }
    if (count != nullptr) {
        *count = read_count;
    }
    return true;
}

// An empty mapping is not sent and gives false. NewAdminRequest is called directly because
// AcknowledgedAdminRequest fixes the spare bytes at 0.
bool CAdminInterface::SendStepMapping(CBrixOptimizedMap& mapping) {
    // Sixteen spare bytes beyond the pairs.
    return mapping.GetCount() > 0 &&
           SendAndAck(NewAdminRequest(*this, COMM_TRANSACTION_255_MOVE_ITEMS_TO_STEPS, 16,
                                      kAdminStepMapping, mapping));
}

// product_id is sent unchecked, so -1 reaches the server too.
bool CAdminInterface::GetWorkflowSchemas(CBrixList& list, int64_t product_id) {
    return ReadAdminListOf<CKorvaneDataWorkflowSchemaDefinition>(
        *this,
        NewAdminRequest(*this, COMM_TRANSACTION_110_GET_WORKFLOW_SCHEMAS, 0, kAdminIds, product_id),
        kAdminSchemaEntry, list);
}

// Works like AddNamed, but the id of a workflow goes ahead of the texts, so it needs a request of
// its own. An empty name is refused here; a workflow_id of -1 is not.
int32_t CAdminInterface::AddWorkflowSchema(const CBrixString& name, const CBrixString& description,
                                           int64_t workflow_id, int64_t* schema_id) {
    if (schema_id != nullptr) {
        *schema_id = -1;
    }
    if (name.IsEmpty()) {
        return kCatalogueFailure;
    }
    CBrixString name_text = name;
    CBrixString description_text = description;
    int64_t new_id = -1;
    int32_t result = kCatalogueFailure;
    if (!ReadAdminReplyOf(*this,
                          NewAdminRequest(*this, COMM_TRANSACTION_112_ADD_WORKFLOW_SCHEMA, 0,
                                          kAdminIdTexts, workflow_id, name_text, description_text),
                          kAdminAddResult, new_id, result)) {
        return kCatalogueFailure;
    }
    // As with the other additions, a result other than 0 leaves schema_id at -1.
    if (result == 0 && schema_id != nullptr) {
        *schema_id = new_id;
    }
    return result;
}

// Only the name and the description are sent; the workflow given to AddWorkflowSchema is not part
// of this request.
bool CAdminInterface::UpdateWorkflowSchema(int64_t schema_id, const CBrixString& name,
                                           const CBrixString& description) {
    return UpdateNamed(COMM_TRANSACTION_114_UPDATE_WORKFLOW_SCHEMA, schema_id, name, description);
}

int32_t CAdminInterface::DeleteWorkflowSchema(int64_t schema_id) {
    return DeleteWithResult(COMM_TRANSACTION_115_DELETE_WORKFLOW_SCHEMA, schema_id,
                            kCatalogueFailure);
}

int32_t CAdminInterface::CopyWorkflowSchema(int64_t source_schema_id, const CBrixString& new_name,
                                            int64_t* schema_id) {
    return CopyNamed(COMM_TRANSACTION_117_COPY_WORKFLOW_SCHEMA, source_schema_id, new_name,
                     schema_id);
}

// Ties an item type to a workflow within a schema and returns the id of the new entry, the one
// RemoveItemTypeFromSchema later needs. All three ids must be given.
int32_t CAdminInterface::AddItemTypeToSchema(int64_t schema_id, int64_t workflow_id,
                                             int64_t item_type_id, int64_t* entry_id) {
    if (entry_id != nullptr) {
        *entry_id = -1;
    }
    if (schema_id == -1 || workflow_id == -1 || item_type_id == -1) {
        return kCatalogueFailure;
    }
    int64_t new_id = -1;
    int32_t result = kCatalogueFailure;
    // The three ids share one type and are told apart only by position: schema, workflow, item
    // type.
    if (!ReadAdminReplyOf(*this,
                          NewAdminRequest(*this, COMM_TRANSACTION_119_ADD_SCHEMA_ENTRY, 0,
                                          kAdminIds, schema_id, workflow_id, item_type_id),
                          kAdminAddResult, new_id, result)) {
        return kCatalogueFailure;
    }
    if (result == 0 && entry_id != nullptr) {
        *entry_id = new_id;
    }
    return result;
}

// Returns whether the entry was removed. refused separates the two kinds of false: it is true only
// when the server answered and said no.
bool CAdminInterface::RemoveItemTypeFromSchema(int64_t schema_id, int64_t schema_entry_id,
                                               bool* refused) {
    if (refused != nullptr) {
        *refused = false;
    }
    if (schema_id == -1 || schema_entry_id == -1) {
        return false;
    }
    bool answered = false;
    const bool removed = SendAndAck(NewAdminRequest(*this, COMM_TRANSACTION_121_REMOVE_SCHEMA_ENTRY,
                                                    0, kAdminIds, schema_id, schema_entry_id),
                                    &answered);
    // A reply of 0 gives answered true and removed false, so refused is true. Without a readable
    // reply answered is false, and so is refused.
    if (refused != nullptr) {
        *refused = answered && !removed;
    }
    return removed;
}

// The four ids narrow the request by position: schema, workflow, item type, step. None is checked
// here, so -1 is passed on.
bool CAdminInterface::GetNotifications(CBrixList& list, int64_t schema_id, int64_t workflow_id,
                                       int64_t item_type_id, int64_t step_id) {
    return ReadAdminListOf<CKorvaneDataNotificationDefinition>(
        *this,
        NewAdminRequest(*this, COMM_TRANSACTION_124_GET_NOTIFICATION_DEFINITIONS, 0, kAdminIds,
                        schema_id, workflow_id, item_type_id, step_id),
        kAdminNotificationEntry, list);
}

// Sends a copy of rule, since the const original would reach the layout as const. The caller's
// rule is not changed; the new id comes back through rule_id alone.
int32_t CAdminInterface::AddNotification(const CKorvaneDataNotificationDefinition& rule,
                                         int64_t* rule_id) {
    if (rule_id != nullptr) {
        *rule_id = -1;
    }
    CKorvaneDataNotificationDefinition sent;
    sent.CopyFrom(rule);
    // These two ids are assigned apart from CopyFrom, so the copy holds them whatever CopyFrom
    // covers.
    sent.ItemTypeID = rule.ItemTypeID;
    sent.WorkflowSchemaDefID = rule.WorkflowSchemaDefID;
    int64_t new_id = -1;
    int32_t result = kNotificationAddFailure;
    if (!ReadAdminReplyOf(*this,
                          NewAdminRequest(*this, COMM_TRANSACTION_126_ADD_NOTIFICATION_DEFINITION,
                                          0, kAdminAddNotification, sent),
                          kAdminAddResult, new_id, result)) {
        return kNotificationAddFailure;
    }
    if (result == 0 && rule_id != nullptr) {
        *rule_id = new_id;
    }
    return result;
}

// The rule must already have an id; with -1 nothing is sent. The copy is built in the same way as
// in AddNotification.
bool CAdminInterface::UpdateNotification(const CKorvaneDataNotificationDefinition& rule) {
    if (rule.ID == -1) {
        return false;
    }
    CKorvaneDataNotificationDefinition sent;
    sent.CopyFrom(rule);
    sent.ItemTypeID = rule.ItemTypeID;
    sent.WorkflowSchemaDefID = rule.WorkflowSchemaDefID;
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_128_UPDATE_NOTIFICATION_DEFINITION,
                                    kAdminUpdateNotification, sent);
}

// The failure value here is 1, the number that means success for a deleted product, so results
// must be read per request.
int32_t CAdminInterface::DeleteNotification(int64_t rule_id) {
    return DeleteWithResult(COMM_TRANSACTION_129_DELETE_NOTIFICATION_DEFINITION, rule_id,
                            kNotificationDeleteFailure);
}

// The acknowledgement itself is the answer: true means there are notifications, while false means
// none or a request that failed. item_type_id is the one id that may be -1.
bool CAdminInterface::HasStepNotifications(int64_t schema_id, int64_t workflow_id,
                                           int64_t item_type_id, int64_t step_id) {
    return schema_id != -1 && workflow_id != -1 && step_id != -1 &&
           AcknowledgedAdminRequest(*this, COMM_TRANSACTION_131_HAS_STEP_NOTIFICATION_DEFINITIONS,
                                    kAdminIds, schema_id, workflow_id, item_type_id, step_id);
}

// Item types, priorities and categories share one entry layout and differ in transaction type and
// record class.
bool CAdminInterface::GetItemTypes(CBrixList& list) {
    return ReadAdminListOf<CKorvaneDataItemType>(
        *this, NewAdminRequest(*this, COMM_TRANSACTION_147_GET_ITEM_TYPES, 0, kAdminTexts),
        kCatalogueValueEntry, list);
}

// Only the name and description of record are sent. Its ID is ignored, and the new one is returned
// through id.
int32_t CAdminInterface::AddItemType(const CKorvaneDataItemType& record, int64_t* id) {
    return AddNamed(COMM_TRANSACTION_151_ADD_ITEM_TYPE, record.Name, record.Description, id,
                    kValueAddFailure);
}

// Here record.ID picks the entry to change, so a record whose ID is still -1 gives false without a
// request.
bool CAdminInterface::UpdateItemType(const CKorvaneDataItemType& record) {
    return UpdateNamed(COMM_TRANSACTION_153_UPDATE_ITEM_TYPE, record.ID, record.Name,
                       record.Description);
}

// Fails with 2, whereas adding an item type fails with 3.
int32_t CAdminInterface::DeleteItemType(int64_t id) {
    return DeleteWithResult(COMM_TRANSACTION_154_DELETE_ITEM_TYPE, id, kCatalogueFailure);
}

bool CAdminInterface::GetItemPriorities(CBrixList& list) {
    return ReadAdminListOf<CKorvaneDataItemPriority>(
        *this, NewAdminRequest(*this, COMM_TRANSACTION_156_GET_ITEM_PRIORITIES, 0, kAdminTexts),
        kCatalogueValueEntry, list);
}

// An empty record.Name returns kValueAddFailure at once, with id set to -1.
int32_t CAdminInterface::AddItemPriority(const CKorvaneDataItemPriority& record, int64_t* id) {
    return AddNamed(COMM_TRANSACTION_158_ADD_ITEM_PRIORITY, record.Name, record.Description, id,
                    kValueAddFailure);
}

// Needs both a valid record.ID and a name that is not empty.
bool CAdminInterface::UpdateItemPriority(const CKorvaneDataItemPriority& record) {
    return UpdateNamed(COMM_TRANSACTION_160_UPDATE_ITEM_PRIORITY, record.ID, record.Name,
                       record.Description);
}

int32_t CAdminInterface::DeleteItemPriority(int64_t id) {
    return DeleteWithResult(COMM_TRANSACTION_161_DELETE_ITEM_PRIORITY, id, kCatalogueFailure);
}

bool CAdminInterface::GetItemCategories(CBrixList& list) {
    return ReadAdminListOf<CKorvaneDataItemCategory>(
        *this, NewAdminRequest(*this, COMM_TRANSACTION_239_GET_ITEM_CATEGORIES, 0, kAdminTexts),
        kCatalogueValueEntry, list);
}

// The caller's record keeps its old ID after a successful addition; the caller takes the new one
// from id.
int32_t CAdminInterface::AddItemCategory(const CKorvaneDataItemCategory& record, int64_t* id) {
    return AddNamed(COMM_TRANSACTION_241_ADD_ITEM_CATEGORY, record.Name, record.Description, id,
                    kValueAddFailure);
}

bool CAdminInterface::UpdateItemCategory(const CKorvaneDataItemCategory& record) {
    return UpdateNamed(COMM_TRANSACTION_243_UPDATE_ITEM_CATEGORY, record.ID, record.Name,
                       record.Description);
}

// Returns the server's result, or kCatalogueFailure for an id of -1 or a missing reply.
int32_t CAdminInterface::DeleteItemCategory(int64_t id) {
    return DeleteWithResult(COMM_TRANSACTION_244_DELETE_ITEM_CATEGORY, id, kCatalogueFailure);
}
