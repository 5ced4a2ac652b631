#include "desktop/ui/time_selection_control.h"

#include <gtest/gtest.h>

#include <QImage>

#include "foundation/time/date_text.h"
#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace {

// The calendar dialog's stand-in: answers OK with a time, or Cancel.
class ScriptedCalendar : public CTimeSelectionCalendarDialog {
public:
    bool Pick(Window*, Point, int64_t initial, int32_t, bool date_only, int64_t* result) override {
        ++runs;
        seen_initial = initial;
        EXPECT_FALSE(date_only);
        // On Cancel the result is left unwritten, so the field must go by the return value.
        if (!ok) return false;
        *result = answer;
        return true;
    }
    bool ok = false;
    int64_t answer = 0;
    int64_t seen_initial = 0;
    int runs = 0;
};

// Counts the notifications, to show that Cancel sends none and OK sends one.
class CountingSelection : public CTimeSelection {
public:
    void OnTimeSelected() override { ++selected; }
    int selected = 0;
};

class TimeSelectionTest : public testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        CTimeSelectionCalendarDialog::SetCurrent(&calendar_);
        parent_.SetFont(GetDialogFont());
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 300, 100}));
    }
    void TearDown() override {
        // The calendar is a member of the fixture and dies with it, so the shared pointer must be
        // cleared first.
        CTimeSelectionCalendarDialog::SetCurrent(nullptr);
        GuiTest::TearDown();
    }
    ScriptedCalendar calendar_;
    Window parent_;
};

TEST_F(TimeSelectionTest, CancelChangesNothingAndOkSetsTheTime) {
    CountingSelection field;
    ASSERT_TRUE(field.Create(&parent_, 5));
    field.MoveWindow(10, 10, 200, 22);
    EXPECT_FALSE(field.HasTime());
    EXPECT_TRUE(field.GetTimeText().IsEmpty());
    // GetTime has a value even while HasTime is false, and the calendar opens on it.
    const int64_t before = field.GetTime();

    Click(&field, Point{50, 10});
    EXPECT_EQ(calendar_.runs, 1);
    EXPECT_EQ(calendar_.seen_initial, before);
    EXPECT_FALSE(field.HasTime());
    EXPECT_EQ(field.GetTime(), before);
    EXPECT_EQ(field.selected, 0);

    calendar_.ok = true;
    // A day is 86,400 seconds, each of 10,000,000 units, so the time counts in steps of 100
    // nanoseconds.
    calendar_.answer = before + 864000000000;  // a day later
    Click(&field, Point{50, 10});
    EXPECT_TRUE(field.HasTime());
    EXPECT_EQ(field.GetTime(), calendar_.answer);
    EXPECT_EQ(field.GetTimeText(), FormatDateText(calendar_.answer, true, false));
    EXPECT_EQ(field.selected, 1);
}

TEST_F(TimeSelectionTest, CalendarPictureSitsAtTheTopUnderSeventeenPixels) {
    for (int32_t height : {15, 30}) {
        CTimeSelection field;
        ASSERT_TRUE(field.Create(&parent_, 6));
        // A solid red picture lets single pixels tell where it was painted.
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        field.GetPictures().Create(16, 16);
        field.GetPictures().AddStrip(red);
        field.MoveWindow(10, 40, 200, height);
        ProcessEvents();
        const QImage image = Grab(&field);
        KeepImage(image, "time_selection");
        // The grab holds the 1-pixel border around the client area.
        const int32_t top = height < 17 ? 0 : (height - 16) / 2;
        // At height 30 the picture starts at (30 - 16) / 2 = 7, so row 8 of the grab is tested; at
        // height 15 it starts at 0 and row 1 is tested.
        EXPECT_EQ(PixelAt(image, 1 + 200 - 20, 1 + top), RGB(255, 0, 0)) << height;
        // In the tall field the first client row must be free of red, which shows that the picture
        // is centred and not merely stretched or repeated.
        if (top > 0) {
            EXPECT_NE(PixelAt(image, 1 + 200 - 20, 1), RGB(255, 0, 0));
        }
    }
}

TEST_F(TimeSelectionTest, ReplacingAMissingItemMovesNothing) {
    CTimeSelection field;
    ASSERT_TRUE(field.Create(&parent_, 7));
    // No child has the id 999, so the call reports false.
    EXPECT_FALSE(field.ReplaceDialogItem(999));
    Window item;
    ASSERT_TRUE(item.CreateEx(&parent_, 998, WS_CHILD | WS_VISIBLE, Rect{20, 30, 120, 50}));
    EXPECT_TRUE(field.ReplaceDialogItem(998));
    // The replaced control is hidden rather than left under the field, which takes over its left
    // edge.
    EXPECT_FALSE(item.IsWindowVisible());
    Rect rect = field.GetWindowRect();
    parent_.ScreenToClient(rect);
    EXPECT_EQ(rect.left, 20);
}

}  // namespace
}  // namespace ui
