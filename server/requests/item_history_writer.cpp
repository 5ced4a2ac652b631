/*
 * Writes the workflow and edit history of items and decides when an edit is announced.
 * RecordItemPartsEdit notes the changed file or link in edit_runs_, then passes each item to
 * RecordItemEdit, which adds one history line per item and run and marks the item as recorded.
 * These methods call one another while holding lock_, so it must be a lock the same thread can
 * take again.
 */
#include <mutex>

#include "server/app/server_interface.h"
#include "server/requests/server_database_interface.h"

bool CKorvaneServerDatabaseInterface::AddWorkflowHistoryEntry(
    int64_t item_id, int64_t product_id, int64_t schema_id, int64_t item_type_id,
    int64_t workflow_id, int64_t transition_id, int64_t source_step_id, int64_t target_step_id,
    int64_t user_id) {
    std::lock_guard<CBrixLock> hold(lock_);
    // The transition and its source are -1 when the item entered the step
    // without one: as a new item, or moved to another product.
    if (GetServer() == nullptr || item_id == -1 || product_id == -1 || schema_id == -1 ||
        item_type_id == -1 || workflow_id == -1 || target_step_id == -1 || user_id == -1) {
        return false;
    }
    CKorvaneDataWorkflowHistory entry;
    entry.ItemID = item_id;
    entry.ProductID = product_id;
    entry.WorkflowSchemaID = schema_id;
    entry.ItemTypeID = item_type_id;
    entry.WorkflowID = workflow_id;
    entry.TransitionID = transition_id;
    entry.SourceStepID = source_step_id;
    entry.TargetStepID = target_step_id;
    entry.UserID = user_id;
    return database_.AddWorkflowHistory(entry);
}

bool CKorvaneServerDatabaseInterface::AddItemEditHistoryEntry(int64_t item_id, int64_t product_id,
                                                              int64_t item_type_id, int64_t user_id,
                                                              int32_t event_type) {
    std::lock_guard<CBrixLock> hold(lock_);
    if (GetServer() == nullptr || item_id == -1 || product_id == -1 || item_type_id == -1 ||
        user_id == -1) {
        return false;
    }
    CKorvaneDataItemEditHistory entry;
    entry.ItemID = item_id;
    entry.ProductID = product_id;
    entry.ItemTypeID = item_type_id;
    entry.UserID = user_id;
    entry.EventType = event_type;
    return database_.AddItemEditHistory(entry);
}

bool CKorvaneServerDatabaseInterface::RecordItemEdit(const CClientDataItem& item, bool notify) {
    std::lock_guard<CBrixLock> hold(lock_);
    CKorvaneServerInterface* server = GetServer();
    const int64_t user_id = session_.user_id;
    const int32_t connection_id = session_.connection_id;
    // False also covers an item this run has already recorded, so it does not by itself mean a
    // failure.
    if (server == nullptr || item.ID == -1 || user_id == -1 ||
        edit_runs_.HasRecorded(connection_id, user_id, item.ID)) {
        return false;
    }
    // The history line comes first: if it cannot be written, no notice goes out and the item stays
    // unmarked, so a later request of the run can try again.
    if (!AddItemEditHistoryEntry(item.ID, item.ProductID, item.ItemTypeID, user_id,
                                 kItemEditUpdated)) {
        return false;
    }
    if (notify) {
        NotifyItemUpdated(item.ID, user_id);
    }
    // Marked even when notify is false, so later requests of the same run send no notice for this
    // item either.
    edit_runs_.NoteRecorded(
        connection_id, user_id, item.ID, [server](int32_t connection, int64_t user) {
            // This lock is taken while lock_ is held; taking the two in reverse order elsewhere
            // could deadlock. The account is read only before Unlock.
            CKorvaneServerUserManager& users = server->GetUserManager();
            users.Lock();
            const CKorvaneServerUser* account = users.FindUserByConnection(connection);
            const bool live = account != nullptr && account->logged_on != 0 && account->id == user;
            users.Unlock();
            return live;
        });
    return true;
}

bool CKorvaneServerDatabaseInterface::RecordItemPartsEdit(const CItemEditRuns::Part& part,
                                                          std::initializer_list<int64_t> item_ids) {
    std::lock_guard<CBrixLock> hold(lock_);
    // Must precede RecordItemEdit: a part changed a second time empties the run, and its items are
    // then recorded anew.
    edit_runs_.NoteChanged(session_.connection_id, session_.user_id, part);
    bool recorded = true;
    // The earlier result is tested last in the chain, so a failure on a link's first item does not
    // keep the second from being touched and recorded.
    for (int64_t item_id : item_ids) {
        CClientDataItem item;
        // The files and links of an item are told to all who watch it for
        // any change, whoever sends them.
        recorded = database_.TouchItem(item_id) && database_.GetItem(item_id, item) &&
                   RecordItemEdit(item, true) && recorded;
    }
    return recorded;
}
