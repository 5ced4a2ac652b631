#pragma once

// Registers the templates and texts of the saved item filter dialogs and of
// Limit View to Matching Text. Called by RegisterClientResources.
void RegisterItemFilterResources();
