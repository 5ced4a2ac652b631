#pragma once

// Registers the texts of the item grid and the filter selectors. Called by
// RegisterClientResources.
void RegisterItemViewResources();
