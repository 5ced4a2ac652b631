#pragma once

#include <cstdint>

class CManageItemsPanel;

// The Manage Items commands that change a field of every selected item, and
// the sprint and watch commands over the selection. Each asks what it needs
// (a field dialog, a sprint, a confirmation), then re-reads every selected
// row's item (in display order, rows without id or record skipped), changes
// and stores it and rewrites its row. The six field commands stop at the
// first item the server refuses and name it in one message; the sprint
// commands report nothing. The panel's command table calls them; each
// returns at once without a frame.
void RunSetDueDate(CManageItemsPanel& panel);             // 24083
void RunAssignTargetRelease(CManageItemsPanel& panel);    // 24068
void RunTransitionItems(CManageItemsPanel& panel);        // 24086
void RunChangeItemType(CManageItemsPanel& panel);         // 24070
void RunAssignProduct(CManageItemsPanel& panel);          // 24066
void RunAssignUser(CManageItemsPanel& panel);             // 24069
void RunAddToSprint(CManageItemsPanel& panel);            // 24067
void RunRemoveFromSprint(CManageItemsPanel& panel);       // 24080
void RunClearItemWatch(CManageItemsPanel& panel);         // 24072

// The command's handler above, for a command table; false (nothing run) for
// any other command.
bool RunItemBatchCommand(CManageItemsPanel& panel, int32_t command);

// Whether Assign User may offer a transition: every selected item, as the
// server holds it now, shares product, item type and current step (rows
// whose record or re-read is missing are left out; nothing compared counts
// as shared). False without a frame or a selection.
bool CanOfferAssignTransition(CManageItemsPanel& panel);
