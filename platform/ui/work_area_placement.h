#pragma once

#include "platform/ui/geometry.h"

namespace ui {

class Window;

// The widths of the frame the window manager puts around a top-level
// window: left, top (the title bar), right and bottom.
struct FrameMargins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const FrameMargins&) const = default;
};

// The placement of a top-level window (its rectangle inside the window
// manager's frame) moved, and made smaller where it must be, so that the
// window with its frame lies in the work area. A placement stored on a
// larger screen, or grown by an earlier version, never opens off-screen.
Rect FitToWorkArea(const Rect& placement, const FrameMargins& margins, const Rect& area);

// The frame a top-level window has, or will have once the window manager
// frames it: that of another framed window of the program until then;
// none where there is none.
FrameMargins GetExpectedFrameMargins(const Window& window);

// Moves the top-level window to the placement fitted to the desktop's work
// area. The frame is counted as the window manager draws it: the window's
// own once it is framed; until then another framed window's of the program,
// and the window, where it then is, is fitted again as it first shows
// framed.
bool MoveWindowOntoWorkArea(Window& window, const Rect& placement);

}  // namespace ui
