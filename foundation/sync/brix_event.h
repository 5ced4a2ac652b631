#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// A signalling event between threads. Manual-reset events stay set until
// reset and release every waiter; auto-reset events release one waiter and
// reset themselves as it goes.
class CBrixEvent {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    explicit CBrixEvent(bool manual_reset) : manual_reset_(manual_reset) {}
    CBrixEvent(const CBrixEvent&) = delete;
    CBrixEvent& operator=(const CBrixEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet();
    // True when the event was set within the time (kInfinite: no limit).
    bool Wait(uint32_t milliseconds);

private:
    // Guards set_; signal_ waits on it.
    std::mutex mutex_;
    std::condition_variable signal_;
    bool set_ = false;
    const bool manual_reset_;
};

// New events, not set; the caller deletes them.
CBrixEvent* CreateAutoResetEvent();
CBrixEvent* CreateManualResetEvent();

// False for a null event or when the time runs out.
bool WaitForEvent(CBrixEvent* event, uint32_t milliseconds);
