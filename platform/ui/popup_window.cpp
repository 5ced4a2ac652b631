/*
 * Makes a window float over its owner, reports when the owner's top-level window goes out of use,
 * and sets how opaque a window is. The watch is an event filter on that top-level window, since
 * deactivation and closing happen there and not on a child widget.
 */
#include "platform/ui/popup_window.h"

#include <QEvent>
#include <QWidget>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// Owned by the pop-up, so that it ends with it; Qt drops a filter that no
// longer exists from the watched window.
class OwnerWindowWatch : public QObject {
public:
    OwnerWindowWatch(QObject* popup, std::function<void()> left)
        : QObject(popup), left_(std::move(left)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::WindowDeactivate:
            case QEvent::Hide:
            case QEvent::Close:
                // Runs before the owner's window handles the event itself. The event is not
                // swallowed: the base filter below lets it through.
                left_();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> left_;
};

}  // namespace

bool MakePopupWindow(Window* window, Window* owner) {
    if (window == nullptr || !window->IsWindow() || owner == nullptr || !owner->IsWindow()) {
        return false;
    }
    QWidget* frame = window->GetWidget();
    // Changing the parent hides the widget in Qt, so the pop-up has to be shown after this call.
    frame->setParent(owner->GetWidget()->window(), Qt::ToolTip | Qt::FramelessWindowHint);
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    return true;
}

bool WatchOwnerWindow(Window* popup, Window* owner, std::function<void()> left) {
    if (popup == nullptr || !popup->IsWindow() || owner == nullptr || !owner->IsWindow() || !left) {
        return false;
    }
    // Each successful call adds another filter, so watching twice calls both callbacks for one
    // event.
    owner->GetWidget()->window()->installEventFilter(
        new OwnerWindowWatch(popup->GetWidget(), std::move(left)));
    return true;
}

bool SetWindowAlpha(Window* window, int32_t alpha) {
    if (window == nullptr || !window->IsWindow() || alpha < 0 || alpha > 255) {
        return false;
    }
    window->GetWidget()->setWindowOpacity(alpha / 255.0);
    return true;
}

int32_t GetWindowAlpha(const Window* window) {
    if (window == nullptr || !window->IsWindow()) {
        return 0;
    }
    // Rounded, not cut, so that a product such as 127.9999 reads as 128.
    return static_cast<int32_t>(std::lround(window->GetWidget()->windowOpacity() * 255));
}

}  // namespace ui
