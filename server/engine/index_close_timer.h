#pragma once

#include <atomic>
#include <cstdint>

class CIndexManager;

// Closes its index once it has been idle long enough, so that indexes of
// rarely used columns do not stay in memory. Every index's timer is served
// by one shared scheduler thread, so the number of threads does not grow
// with the number of indexes.
class CIndexManagerCloseTimer {
public:
    static constexpr int32_t kPeriod = 120000;

    CIndexManagerCloseTimer();
    // Waits for a tick of this timer that is under way.
    virtual ~CIndexManagerCloseTimer();
    CIndexManagerCloseTimer(const CIndexManagerCloseTimer&) = delete;
    CIndexManagerCloseTimer& operator=(const CIndexManagerCloseTimer&) = delete;

    void SetOwner(CIndexManager* owner) { owner_ = owner; }
    void SetPeriod(int32_t milliseconds);
    int32_t GetPeriod() const { return period_; }
    // Ticks at once, then once per period; the first tick does nothing.
    bool Enable();
    bool Disable();
    bool IsEnabled() const { return enabled_; }
    virtual void OnTimer();

private:
    friend class CIndexCloseScheduler;

    std::atomic<CIndexManager*> owner_{nullptr};
    std::atomic<int32_t> period_{kPeriod};
    std::atomic<bool> enabled_{false};
    // Enabling ticks at once; that first tick is not a sign of idleness.
    std::atomic<bool> ticked_{false};
    // Guarded by the scheduler.
    int64_t next_due_ = 0;
    bool running_ = false;
};
