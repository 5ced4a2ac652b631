#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/workers/comm_system_timer.h"

class CDatabaseManager;

// The periodic jobs of an open database. Each tick does nothing the very
// first time (enabling ticks at once) and nothing without an owner; the jobs
// themselves only try the database lock, so they never wait behind a request.
class CDatabaseManagerTimer : public CCommSystemTimer {
public:
    explicit CDatabaseManagerTimer(int32_t period);
    ~CDatabaseManagerTimer() override;

    void SetOwner(CDatabaseManager* owner) { owner_ = owner; }
    CDatabaseManager* GetOwner() const { return owner_; }
    void OnTimer() override;

protected:
    virtual void RunJob(CDatabaseManager& owner) = 0;

private:
    std::atomic<CDatabaseManager*> owner_{nullptr};
    bool ticked_before_ = false;
};

// Flushes one store at a time while the database is idle.
class CDatabaseManagerFlushTimer : public CDatabaseManagerTimer {
public:
    static constexpr int32_t kDefaultPeriod = 30000;
    CDatabaseManagerFlushTimer() : CDatabaseManagerTimer(kDefaultPeriod) {}
    ~CDatabaseManagerFlushTimer() override;

protected:
    void RunJob(CDatabaseManager& owner) override;
};

// Purges deleted rows and compacts the stores after a long time without
// writes.
class CDatabaseManagerRemoveDeletedTimer : public CDatabaseManagerTimer {
public:
    static constexpr int32_t kDefaultPeriod = 1200000;
    CDatabaseManagerRemoveDeletedTimer() : CDatabaseManagerTimer(kDefaultPeriod) {}
    ~CDatabaseManagerRemoveDeletedTimer() override;

protected:
    void RunJob(CDatabaseManager& owner) override;
};
