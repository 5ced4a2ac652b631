#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "client/items/workflow_info_entry.h"

class CBrixList;
class CClientDataItem;
class CMainFrame;

// For every product and item type the user's items can have: the workflow
// and its role steps, fetched with one request. The item panel (and whatever
// else tests item commands against workflows) embeds one and loads it when
// it is created and on every full refresh; workflow changes made meanwhile
// by an administrator show after the next load. Every look-up answers -1
// where nothing is known, so a failed load makes the rules that compare an
// item's step with a role step false for every item.
class CManageItemsWorkflowInfo {
public:
    CManageItemsWorkflowInfo() = default;
    CManageItemsWorkflowInfo(const CManageItemsWorkflowInfo&) = delete;
    CManageItemsWorkflowInfo& operator=(const CManageItemsWorkflowInfo&) = delete;

    // Frees what is held, then fetches afresh; nothing without a frame or
    // while logged out. False when nothing was fetched.
    bool LoadWorkflowInfo(CMainFrame* frame);
    // Adds the server's records (CClientDataWorkflowProductItemTypeStepInfo)
    // in list order, deleting each and emptying the list. A repeated product
    // and type keeps its first values; item type -1 only makes the product's
    // entry.
    void AddRecords(CBrixList& records);
    void FreeWorkflowInfo() { products_.clear(); }

    // Null when the product has no entry.
    const CManageItemsWorkflowInfoEntry* FindProductEntry(int64_t product_id) const;
    CManageItemsWorkflowInfoEntry* FindProductEntry(int64_t product_id) {
        const auto found = products_.find(product_id);
        return found == products_.end() ? nullptr : found->second.get();
    }
    int32_t GetProductCount() const { return static_cast<int32_t>(products_.size()); }
    // Null when the product or the type has no entry.
    const CManageItemsWorkflowInfoItemEntry* FindItemTypeEntry(int64_t product_id,
                                                               int64_t item_type_id) const;

    int64_t GetWorkflowId(int64_t product_id, int64_t item_type_id) const;
    int64_t GetEntryStepId(int64_t product_id, int64_t item_type_id) const;
    // The entry step of the item's product and type; -1 for no item.
    int64_t GetItemEntryStepId(const CClientDataItem* item) const;

private:
    std::map<int64_t, std::unique_ptr<CManageItemsWorkflowInfoEntry>> products_;
};
