#pragma once

// Registers the sprint board's texts and tool bar. Called by
// RegisterClientResources.
void RegisterSprintBoardResources();
