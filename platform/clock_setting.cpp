/*
 * Sets the real-time clock and hands back an errno value as the result, which
 * IsClockSettingRefused can sort into missing privilege or another failure.
 */
#include "platform/clock_setting.h"

#include <time.h>

#include <cerrno>

namespace platform {

int SetSystemClock(int64_t seconds_since_1970, int32_t nanoseconds) {
    // 999999999 is the largest part of a second accepted; anything outside the range returns
    // before the clock is touched.
    if (nanoseconds < 0 || nanoseconds >= 1'000'000'000) {
        return EINVAL;
    }
    timespec now{};
    now.tv_sec = static_cast<time_t>(seconds_since_1970);
    now.tv_nsec = nanoseconds;
    return ::clock_settime(CLOCK_REALTIME, &now) == 0 ? 0 : errno;
}

bool IsClockSettingRefused(int error) {
    return error == EPERM || error == EACCES;
}

}  // namespace platform
