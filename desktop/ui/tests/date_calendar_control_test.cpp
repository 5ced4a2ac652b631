/*
 * The tests set a date on the calendar, move through it with clicks, keys and month steps, and
 * compare the selected day, the shown month and single pixels of the painted cells. The time zone
 * is fixed for each test and put back afterwards, so local times come out the same on every
 * machine. Tests that look at today's cell set the clock first. The last test joins the calendar's
 * day with the hour and minute of a time picker.
 */
#include "desktop/ui/date_calendar_control.h"
#include "desktop/ui/picked_date_time.h"
#include "desktop/ui/time_selection_time_pick.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace {

class DateCalendarTest : public testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Whether TZ was set is kept apart from its text, so that TearDown can remove a variable
        // that did not exist instead of leaving an empty one.
        const char* tz = std::getenv("TZ");
        had_tz_ = tz != nullptr;
        saved_tz_ = had_tz_ ? tz : "";
        setenv("TZ", "Europe/Berlin", 1);
        // The C library takes up the changed variable here; TearDown needs the same call after it
        // restores the old value.
        tzset();
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 300, 200}));
    }
    void TearDown() override {
        if (had_tz_) setenv("TZ", saved_tz_.c_str(), 1); else unsetenv("TZ");
        tzset();
        GuiTest::TearDown();
    }
    // Local time as a file time, at noon unless an hour is given. The 0 between month and day is
    // the day of the week.
    static int64_t Local(int y, int m, int d, int h = 12) {
        SYSTEMTIME t{static_cast<uint16_t>(y), static_cast<uint16_t>(m), 0, static_cast<uint16_t>(d),
                     static_cast<uint16_t>(h), 0, 0, 0};
        int64_t time = 0;
        EXPECT_TRUE(LocalSystemTimeToFileTime(t, &time));
        return time;
    }
    Window parent_;
    std::string saved_tz_;
    bool had_tz_ = false;
};

TEST_F(DateCalendarTest, TheThirtyFirstPlusOneMonthIsTheLastDayOfTheNext) {
    CDateCalendarControl calendar;
    // Day 31 is cut to the length of the next month: 30 in April, 28 in February 2027, 29 in the
    // leap year 2028. December keeps its 31 and wraps to January, 12 % 12 + 1 = 1.
    const struct {
        int year, month;
        int day_after;
    } cases[] = {{2026, 3, 30}, {2027, 1, 28}, {2028, 1, 29}, {2026, 12, 31}};
    for (const auto& c : cases) {
        ASSERT_TRUE(calendar.SetDate(Local(c.year, c.month, 31)));
        calendar.ScrollMonths(1);
        EXPECT_EQ(calendar.GetSelected().wDay, c.day_after) << c.year << "-" << c.month;
        EXPECT_EQ(calendar.GetShownMonth(), c.month % 12 + 1);
    }
    // The selected day comes back at 01:01:01.001 local time.
    ASSERT_TRUE(calendar.SetDate(Local(2026, 7, 14, 18)));
    SYSTEMTIME selected{};
    ASSERT_TRUE(ToLocalSystemTime(calendar.GetSelectedDate(), &selected));
    EXPECT_EQ(selected.wDay, 14);
    EXPECT_EQ(selected.wHour, 1);
    EXPECT_EQ(selected.wMinute, 1);
    EXPECT_EQ(selected.wSecond, 1);
    EXPECT_EQ(selected.wMilliseconds, 1);
}

TEST_F(DateCalendarTest, TodayIsFilledGreenAndTheSelectedDayYellow) {
    // The clock is set before the calendar exists, so that 8 July is today from its first paint.
    SetNow(Local(2026, 7, 8));
    CDateCalendarControl calendar;
    ASSERT_TRUE(calendar.Create(&parent_, 22179));
    calendar.MoveWindow(5, 5, 7 * 24, 20 + 16 + 6 * 18);
    ASSERT_TRUE(calendar.SetDate(Local(2026, 7, 20)));
    ProcessEvents();
    const QImage image = Grab(&calendar);
    KeepImage(image, "calendar");
    const Rect today = calendar.GetDayRect(8);
    const Rect chosen = calendar.GetDayRect(20);
    // +1: the grab holds the border.
    EXPECT_EQ(PixelAt(image, today.left + 3, today.top + 2), RGB(205, 255, 205));
    // With the border taken off this is pixel (1, 0) of the cell, on the frame; the check before
    // reads (2, 1), inside it.
    EXPECT_EQ(PixelAt(image, today.left + 2, today.top + 1), RGB(0, 140, 0));
    EXPECT_EQ(PixelAt(image, chosen.left + 3, chosen.top + 2), RGB(255, 239, 196));

    // A click on a day selects it; the arrows change the month.
    Click(&calendar, Point{today.left + 3, today.top + 3});
    EXPECT_EQ(calendar.GetSelected().wDay, 8);
    // Five pixels from the right edge, in the title row, is the arrow to the next month. The
    // selection goes along into August.
    Click(&calendar, Point{calendar.GetClientRect().right - 5, 10});
    EXPECT_EQ(calendar.GetShownMonth(), 8);
    EXPECT_EQ(calendar.GetSelected().wMonth, 8);
}

TEST_F(DateCalendarTest, KeysMoveTheFocusDayWhichIsMarkedWhileTheCalendarHasTheFocus) {
    SetNow(Local(2026, 7, 8));
    CDateCalendarControl calendar;
    ASSERT_TRUE(calendar.Create(&parent_, 22179));
    calendar.MoveWindow(5, 5, 7 * 24, 20 + 16 + 6 * 18);
    ASSERT_TRUE(calendar.SetDate(Local(2026, 7, 20)));
    // Keys need the window to be active, so the test waits for that first.
    ASSERT_TRUE(WaitForActive(&parent_));
    // The top left pixel of a day's cell (+1: the grab holds the border).
    const auto corner = [&](int32_t day, int32_t from_right = -1) {
        ProcessEvents();
        const QImage image = Grab(&calendar);
        KeepImage(image, "day" + std::to_string(day));
        const Rect cell = calendar.GetDayRect(day);
        // Without from_right this reads the cell's left column. A from_right of 0 reads its last
        // column, as the rectangle's right edge lies just outside the cell.
        return PixelAt(image, (from_right < 0 ? cell.left : cell.right - 1 - from_right) + 1, cell.top + 1);
    };
    // No mark without the focus (a tab stop, it took the focus as its window
    // came up).
    parent_.SetFocus();
    // The plain frame colour of a selected day, which the next check expects inverted.
    EXPECT_EQ(corner(20), RGB(224, 160, 0));
    calendar.SetFocus();
    ProcessEvents();
    ASSERT_TRUE(calendar.HasFocus());

    // An arrow selects the next day; the focus rectangle inverts the
    // corner of its frame.
    Key(Qt::Key_Right);
    EXPECT_EQ(calendar.GetSelected().wDay, 21);
    EXPECT_EQ(corner(21), RGB(255 - 224, 255 - 160, 255));

    // Ctrl with the arrows moves the focus alone: onto today, whose frame
    // takes the dotted mark one pixel inside its right edge.
    Key(Qt::Key_Up, Qt::ControlModifier);
    // From 21 the two Ups go to 14 and 7, and Right goes on to 8, while the selection stays on 21.
    Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(calendar.GetFocusDay(), 8);
    EXPECT_EQ(calendar.GetSelected().wDay, 21);
    EXPECT_EQ(corner(8), RGB(255, 12, 128));
    EXPECT_EQ(corner(8, 0), RGB(0, 140, 0)) << "the frame's right column keeps its colour";
    // Space selects the day that has the focus.
    Key(Qt::Key_Space);
    EXPECT_EQ(calendar.GetSelected().wDay, 8);

    // From the month's last day, Down crosses into August.
    Key(Qt::Key_End);
    EXPECT_EQ(calendar.GetSelected().wDay, 31);
    // A week after 31 July is 7 August. Page Up then goes back one month and keeps the 7.
    Key(Qt::Key_Down);
    EXPECT_EQ(calendar.GetShownMonth(), 8);
    EXPECT_EQ(calendar.GetSelected().wDay, 7);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(calendar.GetShownMonth(), 7);
    EXPECT_EQ(calendar.GetSelected().wDay, 7);
    Key(Qt::Key_Home);
    EXPECT_EQ(calendar.GetSelected().wDay, 1);

    parent_.SetFocus();
    EXPECT_EQ(corner(1), RGB(224, 160, 0)) << "the mark goes with the focus";
}

TEST_F(DateCalendarTest, PickedDayAndTimeJoinAsUtc) {
    CDateCalendarControl calendar;
    ASSERT_TRUE(calendar.SetDate(Local(2026, 3, 29, 9)));  // the day clocks go forward
    CTimeSelectionTimePick pick;
    // The picker gets a date of its own, 1 January 2020, and 30 seconds; neither may show up in
    // the result.
    SYSTEMTIME evening{2020, 1, 0, 1, 21, 45, 30, 0};
    ASSERT_TRUE(pick.SetTimeOfDay(evening));
    SYSTEMTIME joined{};
    // Berlin is one hour ahead of UTC at midnight of this day and two hours ahead in the evening.
    // Adding 21:45 of elapsed time to midnight would give 22:45 local time, and January's offset
    // would be wrong too, so the joined local time has to be converted as a whole.
    ASSERT_TRUE(ToLocalSystemTime(PickedDateTimeToUtc(calendar, pick), &joined));
    EXPECT_EQ(joined.wYear, 2026);
    EXPECT_EQ(joined.wMonth, 3);
    EXPECT_EQ(joined.wDay, 29);
    EXPECT_EQ(joined.wHour, 21);
    EXPECT_EQ(joined.wMinute, 45);
    EXPECT_EQ(joined.wSecond, 0);
}

}  // namespace
}  // namespace ui
