#pragma once

// Registers the templates of the item field dialogs and the batch item
// commands' messages. Called by RegisterClientResources.
void RegisterItemFieldDialogResources();
