#include "foundation/time/date_range.h"

#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"

namespace {

// 23:59:59.999 local on the last day of t's month: the day before the next
// month's first midnight, found by the calendar so that a daylight-saving
// change inside the month cannot shift it.
int64_t EndOfMonth(int64_t t) {
    return EndOfDay(StartOfMonth(AddMonths(StartOfMonth(t), 1)) - 1);
}

}  // namespace

bool GetDateRange(int64_t* start, int64_t* end, int preset) {
    if (preset < 0 || preset > 15) {
        return false;
    }
    int64_t now = GetCurrentFileTime();
    int64_t today = StartOfDay(now);
    // The day before today's local midnight, found by the calendar rather
    // than by subtracting 24 hours, which misses across a short
    // daylight-saving day.
    int64_t yesterday = StartOfDay(today - 1);
    switch (preset) {
        case 0:
            break;
        case 1:
            *start = today;
            *end = now;
            break;
        case 2:
            *start = yesterday;
            *end = EndOfDay(yesterday);
            break;
        case 3:
            *start = AddDays(now, -7);
            *end = now;
            break;
        case 4: {
            // Fifteen days before the first of this month always lie in the
            // previous month.
            int64_t previous = StartOfMonth(AddDays(StartOfMonth(now), -15));
            *start = previous;
            *end = EndOfMonth(previous);
            break;
        }
        case 5:
            *start = StartOfMonth(now);
            *end = now;
            break;
        case 6:
            *start = StartOfYear(AddYears(StartOfYear(now), -1));
            *end = EndOfDay(StartOfYear(now) - 1);
            break;
        case 7:
            *start = StartOfYear(now);
            *end = now;
            break;
        case 8:
            *end = now;
            break;
        case 9:
        case 10:
        case 11:
        case 12:
            *start = StartOfDay(AddMonths(now, -3 * (preset - 8)));
            *end = now;
            break;
        case 13:
            *start = AddDays(now, -14);
            *end = now;
            break;
        case 14:
            *start = AddDays(now, -30);
            *end = now;
            break;
        case 15:
            *start = StartOfYear(AddYears(StartOfYear(now), -2));
            *end = EndOfDay(StartOfYear(now) - 1);
            break;
    }
    return true;
}
