#include "platform/ui/kept_input.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "platform/ui/modal_loops.h"

namespace ui {

namespace {

// The top-level window keys reach now: an open pop-up (a list, a menu),
// else the modal window that shuts out the others (the window manager may
// not have activated it yet), else the active window, else the window the
// key came to while it shows (the window system gave it the keyboard);
// null when none.
QWidget* KeyboardWindow(QWidget* came_to) {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return came_to != nullptr && came_to->isVisible() ? came_to : nullptr;
}

}  // namespace

KeptInput::KeptInput() = default;
KeptInput::~KeptInput() = default;

bool KeptInput::IsKept(const QObject* receiver, const QEvent* event) {
    if (!event->spontaneous()) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) return receiver->isWidgetType();
    if (type == QEvent::Close) {
        return receiver->isWidgetType() && static_cast<const QWidget*>(receiver)->isWindow();
    }
    return false;
}

void KeptInput::Keep(QObject* receiver, QEvent* event) {
    Entry entry;
    entry.window = static_cast<QWidget*>(receiver)->window();
    if (event->type() == QEvent::Close) {
        // Refused: the window stays until the close is made.
        event->ignore();
    } else {
        entry.key.reset(event->clone());
        event->accept();
    }
    kept_.push_back(std::move(entry));
}

void KeptInput::Deliver(const std::function<bool()>& held) {
    while (!kept_.empty() && !held()) {
        Entry& next = kept_.front();
        if (next.key == nullptr) {
            const QPointer<QWidget> closed = next.window;
            kept_.pop_front();
            // Not under a dialog or a wait that runs on top of the window's
            // handlers: those unwind first.
            RunWhenModalLoopsEnd([closed] {
                if (closed != nullptr && closed->isVisible()) closed->close();
            });
            continue;
        }
        QWidget* window = KeyboardWindow(next.window);
        QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
        if (handle == nullptr) return;
        // Taken off first: the keys typed while this one is handled (in a
        // dialog it opens) come after it.
        const std::unique_ptr<QEvent> key = std::move(next.key);
        kept_.pop_front();
        key->accept();
        const QEvent* outer = delivering_;
        delivering_ = key.get();
        // Through the window, which hands it to its focused control (or to
        // the pop-up that holds the keyboard), as the window system's own:
        // sendEvent would make it the program's.
        QCoreApplication::instance()->notify(handle, key.get());
        delivering_ = outer;
    }
}

}  // namespace ui
