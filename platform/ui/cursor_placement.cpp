/*
 * Hands a pointer move to one process-wide function when it is set and to the desktop otherwise,
 * never to both.
 */
#include "platform/ui/cursor_placement.h"

#include <QCursor>

namespace ui {

namespace {

std::function<void(Point)>& Sink() {
    static std::function<void(Point)> sink;
    return sink;
}

}  // namespace

void SetCursorPos(Point screen_point) {
    if (Sink()) {
        Sink()(screen_point);
        return;
    }
    QCursor::setPos(screen_point.x, screen_point.y);
}

void SetCursorPlacementSink(std::function<void(Point)> sink) { Sink() = std::move(sink); }

}  // namespace ui
