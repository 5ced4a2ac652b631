#include "client/main/client_app.h"
#include "client/shell/main_display.h"

// The work panels of the task panel's commands, one line each as they are
// built (CMainDisplay::RegisterPanelCreator); a command without one shows
// no panel.
void RegisterClientPanels() {}
