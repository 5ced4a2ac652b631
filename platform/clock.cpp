/*
 * Converts between UTC seconds and local calendar fields through the C library, shifting its year
 * and month counts to the ones CalendarFields uses. Both conversions follow the process's TZ
 * setting, which SetProcessTimeZone changes, and leave their output untouched on failure.
 */
#include "platform/clock.h"

#include <stdlib.h>
#include <time.h>

#include <climits>

void ReadSystemClock(int64_t* seconds, int32_t* nanoseconds) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    *seconds = static_cast<int64_t>(now.tv_sec);
    *nanoseconds = static_cast<int32_t>(now.tv_nsec);
}

bool UtcSecondsToLocal(int64_t seconds, CalendarFields* local) {
    time_t value = static_cast<time_t>(seconds);
    struct tm fields {};
    if (localtime_r(&value, &fields) == nullptr) {
        return false;
    }
    // Widened before 1900 is added, so a tm_year near the top of int can't overflow.
    local->year = static_cast<int64_t>(fields.tm_year) + 1900;
    local->month = fields.tm_mon + 1;
    local->day = fields.tm_mday;
    local->hour = fields.tm_hour;
    local->minute = fields.tm_min;
    local->second = fields.tm_sec;
    local->dayOfWeek = fields.tm_wday;
    return true;
}

bool LocalToUtcSeconds(const CalendarFields& local, int64_t* seconds) {
    // tm_year is an int counted from 1900, so a year it can't hold is refused before the cast
    // would cut it.
    if (local.year - 1900 < INT_MIN || local.year - 1900 > INT_MAX) {
        return false;
    }
    struct tm fields {};
    fields.tm_year = static_cast<int>(local.year - 1900);
    fields.tm_mon = local.month - 1;
    fields.tm_mday = local.day;
    fields.tm_hour = local.hour;
    fields.tm_min = local.minute;
    fields.tm_sec = local.second;
    // A negative value leaves it to mktime to find out from the zone's rules whether daylight
    // saving applies; 0 would read a summer time as standard time.
    fields.tm_isdst = -1;
    // -1 is also a valid result (one second before 1970), so failure is told
    // by mktime leaving the day of week untouched.
    fields.tm_wday = -1;
    time_t value = mktime(&fields);
    if (value == static_cast<time_t>(-1) && fields.tm_wday == -1) {
        return false;
    }
    *seconds = static_cast<int64_t>(value);
    return true;
}

void SetProcessTimeZone(const char* zone) {
    if (zone != nullptr) {
        setenv("TZ", zone, 1);
    } else {
        unsetenv("TZ");
    }
    // localtime_r need not look at TZ by itself, so the new value is loaded here.
    tzset();
}
