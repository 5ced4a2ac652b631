#pragma once

// Registers the templates, texts and tool bars of the releases and sprints
// views. Called by RegisterClientResources.
void RegisterPlanningResources();
