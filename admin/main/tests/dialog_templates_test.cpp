#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "admin/catalogue/admin_list_panel.h"
#include "admin/catalogue/schema_entry_dialogs.h"
#include "admin/catalogue/step_notification_dialogs.h"
#include "admin/catalogue/select_group_dialog.h"
#include "admin/catalogue/select_item_type_dialog.h"
#include "admin/catalogue/select_user_dialog.h"
#include "admin/catalogue/step_mapping_dialog.h"
#include "admin/catalogue/workflow_picker_dialog.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/admin_resources.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/resources/server_window_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/resources/workflow_editor_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/ui/login_dialog.h"
#include "admin/testing/admin_frame_fixture.h"
#include "desktop/ui/message_box_dialog.h"
#include "desktop/ui/wait_for_server_response_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing/dialog_layout_check.h"

namespace {

// How the program opens one dialog template: what the user does to open it
// (a command of the frame, of a panel, a window made at once), and, when
// it opens from inside another dialog, what the user does in that one.
using Opening = ui::testing::TemplateOpening;

class AdministratorDialogTemplates : public AdminFrameTest {
protected:
    void SetUp() override {
        AdminFrameTest::SetUp();
        ASSERT_TRUE(StartServer());
        CreateFrame();
        // The frame offers Manage Local Server only where the server
        // program lies.
        frame_->GetAdminInterface().SetInstallationFolder(CBrixString(KORVANE_SERVER_DIR));
        LogInThroughDialog("admin", kAdminPassword);
        ASSERT_TRUE(frame_->IsLoggedIn());
        // A record of each kind that a dialog acts on.
        CAdminInterface& admin = frame_->GetAdminInterface();
        int64_t id = -1;
        ASSERT_EQ(admin.AddProduct(CBrixString("Product One"), CBrixString("First"), &id), 0);
        ASSERT_EQ(admin.AddGroup(CBrixString("Group One"), CBrixString("First"), &id), 0);
        ASSERT_EQ(admin.AddUser(CBrixString("user1"), CBrixString("User One"), CBrixString("Pass-1"), &id),
                  0);
    }

    // Shows a panel, or keeps it when it shows already (the task then does
    // nothing), and selects its first row.
    CAdminListPanel* ShowWithFirstRow(int32_t panel_command) {
        CMainDisplay& display = frame_->GetMainDisplay();
        display.ShowPanel(panel_command);
        if (display.GetCurrentCommand() != panel_command) return nullptr;
        ProcessEvents();
        auto* panel = dynamic_cast<CAdminListPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
        if (panel != nullptr) panel->GetListDisplay().SelectRow(0);
        return panel;
    }
    // A panel command with the panel's first row selected.
    std::function<void()> PanelCommand(int32_t panel_command, int32_t command) {
        return [this, panel_command, command] {
            if (CAdminListPanel* panel = ShowWithFirstRow(panel_command)) panel->OnCommand(command, 0);
        };
    }
    std::function<void()> ManageNotifications() {
        return [this] {
            CManageNotificationsDialog dialog(frame_.get(), StepNotificationScope{}, CBrixString("Open"));
            dialog.DoModal();
        };
    }
    std::function<void()> FrameCommand(int32_t command) {
        return [this, command] { frame_->OnCommand(command, 0); };
    }
    template <class D>
    std::function<void()> Made() {
        return [this] {
            D dialog(frame_.get());
            dialog.DoModal();
        };
    }

    std::vector<Opening> Openings() {
        return {
            // The frame's own.
            // Made as Log In makes it: the frame stays logged in for the
            // dialogs that follow.
            {IDD_LOGIN, Made<CLoginDialog>(), nullptr},
            {IDD_SETUP_NETWORK, FrameCommand(ID_SETUP_NETWORK), nullptr},
            {IDD_ABOUT, FrameCommand(ID_APP_ABOUT), nullptr},
            {IDD_GLOBAL_OPTIONS, FrameCommand(ID_GLOBAL_OPTIONS), nullptr},
            {IDD_DATABASE_BACKUP, FrameCommand(ID_BACKUP_DATABASE), nullptr},
            {IDD_DATABASE_RESTORE, FrameCommand(ID_RESTORE_DATABASE), nullptr},
            {IDD_DATABASE_INTEGRITY_ANALYSIS, FrameCommand(ID_DATABASE_INTEGRITY_ANALYSIS), nullptr},
            {IDD_MANAGE_LOCAL_SERVER, FrameCommand(ID_MANAGE_LOCAL_SERVER), nullptr},
            {IDD_MANAGE_REMOTE_SERVER, FrameCommand(ID_MANAGE_REMOTE_SERVER), nullptr},
            {IDD_MANAGE_USER_ASSIGNMENTS, FrameCommand(ID_MANAGE_USER_ASSIGNMENTS), nullptr},
            // Ctrl+F in a list: the list's own key, not a frame command.
            {IDD_FIND_TEXT,
             [this] {
                 if (CAdminListPanel* panel = ShowWithFirstRow(ID_MANAGE_PRODUCTS)) {
                     Key(Qt::Key_F, Qt::ControlModifier, &panel->GetListDisplay());
                 }
             },
             nullptr},
            {IDD_MESSAGE_BOX,
             [this] {
                 CMessageBoxDialog box(kAdminMessageBox, frame_.get());
                 box.SetCaption(CBrixString("Korvane Administrator"));
                 box.SetMessage(CBrixString("The workflow 'Basic Workflow' has been modified and not "
                                            "saved.\n\nDo you want to save your changes?"));
                 box.SetStyle(ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
                 box.DoModal();
             },
             nullptr},
            {CWaitForServerResponseDialog::GetResources().template_id,
             [this] {
                 CWaitForServerResponseDialog wait(frame_.get());
                 wait.DoModal();
             },
             nullptr},
            // The panels' commands.
            {IDD_ADD_PRODUCT, PanelCommand(ID_MANAGE_PRODUCTS, ID_ADD_PRODUCT), nullptr},
            {IDD_SELECT_WORKFLOW_SCHEMA, PanelCommand(ID_MANAGE_PRODUCTS, ID_SELECT_WORKFLOW_SCHEMA),
             nullptr},
            {IDD_ADD_ITEM_TYPE, PanelCommand(ID_MANAGE_ITEM_TYPES, ID_ADD_ITEM_TYPE), nullptr},
            {IDD_ADD_ITEM_PRIORITY, PanelCommand(ID_MANAGE_ITEM_PRIORITIES, ID_ADD_ITEM_PRIORITY),
             nullptr},
            {IDD_ADD_ITEM_CATEGORY, PanelCommand(ID_MANAGE_ITEM_CATEGORIES, ID_ADD_ITEM_CATEGORY),
             nullptr},
            {IDD_ADD_USER, PanelCommand(ID_MANAGE_USERS, ID_ADD_USER), nullptr},
            {IDD_SELECT_GROUP, PanelCommand(ID_MANAGE_USERS, ID_SELECT_USER_GROUP), nullptr},
            {IDD_ADD_ADMINISTRATOR, PanelCommand(ID_MANAGE_ADMINISTRATORS, ID_ADD_ADMINISTRATOR),
             nullptr},
            {IDD_ADD_GROUP, PanelCommand(ID_MANAGE_GROUPS, ID_ADD_GROUP), nullptr},
            {IDD_COPY_GROUP, PanelCommand(ID_MANAGE_GROUPS, ID_COPY_GROUP), nullptr},
            {IDD_SET_POLICY, PanelCommand(ID_MANAGE_GROUPS, ID_SET_GROUP_POLICY), nullptr},
            {IDD_ADD_WORKFLOW, PanelCommand(ID_MANAGE_WORKFLOW, ID_ADD_WORKFLOW), nullptr},
            {IDD_COPY_WORKFLOW, PanelCommand(ID_MANAGE_WORKFLOW, ID_COPY_WORKFLOW), nullptr},
            {IDD_ADD_WORKFLOW_STEP, PanelCommand(ID_MANAGE_WORKFLOW_STEPS, ID_ADD_WORKFLOW_STEP),
             nullptr},
            {IDD_ADD_WORKFLOW_TRANSITION,
             PanelCommand(ID_MANAGE_WORKFLOW_TRANSITIONS, ID_ADD_WORKFLOW_TRANSITION), nullptr},
            {IDD_ADD_WORKFLOW_SCHEMA, PanelCommand(ID_MANAGE_WORKFLOW_SCHEMAS, ID_ADD_WORKFLOW_SCHEMA),
             nullptr},
            {IDD_EDIT_WORKFLOW_SCHEMA, PanelCommand(ID_MANAGE_WORKFLOW_SCHEMAS, ID_EDIT_WORKFLOW_SCHEMA),
             nullptr},
            {IDD_COPY_WORKFLOW_SCHEMA, PanelCommand(ID_MANAGE_WORKFLOW_SCHEMAS, ID_COPY_WORKFLOW_SCHEMA),
             nullptr},
            // Dialogs the program opens from its diagram panes and from other
            // dialogs, made as they make them.
            {IDD_ADD_ITEM_TYPE_TO_SCHEMA,
             [this] {
                 CKorvaneDataWorkflowSchemaDefinition schema;
                 CAddItemTypeToSchemaDialog dialog(frame_.get(), &schema);
                 dialog.DoModal();
             },
             nullptr},
            {IDD_MANAGE_NOTIFICATIONS, ManageNotifications(), nullptr},
            {IDD_ADD_NOTIFICATION, ManageNotifications(),
             [](ui::Dialog& manage) {
                 if (auto* dialog = dynamic_cast<CManageNotificationsDialog*>(&manage)) dialog->OnAdd();
             }},
            {IDD_SELECT_ITEM_TYPE, Made<CSelectItemTypeDialog>(), nullptr},
            {IDD_SELECT_USER, Made<CSelectUserDialog>(), nullptr},
            {IDD_SELECT_STEP, Made<CSelectStepDialog>(), nullptr},
            {IDD_SELECT_TRANSITION, Made<CSelectTransitionDialog>(), nullptr},
            {IDD_SELECT_WORKFLOW, Made<CSelectWorkflowDialog>(), nullptr},
            {IDD_MANAGE_STEP_MAPPING, Made<CManageStepMappingDialog>(), nullptr},
        };
    }
};

// Every dialog template of the program, opened as the program opens it and
// looked at as it first shows: no two shown sibling controls overlap, each
// lies inside its parent, captions fit in the fonts the program ships, a
// closed drop-down list is one line high.
TEST_F(AdministratorDialogTemplates, EveryDialogLaysOutItsControlsAtItsFirstSize) {
    ui::testing::ExpectEveryTemplateLaysOut(Openings());
}

}  // namespace
