#include "platform/ui/reply_wait_loop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <utility>

#include "platform/ui/modal_loops.h"
#include "platform/ui/ui_timer_core.h"

namespace ui {

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// Receives the posted turns of the kept input's delivery.
class KeptDeliveryEvents : public QObject {
public:
    explicit KeptDeliveryEvents(std::function<void()> deliver) : deliver_(std::move(deliver)) {}
    static QEvent::Type Type() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

protected:
    void customEvent(QEvent* event) override {
        if (event->type() == Type()) deliver_();
    }

private:
    std::function<void()> deliver_;
};

}  // namespace

ReplyWaitLoop::ReplyWaitLoop() = default;
ReplyWaitLoop::~ReplyWaitLoop() = default;

ReplyWaitLoop& ReplyWaitLoop::Instance() {
    static ReplyWaitLoop* loop = new ReplyWaitLoop();
    return *loop;
}

void ReplyWaitLoop::BeginWait() {
    if (depth_++ == 0) {
        // The wait runs a loop of its own on top of the caller.
        modal_scope_ = std::make_unique<ModalLoopScope>();
        ShowPointer();
    }
}

void ReplyWaitLoop::EndWait() {
    if (depth_ > 0 && --depth_ == 0) {
        pointer_.Restore();
        RunDeferred();
        modal_scope_.reset();
    }
}

void ReplyWaitLoop::Pump() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ReplyWaitLoop::AllowInput(QWidget* widget) {
    if (widget != nullptr) {
        allowed_.emplace_back(widget->window());
        if (depth_ > 0) ShowPointer();
    }
}

void ReplyWaitLoop::DisallowInput(QWidget* widget) {
    QWidget* top = widget != nullptr ? widget->window() : nullptr;
    std::erase_if(allowed_, [top](const QPointer<QWidget>& w) { return w.isNull() || w == top; });
    if (depth_ > 0) ShowPointer();
}

void ReplyWaitLoop::ShowPointer(QWidget* over) {
    if (over == nullptr && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        over = QApplication::widgetAt(QCursor::pos());
    }
    pointer_.Show(over != nullptr && Admits(over, nullptr));
}

bool ReplyWaitLoop::Admits(QObject* receiver, const QEvent* event) const {
    // No event: whether the receiver's window takes input now.
    if (depth_ == 0 || (event != nullptr && !IsUserInput(event->type()))) {
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr) {
        // Input reaching a window object comes to its widget next, and is
        // judged there.
        return true;
    }
    QWidget* top = widget->window();
    for (const QPointer<QWidget>& allowed : allowed_) {
        if (allowed == top) {
            return true;
        }
    }
    return false;
}

bool ReplyWaitLoop::Pass(QObject* receiver, QEvent* event) {
    if (kept_.IsDelivering(event)) {
        return true;
    }
    const QEvent::Type type = event->type();
    if (KeptInput::IsKept(receiver, event)) {
        // A close is not input to the window, but it must not run the
        // window's handlers under the code that waits either.
        const bool shut_out = type == QEvent::Close ? depth_ > 0 && !Admits(receiver, nullptr)
                                                    : !Admits(receiver, event);
        // Behind kept input, newer input waits its turn.
        if (shut_out || (depth_ == 0 && !kept_.IsEmpty())) {
            kept_.Keep(receiver, event);
            if (depth_ == 0) PostKeptDelivery();
            return false;
        }
    }
    if (depth_ > 0 && type == QEvent::Enter) {
        if (auto* entered = qobject_cast<QWidget*>(receiver)) ShowPointer(entered);
    }
    if (depth_ == 0 && !kept_.IsEmpty() &&
        (type == QEvent::WindowActivate || type == QEvent::ApplicationActivate)) {
        // Kept keys that found no window with the keyboard may find it now.
        PostKeptDelivery();
    }
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool release = type == QEvent::MouseButtonRelease;
    const int button =
        press || release ? static_cast<int>(static_cast<const QMouseEvent*>(event)->button()) : 0;
    const bool widget = qobject_cast<QWidget*>(receiver) != nullptr;
    if (Admits(receiver, event)) {
        if (widget && press) pressed_buttons_ |= button;
        if (widget && release) pressed_buttons_ &= ~button;
        return true;
    }
    // The button stays pressed until its release gets through: a held
    // release that comes back during a later wait is held again.
    if (release && (pressed_buttons_ & button) != 0) {
        held_.push_back(HeldEvent{receiver, std::unique_ptr<QEvent>(event->clone())});
    }
    return false;
}

void ReplyWaitLoop::Defer(const std::shared_ptr<UiTimerCore>& timer) {
    for (const std::weak_ptr<UiTimerCore>& held : deferred_) {
        if (held.lock() == timer) {
            return;
        }
    }
    deferred_.push_back(timer);
}

void ReplyWaitLoop::RunDeferred() {
    std::vector<std::weak_ptr<UiTimerCore>> ticks;
    ticks.swap(deferred_);
    std::vector<HeldEvent> held;
    held.swap(held_);
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    // The held releases first: they belong to input that came before.
    for (HeldEvent& each : held) {
        if (each.receiver) QCoreApplication::postEvent(each.receiver, each.event.release());
    }
    if (!kept_.IsEmpty()) {
        PostKeptDelivery();
    }
    // From the event loop, once the code that waited has gone on.
    for (const std::weak_ptr<UiTimerCore>& tick : ticks) {
        QMetaObject::invokeMethod(
            application,
            [tick] {
                if (std::shared_ptr<UiTimerCore> timer = tick.lock()) {
                    if (ReplyWaitLoop::Instance().IsWaiting()) {
                        ReplyWaitLoop::Instance().Defer(timer);
                    } else {
                        timer->Tick();
                    }
                }
            },
            Qt::QueuedConnection);
    }
}

void ReplyWaitLoop::PostKeptDelivery() {
    QCoreApplication* application = QCoreApplication::instance();
    if (kept_delivery_posted_ || application == nullptr) {
        return;
    }
    kept_delivery_posted_ = true;
    // Behind the messages posted meanwhile, as input comes after posted
    // messages: a dialog that opened as the wait ended puts the keyboard
    // where its keys belong before they come.
    static KeptDeliveryEvents* events = new KeptDeliveryEvents([this] {
        kept_delivery_posted_ = false;
        // A wait that runs now delivers them after it.
        kept_.Deliver([this] { return IsWaiting(); });
    });
    QCoreApplication::postEvent(events, new QEvent(KeptDeliveryEvents::Type()),
                                Qt::LowEventPriority);
}

}  // namespace ui
