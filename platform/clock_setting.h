#pragma once

#include <cstdint>

namespace platform {

// Sets the computer's clock (UTC). 0 on success, otherwise the errno value:
// EPERM when the process may not set it.
int SetSystemClock(int64_t seconds_since_1970, int32_t nanoseconds);

// Whether a SetSystemClock result means the process lacks the privilege.
bool IsClockSettingRefused(int error);

}  // namespace platform
