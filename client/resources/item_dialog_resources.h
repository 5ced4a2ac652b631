#pragma once

// Registers the item dialogs' templates and strings.
void RegisterItemDialogResources();
