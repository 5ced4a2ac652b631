/*
 * Checks calendar arithmetic on 64-bit time values, with each test run once per zone in
 * KORVANE_ZONES. IsBerlin() picks the expected result where Berlin, with its daylight saving,
 * differs from a zone that stays on UTC. Tests build instants with Local from wall-clock fields or
 * with Utc, pass them to the calendar functions, and often compare the text that Show makes of the
 * result. That text is in local time, so one expected string can serve both zones even where the
 * underlying instants differ.
 */
#include "foundation/time/local_calendar.h"

#include <gtest/gtest.h>

#include "testing/time_fixture.h"

namespace {

class LocalCalendar : public ZonedTest {};
INSTANTIATE_TEST_SUITE_P(Zones, LocalCalendar, KORVANE_ZONES);

// Local fields of t as "Y-M-D h:m:s.ms".
std::string Show(int64_t t) {
    SYSTEMTIME s{};
    // A failed conversion yields a word that no expected date can equal, so it shows up as a
    // mismatch and not as a date of zeros.
    if (!ToLocalSystemTime(t, &s)) {
        return "unreadable";
    }
    char text[64];
    // Month and day are not padded but the time is, so expected strings must read "2024-2-29
    // 08:00:00.000".
    snprintf(text, sizeof text, "%d-%d-%d %02d:%02d:%02d.%03d", s.wYear, s.wMonth, s.wDay, s.wHour,
             s.wMinute, s.wSecond, s.wMilliseconds);
    return text;
}

TEST_P(LocalCalendar, LocalTimeFollowsTheZone) {
    // Hours that Berlin is ahead of UTC. 13:05 on 7 March is 12:05 UTC there, and 12:00 on 1 July
    // is 10:00 UTC.
    int winter = IsBerlin() ? 1 : 0;
    int summer = IsBerlin() ? 2 : 0;
    EXPECT_EQ(Local(2024, 3, 7, 13, 5), Utc(2024, 3, 7, 13 - winter, 5));
    EXPECT_EQ(Local(2024, 7, 1, 12, 0), Utc(2024, 7, 1, 12 - summer, 0));

    SYSTEMTIME s{};
    // Half past eleven at night UTC is 00:30 the next day in Berlin, so hour, day and weekday must
    // all move together while seconds and milliseconds stay.
    ASSERT_TRUE(ToLocalSystemTime(Utc(2024, 3, 7, 23, 30, 15, 250), &s));
    EXPECT_EQ(s.wDayOfWeek, IsBerlin() ? 5 : 4);  // Friday in Berlin, Thursday in UTC
    EXPECT_EQ(s.wDay, IsBerlin() ? 8 : 7);
    EXPECT_EQ(s.wHour, IsBerlin() ? 0 : 23);
    EXPECT_EQ(s.wSecond, 15);
    EXPECT_EQ(s.wMilliseconds, 250);
    EXPECT_EQ(GetLocalDay(Utc(2024, 3, 7, 23, 30)), IsBerlin() ? 8 : 7);
    // Berlin is already on summer time that evening, so 23:30 UTC is 01:30 on 1 April and the
    // month changes too.
    EXPECT_EQ(GetLocalMonth(Utc(2024, 3, 31, 23, 30)), IsBerlin() ? 4 : 3);
    // A negative time has no local fields. Day and month then read as 0, which no real date gives.
    EXPECT_EQ(GetLocalDay(-1), 0);
    EXPECT_EQ(GetLocalMonth(-1), 0);
    EXPECT_FALSE(ToLocalSystemTime(-1, &s));
}

TEST_P(LocalCalendar, InvalidFieldsAreRefused) {
    struct Case {
        int year, month, day, hour, minute, second, millisecond;
    };
    // Each case has one field out of range, or a day its month lacks: 30 February, 29 February in
    // a common year, 31 April. The last case is a real date but lies one day before 1601, where
    // FILETIME counting starts.
    const Case cases[] = {
        {2024, 0, 10, 0, 0, 0, 0}, {2024, 13, 10, 0, 0, 0, 0},  {2024, 1, 0, 0, 0, 0, 0},
        {2024, 1, 32, 0, 0, 0, 0}, {2024, 2, 30, 0, 0, 0, 0},   {2023, 2, 29, 0, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},   {2024, 1, 1, 0, 60, 0, 0},
        {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000}, {1600, 12, 31, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // SYSTEMTIME keeps the weekday between month and day, hence the 0 in third place. Leaving
        // it out would shift the day and the fields after it by one.
        SYSTEMTIME s{static_cast<uint16_t>(c.year),
                     static_cast<uint16_t>(c.month),
                     0,
                     static_cast<uint16_t>(c.day),
                     static_cast<uint16_t>(c.hour),
                     static_cast<uint16_t>(c.minute),
                     static_cast<uint16_t>(c.second),
                     static_cast<uint16_t>(c.millisecond)};
        // A marker value: a refused conversion must leave the output as it was.
        int64_t t = 42;
        EXPECT_FALSE(LocalSystemTimeToFileTime(s, &t)) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(t, 42);
    }
    // The largest valid time of day on a leap day is still accepted, so the limits above are not
    // one too strict.
    EXPECT_EQ(Show(Local(2024, 2, 29, 23, 59, 59, 999)), "2024-2-29 23:59:59.999");
}

TEST_P(LocalCalendar, MonthLengthsAndLeapYears) {
    const int common[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        // DaysInMonth knows no year, so February is 28 here. DaysInMonthOf takes the year from a
        // time and can answer 29.
        EXPECT_EQ(DaysInMonth(month), common[month - 1]);
    }
    EXPECT_EQ(DaysInMonth(0), 0);
    EXPECT_EQ(DaysInMonth(13), 0);

    EXPECT_TRUE(IsLeapYear(Local(2024, 6, 1)));
    EXPECT_FALSE(IsLeapYear(Local(2023, 6, 1)));
    // Century years are leap years only when divisible by 400, so 1900 is not one and 2000 is.
    EXPECT_FALSE(IsLeapYear(Local(1900, 6, 1)));
    EXPECT_TRUE(IsLeapYear(Local(2000, 6, 1)));
    EXPECT_TRUE(IsLeapYear(-1));  // unreadable counts as year 0
    EXPECT_EQ(DaysInMonthOf(Local(2024, 1, 1), 2), 29);
    EXPECT_EQ(DaysInMonthOf(Local(2023, 1, 1), 2), 28);
    EXPECT_EQ(DaysInMonthOf(Local(2023, 1, 1), 4), 30);
    // A month outside 1 to 12 gives 31 here, whereas DaysInMonth gives 0 for it.
    EXPECT_EQ(DaysInMonthOf(Local(2023, 1, 1), 0), 31);
    EXPECT_EQ(DaysInMonthOf(Local(2023, 1, 1), 13), 31);
}

TEST_P(LocalCalendar, MonthsAndYearsBetween) {
    // Both end months count, so two times in one month give 1. December 2019 to February 2020 is 2
    // + 1 = 3, and the reverse is -2 + 1 = -1.
    EXPECT_EQ(MonthsBetween(Local(2024, 3, 1), Local(2024, 3, 31, 23)), 1);
    EXPECT_EQ(MonthsBetween(Local(2019, 12, 15), Local(2020, 2, 10)), 3);
    EXPECT_EQ(MonthsBetween(Local(2020, 2, 10), Local(2019, 12, 15)), -1);
    // An unreadable start counts as year 0, month 0, which leaves 2020 * 12 + 2 for the end and 1
    // for counting both ends.
    EXPECT_EQ(MonthsBetween(-1, Local(0 + 2020, 2, 10)), 2020 * 12 + 2 + 1);
    // Just the year numbers are subtracted: 2021 - 2019 = 2, although the times are one year and
    // one minute apart. Unlike MonthsBetween, nothing is added.
    EXPECT_EQ(YearsBetween(Local(2019, 12, 31, 23, 59), Local(2021, 1, 1)), 2);
}

TEST_P(LocalCalendar, AddMonthsKeepsTheDayUnlessTheMonthIsShorter) {
    struct Case {
        int64_t from;
        int64_t months;
        const char* expected;
    };
    // The day is clamped to the length of the target month: 31 January plus 1 becomes 29 February
    // in 2024 and 28 in 2023. Month counts above 12 or below zero must carry into the year:
    // November 2023 plus 25 is December 2025, and January 2024 minus 13 is December 2022.
    const Case cases[] = {
        {Local(2024, 1, 31, 13, 5, 7, 250), 1, "2024-2-29 13:05:07.250"},
        {Local(2023, 1, 31, 13, 5), 1, "2023-2-28 13:05:00.000"},
        {Local(2024, 3, 31, 8), -1, "2024-2-29 08:00:00.000"},
        {Local(2024, 5, 31, 8), -2, "2024-3-31 08:00:00.000"},
        {Local(2024, 3, 15, 8), -12, "2023-3-15 08:00:00.000"},
        {Local(2024, 3, 15, 8), 12, "2025-3-15 08:00:00.000"},
        {Local(2023, 11, 30, 8), 25, "2025-12-30 08:00:00.000"},
        {Local(2024, 1, 10, 8), -13, "2022-12-10 08:00:00.000"},
        {Local(2024, 12, 31, 8), 2, "2025-2-28 08:00:00.000"},
        {Local(2024, 1, 10, 8), 0, "2024-1-10 08:00:00.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(AddMonths(c.from, c.months)), c.expected)
            << Show(c.from) << " + " << c.months;
    }
}

TEST_P(LocalCalendar, AddYearsClampsTheLeapDay) {
    EXPECT_EQ(Show(AddYears(Local(2024, 2, 29, 18), 1)), "2025-2-28 18:00:00.000");
    EXPECT_EQ(Show(AddYears(Local(2024, 2, 29, 18), 4)), "2028-2-29 18:00:00.000");
    EXPECT_EQ(Show(AddYears(Local(2024, 7, 4, 18), -30)), "1994-7-4 18:00:00.000");
}

TEST_P(LocalCalendar, CalendarMovesKeepLocalTimeOverDaylightSaving) {
    // In Berlin the clocks go forward on 31 March 2024 and back on 27 October.
    int64_t before = Local(2024, 3, 15, 12);
    int64_t after = AddMonths(before, 1);
    EXPECT_EQ(Show(after), "2024-4-15 12:00:00.000");
    // The wall clock shows noon on both dates, but Berlin skipped an hour in between, so the
    // elapsed time is 31 days less one hour.
    EXPECT_EQ(after - before, 31 * kFileTimeDay - (IsBerlin() ? kFileTimeHour : 0));
    EXPECT_EQ(Show(AddYears(Local(2023, 10, 1, 12), 1)), "2024-10-1 12:00:00.000");
    EXPECT_EQ(Show(AddMonths(Local(2024, 10, 27, 12), -7)), "2024-3-27 12:00:00.000");

    // Day moves are exact multiples of 24 hours, so the local hour shifts.
    EXPECT_EQ(Show(AddDays(Local(2024, 3, 30, 12), 1)),
              IsBerlin() ? "2024-3-31 13:00:00.000" : "2024-3-31 12:00:00.000");

    // The short day and the long day.
    int64_t spring = Local(2024, 3, 31, 15);
    // EndOfDay is the last millisecond of the day, not the next midnight, so the span is one
    // millisecond short of the day's 23, 24 or 25 hours.
    EXPECT_EQ(EndOfDay(spring) - StartOfDay(spring),
              (IsBerlin() ? 23 : 24) * kFileTimeHour - kFileTimeMillisecond);
    int64_t autumn = Local(2024, 10, 27, 15);
    EXPECT_EQ(EndOfDay(autumn) - StartOfDay(autumn),
              (IsBerlin() ? 25 : 24) * kFileTimeHour - kFileTimeMillisecond);
}

TEST_P(LocalCalendar, StartsAndEnds) {
    int64_t t = Local(2024, 3, 7, 13, 5, 30, 250);  // a Thursday
    EXPECT_EQ(Show(StartOfDay(t)), "2024-3-7 00:00:00.000");
    EXPECT_EQ(Show(EndOfDay(t)), "2024-3-7 23:59:59.999");
    // Weeks start on Monday, so a Sunday belongs to the week that began six days before it.
    EXPECT_EQ(Show(StartOfWeek(t)), "2024-3-4 00:00:00.000");
    EXPECT_EQ(Show(StartOfMonth(t)), "2024-3-1 00:00:00.000");
    EXPECT_EQ(Show(StartOfYear(t)), "2024-1-1 00:00:00.000");

    EXPECT_EQ(StartOfWeek(Local(2024, 3, 4, 15)), Local(2024, 3, 4));    // a Monday
    EXPECT_EQ(StartOfWeek(Local(2024, 3, 3, 15)), Local(2024, 2, 26));   // a Sunday
    // Monday the 25th is on winter time and this Sunday evening on summer time. Stepping back in
    // multiples of 24 hours would miss Monday's midnight by an hour in Berlin.
    EXPECT_EQ(StartOfWeek(Local(2024, 3, 31, 20)), Local(2024, 3, 25));  // Sunday of the change
    EXPECT_EQ(StartOfWeek(Local(2025, 1, 2)), Local(2024, 12, 30));

    // Values that are not dates come back unchanged.
    for (int64_t bad : {int64_t{-1}, INT64_MIN}) {
        EXPECT_EQ(StartOfDay(bad), bad);
        EXPECT_EQ(EndOfDay(bad), bad);
        EXPECT_EQ(StartOfWeek(bad), bad);
        EXPECT_EQ(AddMonths(bad, 1), bad);
        EXPECT_EQ(AddYears(bad, 1), bad);
    }
    // So do moves that would leave the calendar.
    EXPECT_EQ(AddYears(t, 40000), t);
    EXPECT_EQ(AddMonths(t, -12 * 500), t);
    EXPECT_EQ(AddMonths(t, INT64_MIN), t);
}

}  // namespace
