#include "admin/catalogue/account_panels.h"
#include "admin/catalogue/catalogue_panels.h"
#include "admin/main/administrator_app.h"
#include "admin/server/server_window_commands.h"
#include "admin/shell/ui/main_display.h"

// The panels of the task panel's commands, one line each as they are built;
// a command without one shows no panel.
void RegisterAdminPanels() {
    RegisterServerPropertiesPanel();
    RegisterCataloguePanels();
    RegisterAccountPanels();
}
