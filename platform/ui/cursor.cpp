/*
 * Answers the pointer's screen position from one replaceable function, or from the desktop when
 * none is set. An override keeps the function it displaced and puts it back, so nested overrides
 * must end in reverse order.
 */
#include "platform/ui/cursor.h"

#include <QCursor>

namespace ui {

namespace {

std::function<Point()>& Source() {
    static std::function<Point()> source;
    return source;
}

}  // namespace

Point GetCursorPos() {
    if (Source()) {
        return Source()();
    }
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
}

void SetCursorPosSource(std::function<Point()> source) { Source() = std::move(source); }

CursorPosOverride::CursorPosOverride(Point point) : previous_(Source()) {
    Source() = [point] { return point; };
}

CursorPosOverride::~CursorPosOverride() { Source() = std::move(previous_); }

}  // namespace ui
