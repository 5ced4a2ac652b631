#pragma once

#include <atomic>
#include <cstdint>

#include "transport/comm_system_timer.h"

class CIndexManager;

// Closes its index once it has been idle long enough, so that indexes of
// rarely used columns do not stay in memory.
class CIndexManagerCloseTimer : public CCommSystemTimer {
public:
    static constexpr int32_t kPeriod = 120000;

    CIndexManagerCloseTimer();
    ~CIndexManagerCloseTimer() override;

    void SetOwner(CIndexManager* owner) { owner_ = owner; }
    void OnTimer() override;

private:
    std::atomic<CIndexManager*> owner_{nullptr};
    // Enabling ticks at once; that first tick is not a sign of idleness.
    std::atomic<bool> ticked_{false};
};
