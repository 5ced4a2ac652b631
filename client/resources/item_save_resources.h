#pragma once

// Registers the texts of the Edit Item dialog's saving and of the item
// report. Called by RegisterClientResources.
void RegisterItemSaveResources();
