#pragma once

#include <functional>

#include "platform/ui/geometry.h"

namespace ui {

// The mouse cursor's screen position. Tests put a source of their own in
// place of the desktop's (null restores it).
Point GetCursorPos();
void SetCursorPosSource(std::function<Point()> source);

}  // namespace ui
