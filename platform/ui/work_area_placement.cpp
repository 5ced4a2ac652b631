#include "platform/ui/work_area_placement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

FrameMargins MarginsOf(const QWidget& top) {
    const QRect inner = top.geometry();
    const QRect outer = top.frameGeometry();
    return FrameMargins{inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom()};
}

bool IsFramed(const QWidget& top) { return top.isVisible() && top.frameGeometry() != top.geometry(); }

// The window's own frame, else that of a framed window of the program:
// the window manager frames the program's windows alike.
FrameMargins ExpectedMargins(const QWidget* top) {
    if (top != nullptr && IsFramed(*top)) return MarginsOf(*top);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != top && IsFramed(*other)) return MarginsOf(*other);
    }
    return FrameMargins{};
}

// Fits the window once more when it first paints (its own area or a
// child's): the window manager has framed it by then, and its frame may
// differ from the one expected.
class FitWhenFramed : public QObject {
public:
    explicit FitWhenFramed(QWidget* top) : QObject(top), top_(top) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = event->type() == QEvent::Paint ? qobject_cast<QWidget*>(watched) : nullptr;
        if (widget != nullptr && widget->window() == top_ && top_->isVisible()) {
            qApp->removeEventFilter(this);
            Window* window = Window::FromWidget(top_);
            // Where it is now: its own code may have grown it since.
            const Rect fitted = FitToWorkArea(window != nullptr ? window->GetWindowRect() : Rect{},
                                              MarginsOf(*top_), Services::Current().GetWorkArea());
            // Queued: a window is not moved from inside its own paint.
            QPointer<QWidget> top = top_;
            QMetaObject::invokeMethod(
                top_,
                [top, window, fitted] {
                    if (top && window != nullptr && Window::FromWidget(top) == window && !fitted.IsEmpty()) {
                        window->MoveWindow(fitted);
                    }
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* top_;
};

}  // namespace

Rect FitToWorkArea(const Rect& placement, const FrameMargins& margins, const Rect& area) {
    if (area.IsEmpty()) return placement;
    const int32_t room_x = area.Width() - margins.left - margins.right;
    const int32_t room_y = area.Height() - margins.top - margins.bottom;
    const int32_t width = std::max(std::min(placement.Width(), room_x), 1);
    const int32_t height = std::max(std::min(placement.Height(), room_y), 1);
    const int32_t left = std::clamp(placement.left, area.left + margins.left,
                                    std::max(area.right - margins.right - width, area.left + margins.left));
    const int32_t top = std::clamp(placement.top, area.top + margins.top,
                                   std::max(area.bottom - margins.bottom - height, area.top + margins.top));
    return Rect{left, top, left + width, top + height};
}

FrameMargins GetExpectedFrameMargins(const Window& window) {
    return ExpectedMargins(window.IsWindow() ? window.GetWidget() : nullptr);
}

bool MoveWindowOntoWorkArea(Window& window, const Rect& placement) {
    QWidget* top = window.IsWindow() ? window.GetWidget() : nullptr;
    if (top == nullptr || !top->isWindow()) return false;
    const Rect area = Services::Current().GetWorkArea();
    if (!window.MoveWindow(FitToWorkArea(placement, ExpectedMargins(top), area))) return false;
    if (!IsFramed(*top)) new FitWhenFramed(top);
    return true;
}

}  // namespace ui
