#pragma once

#include "desktop/ui/find_dialog.h"
#include "desktop/ui/message_box_dialog.h"
#include "desktop/ui/wait_for_server_response_dialog.h"
#include "foundation/text/brix_string.h"

// The administrator's numbers for the dialogs both desktop programs share.
extern const MessageBoxResources kAdminMessageBox;
extern const FindDialogResources kAdminFindDialog;
extern const WaitDialogResources kAdminWaitDialog;

// Registers the administrator's strings and dialog templates, makes the
// wait dialog the administrator's, and takes bitmaps from bitmap_folder
// (the program's own when empty).
void RegisterAdminResources(const CBrixString& bitmap_folder = CBrixString());

// Where the bitmaps lie: beside the program, else in the source tree of a
// build.
CBrixString GetAdminBitmapFolder();
