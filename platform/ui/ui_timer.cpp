/*
 * Runs a callback at an interval on the GUI thread, with the QTimer and its settings in a shared
 * core. Enable starts the timer at 0 ms, and the first timeout then sets the real interval. During
 * a reply wait OnTimeout hands the core to the wait loop instead of calling back.
 */
#include "platform/ui/ui_timer.h"

#include <QTimer>

#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/ui_timer_core.h"

namespace ui {

UiTimerCore::UiTimerCore() {
    timer_.callOnTimeout([this] { OnTimeout(); });
}

void UiTimerCore::OnTimeout() {
    if (first_) {
        first_ = false;
        timer_.setInterval(interval_);
    }
    if (ReplyWaitLoop::Instance().IsWaiting()) {
        ReplyWaitLoop::Instance().Defer(shared_from_this());
        return;
    }
    Tick();
}

void UiTimerCore::Tick() {
    if (callback_) {
        // A copy: the callback may replace itself.
        const std::function<void()> callback = callback_;
        callback();
    }
}

UiTimer::UiTimer() : core_(std::make_shared<UiTimerCore>()) {}

UiTimer::~UiTimer() { core_->timer_.stop(); }

void UiTimer::SetCallback(std::function<void()> callback) { core_->callback_ = std::move(callback); }

void UiTimer::SetInterval(int32_t milliseconds) {
    core_->interval_ = std::max(milliseconds, 0);
    // While first_ is set the timer still runs at 0 ms, and OnTimeout will apply interval_ itself;
    // setting it here would delay the first tick.
    if (core_->timer_.isActive() && !core_->first_) {
        core_->timer_.setInterval(core_->interval_);
    }
}

int32_t UiTimer::GetInterval() const { return core_->interval_; }

void UiTimer::Enable(bool enable) {
    if (!enable) {
        core_->timer_.stop();
        return;
    }
    core_->first_ = true;
    core_->timer_.start(0);
}

bool UiTimer::IsEnabled() const { return core_->timer_.isActive(); }

}  // namespace ui
