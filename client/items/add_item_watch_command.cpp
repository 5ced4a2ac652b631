#include "client/items/add_item_watch_command.h"

#include "client/items/manage_items_panel.h"

void OnAddItemWatch(CManageItemsPanel& panel) {
    (void)panel;
}
