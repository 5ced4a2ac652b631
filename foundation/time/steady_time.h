#pragma once

#include <chrono>
#include <cstdint>

// Milliseconds of the monotonic clock: for deadlines and waits, which a
// change of the wall clock must not move. Only differences mean anything.
inline int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
