#pragma once

// Registers the Add Item Watch dialog's template and texts. Called by
// RegisterClientResources.
void RegisterItemWatchResources();
