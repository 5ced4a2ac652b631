#pragma once

#include <cstdint>

// Ready-made date ranges of item and chart filters, by preset number:
//  0 nothing changed          8 start unchanged, end now
//  1 today so far             9-12 from the start of the day 3, 6, 9 or 12
//  2 yesterday                     calendar months ago to now
//  3 the last seven days     13 the last 14 days
//  4 last calendar month     14 the last 30 days
//  5 this month so far       15 the two calendar years before this one
//  6 last calendar year
//  7 this year so far
// "now" is GetCurrentFileTime; days, months and years are local. False, with
// both outputs untouched, for other numbers.
bool GetDateRange(int64_t* start, int64_t* end, int preset);
