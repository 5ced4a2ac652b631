/*
 * Checks the arithmetic on 64-bit times counted in 100-nanosecond ticks since 1601. Nearly all
 * cases work as offsets from one instant, kBase, so an expected result can be read straight from
 * the offset. The last test swaps the process-wide time source and has to put it back before it
 * compares against the real clock.
 */
#include "foundation/time/file_time.h"

#include <gtest/gtest.h>

#include <ctime>

#include "testing/time_fixture.h"

namespace {

const int64_t kBase = Utc(2024, 3, 7, 13, 5, 0);

TEST(FileTime, UnixSecondsConvert) {
    EXPECT_EQ(TimeTToFileTime(0), 0);
    EXPECT_EQ(TimeTToFileTime(-5), 0);
    // One second adds 10'000'000 ticks to the 1970 offset of 116'444'736'000'000'000. Zero and
    // negative seconds give 0, not that offset, so 0 stands for "no date".
    EXPECT_EQ(TimeTToFileTime(1), 116'444'736'010'000'000);
    EXPECT_EQ(TimeTToFileTime(1'709'816'700), kBase);
    // Too large for the scale: refused instead of wrapping.
    EXPECT_EQ(TimeTToFileTime(INT64_MAX / 2), 0);
}

TEST(FileTime, HalvesJoinAndSplit) {
    // The low half comes first, as in FILETIME itself.
    EXPECT_EQ(MakeInt64(0x89ABCDEFu, 0x01234567u), 0x0123456789ABCDEFll);
    FILETIME halves = Int64ToFileTime(kBase);
    EXPECT_EQ(FileTimeToInt64(halves), kBase);
    FILETIME top{0xFFFFFFFFu, 0x7FFFFFFFu};
    EXPECT_EQ(FileTimeToInt64(top), INT64_MAX);
}

TEST(FileTime, DifferencesTruncateTowardZero) {
    struct Case {
        int64_t offset;
        int64_t seconds;
        int64_t milliseconds;
    };
    // 15'000'000 ticks are 1.5 s, and -15'000'000 must give -1 second, not -2. 9'999 is one tick
    // short of a millisecond.
    const Case cases[] = {
        {0, 0, 0},     {15'000'000, 1, 1500}, {-15'000'000, -1, -1500},
        {9'999, 0, 0}, {-10'001, 0, -1},      {kFileTimeDay, 86'400, 86'400'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(FileTimeDifference(kBase, kBase + c.offset), c.offset);
        EXPECT_EQ(SecondsBetween(kBase, kBase + c.offset), c.seconds);
        EXPECT_EQ(MillisecondsBetween(kBase, kBase + c.offset), c.milliseconds);
    }
}

TEST(FileTime, SplitTimeSpan) {
    // The -1 values show whether a refused span has touched its outputs.
    int32_t d = -1, h = -1, m = -1, s = -1;
    EXPECT_FALSE(SplitTimeSpan(0, &d, &h, &m, &s));
    EXPECT_FALSE(SplitTimeSpan(-kFileTimeDay, &d, &h, &m, &s));
    EXPECT_EQ(d, -1);  // nothing written
    int64_t span = 3 * kFileTimeDay + 2 * kFileTimeHour + 59 * kFileTimeMinute +
                   4 * kFileTimeSecond + 9'999'999;
    ASSERT_TRUE(SplitTimeSpan(span, &d, &h, &m, &s));
    EXPECT_EQ(d, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(m, 59);
    EXPECT_EQ(s, 4);
}

TEST(FileTime, DaysBetweenCountsAStartedDay) {
    const std::pair<int64_t, int64_t> cases[] = {
        {0, 0},
        {kFileTimeSecond, 1},
        {kFileTimeSecond / 2, 0},  // fractions of a second do not start a day
        {kFileTimeDay, 1},
        {kFileTimeDay + kFileTimeSecond, 2},
        {-kFileTimeDay, 0},
    };
    for (auto [offset, days] : cases) {
        EXPECT_EQ(DaysBetween(kBase, kBase + offset), days) << offset;
    }
}

TEST(FileTime, AddDaysAndWeeksAreExact) {
    EXPECT_EQ(AddDays(kBase, 3), kBase + 3 * kFileTimeDay);
    EXPECT_EQ(AddDays(kBase, -3), kBase - 3 * kFileTimeDay);
    EXPECT_EQ(AddWeeks(kBase, -2), kBase - 2 * kFileTimeWeek);
    // Values that are not dates, and moves leaving the scale, change nothing.
    EXPECT_EQ(AddDays(-7, 1), -7);
    // A million days is over 2'700 years, which from 2024 lands before 1601.
    EXPECT_EQ(AddDays(kBase, -1'000'000), kBase);
    EXPECT_EQ(AddWeeks(kBase, INT64_MAX / 2), kBase);
}

TEST(FileTime, NowComesFromTheInstalledSource) {
    g_fixedNow = kBase;
    SetFileTimeSource(&ReadFixedNow);
    EXPECT_EQ(GetCurrentFileTime(), kBase);
    // Null brings back the system clock; without it the bounds below would be compared with kBase.
    SetFileTimeSource(nullptr);

    // std::time may read a coarse clock that lags the precise one by a
    // tick, so the bounds allow a second on either side.
    int64_t before = TimeTToFileTime(std::time(nullptr) - 1);
    int64_t now = GetCurrentFileTime();
    int64_t after = TimeTToFileTime(std::time(nullptr) + 2);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    // The clock value is cut to whole milliseconds, that is, multiples of 10'000 ticks.
    EXPECT_EQ(now % kFileTimeMillisecond, 0);
}

}  // namespace
