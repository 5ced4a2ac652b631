#pragma once

// Registers the texts of the Manage Items panel's item commands. Called by
// RegisterClientResources.
void RegisterItemCommandResources();
