#pragma once

#include <functional>

#include "platform/ui/geometry.h"

namespace ui {

// Puts the mouse cursor at a screen point. Tests put a sink of their own in
// place of the desktop's (null restores it).
void SetCursorPos(Point screen_point);
void SetCursorPlacementSink(std::function<void(Point)> sink);

}  // namespace ui
