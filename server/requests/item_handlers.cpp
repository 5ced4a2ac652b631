// Adding, changing, reading, deleting and moving single items.

#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_item_layouts.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/app/server_interface.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// Statuses of the item replies.
enum : int32_t {
    kItemOk = 0,
    kItemNotFound = 1,  // or the database refused
    kItemRefused = 2,   // by rights, or (add, update) a duplicate
    kItemNotAllowed = 3,
};

// The workflow the product's schema gives an item type, with its entry step.
struct ItemWorkflow {
    int64_t schema_id = -1;
    int64_t workflow_id = -1;
    int64_t entry_step_id = -1;
};

bool FindItemWorkflow(CKorvaneDatabaseInterface& database, int64_t product_id, int64_t item_type_id,
                      ItemWorkflow* workflow) {
    int64_t defer = -1;
    int64_t terminal = -1;
    int64_t resolve = -1;
    int64_t in_progress = -1;
    ItemWorkflow found;
    if (!database.GetProductItemTypeWorkflow(product_id, item_type_id, found.schema_id,
                                             found.workflow_id, found.entry_step_id, defer,
                                             terminal, resolve, in_progress) ||
        found.workflow_id == -1 || found.entry_step_id == -1) {
        return false;
    }
    *workflow = found;
    return true;
}

// Reads an item the user would change, which needs full control of its
// product: kItemOk, or the status that refuses the change.
int32_t ReadItemToChange(CKorvaneServerDatabaseInterface& self, int64_t user_id, int64_t item_id,
                         CClientDataItem* item) {
    if (!self.IsActiveUser(user_id)) {
        return kItemRefused;
    }
    if (!self.GetDatabase().GetItem(item_id, *item)) {
        return kItemNotFound;
    }
    if (self.GetUserProductRights(user_id, item->ProductID) != kRightsFullControl) {
        return kItemRefused;
    }
    return kItemOk;
}

}  // namespace

bool CKorvaneServerDatabaseInterface::ProcessAddItem(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_175_ADD_ITEM) || GetServer() == nullptr) {
        return false;
    }
    const int64_t user_id = GetSession().user_id;
    int32_t status = kItemNotAllowed;
    // The request carries what the author chooses: the product, releases,
    // type, priority, category, due date, hours and texts; the server sets
    // the rest.
    CClientDataItem item;
    if (!CServerRequestBody(context).Read(kAddItemRequest, item)) {
        status = kItemNotFound;
    } else if (IsActiveUser(user_id) &&
               GetUserProductRights(user_id, item.ProductID) == kRightsFullControl) {
        item.CreationUserID = user_id;
        ItemWorkflow workflow;
        if (database_.FindDuplicateItemID(item)) {
            status = kItemRefused;
        } else if (!FindItemWorkflow(database_, item.ProductID, item.ItemTypeID, &workflow)) {
            status = kItemNotFound;
        } else {
            item.WorkflowSchemaID = workflow.schema_id;
            item.WorkflowID = workflow.workflow_id;
            item.StepID = workflow.entry_step_id;
            // Taken before the insert: a failed insert leaves a gap, never a
            // number used twice.
            item.ItemNumber = GetServer()->GetDatabaseManager().NextItemNumber(&database_);
            if (!database_.AddItem(item)) {
                item.ID = -1;
                status = kItemNotFound;
            } else {
                AddItemEditHistoryEntry(item.ID, item.ProductID, item.ItemTypeID, user_id,
                                        kItemEditAdded);
                AddWorkflowHistoryEntry(item.ID, item.ProductID, item.WorkflowSchemaID,
                                        item.ItemTypeID, item.WorkflowID, -1, -1, item.StepID,
                                        user_id);
                NotifyItemTransitioned(item.ID, item.WorkflowSchemaID, item.ItemTypeID,
                                       item.WorkflowID, item.StepID, user_id);
                status = kItemOk;
            }
        }
    }
    return SendLayoutReply(context, COMM_TRANSACTION_176_ADD_ITEM_RESULT, kAddItemReply, status,
                           item.ID, item.ItemNumber);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateItem(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_177_UPDATE_ITEM) || GetServer() == nullptr) {
        return false;
    }
    constexpr int32_t kReply = COMM_TRANSACTION_178_UPDATE_ITEM_RESULT;
    const int64_t user_id = GetSession().user_id;
    uint8_t notify = 0;
    // The changed item: every column but its number and workflow schema.
    CClientDataItem item;
    if (!CServerRequestBody(context).Read(kUpdateItemRequest, notify, item)) {
        return SendInt32Reply(context, kReply, kItemNotFound);
    }
    if (!IsActiveUser(user_id)) {
        return SendInt32Reply(context, kReply, kItemNotAllowed);
    }
    CClientDataItem stored;
    if (!database_.GetItem(item.ID, stored)) {
        return SendInt32Reply(context, kReply, kItemNotFound);
    }
    // Full control is needed where the item is and where it is going: a
    // change may not carry an item into a product the user may not change.
    if (GetUserProductRights(user_id, stored.ProductID) != kRightsFullControl ||
        (item.ProductID != stored.ProductID &&
         GetUserProductRights(user_id, item.ProductID) != kRightsFullControl)) {
        return SendInt32Reply(context, kReply, kItemNotAllowed);
    }
    item.ItemNumber = stored.ItemNumber;
    item.WorkflowSchemaID = stored.WorkflowSchemaID;

    // In another product the item starts again at the entry step of the
    // workflow that product gives its type.
    bool entered_new_workflow = false;
    if (item.ProductID != stored.ProductID) {
        ItemWorkflow workflow;
        if (FindItemWorkflow(database_, item.ProductID, item.ItemTypeID, &workflow)) {
            item.WorkflowSchemaID = workflow.schema_id;
            item.WorkflowID = workflow.workflow_id;
            item.StepID = workflow.entry_step_id;
            entered_new_workflow = true;
        }
    }
    if (database_.FindDuplicateItemID(item)) {
        return SendInt32Reply(context, kReply, kItemRefused);
    }
    bool changed = false;
    if (!database_.UpdateItem(item, &changed)) {
        return SendInt32Reply(context, kReply, kItemNotFound);
    }
    // An update that carries what is stored is no edit of the row: no
    // history line, no notices. Files or links the same edit changed were
    // recorded by their own requests.
    if (!changed) {
        return SendInt32Reply(context, kReply, kItemOk);
    }
    database_.GetReferenceManager().ChangeItemReferences(stored, item);
    // The arrival in the new workflow is recorded only once the move is
    // stored: a refused change leaves no trace of a move that never was.
    if (entered_new_workflow) {
        AddWorkflowHistoryEntry(item.ID, item.ProductID, item.WorkflowSchemaID, item.ItemTypeID,
                                item.WorkflowID, -1, -1, item.StepID, user_id);
        NotifyItemTransitioned(item.ID, item.WorkflowSchemaID, item.ItemTypeID, item.WorkflowID,
                               item.StepID, user_id);
    }
    // Once for the whole edit: the files and links Edit Item sent before
    // this may have recorded it already.
    RecordItemEdit(item, notify != 0);
    return SendInt32Reply(context, kReply, kItemOk);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItem(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_179_GET_ITEM) || GetServer() == nullptr) {
        return false;
    }
    const int64_t user_id = GetSession().user_id;
    int32_t status = kItemNotAllowed;
    CClientDataItem item;
    // A refused or failed read answers a new record, never a part of the item.
    CClientDataItem none;
    int64_t item_id = -1;
    if (!CServerRequestBody(context).Read(kInt64Body, item_id)) {
        status = kItemNotFound;
    } else if (IsActiveUser(user_id)) {
        if (!database_.GetItem(item_id, item)) {
            status = kItemNotFound;
        } else if (GetUserProductRights(user_id, item.ProductID) == kRightsNone) {
            status = kItemRefused;
        } else {
            status = kItemOk;
            LoadItemSprint(item);
            CBrixOptimizedMap watched;
            database_.GetUserWatchedItemIDs(user_id, watched);
            item.Watched = watched.Lookup(item.ID) != nullptr ? 1 : 0;
            watched.RemoveAllAndFreeValues();
        }
    }
    return SendLayoutReply(context, COMM_TRANSACTION_180_GET_ITEM_RESULT, kItemReply, status,
                           status == kItemOk ? item : none);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItem(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_185_DELETE_ITEM) || GetServer() == nullptr) {
        return false;
    }
    constexpr int32_t kReply = COMM_TRANSACTION_186_DELETE_ITEM_RESULT;
    const int64_t user_id = GetSession().user_id;
    int64_t item_id = -1;
    if (!CServerRequestBody(context).Read(kInt64Body, item_id)) {
        return SendInt32Reply(context, kReply, kItemNotFound);
    }
    CClientDataItem item;
    if (const int32_t status = ReadItemToChange(*this, user_id, item_id, &item);
        status != kItemOk) {
        return SendInt32Reply(context, kReply, status);
    }
    // The delete removes the row first and the stored attachment data after
    // it, so a failed delete never leaves an item whose files are gone.
    return SendInt32Reply(context, kReply, database_.DeleteItem(item_id) ? kItemOk : kItemNotFound);
}

bool CKorvaneServerDatabaseInterface::ProcessTransitionItem(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_209_TRANSITION_ITEM) || GetServer() == nullptr) {
        return false;
    }
    constexpr int32_t kReply = COMM_TRANSACTION_210_TRANSITION_ITEM_RESULT;
    const int64_t user_id = GetSession().user_id;
    CServerRequestBody body(context);
    int64_t item_id = -1;
    int64_t transition_id = -1;
    if (!body.Read(kInt64Body, item_id, transition_id)) {
        return SendInt32AndIdReply(context, kReply, kItemNotFound, -1);
    }
    CClientDataItem item;
    if (const int32_t status = ReadItemToChange(*this, user_id, item_id, &item);
        status != kItemOk) {
        return SendInt32AndIdReply(context, kReply, status, -1);
    }
    // The workflow the product gives the type now, not the ids the item
    // stored when it was last moved.
    ItemWorkflow workflow;
    if (!FindItemWorkflow(database_, item.ProductID, item.ItemTypeID, &workflow)) {
        return SendInt32AndIdReply(context, kReply, kItemNotFound, -1);
    }
    int64_t target = -1;
    if (!database_.FindTransitionTargetStep(workflow.workflow_id, item.StepID, transition_id,
                                            target) ||
        target == -1) {
        return SendInt32AndIdReply(context, kReply, kItemNotFound, -1);
    }
    if (target == item.StepID) {
        return SendInt32AndIdReply(context, kReply, kItemNotFound, target);
    }
    const int64_t source = item.StepID;
    item.StepID = target;
    if (!database_.UpdateItem(item)) {
        return SendInt32AndIdReply(context, kReply, kItemNotFound, target);
    }
    AddWorkflowHistoryEntry(item.ID, item.ProductID, workflow.schema_id, item.ItemTypeID,
                            workflow.workflow_id, transition_id, source, target, user_id);
    NotifyItemTransitioned(item.ID, workflow.schema_id, item.ItemTypeID, workflow.workflow_id,
                           target, user_id);
    return SendInt32AndIdReply(context, kReply, kItemOk, target);
}

bool CKorvaneServerDatabaseInterface::ProcessNotifyItemAssignmentChanged(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_237_NOTIFY_ITEM_ASSIGNMENT_CHANGED) ||
        GetServer() == nullptr) {
        return false;
    }
    constexpr int32_t kReply = COMM_TRANSACTION_238_NOTIFY_ITEM_ASSIGNMENT_CHANGED_RESULT;
    const int64_t user_id = GetSession().user_id;
    CServerRequestBody body(context);
    int64_t item_id = -1;
    int64_t assignee_id = -1;
    if (!body.Read(kInt64Body, item_id, assignee_id)) {
        return SendInt32Reply(context, kReply, kItemNotFound);
    }
    CClientDataItem item;
    if (const int32_t status = ReadItemToChange(*this, user_id, item_id, &item);
        status != kItemOk) {
        return SendInt32Reply(context, kReply, status);
    }
    ItemWorkflow workflow;
    if (!FindItemWorkflow(database_, item.ProductID, item.ItemTypeID, &workflow)) {
        return SendInt32Reply(context, kReply, kItemNotFound);
    }
    // The item is not changed here: the client changed the assignee with an
    // update before it sent this notice.
    NotifyItemAssigned(item.ID, workflow.schema_id, item.ItemTypeID, workflow.workflow_id,
                       item.StepID, user_id, assignee_id);
    return SendInt32Reply(context, kReply, kItemOk);
}
