/*
 * Routes the events of a Qt program through the layer's own rules. Each event enters notify, where
 * the reply wait may withhold it; input then has its modifiers stacked, and a key press is
 * previewed by windows and desktop before Qt delivers it. Posted messages and tasks come back
 * through customEvent. The running flag, set around exec, decides whether a quit request takes
 * effect.
 */
#include "platform/ui/application.h"

#include <QKeyEvent>
#include <QWidget>
#include <clocale>
#include <vector>

#include "platform/ui/command_bar.h"
#include "platform/ui/desktop_keys.h"
#include "platform/ui/display_probe.h"
#include "platform/ui/font.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/posted_message_event.h"
#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// The modifiers of input events being dispatched, innermost last.
std::vector<uint32_t>& DispatchStack() {
    // Dispatches nest, for instance when a handler opens a modal dialog with its own event loop. A
    // stack brings the outer event's modifiers back once the inner dispatch returns.
    static std::vector<uint32_t> stack;
    return stack;
}

bool main_loop_running = false;

uint32_t KeyModifiers(Qt::KeyboardModifiers modifiers) {
    // Flags combine, so Ctrl+Shift gives KEY_SHIFT | KEY_CONTROL.
    uint32_t flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= KEY_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= KEY_CONTROL;
    if (modifiers & Qt::AltModifier) flags |= KEY_ALT;
    return flags;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // Closing the last window must not end the program; PostQuitMessage does that.
    setQuitOnLastWindowClosed(false);
    LoadLayerFonts();
    std::setlocale(LC_NUMERIC, "C");
    CCommReplyWaitPump::SetForThisThread(&ReplyWaitLoop::Instance());
    DisplayProbe::StartFromEnvironment();
}

Application::~Application() {
    // Clears the pump only while it is still the one installed by the constructor, so a
    // replacement set later stays in place.
    if (CCommReplyWaitPump::ForThisThread() == &ReplyWaitLoop::Instance()) {
        CCommReplyWaitPump::SetForThisThread(nullptr);
    }
}

int Application::exec() {
    main_loop_running = true;
    const int code = QApplication::exec();
    main_loop_running = false;
    return code;
}

bool Application::IsMainLoopRunning() { return main_loop_running; }

void PostQuitMessage(int exit_code) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;
    // Queued, so the code that asks to quit finishes first, and the exit runs on the application's
    // thread whichever thread asked.
    QMetaObject::invokeMethod(
        application,
        [exit_code] {
            // The flag is tested on delivery, not on posting. A request made before exec still
            // ends the main loop if that loop delivers it, but is dropped if an earlier dialog's
            // loop does.
            if (main_loop_running) QCoreApplication::exit(exit_code);
        },
        Qt::QueuedConnection);
}

bool Application::GetDispatchModifiers(uint32_t* modifiers) {
    const std::vector<uint32_t>& stack = DispatchStack();
    if (stack.empty()) {
        return false;
    }
    *modifiers = stack.back();
    return true;
}

void Application::SetProgramIcon(const QIcon& icon) { QApplication::setWindowIcon(icon); }

QIcon Application::GetProgramIcon() { return QApplication::windowIcon(); }

bool Application::PreviewKey(QObject* receiver, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    // Qt hands a key press to the native window's object before the focused widget; only the
    // widget's delivery is previewed, so one press is not offered twice.
    if (widget == nullptr) {
        return false;
    }
    auto* key_event = static_cast<QKeyEvent*>(event);
    KeyMessage key;
    key.modifiers = KeyModifiers(key_event->modifiers());
    // A press with Alt is offered as WM_SYSKEYDOWN, as Windows does.
    key.message = key.IsAlt() ? WM_SYSKEYDOWN : WM_KEYDOWN;
    key.key = VirtualKeyFromQt(key_event->key());
    // Zero means the Qt key has no virtual key code; such a press skips the preview and goes on to
    // Qt.
    if (key.key == 0) {
        return false;
    }
    if (PreTranslate(widget, key)) {
        return true;
    }
    // What no window took, the desktop may: before the focused window sees
    // it, as a system's own keys come first.
    return HandleDesktopKey(key);
}

bool Application::PreTranslate(QWidget* widget, const KeyMessage& key) {
    // Handles first: a window's pre-translation may destroy windows. Only
    // the windows inside the receiver's own top-level window take part: an
    // open drop-down list or menu is a window of its own above its owner,
    // and its keys (Enter picks, Esc closes) never reach the dialog below.
    const QWidget* top = widget->window();
    std::vector<WindowHandle> chain;
    for (Window* w = Window::FromWidget(widget);
         w != nullptr && w->IsWindow() && w->GetWidget()->window() == top; w = w->GetParent()) {
        chain.push_back(w->GetHandle());
    }
    for (const WindowHandle& handle : chain) {
        const std::shared_ptr<WindowAnchor> anchor = handle.lock();
        // A window destroyed by an earlier handler in the chain fails these tests and is passed
        // over.
        if (anchor && anchor->window != nullptr && anchor->window->IsWindow() &&
            anchor->window->PreTranslateKey(key)) {
            return true;
        }
    }
    return false;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // A withheld event is reported as handled. This comes before the modifiers are pushed, so
    // leaving here needs no pop.
    if (!ReplyWaitLoop::Instance().Pass(receiver, event)) {
        return true;
    }
    const QEvent::Type type = event->type();
    const bool input = event->isInputEvent();
    if (input) {
        // Pushed ahead of the preview, so pre-translation code can already read the modifiers
        // through GetDispatchModifiers.
        DispatchStack().push_back(KeyModifiers(static_cast<QInputEvent*>(event)->modifiers()));
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        NoteKeyEventModifiers(static_cast<QKeyEvent*>(event)->nativeModifiers());
    }
    bool result = false;
    if (type == QEvent::KeyPress && PreviewKey(receiver, event)) {
        // A previewed key ends here: accepted, and not delivered to the widget.
        event->accept();
        result = true;
    } else {
        result = QApplication::notify(receiver, event);
    }
    if (input) {
        // Must match the push above on both paths, or later callers would read the modifiers of a
        // finished event.
        DispatchStack().pop_back();
        // What the input changed shows in the command bars at once.
        if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) {
            CommandBar::RequestUpdate();
        }
    }
    return result;
}

void Application::customEvent(QEvent* event) {
    if (event->type() == PostedMessageEvent::EventType()) {
        auto* message = static_cast<PostedMessageEvent*>(event);
        // One event type carries both kinds; a task, when present, takes precedence over the
        // message fields.
        if (message->task()) {
            DeliverPostedTask(message->window(), message->task());
        } else {
            DeliverPostedMessage(message->window(), message->message(), message->w(), message->l());
        }
        return;
    }
    QApplication::customEvent(event);
}

}  // namespace ui
