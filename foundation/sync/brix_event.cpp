/*
 * Implements an event as one flag under one mutex: setting it wakes waiters, a wait sleeps until
 * it sees the flag true or its time runs out, and the free functions create events, giving null
 * when memory is short.
 */
#include "foundation/sync/brix_event.h"

#include <chrono>
#include <new>

void CBrixEvent::Set() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        set_ = true;
    }
    if (manual_reset_) {
        signal_.notify_all();
    } else {
        signal_.notify_one();
    }
}

void CBrixEvent::Reset() {
    std::lock_guard<std::mutex> hold(mutex_);
    set_ = false;
}

bool CBrixEvent::IsSet() {
    std::lock_guard<std::mutex> hold(mutex_);
    return set_;
}

bool CBrixEvent::Wait(uint32_t milliseconds) {
    std::unique_lock<std::mutex> hold(mutex_);
    auto is_set = [this] { return set_; };
    if (milliseconds == kInfinite) {
        signal_.wait(hold, is_set);
    } else if (!signal_.wait_for(hold, std::chrono::milliseconds(milliseconds), is_set)) {
        return false;
    }
    // Cleared under the same hold that saw the flag, so two waiters cannot both take one signal.
    if (!manual_reset_) {
        set_ = false;
    }
    return true;
}

CBrixEvent* CreateAutoResetEvent() {
    return new (std::nothrow) CBrixEvent(false);
}

CBrixEvent* CreateManualResetEvent() {
    return new (std::nothrow) CBrixEvent(true);
}

bool WaitForEvent(CBrixEvent* event, uint32_t milliseconds) {
    return event != nullptr && event->Wait(milliseconds);
}
