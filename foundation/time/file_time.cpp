/*
 * Does arithmetic on times held as one signed 64-bit count from 1601, the scale of FILETIME. The
 * current time comes from a replaceable source or, without one, from the system clock. Differences
 * run from the first argument to the second, and the span functions build on them. Moves and
 * conversions that would leave the range fall back to the old value or to 0.
 */
#include "foundation/time/file_time.h"

#include <atomic>

#include "platform/clock.h"

namespace {

// Atomic, so the source can be replaced while other threads ask for the time.
std::atomic<FileTimeSource> g_source{nullptr};

int64_t SystemFileTime() {
    int64_t seconds = 0;
    int32_t nanoseconds = 0;
    ReadSystemClock(&seconds, &nanoseconds);
    // Whole milliseconds only: 1,999,999 nanoseconds count as 1.
    return (seconds + kSecondsFrom1601To1970) * kFileTimeSecond +
           (nanoseconds / 1'000'000) * kFileTimeMillisecond;
}

// t + count x unit, or t itself when either is out of the readable range.
int64_t MoveBy(int64_t t, int64_t count, int64_t unit) {
    int64_t offset = 0;
    int64_t result = 0;
    if (t < 0 || __builtin_mul_overflow(count, unit, &offset) ||
        __builtin_add_overflow(t, offset, &result) || result < 0) {
        return t;
    }
    return result;
}

}  // namespace

void SetFileTimeSource(FileTimeSource source) {
    g_source.store(source);
}

int64_t GetCurrentFileTime() {
    // Loaded once, so the null test and the call see the same pointer even if the source changes
    // in between.
    FileTimeSource source = g_source.load();
    return source != nullptr ? source() : SystemFileTime();
}

int64_t MakeInt64(uint32_t low, uint32_t high) {
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined. Low 5 and high 1
    // give 4294967301.
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

int64_t FileTimeToInt64(const FILETIME& time) {
    return MakeInt64(time.dwLowDateTime, time.dwHighDateTime);
}

FILETIME Int64ToFileTime(int64_t time) {
    uint64_t bits = static_cast<uint64_t>(time);
    return FILETIME{static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)};
}

int64_t TimeTToFileTime(int64_t secondsSince1970) {
    int64_t result = 0;
    // The upper limit keeps the addition from overflowing before the multiplication is checked.
    // Zero and negative seconds count as no date.
    if (secondsSince1970 <= 0 || secondsSince1970 > INT64_MAX / kFileTimeSecond ||
        __builtin_mul_overflow(secondsSince1970 + kSecondsFrom1601To1970, kFileTimeSecond,
                               &result)) {
        return 0;
    }
    return result;
}

int64_t FileTimeDifference(int64_t a, int64_t b) {
    // Wrapping subtraction: no overflow trap for values that are not dates.
    return static_cast<int64_t>(static_cast<uint64_t>(b) - static_cast<uint64_t>(a));
}

int64_t SecondsBetween(int64_t a, int64_t b) {
    // Division truncates toward zero: 1.5 seconds give 1, and -1.5 give -1.
    return FileTimeDifference(a, b) / kFileTimeSecond;
}

int64_t MillisecondsBetween(int64_t a, int64_t b) {
    return FileTimeDifference(a, b) / kFileTimeMillisecond;
}

bool SplitTimeSpan(int64_t span, int32_t* days, int32_t* hours, int32_t* minutes,
                   int32_t* seconds) {
    // A zero or negative span leaves the outputs untouched.
    if (span <= 0) {
        return false;
    }
    *days = static_cast<int32_t>(span / kFileTimeDay);
    span %= kFileTimeDay;
    *hours = static_cast<int32_t>(span / kFileTimeHour);
    span %= kFileTimeHour;
    *minutes = static_cast<int32_t>(span / kFileTimeMinute);
    span %= kFileTimeMinute;
    *seconds = static_cast<int32_t>(span / kFileTimeSecond);
    return true;
}

int64_t DaysBetween(int64_t a, int64_t b) {
    int32_t days = 0, hours = 0, minutes = 0, seconds = 0;
    if (!SplitTimeSpan(FileTimeDifference(a, b), &days, &hours, &minutes, &seconds)) {
        return 0;
    }
    // A started day counts in full: 24 hours give 1, 25 give 2. A rest below one second is
    // ignored.
    return days + ((hours > 0 || minutes > 0 || seconds > 0) ? 1 : 0);
}

int64_t AddDays(int64_t t, int64_t days) {
    // Days are fixed units, so the local time of day can shift across a daylight-saving change.
    return MoveBy(t, days, kFileTimeDay);
}

int64_t AddWeeks(int64_t t, int64_t weeks) {
    return MoveBy(t, weeks, kFileTimeWeek);
}
