#pragma once

#include <string>

namespace ui {

// Whether the desktop programs' window can open where Qt will put it,
// asked before Qt starts: Qt ends the process (abort) when its X display
// cannot be opened. Looks at the X display only where Qt will use it
// (QT_QPA_PLATFORM or -platform xcb, or neither outside a Wayland
// session): -display or $DISPLAY must name an X server that takes a
// connection. False with a sentence saying why.
bool CanOpenDisplay(int argc, const char* const* argv, std::string* why);

}  // namespace ui
