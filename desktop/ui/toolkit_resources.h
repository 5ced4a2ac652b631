#pragma once

namespace ui {

// Dialog template and string ids of the toolkit's own dialogs.
constexpr int kWaitDialogTemplate = 23058;
constexpr int kWaitDialogProgress = 22184;
constexpr int kWaitDialogText = 22185;
constexpr int kWaitDialogMessage = 26577;

// Registers the toolkit's dialog templates and texts; the programs call it
// once at start, before any of those dialogs opens.
void RegisterToolkitResources();

}  // namespace ui
