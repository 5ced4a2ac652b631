#include "client_protocol/clock_synchroniser.h"

#include <cstdio>
#include <mutex>

#include "foundation/time/file_time.h"
#include "platform/clock_setting.h"

namespace {

void LogToStandardError(const char* message) {
    std::fprintf(stderr, "%s\n", message);
}

}  // namespace

CClockSynchroniser::CClockSynchroniser()
    : SetClock(platform::SetSystemClock), Log(LogToStandardError) {}

bool CClockSynchroniser::Sync(CNISTTime& source, bool stop_after_first_reachable,
                              bool use_short_list) {
    if (!SetClockAllowed || SetClock == nullptr) {
        return false;
    }
    source.StopAfterFirstReachable = stop_after_first_reachable;
    int64_t time = 0;
    if (!source.GetTime(&time, use_short_list) || time <= 0) {
        return false;
    }
    const int64_t seconds = time / kFileTimeSecond - kSecondsFrom1601To1970;
    const auto nanoseconds = static_cast<int32_t>((time % kFileTimeSecond) * 100);
    const int error = SetClock(seconds, nanoseconds);
    if (error == 0) {
        return true;
    }
    if (platform::IsClockSettingRefused(error)) {
        if (!refusal_logged_ && Log != nullptr) {
            Log("The computer clock was not set from the time server: this program may not "
                "set it.");
        }
        refusal_logged_ = true;
    }
    return false;
}

bool SyncClockWithTimeServer(bool stop_after_first_reachable, bool set_clock_allowed,
                             const std::atomic<bool>* cancel) {
    static std::mutex lock;
    static CClockSynchroniser synchroniser;
    std::lock_guard<std::mutex> hold(lock);
    synchroniser.SetClockAllowed = set_clock_allowed;
    if (!set_clock_allowed) {
        return false;
    }
    CNISTTime source;
    source.Cancel = cancel;
    return synchroniser.Sync(source, stop_after_first_reachable);
}
