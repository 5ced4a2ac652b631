/*
 * Starts the administrator by handing its program object, name and default server port to
 * RunDesktopProgram.
 */
#include "admin/main/administrator_app.h"
#include "admin/shell/admin_interface.h"
#include "desktop/ui/desktop_program_main.h"

int main(int argc, char** argv) {
    return RunDesktopProgram<CAdministratorApp>(argc, argv, "KorvaneAdministrator",
                                                CAdminInterface::kDefaultServerPort);
}
