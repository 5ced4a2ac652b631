#pragma once

#include "platform/ui/geometry.h"

namespace ui {

class Window;

// Whether Caps Lock is on: the X11 keyboard indicator where the programs run
// on X11, off elsewhere (no other platform tells).
bool IsCapsLockOn();
// The modifier keys of the input event being dispatched, else as the
// desktop reports them now.
bool IsControlKeyDown();
bool IsShiftKeyDown();
bool IsAltKeyDown();
// Converts the rectangle's corners from screen to the window's client
// coordinates; nothing for a null window.
void ScreenToClientRect(const Window* window, Rect& rect);

}  // namespace ui
