/*
 * Checks the start and end that GetDateRange writes for each preset number, in local time and in
 * the zones listed by KORVANE_ZONES. The tests first pin the clock with SetNow, because the ranges
 * depend on the current time, and then compare the results with file times built by Local. The
 * later tests pick dates where the year boundary, month lengths or a clock change would expose
 * plain 24-hour arithmetic.
 */
#include "foundation/time/date_range.h"

#include <gtest/gtest.h>

#include "testing/time_fixture.h"

namespace {

class DateRange : public ZonedTest {};
INSTANTIATE_TEST_SUITE_P(Zones, DateRange, KORVANE_ZONES);

// No expected range contains this value, so finding it after a call shows that GetDateRange did
// not write that bound.
const int64_t kUntouched = 12345;

TEST_P(DateRange, Presets) {
    SetNow(Local(2024, 3, 7, 13, 5, 30, 250));  // Thursday, leap year
    const int64_t now = GetCurrentFileTime();
    struct Case {
        int preset;
        int64_t start;
        int64_t end;
    };
    // Presets 3, 13 and 14 go back whole 24-hour days and keep the time of day; the calendar
    // presets start at local midnight. Finished periods end at their last millisecond, so preset 4
    // ends on 29 February here.
    const Case cases[] = {
        {0, kUntouched, kUntouched},
        {1, Local(2024, 3, 7), now},
        {2, Local(2024, 3, 6), Local(2024, 3, 6, 23, 59, 59, 999)},
        {3, now - 7 * kFileTimeDay, now},
        {4, Local(2024, 2, 1), Local(2024, 2, 29, 23, 59, 59, 999)},
        {5, Local(2024, 3, 1), now},
        {6, Local(2023, 1, 1), Local(2023, 12, 31, 23, 59, 59, 999)},
        {7, Local(2024, 1, 1), now},
        {8, kUntouched, now},
        {9, Local(2023, 12, 7), now},
        {10, Local(2023, 9, 7), now},
        {11, Local(2023, 6, 7), now},
        {12, Local(2023, 3, 7), now},
        {13, now - 14 * kFileTimeDay, now},
        {14, now - 30 * kFileTimeDay, now},
        {15, Local(2022, 1, 1), Local(2023, 12, 31, 23, 59, 59, 999)},
    };
    for (const Case& c : cases) {
        int64_t start = kUntouched, end = kUntouched;
        EXPECT_TRUE(GetDateRange(&start, &end, c.preset));
        EXPECT_EQ(start, c.start) << "preset " << c.preset;
        EXPECT_EQ(end, c.end) << "preset " << c.preset;
    }
    // These lie just outside the accepted 0 to 15. Preset 0 also leaves both bounds alone, but
    // returns true.
    for (int preset : {-1, 16}) {
        int64_t start = kUntouched, end = kUntouched;
        EXPECT_FALSE(GetDateRange(&start, &end, preset));
        EXPECT_EQ(start, kUntouched);
        EXPECT_EQ(end, kUntouched);
    }
}

TEST_P(DateRange, PreviousMonthAcrossTheYearAndDaylightSaving) {
    int64_t start = 0, end = 0;
    SetNow(Local(2024, 1, 10, 9));
    ASSERT_TRUE(GetDateRange(&start, &end, 4));
    EXPECT_EQ(start, Local(2023, 12, 1));
    EXPECT_EQ(end, Local(2023, 12, 31, 23, 59, 59, 999));

    // October ends after the clocks went back in Berlin.
    SetNow(Local(2024, 11, 5, 9));
    ASSERT_TRUE(GetDateRange(&start, &end, 4));
    EXPECT_EQ(start, Local(2024, 10, 1));
    EXPECT_EQ(end, Local(2024, 10, 31, 23, 59, 59, 999));

    // Going back twelve or three months from the 31st lands in months that also have 31 days, so
    // the day is kept.
    SetNow(Local(2024, 3, 31, 9));
    ASSERT_TRUE(GetDateRange(&start, &end, 12));
    EXPECT_EQ(start, Local(2023, 3, 31));
    ASSERT_TRUE(GetDateRange(&start, &end, 9));
    EXPECT_EQ(start, Local(2023, 12, 31));
}

TEST_P(DateRange, YesterdayAfterTheShortDay) {
    // Berlin's 31 March 2024 has 23 hours: 24 hours before Monday 00:30 is
    // still Saturday, but yesterday is Sunday.
    SetNow(Local(2024, 4, 1, 0, 30));
    int64_t start = 0, end = 0;
    ASSERT_TRUE(GetDateRange(&start, &end, 2));
    EXPECT_EQ(start, Local(2024, 3, 31));
    EXPECT_EQ(end, Local(2024, 3, 31, 23, 59, 59, 999));
}

}  // namespace
