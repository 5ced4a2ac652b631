#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/workers/comm_system_timer.h"

class CKorvaneServerInterface;

// Sets the computer's clock from the time servers once an hour while the
// server's time-synchronisation option is on. Enabling it ticks at once.
class CKorvaneServerSynchronizationTimer : public CCommSystemTimer {
public:
    static constexpr int32_t kSynchronizationPeriod = 3600 * 1000;

    explicit CKorvaneServerSynchronizationTimer(int32_t period = kSynchronizationPeriod);
    ~CKorvaneServerSynchronizationTimer() override;

    void SetServer(CKorvaneServerInterface* server) { server_ = server; }
    void OnTimer() override;

private:
    std::atomic<CKorvaneServerInterface*> server_{nullptr};
};
