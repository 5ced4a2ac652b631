#pragma once

#include <cstdint>

#include "platform/ui/geometry.h"

namespace ui {

class Window;

// Whether Caps Lock is on: the X11 keyboard indicator where the programs run
// on X11; elsewhere (Wayland) the lock state the last key event carried, off
// until a key is pressed.
bool IsCapsLockOn();
// The application notes the native modifiers of every key event here.
void NoteKeyEventModifiers(uint32_t native_modifiers);
// The modifier keys of the input event being dispatched, else as the
// desktop reports them now.
bool IsControlKeyDown();
bool IsShiftKeyDown();
bool IsAltKeyDown();
// Converts the rectangle's corners from screen to the window's client
// coordinates; nothing for a null window.
void ScreenToClientRect(const Window* window, Rect& rect);

}  // namespace ui
