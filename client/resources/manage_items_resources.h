#pragma once

// Registers the Manage Items panel's texts and its tool bar 25012. Called
// by RegisterClientResources.
void RegisterManageItemsResources();
