#pragma once

#include "platform/ui/colour.h"
#include "platform/ui/dc.h"
#include "platform/ui/geometry.h"

// The rounded outline the client's frames are drawn with: a one-pixel line
// with 8-pixel corner arcs around rect (right and bottom excluded), filled
// with the same colour when asked.
bool DrawRoundedFrame(ui::DC* dc, const ui::Rect& rect, ui::COLORREF colour, bool filled);
