#include "admin/catalogue/user_assignments_dialog.h"
#include "admin/main/administrator_app.h"
#include "admin/server/server_window_commands.h"
#include "admin/shell/ui/frame_command_runners.h"

// The frame commands whose windows live above the shell, one line each as
// they are built; a command without one stays disabled.
void RegisterAdminCommandRunners() {
    RegisterServerWindowRunners();
    RegisterUserAssignmentsRunner();
}
