#include "client/items/item_batch_commands.h"

#include "client/items/manage_items_panel.h"

void RunSetDueDate(CManageItemsPanel&) {}
void RunAssignTargetRelease(CManageItemsPanel&) {}
void RunTransitionItems(CManageItemsPanel&) {}
void RunChangeItemType(CManageItemsPanel&) {}
void RunAssignProduct(CManageItemsPanel&) {}
void RunAssignUser(CManageItemsPanel&) {}
void RunAddToSprint(CManageItemsPanel&) {}
void RunRemoveFromSprint(CManageItemsPanel&) {}
void RunClearItemWatch(CManageItemsPanel&) {}

bool RunItemBatchCommand(CManageItemsPanel&, int32_t) { return false; }

bool CanOfferAssignTransition(CManageItemsPanel&) { return false; }
