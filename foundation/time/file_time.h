#pragma once

#include <cstdint>

// Time values are counts of 100 ns since 1 January 1601, 00:00 UTC, held in a
// signed 64-bit integer; negative values cannot be read as dates. 0 means
// "no time" wherever a function says so. Stored and transmitted times are
// always UTC.

// The same value split into halves, as files and transactions carry it.
struct FILETIME {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};

constexpr int64_t kFileTimeMillisecond = 10'000;
constexpr int64_t kFileTimeSecond = 10'000'000;
constexpr int64_t kFileTimeMinute = 600'000'000;
constexpr int64_t kFileTimeHour = 36'000'000'000;
constexpr int64_t kFileTimeDay = 864'000'000'000;
constexpr int64_t kFileTimeWeek = 6'048'000'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

// Where "now" comes from. Tests install their own source; null restores the
// system clock.
using FileTimeSource = int64_t (*)();
void SetFileTimeSource(FileTimeSource source);

// The current UTC time, to the millisecond.
int64_t GetCurrentFileTime();

int64_t MakeInt64(uint32_t low, uint32_t high);
int64_t FileTimeToInt64(const FILETIME& time);
FILETIME Int64ToFileTime(int64_t time);

// (seconds + 11,644,473,600) x 10,000,000; 0 for 0 or less and for seconds
// beyond what the scale can hold.
int64_t TimeTToFileTime(int64_t secondsSince1970);

// b - a in 100 ns units, and in whole seconds or milliseconds truncated
// toward zero; negative when b is earlier.
int64_t FileTimeDifference(int64_t a, int64_t b);
int64_t SecondsBetween(int64_t a, int64_t b);
int64_t MillisecondsBetween(int64_t a, int64_t b);

// Splits a positive span into whole days, hours, minutes and seconds (the
// fraction of a second dropped). False, writing nothing, for 0 or less.
bool SplitTimeSpan(int64_t span, int32_t* days, int32_t* hours, int32_t* minutes, int32_t* seconds);

// Whole days from a to b, a started day counting as one; 0 when b is not
// after a.
int64_t DaysBetween(int64_t a, int64_t b);

// t moved by exact multiples of a day or week (no daylight-saving
// correction); unchanged when t or the result cannot be read as a date.
int64_t AddDays(int64_t t, int64_t days);
int64_t AddWeeks(int64_t t, int64_t weeks);
