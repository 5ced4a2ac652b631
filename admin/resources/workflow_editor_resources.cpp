/*
 * Defines the two tool bars of the workflow editor and the workflow schema editor, together with
 * the texts that go with them, and registers both sets in one call. Button lists hold command
 * numbers, and the same numbers key the string table, where the caption and tooltip are found. A
 * command added to a bar therefore needs a row in both places. No dialog templates are defined
 * here.
 */
#include <iterator>

#include "admin/resources/workflow_editor_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace workflow_editor_resources {

// Every button followed by a separator (0).
const int32_t kEditorButtons[] = {
    ID_WORKFLOW_SAVE,          0, ID_WORKFLOW_ADD_STEP,         0, ID_WORKFLOW_ADD_TRANSITION, 0,
    ID_WORKFLOW_ENTRY_STEP,    0, ID_WORKFLOW_IN_PROGRESS_STEP, 0, ID_WORKFLOW_RESOLVE_STEP,   0,
    ID_WORKFLOW_DEFER_STEP,    0, ID_WORKFLOW_TERMINAL_STEP,    0, ID_WORKFLOW_EDIT_ENTITY,    0,
    ID_WORKFLOW_DELETE_ENTITY, 0, ID_WORKFLOW_PUBLISH_PDF,      0, ui::ID_HELP};
// Here a 0 divides groups, not single buttons: adding and deleting an item type stand side by side
// as a pair. In both lists the last entry is Help with no separator after it.
const int32_t kSchemaButtons[] = {ID_SCHEMA_MANAGE_NOTIFICATIONS, 0, ID_SCHEMA_ADD_ITEM_TYPE,
                                  ID_SCHEMA_DELETE_ITEM_TYPE,     0, ID_SCHEMA_PUBLISH_PDF,
                                  0,                              ui::ID_HELP};
// The counts include the separators, since a 0 takes up an entry like a button does: the schema
// list has 5 buttons and 3 separators, so its count is 8.
const ui::ToolBarResource kToolBars[] = {
    {IDR_TOOLBAR_WORKFLOW_EDITOR, 20, 20, kEditorButtons, std::size(kEditorButtons)},
    {IDR_TOOLBAR_WORKFLOW_SCHEMA_EDITOR, 20, 20, kSchemaButtons, std::size(kSchemaButtons)},
};

// Command rows hold the caption, a line feed and the tooltip, while "\n\n" inside a message leaves
// a blank line in the text. Messages with two %s take the item type first and the schema second;
// swapping them in the text alone would print each name in the other's place. Help is on both bars
// but has no row here, so its text isn't registered by this table. The two "publish failed"
// messages read alike but keep separate numbers, so one can be reworded without touching the
// other.
const StringTableEntry kStrings[] = {
    {ID_WORKFLOW_SAVE, "Save\nSave the Workflow Definition"},
    {ID_WORKFLOW_ADD_STEP, "Add Step\nAdd a New Step"},
    {ID_WORKFLOW_ADD_TRANSITION, "Add Transition\nAdd a New Transition"},
    {ID_WORKFLOW_ENTRY_STEP, "Entry Step\nSet the Entry Step for the Workflow"},
    {ID_WORKFLOW_IN_PROGRESS_STEP, "In Progress Step\nSet the In Progress Step for the Workflow"},
    {ID_WORKFLOW_RESOLVE_STEP, "Resolve Step\nSet the Resolve Step for the Workflow"},
    {ID_WORKFLOW_DEFER_STEP, "Defer Step\nSet the Defer Step for the Workflow"},
    {ID_WORKFLOW_TERMINAL_STEP, "Terminal Step\nSet the Terminal Step for the Workflow"},
    {ID_WORKFLOW_EDIT_ENTITY, "Edit\nEdit the Selected Step or Transition"},
    {ID_WORKFLOW_DELETE_ENTITY, "Delete\nDelete the Selected Step or Transition"},
    {ID_WORKFLOW_PUBLISH_PDF, "Publish to PDF\nPublish the workflow to PDF"},
    {ID_SCHEMA_MANAGE_NOTIFICATIONS,
     "Manage Notifications\nManage Notification Events Associated With the Selected Workflow "
     "Step"},
    {ID_SCHEMA_ADD_ITEM_TYPE,
     "Add Item Type\nAdd an Item Type Workflow Specification to the Workflow Schema"},
    {ID_SCHEMA_DELETE_ITEM_TYPE,
     "Delete Item Type\nDelete the Selected Item Type From the Workflow Schema"},
    {ID_SCHEMA_PUBLISH_PDF, "Publish to PDF\nPublish the Workflow Schema to PDF"},
    {IDS_DELETING_ITEM_TYPE_FROM_SCHEMA, "Deleting item type from workflow schema..."},
    {IDS_DELETE_ITEM_TYPE_FROM_SCHEMA_ERROR,
     "An error occurred deleting the item type '%s' from the schema '%s'."},
    {IDS_ITEM_TYPE_IN_SCHEMA_IN_USE,
     "The item type '%s' cannot be deleted from the schema '%s'.\n\nThere are items that are "
     "using it."},
    {IDS_DELETE_ITEM_TYPE_FROM_SCHEMA,
     "Are you sure you want to delete the item type '%s' from the schema '%s'?"},
    {IDS_DELETE_DIAGRAM_STEP, "Are you sure you want to delete the step '%s'?"},
    {IDS_DELETE_DIAGRAM_TRANSITION, "Are you sure you want to delete the transition '%s'?"},
    {IDS_DELETE_DIAGRAM_ENTITY_ERROR, "An error occurred deleting the workflow '%s'."},
    {IDS_SAVE_WORKFLOW_ERROR, "An error occurred saving the workflow '%s'."},
    {IDS_PUBLISH_WORKFLOW_FAILED, "The publish to '%s' failed."},
    {IDS_WORKFLOW_DEFINITION_TITLE, "Workflow Definition"},
    {IDS_PUBLISH_WORKFLOW_CAPTION, "Publish Workflow to PDF"},
    {IDS_WORKFLOW_EDITOR_TOOLBAR, "Workflow Editor Toolbar"},
    {IDS_LEGEND_DEFERRED_STEP, "Deferred Step:"},
    {IDS_LEGEND_ENTRY_STEP, "Entry Step:"},
    {IDS_LEGEND_IN_PROGRESS_STEP, "In Progress Step:"},
    {IDS_LEGEND_RESOLVED_STEP, "Resolved Step:"},
    {IDS_LEGEND_NOT_SPECIFIED, "<< Not Specified >>"},
    {IDS_LEGEND_TERMINAL_STEP, "Terminal Step:"},
    {IDS_PUBLISH_SCHEMA_FAILED, "The publish to '%s' failed."},
    {IDS_WORKFLOW_SCHEMA_DEFINITION_TITLE, "Workflow Schema Definition"},
    {IDS_PUBLISH_SCHEMA_CAPTION, "Publish Workflow Schema to PDF"},
    {IDS_WORKFLOW_TITLE, "Workflow: %s"},
    {IDS_PAGE_NUMBER, "Page %ld"},
    {IDS_WORKFLOW_SCHEMA_EDITOR_TOOLBAR, "Workflow Schema Editor Toolbar"},
};

}  // namespace workflow_editor_resources

// To be called before either editor looks up its tool bar or texts.
void RegisterWorkflowEditorResources() {
    using namespace workflow_editor_resources;
    // Both tables are passed with a count taken from the array itself, so rows can be added
    // without touching these calls.
    RegisterStringTable(kStrings, std::size(kStrings));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
}
