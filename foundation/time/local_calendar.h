#pragma once

#include <cstdint>

// Calendar work in the computer's local time zone. Times go in and come out
// as UTC file times (foundation/time/file_time.h); local time exists only inside
// these functions. A value that cannot be read as a local date is returned
// unchanged by the moves.

// Local date and time fields. Month 1-12, day of week 0 = Sunday.
struct SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

// The local date and time of t; false (out untouched) when t is not a date
// of the years 1601 to 30827.
bool ToLocalSystemTime(int64_t t, SYSTEMTIME* local);

// The UTC time of local fields. Invalid fields (month 0, day 32, 30
// February, hour 24 ...) are refused rather than carried over; the day of
// week is ignored.
bool LocalSystemTimeToFileTime(const SYSTEMTIME& local, int64_t* t);

// Day of month / month of the local date; 0 when t cannot be read.
int GetLocalDay(int64_t t);
int GetLocalMonth(int64_t t);

// Days of a month 1-12 in a common year; 0 for other numbers.
int DaysInMonth(int month);
// Gregorian rule on the local year of t; an unreadable t counts as year 0.
bool IsLeapYear(int64_t t);
// As DaysInMonth with February following the local year of t; 31 for
// numbers outside 1-12.
int DaysInMonthOf(int64_t t, int month);

// Calendar months spanned by the local dates of a and b, both included.
int64_t MonthsBetween(int64_t a, int64_t b);
// Local year of b minus local year of a.
int64_t YearsBetween(int64_t a, int64_t b);

// Moves the local month or year, keeping the time of day; a day beyond the
// target month's end becomes its last day.
int64_t AddMonths(int64_t t, int64_t months);
int64_t AddYears(int64_t t, int64_t years);

// Local 00:00:00.000 and 23:59:59.999 of t's day.
int64_t StartOfDay(int64_t t);
int64_t EndOfDay(int64_t t);
// Local midnight of the Monday of t's week (weeks run Monday to Sunday).
int64_t StartOfWeek(int64_t t);
int64_t StartOfMonth(int64_t t);
int64_t StartOfYear(int64_t t);
