#pragma once

// Registers the texts and tool bars of an item's detail views. Called by
// RegisterClientResources.
void RegisterItemDetailResources();
