/*
 * Starts the desktop client by handing CClientApp, its program name and default port to
 * RunDesktopProgram.
 */
#include "client/main/client_app.h"
#include "client_protocol/client_interface.h"
#include "desktop/ui/desktop_program_main.h"

int main(int argc, char** argv) {
    return RunDesktopProgram<CClientApp>(argc, argv, "KorvaneClient",
                                         CClientInterface::kDefaultServerPort);
}
