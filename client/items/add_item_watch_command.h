#pragma once

class CManageItemsPanel;

// Add Item Watch (24064) of the Manage Items panel: the watch dialog asks how
// and about what the user wants to hear, then each selected item's watches of
// the logged-in user are replaced by the chosen ones. The panel's command
// table calls it; it returns at once without a frame, a log-in or a selection.
void OnAddItemWatch(CManageItemsPanel& panel);
