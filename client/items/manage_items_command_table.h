#pragma once

#include <cstddef>
#include <cstdint>

class CManageItemsPanel;

// One command of the Manage Items panel's menu and tool bar: what runs it
// and the rule that enables it.
struct ManageItemsCommand {
    int32_t id;
    void (*run)(CManageItemsPanel& panel);
    bool (*enabled)(CManageItemsPanel& panel);
};

// The commands of the panel's pop-up menu, in its order.
const ManageItemsCommand* GetManageItemsCommands(size_t* count);
// The panel's command with the id; null for any other id.
const ManageItemsCommand* FindManageItemsCommand(int32_t id);
