/*
 * Holds the fixed user interface data of the administrator's list panels: dialogs for categories,
 * priorities, types and products, one menu of pop-ups, four tool bars and the texts that go with
 * them. Everything is a constant table, and ids from the included headers tie the tables together,
 * so one command id can stand in a menu entry, a tool bar and a string row. Nothing takes effect
 * until RegisterListPanelResources hands the tables to the ui resources and the string table. That
 * call has to come before code looks up a dialog, menu or string of this set by its number.
 */
#include <iterator>

#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/resources/named_record_dialog_items.h"
#include "admin/resources/workflow_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace list_panel_resources {

using ui::ControlKind;
using ui::DialogItem;
using ui::DialogTemplate;

// Style for controls the Tab key should reach. Only the three buttons of the item type selection
// use it here, since the macro-built items spell out their own styles.
constexpr uint32_t kTab = ui::WS_TABSTOP;

// The macro supplies seven items: two labels, two edit fields and three buttons. Only the label
// text and the two field ids differ between this table and the next three, so a layout change
// belongs in the macro and reaches all four dialogs.
const DialogItem kItemCategoryItems[] = {KORVANE_NAMED_RECORD_ITEMS(
    "Item Category Name:", IDC_ITEM_CATEGORY_NAME, IDC_ITEM_CATEGORY_DESCRIPTION)};
// Both labels carry the id -1, so an id lookup can tell apart only the name field, the description
// field and the buttons.
const DialogItem kItemPriorityItems[] = {KORVANE_NAMED_RECORD_ITEMS(
    "Item Priority Name:", IDC_ITEM_PRIORITY_NAME, IDC_ITEM_PRIORITY_DESCRIPTION)};
// The label has to fit the 70-unit column that the short form of the macro fixes; a longer one
// needs the _LABELLED form with a width of its own.
const DialogItem kItemTypeItems[] = {
    KORVANE_NAMED_RECORD_ITEMS("Item Type Name:", IDC_ITEM_TYPE_NAME, IDC_ITEM_TYPE_DESCRIPTION)};
// The workflow schema of a product has no field here: it is chosen through a separate command,
// ID_SELECT_WORKFLOW_SCHEMA.
const DialogItem kProductItems[] = {
    KORVANE_NAMED_RECORD_ITEMS("Product Name:", IDC_PRODUCT_NAME, IDC_PRODUCT_DESCRIPTION)};

// The dialog makes its list above the buttons and lays both out again
// when it is resized.
const DialogItem kSelectItemTypeItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "OK", 133, 164, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 188, 164, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 243, 164, 50, 14, kTab},
};

// A row gives the id, caption, width, height, extra window style, and the item array with its
// length. The four record dialogs are 260 by 119 because the macro's controls end at 253 across
// and 98 + 14 = 112 down, which leaves 7 units of margin. The selection dialog keeps that margin
// (243 + 50 + 7 = 300, 164 + 14 + 7 = 185) and alone has WS_THICKFRAME, the border that lets the
// user resize it.
const DialogTemplate kDialogs[] = {
    {IDD_ADD_ITEM_CATEGORY, "Add Item Category", 260, 119, 0, kItemCategoryItems,
     std::size(kItemCategoryItems)},
    {IDD_ADD_ITEM_PRIORITY, "Add Item Priority", 260, 119, 0, kItemPriorityItems,
     std::size(kItemPriorityItems)},
    {IDD_ADD_ITEM_TYPE, "Add Item Type", 260, 119, 0, kItemTypeItems, std::size(kItemTypeItems)},
    {IDD_ADD_PRODUCT, "Add Product", 260, 119, 0, kProductItems, std::size(kProductItems)},
    {IDD_SELECT_ITEM_TYPE, "Select Item Type", 300, 185, ui::WS_THICKFRAME, kSelectItemTypeItems,
     std::size(kSelectItemTypeItems)},
};

// Menu 5015: one sub-menu per panel at the position the panels name; a
// panel not yet built has its sub-menu without items.
const ui::MenuEntry kPopupEntries[] = {
    {0, 0, "ManageUsersPopup"},
    {1, ID_ADD_USER, "&Add User..."},
    {1, ID_EDIT_USER, "&Edit User..."},
    {1, ID_SELECT_USER_GROUP, "Select &Group..."},
    {1, ID_FORCE_LOG_OUT, "&Force Log Out"},
    {1, ID_DELETE_USER, "&Delete User"},
    {0, 0, "ManageGroupsPopup"},
    {1, ID_ADD_GROUP, "&Add Group..."},
    {1, ID_EDIT_GROUP, "&Edit Group..."},
    {1, ID_SET_GROUP_POLICY, "&Set Group Policy..."},
    {1, ID_COPY_GROUP, "&Copy Group..."},
    {1, ID_DELETE_GROUP, "&Delete Group"},
    {0, 0, "ManageAdministratorsPopup"},
    {1, ID_ADD_ADMINISTRATOR, "&Add Administrator..."},
    {1, ID_EDIT_ADMINISTRATOR, "&Edit Administrator..."},
    {1, ID_DELETE_ADMINISTRATOR, "&Delete Administrator"},
    {0, 0, "ManageProductsPopup"},
    {1, ID_ADD_PRODUCT, "&Add Product..."},
    {1, ID_EDIT_PRODUCT, "&Edit Product..."},
    {1, ID_SELECT_WORKFLOW_SCHEMA, "&Select Workflow Schema..."},
    {1, ID_DELETE_PRODUCT, "&Delete Product"},
    {0, 0, "ManageWorkflowStepsPopup"},
    {1, ID_ADD_WORKFLOW_STEP, "&Add Step..."},
    {1, ID_EDIT_WORKFLOW_STEP, "&Edit Step..."},
    {1, 0, nullptr},
    {1, ID_DELETE_WORKFLOW_STEP, "&Delete Step"},
    {0, 0, "ManageWorkflowTransitionsPopup"},
    {1, ID_ADD_WORKFLOW_TRANSITION, "&Add Transition..."},
    {1, ID_EDIT_WORKFLOW_TRANSITION, "&Edit Transition..."},
    {1, 0, nullptr},
    {1, ID_DELETE_WORKFLOW_TRANSITION, "&Delete Transition"},
    {0, 0, "ManageWorkflowDefinitionsPopup"},
    {1, ID_ADD_WORKFLOW, "&Add Workflow..."},
    {1, ID_EDIT_WORKFLOW, "&Edit Workflow..."},
    {1, 0, nullptr},
    {1, ID_COPY_WORKFLOW, "&Copy Workflow..."},
    {1, 0, nullptr},
    {1, ID_DELETE_WORKFLOW, "&Delete Workflow"},
    {0, 0, "ManageWorkflowSchemaDefinitionsPopup"},
    {1, ID_ADD_WORKFLOW_SCHEMA, "&Add Workflow Schema..."},
    {1, ID_EDIT_WORKFLOW_SCHEMA, "&Edit Workflow Schema..."},
    {1, 0, nullptr},
    {1, ID_COPY_WORKFLOW_SCHEMA, "&Copy Workflow Schema..."},
    {1, 0, nullptr},
    {1, ID_DELETE_WORKFLOW_SCHEMA, "&Delete Workflow Schema"},
    {0, 0, "ManageNotificationDefinitionsPopup"},
    {1, ID_ADD_NOTIFICATION, "&Add Notification..."},
    {1, ID_EDIT_NOTIFICATION, "&Edit Notification..."},
    {1, 0, nullptr},
    {1, ID_DELETE_NOTIFICATION, "&Delete Notification"},
    {0, 0, "ManageItemTypesPopup"},
    {1, ID_ADD_ITEM_TYPE, "&Add Item Type..."},
    {1, ID_EDIT_ITEM_TYPE, "&Edit Item Type..."},
    {1, ID_DELETE_ITEM_TYPE, "&Delete Item Type"},
    {0, 0, "ManageItemPrioritiesPopup"},
    {1, ID_ADD_ITEM_PRIORITY, "&Add Item Priority..."},
    {1, ID_EDIT_ITEM_PRIORITY, "&Edit Item Priority..."},
    {1, ID_DELETE_ITEM_PRIORITY, "&Delete Item Priority"},
    {0, 0, "ManageItemCategoriesPopup"},
    {1, ID_ADD_ITEM_CATEGORY, "&Add Item Category..."},
    {1, ID_EDIT_ITEM_CATEGORY, "&Edit Item Category..."},
    {1, ID_DELETE_ITEM_CATEGORY, "&Delete Item Category"},
    {0, 0, "ManageUserAssignmentsPopup"},
    {1, ID_SELECT_USER_TO_ASSIGN, "&Select User to Assign..."},
};
// The entries form a flat list in which the first number is the depth: a 0 row opens a sub-menu
// and the 1 rows up to the next 0 belong to it. Counting positions from zero, ManageUsersPopup is
// 0, ManageProductsPopup 3 and ManageItemTypesPopup 9. A new sub-menu therefore goes at the end;
// put in the middle, it would shift the later ones and give their panels the wrong commands. Rows
// with id 0 and a null caption carry no command.
const ui::MenuResource kMenus[] = {
    {IDR_LIST_PANEL_POPUPS, kPopupEntries, std::size(kPopupEntries)}};

// Tool bars: the buttons in the order the panels add them.
const int32_t kItemCategoryButtons[] = {ID_ADD_ITEM_CATEGORY, ID_EDIT_ITEM_CATEGORY,
                                        ID_DELETE_ITEM_CATEGORY};
// The ids and their order match ManageItemPrioritiesPopup, so a button and its menu item stand for
// the same command.
const int32_t kItemPriorityButtons[] = {ID_ADD_ITEM_PRIORITY, ID_EDIT_ITEM_PRIORITY,
                                        ID_DELETE_ITEM_PRIORITY};
// Delete comes last here as in the other tool bars, after the commands that add and edit.
const int32_t kItemTypeButtons[] = {ID_ADD_ITEM_TYPE, ID_EDIT_ITEM_TYPE, ID_DELETE_ITEM_TYPE};
// Products have a fourth command, placed before Delete just as in ManageProductsPopup.
const int32_t kProductButtons[] = {ID_ADD_PRODUCT, ID_EDIT_PRODUCT, ID_SELECT_WORKFLOW_SCHEMA,
                                   ID_DELETE_PRODUCT};
// Each length comes from std::size, so the product bar registers four buttons and the others three
// with no count to keep in step by hand.
const ui::ToolBarResource kToolBars[] = {
    {IDR_TOOLBAR_ITEM_CATEGORIES, 20, 20, kItemCategoryButtons, std::size(kItemCategoryButtons)},
    {IDR_TOOLBAR_ITEM_PRIORITIES, 20, 20, kItemPriorityButtons, std::size(kItemPriorityButtons)},
    {IDR_TOOLBAR_ITEM_TYPES, 20, 20, kItemTypeButtons, std::size(kItemTypeButtons)},
    {IDR_TOOLBAR_PRODUCTS, 20, 20, kProductButtons, std::size(kProductButtons)},
};

// The command rows cover the thirteen buttons of the four tool bars. ID_ADD_PRODUCT, for example,
// splits at its line feed into the caption "Add" and the tooltip "Add a New Product"; in the
// messages further down a line feed is only a line break. A row with '%s' has exactly one, so the
// code that formats it must pass one string, and a change to the placeholders has to be made on
// both sides.
const StringTableEntry kStrings[] = {
    // Commands: the button's caption, a line feed, the tooltip.
    {ID_ADD_ITEM_CATEGORY, "Add\nAdd a New Item Category"},
    {ID_EDIT_ITEM_CATEGORY, "Edit\nEdit the Selected Item Category"},
    {ID_DELETE_ITEM_CATEGORY, "Delete\nDelete the Selected Item Category"},
    {ID_ADD_ITEM_PRIORITY, "Add\nAdd a New Item Priority"},
    {ID_EDIT_ITEM_PRIORITY, "Edit\nEdit the Selected Item Priority"},
    {ID_DELETE_ITEM_PRIORITY, "Delete\nDelete the Selected Item Priority"},
    {ID_ADD_ITEM_TYPE, "Add\nAdd a New Item Type"},
    {ID_EDIT_ITEM_TYPE, "Edit\nEdit the Selecdted Item Type"},
    {ID_DELETE_ITEM_TYPE, "Delete\nDelete the Selected Item Type"},
    {ID_ADD_PRODUCT, "Add\nAdd a New Product"},
    {ID_EDIT_PRODUCT, "Edit\nEdit the Selected Product"},
    {ID_SELECT_WORKFLOW_SCHEMA,
     "Select Workflow Schema\nSelect the Workflow Schema To Use For The Product"},
    {ID_DELETE_PRODUCT, "Delete\nDelete the Selected Product"},
    // The name-and-description dialogs.
    {IDS_ADD_ITEM_CATEGORY, "Add Item Category"},
    {IDS_EDIT_ITEM_CATEGORY, "Edit Item Category"},
    {IDS_ADDING_ITEM_CATEGORY, "Adding item category..."},
    {IDS_UPDATING_ITEM_CATEGORY, "Updating item category..."},
    {IDS_ITEM_CATEGORY_EXISTS, "The item category '%s' already exists."},
    {IDS_ITEM_CATEGORY_ERROR, "An error occurred processing the item category request."},
    {IDS_ADD_ITEM_PRIORITY, "Add Item Priority"},
    {IDS_EDIT_ITEM_PRIORITY, "Edit Item Priority"},
    {IDS_ADDING_ITEM_PRIORITY, "Adding item priority..."},
    {IDS_UPDATING_ITEM_PRIORITY, "Updating item priority..."},
    {IDS_ITEM_PRIORITY_EXISTS, "The item priority '%s' already exists."},
    {IDS_ITEM_PRIORITY_ERROR, "An error occurred processing the item priority request."},
    {IDS_ADD_ITEM_TYPE, "Add Item Type"},
    {IDS_EDIT_ITEM_TYPE, "Edit Item Type"},
    {IDS_ADDING_ITEM_TYPE, "Adding item type..."},
    {IDS_UPDATING_ITEM_TYPE, "Updating item type..."},
    {IDS_ITEM_TYPE_EXISTS, "The item type '%s' already exists."},
    {IDS_ITEM_TYPE_ERROR, "An error occurred processing the item type request."},
    {IDS_ADD_PRODUCT, "Add Product"},
    {IDS_EDIT_PRODUCT, "Edit Product"},
    {IDS_ADDING_PRODUCT, "Adding product..."},
    {IDS_UPDATING_PRODUCT, "Updating product..."},
    {IDS_PRODUCT_EXISTS, "The product name '%s' already exists."},
    {IDS_PRODUCT_ERROR, "An error occurred processing the product request."},
    // The panels.
    {IDS_NOT_SPECIFIED, "<< Not Specified >>"},
    {IDS_DELETE_ITEM_CATEGORY, "Are you sure you want to delete the item category '%s'?"},
    {IDS_ITEM_CATEGORY_IN_USE,
     "The item category '%s' cannot be deleted.\n\nThere are items that are using it."},
    {IDS_DELETE_ITEM_CATEGORY_ERROR, "An error occurred deleting the item category '%s'."},
    {IDS_DELETE_ITEM_PRIORITY, "Are you sure you want to delete the item priority '%s'?"},
    {IDS_ITEM_PRIORITY_IN_USE,
     "The item priority '%s' cannot be deleted.\n\nThere are items that are using it."},
    {IDS_DELETE_ITEM_PRIORITY_ERROR, "An error occurred deleting the item priority '%s'."},
    {IDS_DELETE_ITEM_TYPE, "Are you sure you want to delete the item type '%s'?"},
    {IDS_ITEM_TYPE_IN_USE,
     "The item type '%s' cannot be deleted.\n\nThere are items that are using it."},
    {IDS_DELETE_ITEM_TYPE_ERROR, "An error occurred deleting the item type '%s'."},
    {IDS_DELETE_PRODUCT, "Are you sure you want to delete product '%s'?"},
    {IDS_DELETE_PRODUCT_ERROR, "An error occurred deleting product '%s'."},
    {IDS_USERS_TOOLBAR, "Manage Users Toolbar"},
    {IDS_GROUPS_TOOLBAR, "Manage Security Groups Toolbar"},
    {IDS_ADMINISTRATORS_TOOLBAR, "Manage Administrators Toolbar"},
    {IDS_PRODUCTS_TOOLBAR, "Manage Products Toolbar"},
    {IDS_ITEM_TYPES_TOOLBAR, "Manage Item Type Toolbar"},
    {IDS_ITEM_PRIORITIES_TOOLBAR, "Manage Item Priorities Toolbar"},
    {IDS_ITEM_CATEGORIES_TOOLBAR, "Manage Item Categories Toolbar"},
};

}  // namespace list_panel_resources

// Passes each table on as a pointer and a length. The arrays have static storage, so the pointers
// stay valid until the program ends. The using-directive is confined to this body, which keeps
// general names such as kDialogs out of the global namespace.
void RegisterListPanelResources() {
    using namespace list_panel_resources;
    // The rows point on to their item arrays, so this one call brings in the controls of all five
    // dialogs.
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    ui::Resources::RegisterMenus(kMenus, std::size(kMenus));
    // Tool bars name their buttons by id alone; the captions and tooltips are in the string rows
    // registered next.
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
    // Strings go to a table separate from the ui resources. Without this call the dialogs would
    // still be registered, but the messages and button captions would be missing.
    RegisterStringTable(kStrings, std::size(kStrings));
}
