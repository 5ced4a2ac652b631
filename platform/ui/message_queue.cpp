/*
 * Posting wraps a weak window handle with a message or a task in an event queued on the
 * application object. When its turn comes, the Deliver functions lock the handle again, because
 * the window may have gone in between. SendMessage bypasses the queue and returns the window's own
 * answer.
 */
#include "platform/ui/message_queue.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/ui/posted_message_event.h"

namespace ui {

bool PostMessage(const WindowHandle& window, uint32_t message, uint64_t w, int64_t l) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || window.expired()) {
        return false;
    }
    // postEvent takes ownership of the event, so it must come from new and not be touched
    // afterwards.
    QCoreApplication::postEvent(application, new PostedMessageEvent(window, message, w, l));
    return true;
}

bool PostTask(const WindowHandle& window, std::function<void()> task) {
    QCoreApplication* application = QCoreApplication::instance();
    // An empty task is refused here because DeliverPostedTask calls it untested, which would
    // throw.
    if (application == nullptr || window.expired() || !task) {
        return false;
    }
    QCoreApplication::postEvent(application, new PostedMessageEvent(window, std::move(task)));
    return true;
}

bool PostMessage(Window* window, uint32_t message, uint64_t w, int64_t l) {
    return window != nullptr && PostMessage(window->GetHandle(), message, w, l);
}

int64_t SendMessage(Window* window, uint32_t message, uint64_t w, int64_t l) {
    return window != nullptr ? window->SendMessage(message, w, l) : 0;
}

void DeliverPostedMessage(const WindowHandle& handle, uint32_t message, uint64_t w, int64_t l) {
    // Holding the anchor does not hold the window, so its pointer is tested separately.
    const std::shared_ptr<WindowAnchor> anchor = handle.lock();
    if (!anchor || anchor->window == nullptr || !anchor->window->IsWindow()) {
        return;
    }
    anchor->window->SendMessage(message, w, l);
}

void DeliverPostedTask(const WindowHandle& handle, const std::function<void()>& task) {
    const std::shared_ptr<WindowAnchor> anchor = handle.lock();
    if (anchor && anchor->window != nullptr && anchor->window->IsWindow()) {
        task();
    }
}

}  // namespace ui
