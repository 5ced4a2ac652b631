#pragma once

#include <cstdint>

#include "platform/ui/window.h"

namespace ui {

// Turns a top-level window into a frameless pop-up that floats over its
// owner's window without taking the focus, as tooltips do. False when
// either window does not exist.
bool MakePopupWindow(Window* window, Window* owner);
// The whole window's opacity, 0 (clear) to 255 (opaque).
bool SetWindowAlpha(Window* window, int32_t alpha);
int32_t GetWindowAlpha(const Window* window);

}  // namespace ui
