#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/workers/comm_system_timer.h"

// One piece of work for a notification manager; subclasses carry the data.
class CCommNotification {
public:
    explicit CCommNotification(int32_t kind) : kind_(kind) {}
    virtual ~CCommNotification() = default;
    CCommNotification(const CCommNotification&) = delete;
    CCommNotification& operator=(const CCommNotification&) = delete;

    int32_t GetKind() const { return kind_; }

private:
    int32_t kind_;
};

// A timer that drains a queue of pending notifications: each tick hands
// every pending one to ProcessNotification and deletes it.
class CCommNotificationManager : public CCommSystemTimer {
public:
    static constexpr int32_t kNotificationPeriod = 750;

    explicit CCommNotificationManager(int32_t period = kNotificationPeriod);
    ~CCommNotificationManager() override;

    void OnTimer() override;
    virtual bool ProcessNotification(CCommNotification* notification) = 0;
    // Start and Stop switch the ticks, not the thread: it runs from
    // construction until Shutdown.
    bool Start() override { return Enable(); }
    // Ends the ticks and deletes what is still pending.
    bool Stop() override;
    // Only kinds 0 and 1 are known.
    static bool IsUnknownKind(int32_t kind) { return kind != 0 && kind != 1; }

    // The manager owns the notification from here on; false for null.
    bool AddNotification(CCommNotification* notification);
    int32_t GetPendingCount();

private:
    void DeletePending();

    std::deque<CCommNotification*> pending_ GUARDED_BY(lock_);
    // Guards pending_.
    CBrixLock lock_;
};
