#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/kept_input.h"
#include "platform/ui/wait_pointer.h"
#include "transport/reply_wait_pump.h"

#include <QEvent>
#include <QObject>

class QWidget;

namespace ui {

class ModalLoopScope;
class UiTimerCore;

// The GUI thread's way of waiting for a server reply: between short
// sub-slices it lets Qt process events, so windows paint and posted
// messages arrive, while user input is shut out except for the windows on
// the allow-list (the wait dialog). Timer ticks that fall due meanwhile are
// held back and run once each after the outermost wait, so that no request
// starts inside another's wait. Keys typed and closes asked for during the
// wait are kept and delivered in order after it (kept_input.h); clicks are
// dropped, and the pointer shows the wait over the windows shut out.
class ReplyWaitLoop : public CCommReplyWaitPump {
public:
    // The GUI thread's loop; ui::Application installs it for that thread.
    static ReplyWaitLoop& Instance();

    void BeginWait() override;
    void EndWait() override;
    void Pump() override;
    int32_t GetSubSliceMs() const override { return sub_slice_ms_; }
    void SetSubSliceMs(int32_t ms) { sub_slice_ms_ = ms; }

    bool IsWaiting() const { return depth_ > 0; }
    // Input to the top-level window of widget goes through during waits.
    void AllowInput(QWidget* widget);
    void DisallowInput(QWidget* widget);
    // Whether the event may reach receiver now. Keys and a window's close
    // shut out by a wait are kept for after it, and so are those that come
    // while kept ones still wait for their turn. Other input shut out is
    // dropped, except the release of a mouse button whose press went
    // through: that one is held back and delivered once no wait runs (a
    // wait that follows holds it again), so that no press goes without its
    // release (a window that took the mouse capture at the press would
    // otherwise keep it, and eat the next click somewhere else).
    bool Pass(QObject* receiver, QEvent* event);
    // The key presses, releases and closes kept for after a wait.
    size_t KeptInputCount() const { return kept_.Count(); }
    // A timer whose tick came during a wait.
    void Defer(const std::shared_ptr<UiTimerCore>& timer);

private:
    struct HeldEvent {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    ReplyWaitLoop();
    ~ReplyWaitLoop();
    bool Admits(QObject* receiver, const QEvent* event) const;
    void RunDeferred();
    // Delivers the kept input from the event loop, once the code that
    // waited has gone on.
    void PostKeptDelivery();
    // The wait's pointer, for the window under it now or for over, the
    // window the pointer just entered.
    void ShowPointer(QWidget* over = nullptr);

    int32_t depth_ = 0;
    int32_t sub_slice_ms_ = 10;
    std::vector<QPointer<QWidget>> allowed_;
    std::vector<std::weak_ptr<UiTimerCore>> deferred_;
    // The mouse buttons whose press reached a widget and whose release has
    // not yet.
    int pressed_buttons_ = 0;
    std::vector<HeldEvent> held_;
    KeptInput kept_;
    bool kept_delivery_posted_ = false;
    WaitPointer pointer_;
    // Held while a wait runs.
    std::unique_ptr<ModalLoopScope> modal_scope_;
};

}  // namespace ui
