#pragma once

// Registers the texts of the filter headers. Called by
// RegisterClientResources.
void RegisterFilterHeaderResources();
