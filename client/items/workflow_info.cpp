/*
 * Keeps a two-level table, product and then item type, of workflows and their role steps. A load
 * empties the table, fetches a list of records and passes it to AddRecords, which moves their
 * values into entries and frees them. Look-ups go down the two levels and turn a missing entry at
 * either into null or -1, so callers need no check of their own.
 */
#include "client/items/workflow_info.h"

#include "client/shell/main_frame.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/owned_records.h"

bool CManageItemsWorkflowInfo::LoadWorkflowInfo(CMainFrame* frame) {
    // Comes before the checks, so any failure leaves an empty table and not old data.
    FreeWorkflowInfo();
    if (frame == nullptr || !frame->IsLoggedIn()) {
        return false;
    }
    CBrixList records;
    const bool fetched = frame->GetClientInterface()->GetWorkflowProductItemTypeStepInfo(records) == 0;
    if (!fetched) {
        // The list holds untyped pointers and doesn't free the records, so any that arrived before
        // the failure are deleted here.
        DeleteOwnedRecords<CClientDataWorkflowProductItemTypeStepInfo>(records);
        return false;
    }
    AddRecords(records);
    return true;
}

void CManageItemsWorkflowInfo::AddRecords(CBrixList& records) {
    for (CBrixListElement* e = records.GetHead(); e != nullptr; e = e->next) {
        auto* record = static_cast<CClientDataWorkflowProductItemTypeStepInfo*>(e->value);
        if (record == nullptr) continue;
        // operator[] adds an empty slot for a new product; the reference lets the next lines fill
        // it without a second search.
        std::unique_ptr<CManageItemsWorkflowInfoEntry>& product = products_[record->ProductID];
        if (product == nullptr) {
            product = std::make_unique<CManageItemsWorkflowInfoEntry>(record->ProductID);
        }
        product->AddItemTypeSteps(record->ItemTypeID, record->WorkflowID, record->EntryStepID,
                                  record->TerminalStepID, record->ResolveStepID,
                                  record->InProgressStepID, record->DeferStepID);
        delete record;
        // Cleared so that the list never holds a pointer to a deleted record.
        e->value = nullptr;
    }
    records.RemoveAll();
}

const CManageItemsWorkflowInfoEntry* CManageItemsWorkflowInfo::FindProductEntry(
    int64_t product_id) const {
    const auto found = products_.find(product_id);
    return found == products_.end() ? nullptr : found->second.get();
}

const CManageItemsWorkflowInfoItemEntry* CManageItemsWorkflowInfo::FindItemTypeEntry(
    int64_t product_id, int64_t item_type_id) const {
    const CManageItemsWorkflowInfoEntry* product = FindProductEntry(product_id);
    return product == nullptr ? nullptr : product->FindItemTypeEntry(item_type_id);
}

int64_t CManageItemsWorkflowInfo::GetWorkflowId(int64_t product_id, int64_t item_type_id) const {
    const CManageItemsWorkflowInfoItemEntry* entry = FindItemTypeEntry(product_id, item_type_id);
    return entry == nullptr ? -1 : entry->workflow_id;
}

int64_t CManageItemsWorkflowInfo::GetEntryStepId(int64_t product_id, int64_t item_type_id) const {
    const CManageItemsWorkflowInfoItemEntry* entry = FindItemTypeEntry(product_id, item_type_id);
    return entry == nullptr ? -1 : entry->entry_step_id;
}

int64_t CManageItemsWorkflowInfo::GetItemEntryStepId(const CClientDataItem* item) const {
    return item == nullptr ? -1 : GetEntryStepId(item->ProductID, item->ItemTypeID);
}
