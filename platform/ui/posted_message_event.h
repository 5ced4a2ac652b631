#pragma once

#include <QEvent>
#include <cstdint>
#include <functional>

#include "platform/ui/window.h"

namespace ui {

// A message, or a task, on its way to a window, carried by Qt's event
// queue to the application object, which lives on the GUI thread.
class PostedMessageEvent : public QEvent {
public:
    static QEvent::Type EventType() {
        static const int type = QEvent::registerEventType();
        return static_cast<QEvent::Type>(type);
    }

    PostedMessageEvent(WindowHandle window, uint32_t message, uint64_t w, int64_t l)
        : QEvent(EventType()), window_(std::move(window)), message_(message), w_(w), l_(l) {}
    PostedMessageEvent(WindowHandle window, std::function<void()> task)
        : QEvent(EventType()), window_(std::move(window)), message_(0), w_(0), l_(0), task_(std::move(task)) {}

    const WindowHandle& window() const { return window_; }
    uint32_t message() const { return message_; }
    uint64_t w() const { return w_; }
    int64_t l() const { return l_; }
    const std::function<void()>& task() const { return task_; }

private:
    WindowHandle window_;
    uint32_t message_;
    uint64_t w_;
    int64_t l_;
    std::function<void()> task_;
};

}  // namespace ui
