#pragma once

namespace ui {

class Window;

// Whether the window's top-level window is the active one (not while a
// dialog or another program is in front); false for no window.
bool IsTopLevelActive(const Window* window);

}  // namespace ui
