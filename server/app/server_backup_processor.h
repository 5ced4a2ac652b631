#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/workers/comm_system_timer.h"

class CKorvaneDataDatabaseBackupSettings;
class CKorvaneServerDatabaseDispatcher;

// The scheduled database backup: a timer of the database request dispatcher
// that, once a minute, backs the database up when the weekday schedule of
// its backup settings says so or when a backup was asked for. Each tick
// holds the dispatcher's lock, so a backup never overlaps a request and the
// database cannot be closed under it.
//
// The dispatcher embeds it, constructed with a pointer to itself; enables it
// when its database has opened and disables it when it closes (without
// waiting for a tick while holding its lock, as the tick waits for that
// lock); and shuts it down first thing in its destructor.
class CKorvaneServerBackupProcessor : public CCommSystemTimer {
public:
    static constexpr int32_t kBackupPeriod = 60 * 1000;

    explicit CKorvaneServerBackupProcessor(CKorvaneServerDatabaseDispatcher* dispatcher,
                                           int32_t period = kBackupPeriod);
    ~CKorvaneServerBackupProcessor() override;

    // The first tick after construction only arms the processor; later ticks
    // back up when a backup is due or was asked for.
    void OnTimer() override;

    // Asks for a backup at the next tick, whatever the schedule says (it
    // still needs backups enabled). Requests before a tick give one backup.
    // False, and nothing remembered, while the database is closed.
    bool RequestBackupNow();
    bool IsBackupRequested() const { return backup_now_; }

    // Ticks that have ended since construction, the arming one included.
    int64_t GetTickCount() const { return ticks_; }

    // The schedule, at a given now (the tick's is GetCurrentFileTime, which
    // tests may replace). The local weekday of now picks one of the seven day
    // entries (Monday first); only the local time of day of its time counts.
    // False also when the day entry's time has no local time of day.
    static bool IsScheduledToday(const CKorvaneDataDatabaseBackupSettings& settings, int64_t now);
    // Today's local date at the day entry's local time of day, as a UTC file
    // time; now when a time cannot be converted.
    static int64_t GetScheduledTimeToday(const CKorvaneDataDatabaseBackupSettings& settings,
                                         int64_t now);
    static bool IsScheduledTimeReached(const CKorvaneDataDatabaseBackupSettings& settings,
                                       int64_t now);
    // Scheduled today, the time reached, and no backup since that time.
    static bool IsBackupDue(const CKorvaneDataDatabaseBackupSettings& settings, int64_t now);

private:
    // Runs the backup the settings ask for, if any; under the lock.
    void BackUpIfDue(bool requested);

    CKorvaneServerDatabaseDispatcher* const dispatcher_;
    std::atomic<bool> running_{false};
    std::atomic<bool> backup_now_{false};
    std::atomic<bool> armed_{false};
    std::atomic<int64_t> ticks_{0};
};
