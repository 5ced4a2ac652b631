/*
 * Looks the sprint record up again by item ID on each call instead of keeping a pointer, so
 * display order is read from and written to the owner's current sprint, while the strip image
 * comes from the card's flags alone.
 */
#include "client/planning/view_sprint_card.h"

#include "client/planning/view_sprint_control.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"

CClientDataSprintItemDefinition* CViewSprintControlDisplayEntry::FindSprintItem() const {
    const CClientDataSprintDefinition* sprint = owner_ != nullptr ? owner_->GetSprint() : nullptr;
    if (sprint == nullptr || item_ == nullptr) {
        return nullptr;
    }
    return sprint->FindItem(item_->ID);
}

int32_t CViewSprintControlDisplayEntry::GetDisplayOrder() const {
    const CClientDataSprintItemDefinition* record = FindSprintItem();
    return record != nullptr ? record->DisplayOrder : 0;
}

bool CViewSprintControlDisplayEntry::SetDisplayOrder(int32_t order) {
    CClientDataSprintItemDefinition* record = FindSprintItem();
    if (record == nullptr) {
        return false;
    }
    record->DisplayOrder = order;
    return true;
}

int32_t CViewSprintControlDisplayEntry::GetImageIndex() const {
    // The state's column of the strip: completed, other, resolved, deferred.
    const int32_t state = completed ? 0 : resolved ? 2 : deferred ? 3 : 1;
    if (drop_target) {
        // Each state has two adjacent images, before and after. A resolved card (state 2) with a
        // drop after it gives 9 + 1 = 10, and being a drop target wins over being selected.
        static constexpr int32_t kDropImages[] = {5, 7, 9, 11};
        return kDropImages[state] + (drop_side == kDropAfter ? 1 : 0);
    }
    return selected ? 4 : state;
}
