/*
 * Checks the conversion of file times to text and back, under different regional formats and in
 * the zones listed by KORVANE_ZONES. Formatting turns a file time into local date parts, and
 * parsing fills a SYSTEMTIME or gives a file time directly. The regional format is state shared by
 * both directions, so tests set it before the calls that depend on it. The round trips show which
 * written forms read back to the same moment.
 */
#include "foundation/time/date_text.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/regional_format.h"
#include "testing/time_fixture.h"

namespace {

class DateText : public ZonedTest {
protected:
    void TearDown() override {
        // The regional format is set by a free function, not held by the fixture, so without this
        // reset a test that ends with format 1 or 3 would pass it on to the next one.
        SetRegionalFormat(0);
        ZonedTest::TearDown();
    }
};
INSTANTIATE_TEST_SUITE_P(Zones, DateText, KORVANE_ZONES);

// Answers for an empty string itself, so the comparisons do not depend on what GetAnsi returns for
// one.
std::string Text(CBrixString text) {
    return text.IsEmpty() ? "" : text.GetAnsi();
}

TEST_P(DateText, FormatDateTextFollowsTheRegionalOrder) {
    const int64_t t = Local(2024, 3, 7, 13, 5, 9);
    struct Case {
        int format;
        bool withTime;
        bool withSeconds;
        const char* expected;
    };
    // Seconds count only together with the time: asking for them alone still gives the bare date.
    // Format 2 has no date part, so what remains is the separating space and the time, or nothing
    // when no time is asked for.
    const Case cases[] = {
        {0, false, false, "03/07/2024"},
        {1, false, false, "07/03/2024"},
        {0, true, false, "03/07/2024 01:05 PM"},
        {1, true, false, "07/03/2024 01:05 PM"},
        {0, true, true, "03/07/2024 01:05:09 PM"},
        {0, false, true, "03/07/2024"},
        {2, true, false, " 01:05 PM"},
        {2, false, false, ""},
    };
    for (const Case& c : cases) {
        SetRegionalFormat(c.format);
        EXPECT_EQ(Text(FormatDateText(t, c.withTime, c.withSeconds)), c.expected)
            << "format " << c.format;
    }
    SetRegionalFormat(0);
    // The 12-hour clock has no hour 0: five past midnight is written 12:05 AM and five past noon
    // 12:05 PM.
    EXPECT_EQ(Text(FormatDateText(Local(2024, 3, 7, 0, 5), true, false)), "03/07/2024 12:05 AM");
    EXPECT_EQ(Text(FormatDateText(Local(2024, 3, 7, 12, 5), true, false)), "03/07/2024 12:05 PM");
    // The year is capped at 9999 while month and day are kept, so 2 January 12000 is written
    // 01/02/9999.
    EXPECT_EQ(Text(FormatDateText(Local(12000, 1, 2), false, false)), "01/02/9999");
    // Zero and negative file times count as no date and give an empty text, even when the time is
    // asked for.
    EXPECT_EQ(Text(FormatDateText(0, true, true)), "");
    EXPECT_EQ(Text(FormatDateText(-1, true, true)), "");
    // The zone decides the local date.
    EXPECT_EQ(Text(FormatDateText(Utc(2024, 3, 7, 23, 30), true, false)),
              IsBerlin() ? "03/08/2024 12:30 AM" : "03/07/2024 11:30 PM");
}

TEST_P(DateText, OtherDateTexts) {
    const int64_t t = Local(2024, 3, 7, 13, 5, 9);
    EXPECT_EQ(Text(FormatTimeOfDay(Local(2024, 3, 7, 9, 30))), "09:30 AM");
    EXPECT_EQ(Text(FormatFileTimeIso(t, false, false)), "2024-03-07");
    EXPECT_EQ(Text(FormatFileTimeIso(t, true, false)), "2024-03-07 13:05");
    EXPECT_EQ(Text(FormatFileTimeIso(t, true, true)), "2024-03-07 13:05:09");
    EXPECT_EQ(Text(FormatFileTimeLong(t)), "07 Mar 2024 13:05:09");
    EXPECT_EQ(Text(FormatFileTimeStamp(t)), "03_07_2024_01_05_09_PM");
    SetRegionalFormat(1);
    EXPECT_EQ(Text(FormatFileTimeStamp(t)), "07_03_2024_01_05_09_PM");
    // Format 3 has no order for the stamp, which then comes out empty as a whole, time included.
    SetRegionalFormat(3);
    EXPECT_EQ(Text(FormatFileTimeStamp(t)), "");
    EXPECT_EQ(Text(FormatFileTimeIso(-1, true, true)), "");
    EXPECT_EQ(Text(FormatFileTimeLong(-1)), "");
}

// One text to parse under a given regional format. The expected numbers carry no leading zeros,
// because the test joins them with std::to_string.
struct ParseCase {
    int format;
    const char* text;
    const char* expected;  // "Y-M-D h:m:s", or null when refused
};

TEST_P(DateText, ParseDateTextTable) {
    // The table fixes the limits of the parser. 12 AM becomes hour 0, 12 PM stays 12, and an hour
    // of 13 before PM is taken as it stands. Days are checked against the month and the leap year,
    // so 29 February passes in 2024 and is refused in 2023. A time needs at least hours and
    // minutes, and a two-digit year is refused.
    const ParseCase cases[] = {
        {0, "2024-3-7", "2024-3-7 0:0:0"},
        {0, "03/07/2024 12:15 AM", "2024-3-7 0:15:0"},
        {1, "07/03/2024 01:05 PM", "2024-3-7 13:5:0"},
        {0, "03/07/2024 01:05:09 pm", "2024-3-7 13:5:9"},
        {0, "03/07/2024 12:05 PM", "2024-3-7 12:5:0"},
        {0, "12-31-2020", "2020-12-31 0:0:0"},
        {0, "12/31/2020", "2020-12-31 0:0:0"},
        {0, "03/07/2024", "2024-3-7 0:0:0"},
        // Without a time the numbers are month, day, year whatever the
        // regional order.
        {1, "07/03/2024", "2024-7-3 0:0:0"},
        {1, "07.03.2024", "2024-7-3 0:0:0"},
        {1, "12/31/2020", "2020-12-31 0:0:0"},
        {0, "2024-03-07 13:05:09", "2024-3-7 13:5:9"},
        {0, "2024\\03\\07 13:05", "2024-3-7 13:5:0"},
        {0, " 2024-3-7", "2024-3-7 0:0:0"},
        {0, "2024-2-29", "2024-2-29 0:0:0"},
        {0, "", nullptr},
        {0, "hello", nullptr},
        {0, "2024-3", nullptr},
        {0, "2024-0-7", nullptr},
        {0, "2024-13-7", nullptr},
        {0, "2024-3-32", nullptr},
        {0, "2024-2-30", nullptr},
        {0, "2023-2-29", nullptr},
        {0, "2024-03-07 24:00", nullptr},
        {0, "2024-03-07 13:60", nullptr},
        {0, "2024-03-07 13:05:60", nullptr},
        {0, "03/07/2024 13:05 PM", "2024-3-7 13:5:0"},
        {0, "03/07/2024 1 PM", nullptr},
        {0, "3/7/24", nullptr},
        {0, "99999999999-1-1", nullptr},
        {0, "-2024-3-7", nullptr},
    };
    for (const ParseCase& c : cases) {
        SetRegionalFormat(c.format);
        SYSTEMTIME s{};
        // A leftover year shows whether a refused text clears the output: wYear must come back as
        // 0, not 77.
        s.wYear = 77;
        bool parsed = ParseDateText(CBrixString(c.text), &s);
        if (c.expected == nullptr) {
            EXPECT_FALSE(parsed) << c.text;
            EXPECT_EQ(s.wYear, 0) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(std::to_string(s.wYear) + "-" + std::to_string(s.wMonth) + "-" +
                      std::to_string(s.wDay) + " " + std::to_string(s.wHour) + ":" +
                      std::to_string(s.wMinute) + ":" + std::to_string(s.wSecond),
                  c.expected)
            << c.text;
        // The weekday is not worked out by the parser. 7 March 2024 was a Thursday, yet the field
        // stays 0, so callers cannot rely on it.
        EXPECT_EQ(s.wDayOfWeek, 0);
        EXPECT_EQ(s.wMilliseconds, 0);
    }
}

TEST_P(DateText, FormattedDatesReadBack) {
    // Day 5 and month 11 are both valid months, so a swap of the two gives another real date
    // instead of a refusal.
    const int64_t t = Local(2024, 11, 5, 21, 45, 30);
    for (int format : {0, 1}) {
        SetRegionalFormat(format);
        // With a time in the text, the parser follows the same regional order as the formatter, so
        // both formats return the exact moment.
        EXPECT_EQ(ParseDateToFileTime(FormatDateText(t, true, true)), t) << format;
    }
    // A date without a time reads month first whatever the regional order:
    // 05/11/2024 written day first reads back as 11 May.
    SetRegionalFormat(0);
    EXPECT_EQ(ParseDateToFileTime(FormatDateText(t, false, false)), Local(2024, 11, 5));
    SetRegionalFormat(1);
    EXPECT_EQ(ParseDateToFileTime(FormatDateText(t, false, false)), Local(2024, 5, 11));
    SetRegionalFormat(0);
    EXPECT_EQ(ParseDateToFileTime(FormatFileTimeIso(t, true, true)), t);
    EXPECT_EQ(ParseDateToFileTime(CBrixString(u"2024-11-05 21:45:30")), t);
}

TEST_P(DateText, UnreadableTextsGiveNoDate) {
    SetNow(Local(2024, 3, 7, 13, 5));
    // The answer for a text that cannot be read is 0, even though the clock is set; the current
    // time is not used in its place.
    EXPECT_EQ(ParseDateToFileTime(CBrixString("")), 0);
    EXPECT_EQ(ParseDateToFileTime(CBrixString("next Tuesday")), 0);
    EXPECT_EQ(ParseDateToFileTime(CBrixString("2024-0-1")), 0);
    EXPECT_EQ(ParseDateToFileTime(CBrixString("2024-3-7 13:05")), Local(2024, 3, 7, 13, 5));
}

TEST_P(DateText, EpochIsLocalMidnight) {
    // Berlin was one hour ahead of UTC in January 1970, so its local midnight fell at 23:00 UTC on
    // the day before.
    EXPECT_EQ(GetEpochFileTime(), IsBerlin() ? Utc(1969, 12, 31, 23) : Utc(1970, 1, 1));
}

}  // namespace
