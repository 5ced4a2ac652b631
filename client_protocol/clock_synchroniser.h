#pragma once

#include <atomic>
#include <cstdint>

#include "client_protocol/nist_time.h"

// Sets the computer clock from the time servers, but only when the option
// allows it. A process without the privilege is told once in the log; the
// refusal is not an error of the caller.
class CClockSynchroniser {
public:
    // 0 on success, else the errno value of the failure.
    using ClockSetter = int (*)(int64_t seconds_since_1970, int32_t nanoseconds);
    using LogSink = void (*)(const char* message);

    CClockSynchroniser();

    // Asks the source (its short list when `use_short_list`) and sets the
    // clock. True only when the clock was set.
    bool Sync(CNISTTime& source, bool stop_after_first_reachable, bool use_short_list = true);

    bool SetClockAllowed = false;  // the option; off unless the user turns it on
    ClockSetter SetClock;
    LogSink Log;

private:
    bool refusal_logged_ = false;
};

// The desktop client's call after a log-in: the built-in short list, the
// process-wide synchroniser (so a refusal is logged once per process).
// A set `cancel` flag ends the questions at once.
bool SyncClockWithTimeServer(bool stop_after_first_reachable, bool set_clock_allowed,
                             const std::atomic<bool>* cancel = nullptr);
