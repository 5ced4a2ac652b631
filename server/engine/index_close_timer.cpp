/*
 * Runs the idle checks of indexes on one shared thread. A timer registers itself when constructed;
 * Enable makes it due now and wakes the thread, whose OnTimer picks the due timers under mutex_
 * and then ticks them without it. A tick can reach the owner's CloseIfIdle, which takes the
 * index's lock. The running_ flag ties the two sides together: a timer's destructor waits until
 * its tick has ended.
 */
#include "server/engine/index_close_timer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "foundation/workers/comm_system_timer.h"
#include "server/engine/index_manager.h"

namespace {

int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The one thread that ticks every index's close timer when it falls due.
// Ticks run outside the registry lock, so an index may register or drop its
// timer while holding its own lock without waiting for a tick.
class CIndexCloseScheduler : public CCommSystemTimer {
public:
    static CIndexCloseScheduler& Instance() {
        // Never destroyed: indexes may outlive any static order at exit.
        static CIndexCloseScheduler* scheduler = new CIndexCloseScheduler();
        return *scheduler;
    }

    void Register(CIndexManagerCloseTimer* timer) {
        std::lock_guard<std::mutex> hold(mutex_);
        timers_.push_back(timer);
    }

    // The wait releases mutex_, which OnTimer needs to clear running_. A caller must not hold a
    // lock the tick wants, such as its index's, or both would wait forever.
    void Unregister(CIndexManagerCloseTimer* timer) {
        std::unique_lock<std::mutex> hold(mutex_);
        idle_.wait(hold, [&] { return !timer->running_; });
        timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
    }

    void Due(CIndexManagerCloseTimer* timer) {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            timer->next_due_ = NowMilliseconds();
            // The shared period only shrinks: a timer of 5000 brings 120000 down to 5000, and one
            // of 200000 leaves it alone.
            if (timer->period_ < GetPeriod()) {
                SetPeriod(std::max<int32_t>(1, timer->period_));
            }
        }
        Enable();  // wakes the thread at once
    }

    void OnTimer() override {
        std::vector<CIndexManagerCloseTimer*> due;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            int64_t now = NowMilliseconds();
            for (CIndexManagerCloseTimer* timer : timers_) {
                if (timer->enabled_ && timer->next_due_ <= now) {
                    timer->running_ = true;
                    // Counted from this pass, so a late pass does not cause several ticks in a
                    // row.
                    timer->next_due_ = now + timer->period_;
                    due.push_back(timer);
                }
            }
        }
        for (CIndexManagerCloseTimer* timer : due) {
            timer->OnTimer();
            std::lock_guard<std::mutex> hold(mutex_);
            // The last touch of the timer: once running_ is false its destructor may finish.
            timer->running_ = false;
        }
        if (!due.empty()) {
            idle_.notify_all();
        }
    }

private:
    CIndexCloseScheduler() { SetPeriod(CIndexManagerCloseTimer::kPeriod); }

    // Guards timers_; idle_ waits on it.
    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<CIndexManagerCloseTimer*> timers_;
};

CIndexManagerCloseTimer::CIndexManagerCloseTimer() {
    CIndexCloseScheduler::Instance().Register(this);
}

CIndexManagerCloseTimer::~CIndexManagerCloseTimer() {
    // Cleared first, so that no new pass picks the timer while Unregister waits.
    enabled_ = false;
    CIndexCloseScheduler::Instance().Unregister(this);
}

void CIndexManagerCloseTimer::SetPeriod(int32_t milliseconds) {
    period_ = milliseconds;
}

bool CIndexManagerCloseTimer::Enable() {
    enabled_ = true;
    CIndexCloseScheduler::Instance().Due(this);
    return true;
}

bool CIndexManagerCloseTimer::Disable() {
    enabled_ = false;
    return true;
}

void CIndexManagerCloseTimer::OnTimer() {
    if (!ticked_.exchange(true)) {
        return;
    }
    CIndexManager* owner = owner_;
    if (owner != nullptr) {
        owner->CloseIfIdle();
    }
}
