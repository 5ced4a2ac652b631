#pragma once

#include <cstdint>

#include "platform/ui/ui_timer.h"

class CMainFrame;

// Refreshes the Messages item of the task panel: once at once when enabled,
// then every period, the frame asks the server whether the user has unread
// messages. The question waits off the window's thread, so input goes on
// meanwhile, and the answer changes the task panel on the GUI thread; a
// tick that falls due while a request of the user's waits runs after it.
class CUnreadMessageAvailableTimer {
public:
    static constexpr int32_t kPeriodMs = 30000;

    CUnreadMessageAvailableTimer();
    ~CUnreadMessageAvailableTimer();

    void SetOwnerFrame(CMainFrame* frame) { frame_ = frame; }
    void Enable(bool enable) { timer_.Enable(enable); }
    bool IsEnabled() const { return timer_.IsEnabled(); }
    // Tests shorten the period.
    void SetPeriod(int32_t milliseconds) { timer_.SetInterval(milliseconds); }
    int32_t GetPeriod() const { return timer_.GetInterval(); }

private:
    void OnTick();

    CMainFrame* frame_ = nullptr;
    ui::UiTimer timer_;
};
