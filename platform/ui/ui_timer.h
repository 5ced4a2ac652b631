#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

class UiTimerCore;

// Periodic work on the GUI thread (over a QTimer). The first tick comes at
// once after Enable (from the event loop, not inside Enable), then one every
// interval. A tick that falls due while the GUI thread waits for a server
// reply is held back and runs once after the wait.
class UiTimer {
public:
    UiTimer();
    ~UiTimer();
    UiTimer(const UiTimer&) = delete;
    UiTimer& operator=(const UiTimer&) = delete;

    void SetCallback(std::function<void()> callback);
    // Milliseconds between ticks; takes effect at once when running.
    void SetInterval(int32_t milliseconds);
    int32_t GetInterval() const;
    // Starts (first tick at once) or stops the timer.
    void Enable(bool enable);
    bool IsEnabled() const;

private:
    std::shared_ptr<UiTimerCore> core_;
};

}  // namespace ui
