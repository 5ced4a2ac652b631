#pragma once

namespace ui {

class Window;

// Whether the window's top-level window is the active one (not while a
// dialog or another program is in front); false for no window.
bool IsTopLevelActive(const Window* window);
// The innermost modal dialog that runs: the window whose code waits when a
// request waits under a dialog. Null when no modal dialog runs.
Window* GetInnermostModalWindow();

}  // namespace ui
