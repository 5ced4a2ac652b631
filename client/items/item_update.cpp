// The Edit Item dialog's OK: gathering, the merge with a concurrent change,
// and the order in which the item and what belongs to it are stored.

#include "client/items/item_update.h"

ItemSavePath ChooseItemSavePath(const ItemUpdateContext&) { return ItemSavePath::kCloseOnly; }

ItemSaveOutcome RunEditItemOk(ItemUpdateContext&, const std::function<bool()>&) {
    return ItemSaveOutcome::kStay;
}

bool GatherEditedItem(ItemUpdateContext&) { return false; }
bool ResolveWorkflow(ItemUpdateContext&) { return false; }
bool CheckForConflicts(ItemUpdateContext&) { return false; }
bool MergeItemChanges(const CClientDataItem&, const CClientDataItem&, bool, CClientDataItem&) {
    return false;
}
bool MergeField(int64_t, int64_t, int64_t, int64_t*) { return false; }
bool MergeField(double, double, double, double*) { return false; }
bool UnlinkRemovedLinks(ItemUpdateContext&) { return false; }
