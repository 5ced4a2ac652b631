#pragma once

#include "desktop/ui/find_dialog.h"

// The client's numbers for the find dialog both desktop programs share.
extern const FindDialogResources kClientFindDialog;

// Registers the templates, texts and menu of the client's lists, filters and
// pickers. Called by RegisterClientResources.
void RegisterClientListResources();
