#pragma once

#include <functional>

#include "platform/ui/geometry.h"

namespace ui {

// The mouse cursor's screen position. Tests put a source of their own in
// place of the desktop's (null restores it).
Point GetCursorPos();
void SetCursorPosSource(std::function<Point()> source);

// While it lives, GetCursorPos answers the point: a menu asked for from the
// keyboard opens where its owner, which places menus at the pointer, would
// open it for a click there.
class CursorPosOverride {
public:
    explicit CursorPosOverride(Point point);
    ~CursorPosOverride();
    CursorPosOverride(const CursorPosOverride&) = delete;
    CursorPosOverride& operator=(const CursorPosOverride&) = delete;

private:
    std::function<Point()> previous_;
};

}  // namespace ui
