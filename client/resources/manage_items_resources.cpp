/*
 * Supplies the Manage Items tool bar and the texts of the panel, and registers both through
 * RegisterManageItemsResources. The button list and the text table are joined by command number: a
 * button finds its caption and tooltip under the number it sends. The panel's context menu is not
 * built here; its popup in menu 25016 is registered without rows.
 */
#include "client/resources/manage_items_resources.h"

#include <iterator>

#include "client/resources/client_list_resource_ids.h"
#include "client/resources/manage_items_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace manage_items_resources {

// Buttons from left to right, with 0 as a separator: 12 buttons and 11 separators make 23 entries.
// kCommandPublishToPdf and ui::ID_HELP have no text in kStrings below, unlike the other ten.
const int32_t kManageItemsButtons[] = {
    kCommandApplyFilter,   0, kCommandClearFilter,  0, kCommandAddItem,       0,
    kCommandEditItem,      0, kCommandDeleteItem,   0, kCommandToggleInactive, 0,
    kCommandTogglePreview, 0, kCommandSaveFilter,   0, kCommandRestoreFilter, 0,
    kCommandEditFilters,   0, kCommandPublishToPdf, 0, ui::ID_HELP,
};
// The count covers separators as well as buttons, so it is 23 here, not 12.
const ui::ToolBarResource kToolBars[] = {
    {kToolBarManageItems, 20, 20, kManageItemsButtons, std::size(kManageItemsButtons)},
};

// Commands: the caption beside the button, then after "\n" its tooltip.
const StringTableEntry kStrings[] = {
    {kCommandApplyFilter, "Apply Filter\nRetrieve the items that match the filter"},
    {kCommandClearFilter, "Clear Filter\nClear every filter selection"},
    {kCommandAddItem, "Add Item\nAdd a new item"},
    {kCommandEditItem, "Edit Item\nEdit the selected item"},
    {kCommandDeleteItem, "Delete Item\nDelete the selected items"},
    {kCommandToggleInactive, "Toggle Inactive\nShow or hide inactive items"},
    {kCommandTogglePreview, "Toggle Preview\nShow or hide the preview of the selected item"},
    {kCommandSaveFilter, "Save Filter\nSave the filter selections under a name"},
    {kCommandRestoreFilter, "Restore Filter\nRestore a saved filter"},
    {kCommandEditFilters, "Edit Filters\nRename or delete saved filters"},

    {kStringFilenameLabel, "Filename:"},
    {kStringFilterNotApplied, "The current filter selections have not yet been applied."},
    {kStringSelectApplyFilter,
     "Select Apply Filter to retrieve the items from the server that match your criteria."},
    {kStringTextLabel, "Text:"},
    {kStringGroupWorkflowContent, "Workflow/Content"},
    {kStringNoResults, "The current filter selections did not generate any results."},
    {kStringModifyFilter,
     "Modify the filter criteria and select Apply Filter to retrieve the matching items."},
    {kStringManageItemsToolBar, "Manage Items Toolbar"},
    {kStringRetrieveAllItems,
     "There are no filters specified and %s items will be returned if you continue.\n\nAre you "
     "sure you want to retrieve all items?"},
    {kStringActiveStatusFailed, "An error occurred updating the active status for item %I64d."},
};

}  // namespace manage_items_resources

// The using directive is confined to this body, so the table names, which sibling files use too,
// do not spread further.
void RegisterManageItemsResources() {
    using namespace manage_items_resources;
    // Placeholders differ in type: kStringRetrieveAllItems takes its item count as text (%s),
    // while kStringActiveStatusFailed takes a 64-bit integer (%I64d).
    RegisterStringTable(kStrings, std::size(kStrings));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
}
