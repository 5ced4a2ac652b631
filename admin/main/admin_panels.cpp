#include "admin/catalogue/account_panels.h"
#include "admin/catalogue/catalogue_panels.h"
#include "admin/main/administrator_app.h"
#include "admin/server/server_window_commands.h"
#include "admin/shell/ui/main_display.h"
#include "admin/workflow_editor/workflow_editor.h"
#include "admin/workflow_editor/workflow_schema_display.h"

// The panels of the task panel's commands, one line each as they are built;
// a command without one shows no panel.
void RegisterAdminPanels() {
    RegisterServerPropertiesPanel();
    RegisterCataloguePanels();
    RegisterAccountPanels();
}

// The diagram panes of the workflows and schemas panels (the panels keep
// blank stand-ins until these are registered).
void RegisterAdminPanes() {
    RegisterWorkflowEditorPane();
    RegisterWorkflowSchemaDisplayPane();
}
