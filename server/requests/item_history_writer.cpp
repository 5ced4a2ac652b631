#include <mutex>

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
