/*
 * Keeps one product's workflow steps by item type, in a map for lookup and a vector that remembers
 * insertion order. A walk steps through the vector and fetches each entry from the map. Its
 * position lives in the object, so two walks over the same object disturb each other.
 */
#include "client/items/workflow_info_entry.h"

bool CManageItemsWorkflowInfoEntry::AddItemTypeSteps(int64_t item_type_id, int64_t workflow_id,
                                                     int64_t entry_step_id,
                                                     int64_t terminal_step_id,
                                                     int64_t resolve_step_id,
                                                     int64_t in_progress_step_id,
                                                     int64_t defer_step_id) {
    if (item_type_id == -1 || types_.count(item_type_id) != 0) {
        return false;
    }
    auto entry = std::make_unique<CManageItemsWorkflowInfoItemEntry>();
    entry->workflow_id = workflow_id;
    entry->entry_step_id = entry_step_id;
    entry->terminal_step_id = terminal_step_id;
    entry->resolve_step_id = resolve_step_id;
    entry->in_progress_step_id = in_progress_step_id;
    entry->defer_step_id = defer_step_id;
    // The map and the vector grow together, so each id in order_ has an entry in types_ and the
    // walk meets null only at its end.
    types_.emplace(item_type_id, std::move(entry));
    order_.push_back(item_type_id);
    return true;
}

const CManageItemsWorkflowInfoItemEntry* CManageItemsWorkflowInfoEntry::FindItemTypeEntry(
    int64_t item_type_id) const {
    const auto found = types_.find(item_type_id);
    return found == types_.end() ? nullptr : found->second.get();
}

const CManageItemsWorkflowInfoItemEntry* CManageItemsWorkflowInfoEntry::GetFirstItemTypeEntry(
    int64_t* item_type_id) {
    // Restarts a walk left halfway; with types 7 and 3 added in that order, the calls give 7, 3,
    // then null.
    cursor_ = 0;
    return GetNextItemTypeEntry(item_type_id);
}

const CManageItemsWorkflowInfoItemEntry* CManageItemsWorkflowInfoEntry::GetNextItemTypeEntry(
    int64_t* item_type_id) {
    // At the end item_type_id is left unwritten, so callers must test the returned pointer rather
    // than the id.
    if (cursor_ >= order_.size()) {
        return nullptr;
    }
    const int64_t type = order_[cursor_++];
    if (item_type_id != nullptr) *item_type_id = type;
    return FindItemTypeEntry(type);
}
