#include "foundation/workers/comm_system_timer.h"

#include <mutex>

CCommSystemTimer::CCommSystemTimer()
    : period_(kDefaultPeriod),
      wake_event_(false),
      tick_done_event_(false),
      enabled_(false),
      ticking_(false) {
    StartThread(&CCommSystemTimer::TimerLoop);
}

bool CCommSystemTimer::TimerLoop(CCommThreadedExecutor* executor) {
    return static_cast<CCommSystemTimer*>(executor)->CCommSystemTimer::Run();
}

CCommSystemTimer::~CCommSystemTimer() {
    Shutdown();
}

bool CCommSystemTimer::Run() {
    bool ticked = false;
    while (IsRunning()) {
        // No reset before the wait: an Enable that arrives while the loop is
        // between two waits must still tick at once.
        wake_event_.Wait(static_cast<uint32_t>(period_ < 0 ? 0 : period_.load()));
        if (!IsRunning()) {
            break;
        }
        if (!enabled_) {
            continue;
        }
        {
            CLockHold hold(lock_);
            tick_done_event_.Reset();
            ticking_ = true;
        }
        OnTimer();
        ticked = true;
        {
            CLockHold hold(lock_);
            ticking_ = false;
            tick_done_event_.Set();
        }
    }
    return ticked;
}

bool CCommSystemTimer::Enable() {
    enabled_ = true;
    wake_event_.Set();
    return true;
}

bool CCommSystemTimer::Disable() {
    enabled_ = false;
    return true;
}

void CCommSystemTimer::Shutdown() {
    Disable();
    if (IsOwnThread()) {
        // A tick that shuts its own timer down only ends the loop; the owner's
        // destructor joins the thread later.
        ClearRunFlag();
        return;
    }
    ClearRunFlag();
    wake_event_.Set();
    Stop();
}

bool CCommSystemTimer::IsTicking() {
    CLockHold hold(lock_);
    return ticking_;
}

void CCommSystemTimer::WaitForTick() {
    {
        CLockHold hold(lock_);
        if (!ticking_) {
            return;
        }
    }
    tick_done_event_.Wait(CBrixEvent::kInfinite);
}
