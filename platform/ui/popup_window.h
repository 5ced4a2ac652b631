#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/window.h"

namespace ui {

// Turns a top-level window into a frameless pop-up that floats over its
// owner's window without taking the focus, as tooltips do. False when
// either window does not exist.
bool MakePopupWindow(Window* window, Window* owner);
// Calls left whenever the owner's top-level window is deactivated (a dialog
// or another program comes in front), hidden or closed, for as long as the
// pop-up exists: what floats over a window goes with it. False when either
// window does not exist.
bool WatchOwnerWindow(Window* popup, Window* owner, std::function<void()> left);
// The whole window's opacity, 0 (clear) to 255 (opaque).
bool SetWindowAlpha(Window* window, int32_t alpha);
int32_t GetWindowAlpha(const Window* window);

}  // namespace ui
