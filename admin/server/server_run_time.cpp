/*
 * Formats the span between two file times as a clock text, led by the days once there is a whole
 * one.
 */
#include "admin/server/server_run_time.h"

#include <cstdio>

#include "foundation/time/file_time.h"

CBrixString FormatServerRunTime(int64_t start_time, int64_t now) {
    int32_t days = 0;
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
    SplitTimeSpan(FileTimeDifference(start_time, now), &days, &hours, &minutes, &seconds);
    char text[64];
    // A span of 49 hours splits into 2 days and 1 hour and gives "2 days  01:00:00".
    if (days > 0) {
        std::snprintf(text, sizeof(text), "%d %s  %02d:%02d:%02d", days,
                      days > 1 ? "days" : "day", hours, minutes, seconds);
    } else {
        std::snprintf(text, sizeof(text), "%02d:%02d:%02d", hours, minutes, seconds);
    }
    return CBrixString(text);
}
