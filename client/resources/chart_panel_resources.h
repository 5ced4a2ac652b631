#pragma once

// Registers the chart panel's texts and tool bar. Called by
// RegisterClientResources.
void RegisterChartPanelResources();
