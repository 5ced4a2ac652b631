/*
 * Describes the administrator's lists as constant data and answers two lookups on it. One table
 * gives each list its columns, row images and layout option; a second gives the lists shown in a
 * panel their command bar, popup and help topic. The two are read differently: GetAdminList uses
 * the enum value as an index, so row order matters there, while FindAdminPanel searches by the
 * list field and may find nothing. Both tables are constant and live as long as the program, so
 * callers may keep what they get and must not free it.
 */
#include "admin/catalogue/admin_list_table.h"

#include <iterator>

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/administrator_options.h"

namespace {

// These values must match the kinds that AdminListColumn documents. The field is a plain int, so
// the compiler accepts a wrong number and the column would merely sort by the wrong kind.
constexpr int kText = 0;
constexpr int kDate = 1;
// Counts need their own kind because as text "10" would sort before "9".
constexpr int kNumber = 2;

// Expands to two initializers, the columns array and then column_count, so a row that uses it must
// not add a count of its own. These seven titles fill AdminListColumn columns[7]; an eighth needs
// a larger array in the header as well as a new count here. In shorter lists the unused entries
// are zeroed and have a null title, so a reader must stop at column_count.
#define KORVANE_USER_COLUMNS                                                          \
    {{"User Name", kText},                                                            \
     {"Full Name", kText},                                                            \
     {"Creation Date", kDate},                                                        \
     {"Last Log In", kDate},                                                          \
     {"Total Log Ins", kNumber},                                                      \
     {"Currently Logged In", kText},                                                  \
     {"Group", kText}},                                                               \
        7
// Shared by the group panel's list and the group picker, so a change here reaches both, while
// their column widths stay apart because each row names its own layout option. The trailing 4 is
// not derived from the braces and must be changed along with them.
#define KORVANE_GROUP_COLUMNS                                                         \
    {{"Name", kText}, {"Description", kText}, {"Number Users", kNumber},              \
     {"Creation Date", kDate}},                                                       \
        4
// Column position matters: CCatalogueDisplay fills a row by asking for the text of column 0, 1, 2
// and so on, so reordering the titles means reordering the texts too. Here 2 is the reference
// count and 3 the date. Item priorities and categories have the same shape but a reference title
// of their own, which is why their rows are written out in the table.
#define KORVANE_ITEM_TYPE_COLUMNS                                                     \
    {{"Name", kText}, {"Description", kText}, {"References to Item Type", kNumber},   \
     {"Creation Date", kDate}},                                                       \
        4

// Workflows and schemas: their references are schemas and products.
#define KORVANE_WORKFLOW_COLUMNS(references)                                          \
    {{"Name", kText},                                                                 \
     {"Description", kText},                                                          \
     {"Creation Date", kDate},                                                        \
     {"Last Modified", kDate},                                                        \
     {references, kNumber}},                                                          \
        5
// Steps and transitions.
#define KORVANE_STEP_COLUMNS                                                          \
    {{"Name", kText}, {"Description", kText}, {"Workflow References", kNumber},       \
     {"Creation Date", kDate}},                                                       \
        4

// In the order of EAdminList.
const AdminListDefinition kLists[] = {
    {EAdminList::kUsers, ID_MANAGE_USERS, KORVANE_USER_COLUMNS, IDB_USERS_ROWS,
     kAdminOptionUsersColumnLayout},
    {EAdminList::kGroups, ID_MANAGE_GROUPS, KORVANE_GROUP_COLUMNS, IDB_GROUPS_ROWS,
     kAdminOptionGroupsColumnLayout},
    {EAdminList::kAdministrators, ID_MANAGE_ADMINISTRATORS,
     {{"Name", kText}, {"Creation Date", kDate}}, 2, IDB_ADMINISTRATORS_ROWS,
     kAdminOptionAdministratorsColumnLayout},
    {EAdminList::kProducts, ID_MANAGE_PRODUCTS,
     {{"Name", kText},
      {"Description", kText},
      {"Workflow Schema", kText},
      {"Item References", kNumber},
      {"Creation Date", kDate}},
     5, IDB_PRODUCTS_ROWS, kAdminOptionProductsColumnLayout},
    {EAdminList::kItemTypes, ID_MANAGE_ITEM_TYPES, KORVANE_ITEM_TYPE_COLUMNS, IDB_ITEM_TYPES_ROWS,
     kAdminOptionItemTypesColumnLayout},
    {EAdminList::kItemPriorities, ID_MANAGE_ITEM_PRIORITIES,
     {{"Name", kText},
      {"Description", kText},
      {"References to Item Priority", kNumber},
      {"Creation Date", kDate}},
     4, IDB_ITEM_PRIORITIES_ROWS, kAdminOptionItemPrioritiesColumnLayout},
    {EAdminList::kItemCategories, ID_MANAGE_ITEM_CATEGORIES,
     {{"Name", kText},
      {"Description", kText},
      {"References to Item Category", kNumber},
      {"Creation Date", kDate}},
     4, IDB_ITEM_CATEGORIES_ROWS, kAdminOptionItemCategoriesColumnLayout},
    {EAdminList::kWorkflows, ID_MANAGE_WORKFLOW, KORVANE_WORKFLOW_COLUMNS("Schema References"),
     IDB_WORKFLOWS_ROWS, kAdminOptionWorkflowsColumnLayout},
    {EAdminList::kWorkflowSchemas, ID_MANAGE_WORKFLOW_SCHEMAS,
     KORVANE_WORKFLOW_COLUMNS("Product References"), IDB_WORKFLOW_SCHEMAS_ROWS,
     kAdminOptionWorkflowSchemasColumnLayout},
    {EAdminList::kWorkflowSteps, ID_MANAGE_WORKFLOW_STEPS, KORVANE_STEP_COLUMNS,
     IDB_WORKFLOW_STEPS_ROWS, kAdminOptionWorkflowStepsColumnLayout},
    {EAdminList::kWorkflowTransitions, ID_MANAGE_WORKFLOW_TRANSITIONS, KORVANE_STEP_COLUMNS,
     IDB_WORKFLOW_TRANSITIONS_ROWS, kAdminOptionWorkflowTransitionsColumnLayout},
    {EAdminList::kUserAssignments, 4042,
     {{"Database User Login", kText},
      {"Database User Full Name", kText},
      {"System User Login", kText},
      {"System User Full Name", kText}},
     4, IDB_USER_ASSIGNMENTS_ROWS, kAdminOptionUserAssignmentsColumnLayout},
    {EAdminList::kNotifications, 0,
     {{"Notification Type", kText}, {"User Name", kText}, {"E-mail Address", kText}}, 3,
     IDB_NOTIFICATIONS_ROWS, kAdminOptionStepNotificationsColumnLayout},
    {EAdminList::kSelectGroup, 0, KORVANE_GROUP_COLUMNS, IDB_GROUPS_ROWS,
     kAdminOptionSelectGroupColumnLayout},
    {EAdminList::kSelectItemType, 0, KORVANE_ITEM_TYPE_COLUMNS, IDB_ITEM_TYPES_ROWS,
     kAdminOptionSelectItemTypeColumnLayout},
    {EAdminList::kSelectUser, 0, KORVANE_USER_COLUMNS, IDB_USERS_ROWS,
     kAdminOptionSelectUserColumnLayout},
    {EAdminList::kSelectWorkflowStep, 0, KORVANE_STEP_COLUMNS, IDB_WORKFLOW_STEPS_ROWS,
     kAdminOptionSelectStepColumnLayout},
    {EAdminList::kSelectWorkflowTransition, 0, KORVANE_STEP_COLUMNS,
     IDB_WORKFLOW_TRANSITIONS_ROWS, kAdminOptionSelectTransitionColumnLayout},
    {EAdminList::kSelectWorkflow, 0, KORVANE_WORKFLOW_COLUMNS("Schema References"),
     IDB_WORKFLOWS_ROWS, kAdminOptionSelectWorkflowColumnLayout},
    {EAdminList::kSelectWorkflowSchema, 0, KORVANE_WORKFLOW_COLUMNS("Product References"),
     IDB_WORKFLOW_SCHEMAS_ROWS, kAdminOptionSelectWorkflowSchemaColumnLayout},
    // Its column layout is not kept.
    {EAdminList::kStepMapping, 0, {{"Deleted Step", kText}, {"Assigned Step", kText}}, 2,
     IDB_STEP_MAPPING_ROWS, 0},
};

#undef KORVANE_USER_COLUMNS
#undef KORVANE_GROUP_COLUMNS
#undef KORVANE_ITEM_TYPE_COLUMNS
#undef KORVANE_WORKFLOW_COLUMNS
#undef KORVANE_STEP_COLUMNS

// One row for each list from kUsers to kWorkflowTransitions. Their order is free, since
// FindAdminPanel compares the list field. A nonzero task_command does not imply a row here:
// kUserAssignments has a command but no panel. The fields after the list are plain 32-bit
// integers, so two swapped ids, such as the hot and disabled bitmaps, still compile.
const AdminPanelDefinition kPanels[] = {
    {EAdminList::kUsers, IDS_USERS_TOOLBAR, IDR_TOOLBAR_USERS, IDB_USERS_TOOLBAR,
     IDB_USERS_TOOLBAR_HOT, IDB_USERS_TOOLBAR_DISABLED, kPopupManageUsers, kHelpTopicManageUsers},
    {EAdminList::kGroups, IDS_GROUPS_TOOLBAR, IDR_TOOLBAR_GROUPS, IDB_GROUPS_TOOLBAR,
     IDB_GROUPS_TOOLBAR_HOT, IDB_GROUPS_TOOLBAR_DISABLED, kPopupManageGroups, kHelpTopicManageGroups},
    {EAdminList::kAdministrators, IDS_ADMINISTRATORS_TOOLBAR, IDR_TOOLBAR_ADMINISTRATORS,
     IDB_ADMINISTRATORS_TOOLBAR, IDB_ADMINISTRATORS_TOOLBAR_HOT,
     IDB_ADMINISTRATORS_TOOLBAR_DISABLED, kPopupManageAdministrators, kHelpTopicManageAdministrators},
    {EAdminList::kProducts, IDS_PRODUCTS_TOOLBAR, IDR_TOOLBAR_PRODUCTS, IDB_PRODUCTS_TOOLBAR,
     IDB_PRODUCTS_TOOLBAR_HOT, IDB_PRODUCTS_TOOLBAR_DISABLED, kPopupManageProducts,
     kHelpTopicManageProducts},
    {EAdminList::kItemTypes, IDS_ITEM_TYPES_TOOLBAR, IDR_TOOLBAR_ITEM_TYPES,
     IDB_ITEM_TYPES_TOOLBAR, IDB_ITEM_TYPES_TOOLBAR_HOT, IDB_ITEM_TYPES_TOOLBAR_DISABLED,
     kPopupManageItemTypes, kHelpTopicManageItemTypes},
    {EAdminList::kItemPriorities, IDS_ITEM_PRIORITIES_TOOLBAR, IDR_TOOLBAR_ITEM_PRIORITIES,
     IDB_ITEM_PRIORITIES_TOOLBAR, IDB_ITEM_PRIORITIES_TOOLBAR_HOT,
     IDB_ITEM_PRIORITIES_TOOLBAR_DISABLED, kPopupManageItemPriorities,
     kHelpTopicManageItemPriorities},
    {EAdminList::kItemCategories, IDS_ITEM_CATEGORIES_TOOLBAR, IDR_TOOLBAR_ITEM_CATEGORIES,
     IDB_ITEM_CATEGORIES_TOOLBAR, IDB_ITEM_CATEGORIES_TOOLBAR_HOT,
     IDB_ITEM_CATEGORIES_TOOLBAR_DISABLED, kPopupManageItemCategories,
     kHelpTopicManageItemCategories},
    {EAdminList::kWorkflows, IDS_WORKFLOWS_TOOLBAR, IDR_TOOLBAR_WORKFLOWS, IDB_WORKFLOWS_TOOLBAR,
     IDB_WORKFLOWS_TOOLBAR_HOT, IDB_WORKFLOWS_TOOLBAR_DISABLED, kPopupManageWorkflowDefinitions,
     kHelpTopicManageWorkflows},
    {EAdminList::kWorkflowSchemas, IDS_WORKFLOW_SCHEMAS_TOOLBAR, IDR_TOOLBAR_WORKFLOW_SCHEMAS,
     IDB_WORKFLOW_SCHEMAS_TOOLBAR, IDB_WORKFLOW_SCHEMAS_TOOLBAR_HOT,
     IDB_WORKFLOW_SCHEMAS_TOOLBAR_DISABLED, kPopupManageWorkflowSchemaDefinitions,
     kHelpTopicManageWorkflowSchemas},
    {EAdminList::kWorkflowSteps, IDS_WORKFLOW_STEPS_TOOLBAR, IDR_TOOLBAR_WORKFLOW_STEPS,
     IDB_WORKFLOW_STEPS_TOOLBAR, IDB_WORKFLOW_STEPS_TOOLBAR_HOT,
     IDB_WORKFLOW_STEPS_TOOLBAR_DISABLED, kPopupManageWorkflowSteps,
     kHelpTopicManageWorkflowSteps},
    {EAdminList::kWorkflowTransitions, IDS_WORKFLOW_TRANSITIONS_TOOLBAR,
     IDR_TOOLBAR_WORKFLOW_TRANSITIONS, IDB_WORKFLOW_TRANSITIONS_TOOLBAR,
     IDB_WORKFLOW_TRANSITIONS_TOOLBAR_HOT, IDB_WORKFLOW_TRANSITIONS_TOOLBAR_DISABLED,
     kPopupManageWorkflowTransitions, kHelpTopicManageWorkflowTransitions},
};

}  // namespace

// kStepMapping is the last enumerator, with value 20, so 21 rows are required. This checks only
// the number of rows: two rows in the wrong order pass, and each list would then get the other's
// columns. A list added after kStepMapping must be named here in its place, or its missing row
// goes unnoticed.
static_assert(std::size(kLists) == static_cast<size_t>(EAdminList::kStepMapping) + 1,
              "one row per list, in the order of EAdminList");

// The argument must be one of the named enumerators, because its value becomes the index without a
// range check. For example kProducts is 3 and yields the fourth row.
const AdminListDefinition& GetAdminList(EAdminList list) {
    return kLists[static_cast<size_t>(list)];
}

// Scans the rows in order and returns the first match, so a second row for the same list would
// never be found. kWorkflowSteps is met at the tenth row; kUserAssignments is compared with all
// eleven and gives null.
const AdminPanelDefinition* FindAdminPanel(EAdminList list) {
    for (const AdminPanelDefinition& panel : kPanels) {
        if (panel.list == list) {
            return &panel;
        }
    }
    // Reached for the pickers and the other lists without a panel, so a caller that accepts any
    // list must test for null before using the result.
    return nullptr;
}
