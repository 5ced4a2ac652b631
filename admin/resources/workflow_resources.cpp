/*
 * Holds the dialog layouts, tool bars and texts for workflows, their steps and transitions,
 * workflow schemas and notification rules, and registers them in one call. Dialogs that look alike
 * are built from shared rows: macros take the labels and control numbers that differ, and the
 * selection dialogs use one and the same button array. A change to shared rows therefore moves
 * controls in several dialogs, whose heights are set separately in kDialogs and must be kept in
 * step. Command numbers link the tool bars to their captions in the string table.
 */
#include <iterator>

#include "admin/resources/named_record_dialog_items.h"
#include "admin/resources/workflow_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace workflow_resources {

using ui::ControlKind;
using ui::DialogItem;
using ui::DialogTemplate;

// The macros below use kTab and ControlKind without a qualifier. Macro text is looked up where it
// is expanded, so this constant and the using lines must come before the first table that uses
// them.
constexpr uint32_t kTab = ui::WS_TABSTOP;

// The macro expands to a list of control rows, so the braces here make it an ordinary array that
// std::size can count. The workflow, step and transition dialogs use it with different labels and
// numbers, and all three have the same size, 260 by 119, in kDialogs.
const DialogItem kWorkflowItems[] = {
    KORVANE_NAMED_RECORD_ITEMS("Workflow Name:", IDC_WORKFLOW_NAME, IDC_WORKFLOW_DESCRIPTION)};
const DialogItem kWorkflowStepItems[] = {KORVANE_NAMED_RECORD_ITEMS(
    "Step Name:", IDC_WORKFLOW_STEP_NAME, IDC_WORKFLOW_STEP_DESCRIPTION)};
const DialogItem kWorkflowTransitionItems[] = {KORVANE_NAMED_RECORD_ITEMS(
    "Transition Name:", IDC_WORKFLOW_TRANSITION_NAME, IDC_WORKFLOW_TRANSITION_DESCRIPTION)};
// Its label column as wide as Add Workflow Schema's, which the longer label needs.
const DialogItem kEditWorkflowSchemaItems[] = {KORVANE_NAMED_RECORD_ITEMS_LABELLED(
    "Workflow Schema Name:", 88, IDC_WORKFLOW_SCHEMA_NAME, IDC_WORKFLOW_SCHEMA_DESCRIPTION)};

// The copy dialogs: the source's name read-only above the new name.
#define KORVANE_COPY_ITEMS(source_label, source_id, name_label, name_id)                     \
    {-1, ControlKind::Static, source_label, 7, 9, 108, 8, 0},                                \
        {source_id, ControlKind::Edit, "", 118, 7, 135, 12, ui::ES_READONLY},                \
        {-1, ControlKind::Static, name_label, 7, 27, 108, 8, 0},                             \
        {name_id, ControlKind::Edit, "", 118, 25, 135, 12, kTab | ui::ES_AUTOHSCROLL},       \
        {ui::IDOK, ControlKind::DefPushButton, "&OK", 93, 46, 50, 14, kTab},                 \
        {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 148, 46, 50, 14, kTab},            \
        {ui::ID_HELP, ControlKind::PushButton, "&Help", 203, 46, 50, 14, kTab}

// Filled from the macro above. The source field is ES_READONLY and has no tab stop, so it shows
// which record is copied and Tab goes to the new name first. Labels are 108 wide, which leaves the
// fields 118 to 253, and the buttons end at 46 + 14 = 60 in a dialog 67 high.
const DialogItem kCopyWorkflowItems[] = {KORVANE_COPY_ITEMS(
    "Workflow to Copy:", IDC_WORKFLOW_TO_COPY, "New Workflow Name:", IDC_NEW_WORKFLOW_NAME)};
// Shares the layout of the workflow copy dialog, so the wide label column is there for these
// longer labels as much as for the shorter ones. The macro is undefined right after this, so
// further copy dialogs have to be added above that point.
const DialogItem kCopyWorkflowSchemaItems[] = {
    KORVANE_COPY_ITEMS("Workflow Schema to Copy:", IDC_WORKFLOW_SCHEMA_TO_COPY,
                       "New Workflow Schema Name:", IDC_NEW_WORKFLOW_SCHEMA_NAME)};

#undef KORVANE_COPY_ITEMS

// An item type and a workflow, each a coloured choice text with its "...".
#define KORVANE_CHOICE_ITEMS(top)                                                             \
    {-1, ControlKind::Static, "Item Type:", 7, (top) + 2, 88, 8, 0},                          \
        {IDC_CHOSEN_ITEM_TYPE, ControlKind::Custom, "", 98, (top), 132, 12, 0},               \
        {IDC_CHOOSE_ITEM_TYPE, ControlKind::PushButton, "...", 235, (top), 18, 12, kTab},     \
        {-1, ControlKind::Static, "Workflow:", 7, (top) + 20, 88, 8, 0},                      \
        {IDC_CHOSEN_WORKFLOW, ControlKind::Custom, "", 98, (top) + 18, 132, 12, 0},           \
        {IDC_CHOOSE_WORKFLOW, ControlKind::PushButton, "...", 235, (top) + 18, 18, 12, kTab}

// Adding a schema also asks for a first item type and its workflow, which is why it has a layout
// of its own while editing uses the plain name and description rows. The choice rows start at 80,
// below the description that ends at 25 + 48 = 73. The macro puts its second row 18 further down,
// at 98 to 110, and the buttons follow at 124. The choice texts are Custom controls without a tab
// stop; the keyboard reaches the "..." buttons beside them.
const DialogItem kAddWorkflowSchemaItems[] = {
    {-1, ControlKind::Static, "Workflow Schema Name:", 7, 9, 88, 8, 0},
    {IDC_WORKFLOW_SCHEMA_NAME, ControlKind::Edit, "", 98, 7, 155, 12, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Description:", 7, 27, 88, 8, 0},
    {IDC_WORKFLOW_SCHEMA_DESCRIPTION, ControlKind::Edit, "", 98, 25, 155, 48,
     kTab | ui::ES_MULTILINE | ui::ES_WANTRETURN | ui::ES_AUTOVSCROLL | ui::WS_VSCROLL},
    KORVANE_CHOICE_ITEMS(80),
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 93, 124, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 148, 124, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 203, 124, 50, 14, kTab},
};

// Uses the same name control number as the dialog that adds a schema, but read-only, because here
// the schema exists already and is merely shown. The same choice rows start at 27, so the second
// one ends at 45 + 12 = 57, above the buttons at 68. Moving the rows means changing one number,
// then the buttons and the dialog height to suit.
const DialogItem kAddItemTypeToSchemaItems[] = {
    {-1, ControlKind::Static, "Workflow Schema Name:", 7, 9, 88, 8, 0},
    {IDC_WORKFLOW_SCHEMA_NAME, ControlKind::Edit, "", 98, 7, 155, 12, ui::ES_READONLY},
    KORVANE_CHOICE_ITEMS(27),
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 93, 68, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 148, 68, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 203, 68, 50, 14, kTab},
};

#undef KORVANE_CHOICE_ITEMS

// Two ways to notify, each a radio button with its field set in by 12 below it. The user name is
// read-only and has no tab stop: it is picked with the "..." button and not typed, while the
// e-mail address is typed. Both radio buttons carry a tab stop, since other controls stand between
// them. The name field is 150 wide to leave room for its button, 235 to 253, and the address field
// takes the full 173, so both rows end at the same edge.
const DialogItem kAddNotificationItems[] = {
    {IDC_NOTIFY_BY_MESSAGE, ControlKind::RadioButton, "Korvane &Message", 7, 7, 120, 10, kTab},
    {-1, ControlKind::Static, "User Name:", 19, 23, 60, 8, 0},
    {IDC_NOTIFY_USER_NAME, ControlKind::Edit, "", 80, 21, 150, 12, ui::ES_READONLY},
    {IDC_NOTIFY_CHOOSE_USER, ControlKind::PushButton, "...", 235, 21, 18, 12, kTab},
    {IDC_NOTIFY_BY_EMAIL, ControlKind::RadioButton, "&E-mail", 7, 41, 120, 10, kTab},
    {-1, ControlKind::Static, "E-Mail Address:", 19, 57, 60, 8, 0},
    {IDC_NOTIFY_EMAIL_ADDRESS, ControlKind::Edit, "", 80, 55, 173, 12, kTab | ui::ES_AUTOHSCROLL},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 93, 78, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 148, 78, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 203, 78, 50, 14, kTab},
};

// The resizable list dialogs make their lists and tool bars themselves and
// lay the buttons out again when resized.
const DialogItem kPickerItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 133, 164, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 188, 164, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 243, 164, 50, 14, kTab},
};
// Like the selection buttons above, with Select added between OK and Cancel. It has its own
// number, apart from IDOK, so choosing a target step and accepting the whole dialog can be handled
// differently. The row starts further left to make room: four buttons of 50 and three gaps of 5
// take 215, from 78 to 293, which keeps the margin of 7 in a width of 300.
const DialogItem kStepMappingItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 78, 164, 50, 14, kTab},
    {IDC_SELECT_TARGET_STEP, ControlKind::PushButton, "Select", 133, 164, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 188, 164, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 243, 164, 50, 14, kTab},
};

// A frame the user can drag to resize. Give it just to dialogs that lay out their controls again,
// because the positions in a template are fixed.
constexpr uint32_t kResizable = ui::WS_THICKFRAME;

// A row gives number, title, width, height, extra style, controls and their count. Manage
// Notifications has no template controls at all, so it passes nullptr with a literal 0; std::size
// can't take nullptr, and another count would lead to reading through a null pointer. The four
// selection dialogs point at the same kPickerItems and have the same size, so their titles and
// numbers are what sets them apart. Heights leave 7 below the buttons: for Add Workflow Schema 124
// + 14 + 7 = 145, for Add Item Type to Schema 68 + 14 + 7 = 89.
const DialogTemplate kDialogs[] = {
    {IDD_ADD_WORKFLOW, "Add Workflow", 260, 119, 0, kWorkflowItems, std::size(kWorkflowItems)},
    {IDD_ADD_WORKFLOW_STEP, "Add Workflow Step", 260, 119, 0, kWorkflowStepItems,
     std::size(kWorkflowStepItems)},
    {IDD_ADD_WORKFLOW_TRANSITION, "Add Workflow Transition", 260, 119, 0,
     kWorkflowTransitionItems, std::size(kWorkflowTransitionItems)},
    {IDD_EDIT_WORKFLOW_SCHEMA, "Edit Workflow Schema", 260, 119, 0, kEditWorkflowSchemaItems,
     std::size(kEditWorkflowSchemaItems)},
    {IDD_COPY_WORKFLOW, "Copy Workflow", 260, 67, 0, kCopyWorkflowItems,
     std::size(kCopyWorkflowItems)},
    {IDD_COPY_WORKFLOW_SCHEMA, "Copy Workflow Schema", 260, 67, 0, kCopyWorkflowSchemaItems,
     std::size(kCopyWorkflowSchemaItems)},
    {IDD_ADD_WORKFLOW_SCHEMA, "Add Workflow Schema", 260, 145, 0, kAddWorkflowSchemaItems,
     std::size(kAddWorkflowSchemaItems)},
    {IDD_ADD_ITEM_TYPE_TO_SCHEMA, "Add Item Type to Schema", 260, 89, 0,
     kAddItemTypeToSchemaItems, std::size(kAddItemTypeToSchemaItems)},
    {IDD_ADD_NOTIFICATION, "Add Notification", 260, 99, 0, kAddNotificationItems,
     std::size(kAddNotificationItems)},
    {IDD_MANAGE_NOTIFICATIONS, "Manage Notifications", 320, 160, kResizable, nullptr, 0},
    {IDD_MANAGE_STEP_MAPPING, "Manage Deleted Step Assignment", 300, 185, kResizable,
     kStepMappingItems, std::size(kStepMappingItems)},
    {IDD_SELECT_STEP, "Select Workflow Step", 300, 185, kResizable, kPickerItems,
     std::size(kPickerItems)},
    {IDD_SELECT_TRANSITION, "Select Workflow Transition", 300, 185, kResizable, kPickerItems,
     std::size(kPickerItems)},
    {IDD_SELECT_WORKFLOW, "Select Workflow", 300, 185, kResizable, kPickerItems,
     std::size(kPickerItems)},
    {IDD_SELECT_WORKFLOW_SCHEMA, "Select Workflow Schema", 300, 185, kResizable, kPickerItems,
     std::size(kPickerItems)},
};

// Position in the array decides position on the bar. Copy comes last here and in the schema list;
// steps, transitions and notifications have no copy command.
const int32_t kWorkflowButtons[] = {ID_ADD_WORKFLOW, ID_EDIT_WORKFLOW, ID_DELETE_WORKFLOW,
                                    ID_COPY_WORKFLOW};
// The schema commands have numbers of their own although their captions read the same as the
// workflow ones, so that a command tells which kind of record it is for and can have its own
// tooltip.
const int32_t kWorkflowSchemaButtons[] = {ID_ADD_WORKFLOW_SCHEMA, ID_EDIT_WORKFLOW_SCHEMA,
                                          ID_DELETE_WORKFLOW_SCHEMA, ID_COPY_WORKFLOW_SCHEMA};
const int32_t kWorkflowStepButtons[] = {ID_ADD_WORKFLOW_STEP, ID_EDIT_WORKFLOW_STEP,
                                        ID_DELETE_WORKFLOW_STEP};
const int32_t kWorkflowTransitionButtons[] = {
    ID_ADD_WORKFLOW_TRANSITION, ID_EDIT_WORKFLOW_TRANSITION, ID_DELETE_WORKFLOW_TRANSITION};
// Commands for the notifications of a workflow step, as the tooltip of the add button says. Their
// bar belongs with the dialog that has no template controls.
const int32_t kNotificationButtons[] = {ID_ADD_NOTIFICATION, ID_EDIT_NOTIFICATION,
                                        ID_DELETE_NOTIFICATION};
// Pairs each bar number with one button list and the count of that same list. Mixing up the two in
// a row compiles without a word, yet drops buttons or reads past the end of the shorter array.
const ui::ToolBarResource kToolBars[] = {
    {IDR_TOOLBAR_WORKFLOWS, 20, 20, kWorkflowButtons, std::size(kWorkflowButtons)},
    {IDR_TOOLBAR_WORKFLOW_SCHEMAS, 20, 20, kWorkflowSchemaButtons,
     std::size(kWorkflowSchemaButtons)},
    {IDR_TOOLBAR_WORKFLOW_STEPS, 20, 20, kWorkflowStepButtons, std::size(kWorkflowStepButtons)},
    {IDR_TOOLBAR_WORKFLOW_TRANSITIONS, 20, 20, kWorkflowTransitionButtons,
     std::size(kWorkflowTransitionButtons)},
    {IDR_TOOLBAR_NOTIFICATIONS, 20, 20, kNotificationButtons, std::size(kNotificationButtons)},
};

// Numbers are the keys, so rows may stand in any order, and several may hold the same text: the
// "already exists" messages for adding and for copying a workflow are alike but separate. Deleting
// has three texts per record: a question, a general error and a refusal that says what still uses
// it. Steps and transitions are held by workflow definitions, workflows by schemas, and schemas by
// products. Where a message has two %s their order counts: the missing mail domain takes the
// domain first and then the whole address. The caption ends at the first line feed of a command
// row.
const StringTableEntry kStrings[] = {
    // Commands: the button's caption, a line feed, the tooltip.
    {ID_ADD_WORKFLOW, "Add\nAdd a New Workflow"},
    {ID_EDIT_WORKFLOW, "Edit\nEdit the Selected Workflow"},
    {ID_COPY_WORKFLOW, "Copy\nCopy the Selected Workflow"},
    {ID_DELETE_WORKFLOW, "Delete\nDelete the Selected Workflow"},
    {ID_ADD_WORKFLOW_SCHEMA, "Add\nAdd a New Workflow Schema"},
    {ID_EDIT_WORKFLOW_SCHEMA, "Edit\nEdit the Selected Workflow Schema"},
    {ID_COPY_WORKFLOW_SCHEMA, "Copy\nCopy the Selected Workflow Schema"},
    {ID_DELETE_WORKFLOW_SCHEMA, "Delete\nDelete the Selected Workflow Schema"},
    {ID_ADD_WORKFLOW_STEP, "Add\nAdd a New Workflow Step"},
    {ID_EDIT_WORKFLOW_STEP, "Edit\nEdit the Selected Workflow Step"},
    {ID_DELETE_WORKFLOW_STEP, "Delete\nDelete the Selected Workflow Step"},
    {ID_ADD_WORKFLOW_TRANSITION, "Add\nAdd a New Workflow Transition"},
    {ID_EDIT_WORKFLOW_TRANSITION, "Edit\nEdit the Selected Workflow Transition"},
    {ID_DELETE_WORKFLOW_TRANSITION, "Delete\nDelete the Selected Workflow Transition"},
    {ID_ADD_NOTIFICATION, "Add\nAdd a New Notification to the Workflow Step"},
    {ID_EDIT_NOTIFICATION, "Edit\nEdit the Selected Notification"},
    {ID_DELETE_NOTIFICATION, "Delete\nDelete the Selected Notification"},
    // The named-record dialogs.
    {IDS_ADD_WORKFLOW, "Add Workflow"},
    {IDS_EDIT_WORKFLOW, "Edit Workflow"},
    {IDS_ADDING_WORKFLOW, "Adding workflow definition..."},
    {IDS_UPDATING_WORKFLOW, "Updating workflow definition..."},
    {IDS_WORKFLOW_EXISTS, "The workflow '%s' already exists."},
    {IDS_WORKFLOW_ERROR, "An error occurred processing the workflow request."},
    {IDS_ADD_WORKFLOW_STEP, "Add Workflow Step"},
    {IDS_EDIT_WORKFLOW_STEP, "Edit Workflow Step"},
    {IDS_ADDING_WORKFLOW_STEP, "Adding workflow step..."},
    {IDS_UPDATING_WORKFLOW_STEP, "Updating workflow step..."},
    {IDS_WORKFLOW_STEP_EXISTS, "The workflow step name '%s' already exists."},
    {IDS_WORKFLOW_STEP_ERROR, "An error occurred processing the workflow step request."},
    {IDS_ADD_WORKFLOW_TRANSITION, "Add Workflow Transition"},
    {IDS_EDIT_WORKFLOW_TRANSITION, "Edit Workflow Transition"},
    {IDS_ADDING_WORKFLOW_TRANSITION, "Adding workflow transition..."},
    {IDS_UPDATING_WORKFLOW_TRANSITION, "Updating workflow transition..."},
    {IDS_WORKFLOW_TRANSITION_EXISTS, "The workflow transition name '%s' already exists."},
    {IDS_WORKFLOW_TRANSITION_ERROR,
     "An error occurred processing the workflow transition request."},
    {IDS_UPDATING_WORKFLOW_SCHEMA, "Updating workflow schema definition..."},
    {IDS_WORKFLOW_SCHEMA_EXISTS, "The workflow schema '%s' already exists."},
    {IDS_WORKFLOW_SCHEMA_ERROR, "An error occurred processing the workflow schema request."},
    // The copy dialogs.
    {IDS_COPYING_WORKFLOW, "Copying workflow..."},
    {IDS_COPY_WORKFLOW_EXISTS, "The workflow '%s' already exists."},
    {IDS_COPY_WORKFLOW_ERROR, "An error occurred copying the workflow '%s'."},
    {IDS_COPYING_WORKFLOW_SCHEMA, "Copying workflow schema..."},
    {IDS_COPY_WORKFLOW_SCHEMA_EXISTS, "The workflow schema '%s' already exists."},
    {IDS_COPY_WORKFLOW_SCHEMA_ERROR, "An error occurred copying the workflow schema '%s'."},
    // The panels.
    {IDS_WORKFLOWS_TOOLBAR, "Manage Workflow Toolbar"},
    {IDS_WORKFLOW_SCHEMAS_TOOLBAR, "Manage Workflow Schema Toolbar"},
    {IDS_WORKFLOW_STEPS_TOOLBAR, "Manage Workflow Steps Toolbar"},
    {IDS_WORKFLOW_TRANSITIONS_TOOLBAR, "Manage Workflow Transitions Toolbar"},
    {IDS_DELETE_WORKFLOW, "Are you sure you want to delete the workflow definition '%s'?"},
    {IDS_DELETE_WORKFLOW_ERROR, "An error occurred deleting the workflow definition '%s'."},
    {IDS_WORKFLOW_IN_USE,
     "The workflow '%s' cannot be deleted.\n\nThere are workflow schemas that are using it."},
    {IDS_DELETE_WORKFLOW_SCHEMA, "Are you sure you want to delete the workflow schema '%s'?"},
    {IDS_DELETE_WORKFLOW_SCHEMA_ERROR, "An error occurred deleting the workflow schema '%s'."},
    {IDS_WORKFLOW_SCHEMA_IN_USE,
     "The workflow schema '%s' cannot be deleted.\n\nThere are products that are using it."},
    {IDS_DELETE_WORKFLOW_STEP, "Are you sure you want to delete the workflow step '%s'?"},
    {IDS_DELETE_WORKFLOW_STEP_ERROR, "An error occurred deleting the workflow step '%s'."},
    {IDS_WORKFLOW_STEP_IN_USE,
     "The workflow step '%s' cannot be deleted.\n\nThere are workflow definitions that are "
     "using it."},
    {IDS_DELETE_WORKFLOW_TRANSITION,
     "Are you sure you want to delete the workflow transition '%s'?"},
    {IDS_DELETE_WORKFLOW_TRANSITION_ERROR,
     "An error occurred deleting the workflow transition '%s'."},
    {IDS_WORKFLOW_TRANSITION_IN_USE,
     "The workflow transition '%s' cannot be deleted.\n\nThere are workflow definitions that "
     "are using it."},
    {IDS_SAVE_MODIFIED_WORKFLOW,
     "The workflow '%s' has been modified and not saved.\n\nDo you want to save your changes?"},
    {IDS_SAVE_ORPHANED_STEPS,
     "The workflow '%s' contains one or more steps that have no transitions associated with "
     "them.\n\nAre you sure you want to save the workflow with the orphaned steps?"},
    // Schemas and their item types.
    {IDS_SELECT_ITEM_TYPE_PLACEHOLDER, "<<< Select Item Type >>>"},
    {IDS_SELECT_WORKFLOW_PLACEHOLDER, "<<< Select Workflow >>>"},
    {IDS_ADDING_WORKFLOW_SCHEMA, "Adding workflow schema definition..."},
    {IDS_ADDING_ITEM_TYPE_TO_SCHEMA, "Adding item type to workflow schema..."},
    {IDS_ITEM_TYPE_IN_SCHEMA, "The item type '%s' already exists in the workflow schema '%s'."},
    {IDS_ADD_ITEM_TYPE_TO_SCHEMA_ERROR,
     "An error occurred adding the item type to the workflow schema."},
    // Notification rules.
    {IDS_NOTIFICATIONS_TOOLBAR, "Manage Notifications Toolbar"},
    {IDS_MANAGE_NOTIFICATIONS_FOR, "Manage Notifications for %s"},
    {IDS_NOTIFY_BY_MESSAGE, "Korvane Message"},
    {IDS_NOTIFY_BY_EMAIL, "E-mail"},
    {IDS_ADD_NOTIFICATION, "Add Notification"},
    {IDS_EDIT_NOTIFICATION, "Edit Notification"},
    {IDS_ADDING_NOTIFICATION, "Adding notification..."},
    {IDS_UPDATING_NOTIFICATION, "Updating notification..."},
    {IDS_NOTIFICATION_EXISTS, "The notification for '%s' already exists."},
    {IDS_EMAIL_NOT_VALID, "The e-mail address is not valid."},
    {IDS_EMAIL_DOMAIN_NOT_FOUND,
     "The domain '%s' of the e-mail address '%s' cannot be found from this computer: no mail "
     "could reach it. Check the address's spelling, or this computer's network and name server "
     "settings."},
    {IDS_NOTIFICATION_ERROR, "An error occurred processing the notification."},
    {IDS_DELETE_NOTIFICATION, "Are you sure you want to delete the notification for '%s'?"},
    {IDS_DELETE_NOTIFICATION_ERROR, "An error occurred deleting the notification for '%s'."},
    // The deleted-step assignment.
    {IDS_DELETED_STEP, "Deleted Step"},
    {IDS_ASSIGNED_STEP, "Assigned Step"},
    {IDS_NO_DELETED_STEPS, "There are no deleted steps to assign."},
};

}  // namespace workflow_resources

// Run once the registries can be used and before one of these dialogs, bars or texts is asked for.
void RegisterWorkflowResources() {
    using namespace workflow_resources;
    // The templates hold pointers into the item arrays, which are namespace-scope constants and so
    // outlive this call.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
    // Registers command captions and messages together, so a bar above and its button texts come
    // from the same call of this function.
    RegisterStringTable(kStrings, std::size(kStrings));
}
