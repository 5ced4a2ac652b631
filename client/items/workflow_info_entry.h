#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// The workflow that items of one product and item type follow, and the steps
// of that workflow that play each role; -1 where the server found no step of
// the role.
class CManageItemsWorkflowInfoItemEntry {
public:
    virtual ~CManageItemsWorkflowInfoItemEntry() = default;

    int64_t workflow_id = -1;
    int64_t entry_step_id = -1;
    int64_t terminal_step_id = -1;
    int64_t resolve_step_id = -1;
    int64_t in_progress_step_id = -1;
    int64_t defer_step_id = -1;
};

// The workflow information of one product: an entry per item type, walked in
// the order the types were added. The product entry owns its type entries.
class CManageItemsWorkflowInfoEntry {
public:
    explicit CManageItemsWorkflowInfoEntry(int64_t product_id = -1) : product_id_(product_id) {}
    virtual ~CManageItemsWorkflowInfoEntry() = default;
    CManageItemsWorkflowInfoEntry(const CManageItemsWorkflowInfoEntry&) = delete;
    CManageItemsWorkflowInfoEntry& operator=(const CManageItemsWorkflowInfoEntry&) = delete;

    int64_t GetProductId() const { return product_id_; }
    void SetProductId(int64_t id) { product_id_ = id; }

    // False for item type -1 and for a type already present: the first
    // values of a type stay.
    bool AddItemTypeSteps(int64_t item_type_id, int64_t workflow_id, int64_t entry_step_id,
                          int64_t terminal_step_id, int64_t resolve_step_id,
                          int64_t in_progress_step_id, int64_t defer_step_id);
    // Null when the type has no entry.
    const CManageItemsWorkflowInfoItemEntry* FindItemTypeEntry(int64_t item_type_id) const;
    int32_t GetItemTypeCount() const { return static_cast<int32_t>(order_.size()); }

    // A walk over the type entries in insertion order; null at its end. The
    // type id of the entry returned is written to item_type_id when given.
    const CManageItemsWorkflowInfoItemEntry* GetFirstItemTypeEntry(int64_t* item_type_id = nullptr);
    const CManageItemsWorkflowInfoItemEntry* GetNextItemTypeEntry(int64_t* item_type_id = nullptr);
    void EndItemTypeWalk() { cursor_ = 0; }

private:
    int64_t product_id_;
    std::map<int64_t, std::unique_ptr<CManageItemsWorkflowInfoItemEntry>> types_;
    std::vector<int64_t> order_;
    size_t cursor_ = 0;
};
