#pragma once

#include "platform/ui/colour.h"
#include "platform/ui/dc.h"
#include "platform/ui/geometry.h"

// The inside of a box framed by an 8 x 8 rounded rectangle, one horizontal
// line a row from `top` to `bottom` colour. The first three and the last
// two rows start further in (3, 2, 1 ... 2, 3 pixels) so the fill follows
// the frame's corners. False when the box is too small to have an inside.
bool DrawRoundedBoxInterior(ui::DC* dc, const ui::Rect& box, ui::COLORREF top,
                            ui::COLORREF bottom);
