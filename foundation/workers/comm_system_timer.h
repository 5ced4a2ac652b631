#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/sync/brix_event.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/workers/comm_threaded_executor.h"

// A periodic job with a thread of its own. The thread runs from construction
// on and ticks only while enabled: Enable ticks at once, then one period after
// the end of each tick. A subclass overrides OnTimer and calls Shutdown in its
// destructor, so that no tick reaches a half-destroyed object.
class CCommSystemTimer : public CCommThreadedExecutor {
public:
    static constexpr int32_t kDefaultPeriod = 2000;

    CCommSystemTimer();
    ~CCommSystemTimer() override;

    bool Run() override;
    virtual void OnTimer() {}
    virtual bool Enable();
    // The thread keeps running; a tick under way completes.
    virtual bool Disable();
    // Disables and ends the thread; a running tick completes first.
    virtual void Shutdown();

    // Returns at once when no tick runs, else when the running tick ends.
    void WaitForTick();

    bool IsEnabled() const { return enabled_; }
    bool IsTicking();
    int32_t GetPeriod() const { return period_; }
    void SetPeriod(int32_t milliseconds) { period_ = milliseconds; }

private:
    static bool TimerLoop(CCommThreadedExecutor* executor);

    std::atomic<int32_t> period_;
    CBrixEvent wake_event_;
    CBrixEvent tick_done_event_;
    std::atomic<bool> enabled_;
    bool ticking_ GUARDED_BY(lock_);
    // Guards ticking_ together with the tick-done event, so that WaitForTick
    // never misses the end of a tick.
    CBrixLock lock_;
};
