/*
 * Takes the date from the calendar, overwrites its time-of-day fields and converts the result; a
 * time pick that yields no time gives 0 before the calendar is asked.
 */
#include "desktop/ui/picked_date_time.h"

#include "desktop/ui/date_calendar_control.h"
#include "desktop/ui/time_selection_time_pick.h"

int64_t PickedDateTimeToUtc(const CDateCalendarControl& calendar, const CTimeSelectionTimePick& pick) {
    SYSTEMTIME time_of_day{};
    if (!pick.GetTimeOfDay(&time_of_day)) {
        return 0;
    }
    SYSTEMTIME local = calendar.GetSelected();
    local.wHour = time_of_day.wHour;
    local.wMinute = time_of_day.wMinute;
    local.wSecond = 0;
    local.wMilliseconds = 0;
    int64_t time = 0;
    return LocalSystemTimeToFileTime(local, &time) ? time : 0;
}
