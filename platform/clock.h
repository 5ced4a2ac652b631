#pragma once

#include <cstdint>

// The system clock and the C library's time-zone rules, behind std types so
// that nothing above this folder needs the POSIX time headers.

// Broken-down calendar time. Month 1-12, day of week 0 = Sunday.
struct CalendarFields {
    int64_t year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfWeek = 0;
};

// Current UTC time as whole seconds since 1 January 1970 and the nanoseconds
// within that second.
void ReadSystemClock(int64_t* seconds, int32_t* nanoseconds);

// Local calendar fields of a UTC instant under the process's time zone (TZ).
bool UtcSecondsToLocal(int64_t seconds, CalendarFields* local);

// The UTC instant of local calendar fields; the zone's rules decide whether
// daylight saving applies. The fields must already be a valid date and time:
// this call does not check or normalise them. False when the C library
// cannot place the time.
bool LocalToUtcSeconds(const CalendarFields& local, int64_t* seconds);

// Switches the process's time zone (a TZ value such as "UTC" or
// "Europe/Berlin"; null restores the system's zone). For tests and tools:
// not safe while other threads convert times.
void SetProcessTimeZone(const char* zone);
