#pragma once

#include <cstdint>

class CDateCalendarControl;
class CTimeSelectionTimePick;

// The day selected in the calendar joined with the hour and minute of the
// time pick (seconds 0), as UTC; 0 ("no date") when that local time cannot
// be converted.
int64_t PickedDateTimeToUtc(const CDateCalendarControl& calendar, const CTimeSelectionTimePick& pick);
