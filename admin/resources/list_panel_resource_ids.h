/*
 * Numbers what the administrator's list panels and their small dialogs use, and declares the one
 * function that registers it. A panel draws on several kinds at once: a sub-menu position in the
 * shared popup menu, a row image and, for seven of the thirteen panels, a tool bar with three
 * image strips and a title. The numbers fill gaps in admin_resource_ids.h and share its ranges, so
 * both headers need checking before a value is added or changed. RegisterListPanelResources is
 * called by RegisterAdminResources along with the other resource groups.
 */
#pragma once

#include <cstdint>

// Resource numbers of the administrator's list panels and their dialogs:
// the panels' popup menu, tool bars, bitmaps, the name-and-description
// dialogs and the Select Item Type dialog.

// The popup menu of every list panel: one sub-menu per panel.
constexpr int32_t IDR_LIST_PANEL_POPUPS = 5015;

// Sub-menus of menu 5015, by position.
enum : int32_t {
    // These values are positions counted from 0, not resource numbers, and have to follow the
    // order of the sub-menus in the popup menu. Inserting a sub-menu in the middle moves all those
    // behind it: one placed before the products would make position 3 the new one, and the product
    // list would open the wrong menu until the values were raised. Adding at the end, as 13,
    // leaves the others alone.
    kPopupManageUsers = 0,
    kPopupManageGroups = 1,
    kPopupManageAdministrators = 2,
    kPopupManageProducts = 3,
    kPopupManageWorkflowSteps = 4,
    kPopupManageWorkflowTransitions = 5,
    kPopupManageWorkflowDefinitions = 6,
    kPopupManageWorkflowSchemaDefinitions = 7,
    kPopupManageNotificationDefinitions = 8,
    kPopupManageItemTypes = 9,
    kPopupManageItemPriorities = 10,
    kPopupManageItemCategories = 11,
    kPopupManageUserAssignments = 12,
};

// Tool bars of the panels.
constexpr int32_t IDR_TOOLBAR_ADMINISTRATORS = 5003;
// Only seven panels have a tool bar. The run is not unbroken, as 5008 is absent, so a tool bar's
// number cannot be worked out from a panel's position.
constexpr int32_t IDR_TOOLBAR_GROUPS = 5004;
constexpr int32_t IDR_TOOLBAR_ITEM_CATEGORIES = 5005;
constexpr int32_t IDR_TOOLBAR_ITEM_PRIORITIES = 5006;
constexpr int32_t IDR_TOOLBAR_ITEM_TYPES = 5007;
constexpr int32_t IDR_TOOLBAR_PRODUCTS = 5009;
constexpr int32_t IDR_TOOLBAR_USERS = 5010;

// Bitmaps: tool bar strips (normal, hot, disabled; 20 x 20) and the row
// images of the lists (16 x 16).
constexpr int32_t IDB_ADMINISTRATORS_TOOLBAR = 1004;
// Panels with a tool bar take four numbers in a row: the normal, hot and disabled strips and then
// the row images, for example 1008 to 1011 for groups. The three strips show the same buttons in
// different states, so a button added to one needs its 20 x 20 image at the same place in the
// other two.
constexpr int32_t IDB_ADMINISTRATORS_TOOLBAR_HOT = 1005;
constexpr int32_t IDB_ADMINISTRATORS_TOOLBAR_DISABLED = 1006;
constexpr int32_t IDB_ADMINISTRATORS_ROWS = 1007;
constexpr int32_t IDB_GROUPS_TOOLBAR = 1008;
constexpr int32_t IDB_GROUPS_TOOLBAR_HOT = 1009;
constexpr int32_t IDB_GROUPS_TOOLBAR_DISABLED = 1010;
constexpr int32_t IDB_GROUPS_ROWS = 1011;
constexpr int32_t IDB_ITEM_CATEGORIES_TOOLBAR = 1012;
constexpr int32_t IDB_ITEM_CATEGORIES_TOOLBAR_HOT = 1013;
constexpr int32_t IDB_ITEM_CATEGORIES_TOOLBAR_DISABLED = 1014;
constexpr int32_t IDB_ITEM_CATEGORIES_ROWS = 1015;
constexpr int32_t IDB_ITEM_PRIORITIES_TOOLBAR = 1016;
constexpr int32_t IDB_ITEM_PRIORITIES_TOOLBAR_HOT = 1017;
constexpr int32_t IDB_ITEM_PRIORITIES_TOOLBAR_DISABLED = 1018;
constexpr int32_t IDB_ITEM_PRIORITIES_ROWS = 1019;
constexpr int32_t IDB_ITEM_TYPES_TOOLBAR = 1020;
constexpr int32_t IDB_ITEM_TYPES_TOOLBAR_HOT = 1021;
constexpr int32_t IDB_ITEM_TYPES_TOOLBAR_DISABLED = 1022;
constexpr int32_t IDB_ITEM_TYPES_ROWS = 1023;
// The six panels without a tool bar have a row image only. The last of them ends at 1053, directly
// before IDB_ICON_INFORMATION at 1054, so this block cannot grow upwards.
constexpr int32_t IDB_NOTIFICATIONS_ROWS = 1027;
constexpr int32_t IDB_PRODUCTS_TOOLBAR = 1028;
constexpr int32_t IDB_PRODUCTS_TOOLBAR_HOT = 1029;
constexpr int32_t IDB_PRODUCTS_TOOLBAR_DISABLED = 1030;
constexpr int32_t IDB_PRODUCTS_ROWS = 1031;
constexpr int32_t IDB_USER_ASSIGNMENTS_ROWS = 1033;
constexpr int32_t IDB_USERS_TOOLBAR = 1034;
constexpr int32_t IDB_USERS_TOOLBAR_HOT = 1035;
constexpr int32_t IDB_USERS_TOOLBAR_DISABLED = 1036;
constexpr int32_t IDB_USERS_ROWS = 1037;
constexpr int32_t IDB_WORKFLOWS_ROWS = 1041;
constexpr int32_t IDB_WORKFLOW_SCHEMAS_ROWS = 1045;
constexpr int32_t IDB_WORKFLOW_STEPS_ROWS = 1049;
constexpr int32_t IDB_WORKFLOW_TRANSITIONS_ROWS = 1053;

// Dialog templates.
constexpr int32_t IDD_ADD_ITEM_CATEGORY = 3006;
// Templates are numbered for adding only, while the strings below include titles for editing as
// well.
constexpr int32_t IDD_ADD_ITEM_PRIORITY = 3007;
constexpr int32_t IDD_ADD_ITEM_TYPE = 3008;
constexpr int32_t IDD_ADD_PRODUCT = 3011;
constexpr int32_t IDD_SELECT_ITEM_TYPE = 3036;

// Controls.
constexpr int32_t IDC_ITEM_CATEGORY_DESCRIPTION = 2031;
// In each pair the description has the lower number and the name the higher, so the numbers do not
// follow the order in which the two are usually named.
constexpr int32_t IDC_ITEM_CATEGORY_NAME = 2032;
constexpr int32_t IDC_ITEM_PRIORITY_DESCRIPTION = 2033;
constexpr int32_t IDC_ITEM_PRIORITY_NAME = 2034;
constexpr int32_t IDC_ITEM_TYPE_DESCRIPTION = 2035;
constexpr int32_t IDC_ITEM_TYPE_NAME = 2036;
constexpr int32_t IDC_PRODUCT_DESCRIPTION = 2042;
constexpr int32_t IDC_PRODUCT_NAME = 2043;
constexpr int32_t IDC_SELECT_ITEM_TYPE_LIST = 2201;

// Commands of the panels.
constexpr int32_t ID_ADD_ITEM_CATEGORY = 4017;
// Each family follows its Manage command in the order add, delete, edit: ID_MANAGE_ITEM_CATEGORIES
// is 4016, so add is 4017, delete 4018 and edit 4019. Delete comes before edit, which is easily
// mistaken when a number is read in a log or a range is tested.
constexpr int32_t ID_DELETE_ITEM_CATEGORY = 4018;
constexpr int32_t ID_EDIT_ITEM_CATEGORY = 4019;
constexpr int32_t ID_ADD_ITEM_PRIORITY = 4021;
constexpr int32_t ID_DELETE_ITEM_PRIORITY = 4022;
constexpr int32_t ID_EDIT_ITEM_PRIORITY = 4023;
constexpr int32_t ID_ADD_ITEM_TYPE = 4025;
constexpr int32_t ID_DELETE_ITEM_TYPE = 4026;
constexpr int32_t ID_EDIT_ITEM_TYPE = 4027;
constexpr int32_t ID_ADD_PRODUCT = 4033;
constexpr int32_t ID_DELETE_PRODUCT = 4034;
constexpr int32_t ID_EDIT_PRODUCT = 4035;
// Takes the fourth place after ID_MANAGE_PRODUCTS, a place the item families do not have. The next
// number, 4037, is ID_MANAGE_REMOTE_SERVER.
constexpr int32_t ID_SELECT_WORKFLOW_SCHEMA = 4036;

// Strings of the name-and-description dialogs.
constexpr int32_t IDS_ADD_ITEM_CATEGORY = 6015;
// Each kind has a general error and a separate text for a name that exists already, so code that
// reports a failure has to tell the two cases apart before it picks a number.
constexpr int32_t IDS_ITEM_CATEGORY_ERROR = 6016;
constexpr int32_t IDS_ITEM_CATEGORY_EXISTS = 6017;
constexpr int32_t IDS_ADD_ITEM_PRIORITY = 6018;
constexpr int32_t IDS_ITEM_PRIORITY_ERROR = 6019;
constexpr int32_t IDS_ITEM_PRIORITY_EXISTS = 6020;
constexpr int32_t IDS_ADD_ITEM_TYPE = 6022;
constexpr int32_t IDS_ITEM_TYPE_ERROR = 6023;
constexpr int32_t IDS_ITEM_TYPE_EXISTS = 6024;
constexpr int32_t IDS_ADD_PRODUCT = 6030;
constexpr int32_t IDS_PRODUCT_ERROR = 6031;
constexpr int32_t IDS_PRODUCT_EXISTS = 6032;
constexpr int32_t IDS_EDIT_ITEM_CATEGORY = 6093;
constexpr int32_t IDS_EDIT_ITEM_PRIORITY = 6094;
constexpr int32_t IDS_EDIT_ITEM_TYPE = 6095;
constexpr int32_t IDS_EDIT_PRODUCT = 6097;
// Adding and updating have separate progress texts, so a dialog that serves both must know which
// of the two it is doing.
constexpr int32_t IDS_ADDING_ITEM_CATEGORY = 6282;
constexpr int32_t IDS_ADDING_ITEM_PRIORITY = 6283;
constexpr int32_t IDS_ADDING_ITEM_TYPE = 6284;
constexpr int32_t IDS_ADDING_PRODUCT = 6287;
constexpr int32_t IDS_UPDATING_ITEM_CATEGORY = 6298;
constexpr int32_t IDS_UPDATING_ITEM_PRIORITY = 6299;
constexpr int32_t IDS_UPDATING_ITEM_TYPE = 6300;
constexpr int32_t IDS_UPDATING_PRODUCT = 6302;

// Strings of the panels.
constexpr int32_t IDS_NOT_SPECIFIED = 6180;
constexpr int32_t IDS_DELETE_ITEM_CATEGORY = 6343;
constexpr int32_t IDS_DELETE_ITEM_CATEGORY_ERROR = 6344;
// Categories, priorities and types have a text for a record still in use, apart from the general
// delete error. Products have only the general one here. For item types the number is 6353, not
// the 6351 that the pattern of the two kinds before would suggest.
constexpr int32_t IDS_ITEM_CATEGORY_IN_USE = 6345;
constexpr int32_t IDS_DELETE_ITEM_PRIORITY = 6346;
constexpr int32_t IDS_DELETE_ITEM_PRIORITY_ERROR = 6347;
constexpr int32_t IDS_ITEM_PRIORITY_IN_USE = 6348;
constexpr int32_t IDS_DELETE_ITEM_TYPE = 6349;
constexpr int32_t IDS_DELETE_ITEM_TYPE_ERROR = 6350;
constexpr int32_t IDS_ITEM_TYPE_IN_USE = 6353;
constexpr int32_t IDS_DELETE_PRODUCT = 6356;
constexpr int32_t IDS_DELETE_PRODUCT_ERROR = 6357;

// Titles of the panels' command bars (numbers of this program's choosing).
constexpr int32_t IDS_USERS_TOOLBAR = 6901;
// These run in a different order from the tool bars they name: users have title 6901 but tool bar
// 5010, administrators 6903 but 5003. No fixed offset leads from one to the other. Mind the
// similar names too: IDS_USERS_TOOLBAR is this title, IDB_USERS_TOOLBAR an image strip and
// IDR_TOOLBAR_USERS the bar itself.
constexpr int32_t IDS_GROUPS_TOOLBAR = 6902;
constexpr int32_t IDS_ADMINISTRATORS_TOOLBAR = 6903;
constexpr int32_t IDS_PRODUCTS_TOOLBAR = 6904;
constexpr int32_t IDS_ITEM_TYPES_TOOLBAR = 6905;
constexpr int32_t IDS_ITEM_PRIORITIES_TOOLBAR = 6906;
constexpr int32_t IDS_ITEM_CATEGORIES_TOOLBAR = 6907;

// Help topics.
constexpr int32_t kHelpTopicAddProduct = 1023;
// Topic numbers overlap the bitmap numbers above, since help counts separately: 1033 is this topic
// and also IDB_USER_ASSIGNMENTS_ROWS. The compiler accepts either in place of the other, as both
// are int32_t.
constexpr int32_t kHelpTopicManageProducts = 1033;
constexpr int32_t kHelpTopicEditProduct = 1034;
constexpr int32_t kHelpTopicAddItemType = 1036;
constexpr int32_t kHelpTopicEditItemType = 1037;
constexpr int32_t kHelpTopicManageItemTypes = 1038;
constexpr int32_t kHelpTopicAddItemPriority = 1039;
constexpr int32_t kHelpTopicEditItemPriority = 1040;
constexpr int32_t kHelpTopicManageItemPriorities = 1041;
constexpr int32_t kHelpTopicAddItemCategory = 1042;
constexpr int32_t kHelpTopicEditItemCategory = 1043;
constexpr int32_t kHelpTopicManageItemCategories = 1044;
constexpr int32_t kHelpTopicSelectItemType = 1071;

// Registers the strings, templates, menu and tool bars above.
void RegisterListPanelResources();
