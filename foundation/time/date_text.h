#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "foundation/time/local_calendar.h"

// Dates as display texts and back, in local time. The order of day and
// month follows the regional format (foundation/text/regional_format.h). The
// texts do not depend on the C library's locale: the markers are always
// "AM"/"PM" and month names are English abbreviations.

// "%m/%d/%Y" (regional format 0) or "%d/%m/%Y" (1), no date for other
// formats; with the time " %I:%M %p", or " %I:%M:%S %p" with seconds.
// Empty for 0 and for values that cannot be read; years past 9999 are
// written as 9999. Example: "07/03/2024 01:05 PM".
CBrixString FormatDateText(int64_t t, bool withTime, bool withSeconds);

// The local time of day alone, "%I:%M %p" ("09:30 AM").
CBrixString FormatTimeOfDay(int64_t t);

// "%Y-%m-%d", then " %H:%M" with the time and ":%S" with the seconds too.
CBrixString FormatFileTimeIso(int64_t t, bool withTime, bool withSeconds);
// "%d %b %Y %H:%M:%S".
CBrixString FormatFileTimeLong(int64_t t);
// For file names: "%m_%d_%Y_%I_%M_%S_%p" (regional format 0) or
// "%d_%m_%Y_%I_%M_%S_%p" (1); empty for other formats.
CBrixString FormatFileTimeStamp(int64_t t);

// Reads a date typed or shown by the programs into local fields (day of
// week and milliseconds 0). Accepted: "Y-M-D" and "Y-M-D h:m[:s]"; with
// "AM"/"PM", the regional order "M-D-Y h:m[:s] PM" (or "D-M-Y ..."); "/",
// "\" and "." count as "-". When the number read as the day exceeds 31, the
// three date numbers are taken in the regional order (so "12/31/2020" reads
// as 31 December 2020). False, with `out` zeroed, when the text does not
// give a valid date and time (month 0, day 32, 30 February, hour 24 ...).
bool ParseDateText(const CBrixString& text, SYSTEMTIME* out);

// The UTC time of a date text read as local time; 0 ("no date") for an
// empty text and for one that ParseDateText refuses.
int64_t ParseDateToFileTime(const CBrixString& text);

// Local midnight of 1 January 1970, as UTC (not the UTC epoch).
int64_t GetEpochFileTime();
