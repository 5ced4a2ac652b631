/*
 * Tells which workflow, and which steps in it, apply to a pair of product and item type. The
 * single getters go through RoleOf, which picks one field of the pair's entry by member pointer,
 * while GetItemTypeSteps copies the fields together. No result is kept here, so each call looks
 * the pair up again.
 */
#include "client/charts/chart_filter.h"

namespace {

// One role of a pair's entry, -1 without one.
int64_t RoleOf(CChartFilter& filter, int64_t product_id, int64_t item_type_id,
               int64_t CManageItemsWorkflowInfoItemEntry::*role) {
    const CManageItemsWorkflowInfoItemEntry* entry =
        filter.FindItemTypeWorkflowInfo(product_id, item_type_id);
    // A field that itself holds -1 looks the same as a missing entry; GetItemTypeSteps tells them
    // apart by its return value.
    return entry != nullptr ? entry->*role : -1;
}

}  // namespace

int64_t CChartFilter::GetWorkflowId(int64_t product_id, int64_t item_type_id) {
    return RoleOf(*this, product_id, item_type_id, &CManageItemsWorkflowInfoItemEntry::workflow_id);
}

int64_t CChartFilter::GetEntryStepId(int64_t product_id, int64_t item_type_id) {
    return RoleOf(*this, product_id, item_type_id,
                  &CManageItemsWorkflowInfoItemEntry::entry_step_id);
}

int64_t CChartFilter::GetTerminalStepId(int64_t product_id, int64_t item_type_id) {
    return RoleOf(*this, product_id, item_type_id,
                  &CManageItemsWorkflowInfoItemEntry::terminal_step_id);
}

int64_t CChartFilter::GetResolveStepId(int64_t product_id, int64_t item_type_id) {
    return RoleOf(*this, product_id, item_type_id,
                  &CManageItemsWorkflowInfoItemEntry::resolve_step_id);
}

int64_t CChartFilter::GetInProgressStepId(int64_t product_id, int64_t item_type_id) {
    return RoleOf(*this, product_id, item_type_id,
                  &CManageItemsWorkflowInfoItemEntry::in_progress_step_id);
}

int64_t CChartFilter::GetDeferStepId(int64_t product_id, int64_t item_type_id) {
    return RoleOf(*this, product_id, item_type_id,
                  &CManageItemsWorkflowInfoItemEntry::defer_step_id);
}

// One lookup fills the whole structure, which saves calling the six getters in turn. Without an
// entry the result is false and steps is left untouched, so check it before reading the IDs.
bool CChartFilter::GetItemTypeSteps(int64_t product_id, int64_t item_type_id,
                                    CClientDataWorkflowProductItemTypeStepInfo* steps) {
    const CManageItemsWorkflowInfoItemEntry* entry =
        FindItemTypeWorkflowInfo(product_id, item_type_id);
    if (entry == nullptr) {
        return false;
    }
    steps->ProductID = product_id;
    steps->ItemTypeID = item_type_id;
    steps->WorkflowID = entry->workflow_id;
    steps->EntryStepID = entry->entry_step_id;
    steps->TerminalStepID = entry->terminal_step_id;
    steps->ResolveStepID = entry->resolve_step_id;
    steps->InProgressStepID = entry->in_progress_step_id;
    steps->DeferStepID = entry->defer_step_id;
    return true;
}
