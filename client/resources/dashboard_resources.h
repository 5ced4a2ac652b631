#pragma once

// Registers the dashboard's dialog, tool bar and texts. Called by
// RegisterClientResources.
void RegisterDashboardResources();
