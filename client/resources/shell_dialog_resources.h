#pragma once

#include "desktop/ui/message_box_dialog.h"

// The client's numbers for the message box both desktop programs share.
extern const MessageBoxResources kClientMessageBox;

// Registers the templates and texts of the log-in, Setup Network, Change
// Password and About dialogs and of the message box.
void RegisterShellDialogResources();
