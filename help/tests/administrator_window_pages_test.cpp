// Each help page of the administrator against the window it describes:
// every dialog template with a Help button has its pages (the dialogs that
// add and edit one kind of record open two), and each page names every
// caption of its template; each tool bar's page names every command on it.

#include <gtest/gtest.h>

#include <vector>

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/admin_resources.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/resources/server_window_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/resources/workflow_editor_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "help/tests/window_pages.h"
#include "platform/ui/resources.h"

namespace {

using window_pages::WindowPages;

// Each row pairs a dialog template with the help topics its window can open. Two topics stand
// where one template serves both adding and editing: IDD_ADD_USER answers for kHelpTopicAddUser
// and kHelpTopicEditUser, so both pages have to name its captions. Where the two have templates of
// their own, as with IDD_ADD_WORKFLOW_SCHEMA and IDD_EDIT_WORKFLOW_SCHEMA, each has a row with one
// topic. Two tests read this table, so a new dialog with a Help button needs a row here as well as
// its pages.
const std::vector<WindowPages> kDialogPages = {
    {IDD_LOGIN, {kHelpTopicLogin}},
    {IDD_SETUP_NETWORK, {kHelpTopicSetupNetwork}},
    {IDD_ABOUT, {kHelpTopicAbout}},
    {IDD_GLOBAL_OPTIONS, {kHelpTopicGlobalOptions}},
    {IDD_DATABASE_BACKUP, {kHelpTopicBackup}},
    {IDD_DATABASE_RESTORE, {kHelpTopicRestore}},
    {IDD_DATABASE_INTEGRITY_ANALYSIS, {kHelpTopicIntegrityAnalysis}},
    {IDD_MANAGE_LOCAL_SERVER, {kHelpTopicLocalServer}},
    {IDD_MANAGE_REMOTE_SERVER, {kHelpTopicRemoteServer}},
    {IDD_MANAGE_USER_ASSIGNMENTS, {kHelpTopicUserAssignments}},
    {IDD_ADD_USER, {kHelpTopicAddUser, kHelpTopicEditUser}},
    {IDD_ADD_ADMINISTRATOR, {kHelpTopicAddAdministrator, kHelpTopicEditAdministrator}},
    {IDD_ADD_GROUP, {kHelpTopicAddGroup, kHelpTopicEditGroup}},
    {IDD_COPY_GROUP, {kHelpTopicCopyGroup}},
    {IDD_SET_POLICY, {kHelpTopicSetPolicy}},
    {IDD_SELECT_GROUP, {kHelpTopicSelectGroup}},
    {IDD_SELECT_USER, {kHelpTopicSelectUser}},
    {IDD_ADD_PRODUCT, {kHelpTopicAddProduct, kHelpTopicEditProduct}},
    {IDD_ADD_ITEM_TYPE, {kHelpTopicAddItemType, kHelpTopicEditItemType}},
    {IDD_ADD_ITEM_PRIORITY, {kHelpTopicAddItemPriority, kHelpTopicEditItemPriority}},
    {IDD_ADD_ITEM_CATEGORY, {kHelpTopicAddItemCategory, kHelpTopicEditItemCategory}},
    {IDD_SELECT_ITEM_TYPE, {kHelpTopicSelectItemType}},
    {IDD_ADD_WORKFLOW, {kHelpTopicAddWorkflow, kHelpTopicEditWorkflow}},
    {IDD_COPY_WORKFLOW, {kHelpTopicCopyWorkflow}},
    {IDD_ADD_WORKFLOW_STEP, {kHelpTopicAddWorkflowStep, kHelpTopicEditWorkflowStep}},
    {IDD_ADD_WORKFLOW_TRANSITION, {kHelpTopicAddWorkflowTransition, kHelpTopicEditWorkflowTransition}},
    {IDD_ADD_WORKFLOW_SCHEMA, {kHelpTopicAddWorkflowSchema}},
    {IDD_EDIT_WORKFLOW_SCHEMA, {kHelpTopicEditWorkflowSchema}},
    {IDD_COPY_WORKFLOW_SCHEMA, {kHelpTopicCopyWorkflowSchema}},
    {IDD_ADD_ITEM_TYPE_TO_SCHEMA, {kHelpTopicAddItemTypeToSchema}},
    {IDD_ADD_NOTIFICATION, {kHelpTopicAddNotification, kHelpTopicEditNotification}},
    {IDD_MANAGE_STEP_MAPPING, {kHelpTopicManageStepMapping}},
    {IDD_SELECT_STEP, {kHelpTopicSelectWorkflowStep}},
    {IDD_SELECT_TRANSITION, {kHelpTopicSelectWorkflowTransition}},
    {IDD_SELECT_WORKFLOW, {kHelpTopicSelectWorkflow}},
    {IDD_SELECT_WORKFLOW_SCHEMA, {kHelpTopicSelectWorkflowSchema}},
};

// The command bars of the panels and of the dialogs that have one (Manage
// Notifications is its command bar and list alone).
const std::vector<WindowPages> kToolBarPages = {
    {IDR_TOOLBAR_USERS, {kHelpTopicManageUsers}},
    {IDR_TOOLBAR_GROUPS, {kHelpTopicManageGroups, kHelpTopicSelectGroup}},
    {IDR_TOOLBAR_ADMINISTRATORS, {kHelpTopicManageAdministrators}},
    {IDR_TOOLBAR_SET_POLICY, {kHelpTopicSetPolicy}},
    {IDR_TOOLBAR_PRODUCTS, {kHelpTopicManageProducts}},
    {IDR_TOOLBAR_ITEM_TYPES, {kHelpTopicManageItemTypes}},
    {IDR_TOOLBAR_ITEM_PRIORITIES, {kHelpTopicManageItemPriorities}},
    {IDR_TOOLBAR_ITEM_CATEGORIES, {kHelpTopicManageItemCategories}},
    {IDR_TOOLBAR_WORKFLOWS, {kHelpTopicManageWorkflows}},
    {IDR_TOOLBAR_WORKFLOW_SCHEMAS, {kHelpTopicManageWorkflowSchemas}},
    {IDR_TOOLBAR_WORKFLOW_STEPS, {kHelpTopicManageWorkflowSteps}},
    {IDR_TOOLBAR_WORKFLOW_TRANSITIONS, {kHelpTopicManageWorkflowTransitions}},
    {IDR_TOOLBAR_NOTIFICATIONS, {kHelpTopicManageNotifications}},
    {IDR_TOOLBAR_WORKFLOW_EDITOR, {kHelpTopicWorkflowEditor}},
    {IDR_TOOLBAR_WORKFLOW_SCHEMA_EDITOR, {kHelpTopicWorkflowSchemaEditor}},
};

class AdministratorWindowPages : public ::testing::Test {
protected:
    // GoogleTest runs this once before the first test of the suite, also when a filter picks a
    // single test. The tables hold only ids, so the templates and tool bars behind them must be
    // registered before they can be compared with a page.
    static void SetUpTestSuite() { RegisterAdminResources(); }
};

// Works from the templates towards the table and so takes no help folder. It covers the dialog
// that was given a Help button but no row, which the caption test cannot know from the table.
TEST_F(AdministratorWindowPages, EveryDialogWithAHelpButtonHasItsPages) {
    window_pages::ExpectEveryDialogWithHelpListed(kDialogPages);
}

// Goes from the rows to the pages in the administrator's help folder. A caption changed in a
// template has to change on every page of its row: for IDD_ADD_GROUP, on the add page and the edit
// page.
TEST_F(AdministratorWindowPages, EachDialogPageNamesEveryCaptionOfItsTemplate) {
    window_pages::ExpectDialogPagesNameTheirCaptions(KORVANE_ADMINISTRATOR_HELP_FOLDER, kDialogPages);
}

// A topic can stand in both tables. kHelpTopicSelectGroup is listed for IDD_SELECT_GROUP and,
// beside kHelpTopicManageGroups, for IDR_TOOLBAR_GROUPS, so its page must name the dialog's
// captions and the bar's commands too.
TEST_F(AdministratorWindowPages, EachToolBarPageNamesEveryCommandOnIt) {
    window_pages::ExpectToolBarPagesNameTheirCommands(KORVANE_ADMINISTRATOR_HELP_FOLDER, kToolBarPages);
}

}  // namespace
