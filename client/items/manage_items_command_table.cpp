// Which handler runs each command of the Manage Items panel and which rule
// enables it, in the order of the panel's pop-up menu.

#include "client/items/manage_items_command_table.h"

#include <iterator>

#include "client/items/add_item_watch_command.h"
#include "client/items/item_batch_commands.h"
#include "client/items/manage_items_panel.h"
#include "client/resources/client_list_resource_ids.h"
#include "client/resources/manage_items_resource_ids.h"
#include "platform/ui/window.h"

namespace {

using Panel = CManageItemsPanel;

// ---- Rules that are not a selection rule of the panel ----

bool NeedsLogIn(Panel& p) { return p.IsLoggedIn(); }
// Log-in is tested first, so the count is not asked for while nobody is logged in. A count of 0
// disables the two commands that use this rule, restoring a filter and editing the saved ones.
bool NeedsSavedFilters(Panel& p) { return p.IsLoggedIn() && p.GetSavedFilterCount() > 0; }
bool NeedsChangedFilter(Panel& p) { return p.IsLoggedIn() && p.IsFilterChanged(); }
bool NeedsSelection(Panel& p) { return p.IsLoggedIn() && p.GetSelectedRowCount() > 0; }
// Linking needs a pair: one selected row gives 1 > 1, which is false, and two rows give true.
bool NeedsTwoSelected(Panel& p) { return p.IsLoggedIn() && p.GetSelectedRowCount() > 1; }
// This rule asks for a main frame where its neighbours ask for a log-in, and it counts all rows of
// the grid, not the selected ones.
bool NeedsRows(Panel& p) { return p.GetMainFrame() != nullptr && p.GetGrid().GetEntryCount() > 0; }
// The grid publishes itself and says when it can.
bool GridCanPublish(Panel& p) {
    // The grid reads the id from the state and writes its answer into the same object, so the id
    // must be set before the call.
    ui::CommandState state;
    state.id = kCommandPublishToPdf;
    // The window test comes first, so a grid without a window is not asked. After that both the
    // return value and the enabled flag must be true.
    return p.GetGrid().IsWindow() && p.GetGrid().OnUpdateCommand(state) && state.enabled;
}

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// ManageItemsCommand. A handler or rule can therefore reach state only through the panel it is
// given.
const ManageItemsCommand kCommands[] = {
    {kCommandAddItem, [](Panel& p) { p.OnAddItem(); }, [](Panel& p) { return p.CanAddItem(); }},
    {kCommandEditItem, [](Panel& p) { p.OnEditItem(); }, [](Panel& p) { return p.CanEditSelectedItem(); }},
    // A copy is a new item: only where Add Item is offered.
    {kCommandCopyItem, [](Panel& p) { p.OnCopyItem(); },
     [](Panel& p) { return p.CanEditSelectedItem() && p.CanAddItem(); }},
    {kCommandDeleteItem, [](Panel& p) { p.OnDeleteItem(); }, [](Panel& p) { return p.CanDeleteSelectedItems(); }},
    {kCommandAddItemWatch, OnAddItemWatch, [](Panel& p) { return p.CanAddItemWatch(); }},
    {kCommandClearItemWatch, RunClearItemWatch, [](Panel& p) { return p.CanClearItemWatch(); }},
    {kCommandTransition, RunTransitionItems, [](Panel& p) { return p.CanTransitionSelectedItems(); }},
    {kCommandAssignUser, RunAssignUser, NeedsSelection},
    {kCommandAssignTargetRelease, RunAssignTargetRelease, [](Panel& p) { return p.CanAssignTargetRelease(); }},
    {kCommandChangeItemType, RunChangeItemType, [](Panel& p) { return p.CanChangeItemType(); }},
    {kCommandAssignProduct, RunAssignProduct, [](Panel& p) { return p.CanAssignProduct(); }},
    {kCommandSetDueDate, RunSetDueDate, [](Panel& p) { return p.CanSetDueDate(); }},
    {kCommandAddToSprint, RunAddToSprint, [](Panel& p) { return p.CanAddToSprint(); }},
    {kCommandRemoveFromSprint, RunRemoveFromSprint, [](Panel& p) { return p.CanRemoveFromSprint(); }},
    {kCommandLinkItems, [](Panel& p) { p.OnLinkItems(); }, NeedsTwoSelected},
    {kCommandActivateItems, [](Panel& p) { p.OnActivate(); }, [](Panel& p) { return p.CanActivateSelectedItems(); }},
    {kCommandInactivateItems, [](Panel& p) { p.OnInactivate(); },
     [](Panel& p) { return p.CanInactivateSelectedItems(); }},
    {kCommandApplyFilter, [](Panel& p) { p.OnApplyFilter(); }, NeedsLogIn},
    {kCommandClearFilter, [](Panel& p) { p.OnClearFilter(); }, NeedsChangedFilter},
    {kCommandSaveFilter, [](Panel& p) { p.OnSaveFilter(); }, NeedsLogIn},
    {kCommandRestoreFilter, [](Panel& p) { p.OnRestoreFilter(); }, NeedsSavedFilters},
    {kCommandEditFilters, [](Panel& p) { p.OnEditFilters(); }, NeedsSavedFilters},
    {kCommandToggleInactive, [](Panel& p) { p.OnToggleInactive(); }, NeedsLogIn},
    {kCommandTogglePreview, [](Panel& p) { p.OnTogglePreview(); }, NeedsLogIn},
    {kCommandLimitView, [](Panel& p) { p.OnLimitView(); }, NeedsRows},
    {kCommandPublishToPdf, [](Panel& p) { p.GetGrid().OnCommand(kCommandPublishToPdf, 0); }, GridCanPublish},
};

}  // namespace

// The count is written without a test, so it must not be null. The array is static: the pointer
// stays valid and the caller does not free it.
const ManageItemsCommand* GetManageItemsCommands(size_t* count) {
    *count = std::size(kCommands);
    return kCommands;
}

// A linear search in which the first match wins, so ids must be unique; a second row with the same
// id would not be found.
const ManageItemsCommand* FindManageItemsCommand(int32_t id) {
    for (const ManageItemsCommand& command : kCommands) {
        if (command.id == id) return &command;
    }
    // Callers have to test for null before they use run or enabled.
    return nullptr;
}
