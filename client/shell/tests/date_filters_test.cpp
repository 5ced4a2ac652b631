// The date-range field with its dialog, the drop-down calendar, and the
// item-number field; the clock and the time zone are fixed.

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "client/resources/client_list_resource_ids.h"
#include "client/shell/client_time_selection_calendar.h"
#include "client/shell/date_range_control.h"
#include "client/shell/item_number_filter_control.h"
#include "client/shell/select_date_range_dialog.h"
#include "foundation/time/date_text.h"
#include "list_test_frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_styles.h"
#include "testing/time_fixture.h"

namespace {

// A field whose owner hears every accepted range.
class ObservedRange : public CDateRangeControl {
public:
    // Counts the calls and keeps the latest arguments, so a test can tell an accepted range (one
    // call) from a closed dialog (no call).
    bool OnRangeChanged(int64_t start, int64_t end, bool active) override {
        ++changes;
        last_active = active;
        last_start = start;
        last_end = end;
        return false;
    }
    int changes = 0;
    bool last_active = false;
    int64_t last_start = 0;
    int64_t last_end = 0;
};

class DateFiltersTest : public ListFrameTest {
protected:
    void SetUp() override {
        // The zone is set before the base fixture and the first Local(), and TearDown drops it
        // last, so the whole test runs under one zone.
        zone_.emplace("Europe/Berlin");
        ListFrameTest::SetUp();
        SetNow(Local(2024, 3, 15, 10, 30));
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 640, 240}));
        range_.SetMainFrame(frame_.get());
        ASSERT_TRUE(range_.Create(&parent_, 300));
        range_.MoveWindow(ui::Rect{10, 10, 400, 34});
    }
    void TearDown() override {
        // Undoes the InstallFor of the calendar test while the base fixture still stands; it runs
        // after the other tests too.
        CClientCalendarPicker::InstallFor(nullptr);
        ListFrameTest::TearDown();
        zone_.reset();
    }

    // Acts on the dialog of type D once it is the active window.
    template <typename D>
    static void WhenOpen(std::function<void(D&)> act) {
        // SelectRange and ShowCalendar return after their dialog has closed, so the action has to
        // be queued before the call. The zero timer fires once an event loop runs, then waits
        // until the focused window's top-level window is a D. act is captured by copy because
        // WhenOpen has returned by then.
        QTimer::singleShot(0, [act] {
            D* dialog = nullptr;
            EXPECT_TRUE(WaitUntil([&] {
                ui::Window* focus = ui::Window::GetFocus();
                dialog = focus != nullptr ? dynamic_cast<D*>(focus->GetTopLevel()) : nullptr;
                return dialog != nullptr;
            }));
            if (dialog != nullptr) act(*dialog);
        });
    }
    static void Choose(CSelectDateRangeDialog& dialog, int32_t button) {
        // The button is checked first, so that the dialog's click handler already finds the new
        // choice in place.
        dialog.CheckDlgButton(button, ui::BST_CHECKED);
        dialog.OnCommand(button, ui::BN_CLICKED);
    }

    // Optional, so that SetUp and TearDown decide when the zone begins and ends, not the lifetime
    // of the fixture object.
    std::optional<TimeZoneScope> zone_;
    ui::Window parent_;
    ObservedRange range_;
};

TEST_F(DateFiltersTest, LastMonthInMarchOfALeapYearIsTheWholeOfFebruary) {
    WhenOpen<CSelectDateRangeDialog>([](CSelectDateRangeDialog& dialog) {
        Choose(dialog, kDateRangeLastMonth);
        EXPECT_TRUE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    range_.SelectRange();
    // From 15 March 2024 the month before is February with 29 days. The end is its last
    // millisecond, not midnight of 1 March.
    EXPECT_EQ(range_.GetStart(), Local(2024, 2, 1, 0, 0, 0, 0));
    EXPECT_EQ(range_.GetEnd(), Local(2024, 2, 29, 23, 59, 59, 999));
    EXPECT_EQ(range_.GetKind(), 4);
    EXPECT_TRUE(range_.IsRangeSet());
    ASSERT_EQ(range_.changes, 1);
    EXPECT_TRUE(range_.last_active);
}

TEST_F(DateFiltersTest, StartTimeToCurrentShowsCurrentTimeAndOkMovesTheEndToNow) {
    const int64_t start = Local(2024, 3, 14, 9, 0);
    range_.SetRange(start, Local(2024, 3, 14, 18, 0));
    range_.SetRangeSet(true);
    range_.SetKind(8);
    // The stored end of 18:00 does not appear: for kind 8 the text has the start and fixed words
    // in place of the end.
    EXPECT_TRUE(range_.GetRangeText() ==
                (FormatDateText(start, true, false) + CBrixString(" to Current Time")));

    const int64_t later = Local(2024, 3, 15, 11, 45);
    WhenOpen<CSelectDateRangeDialog>([later](CSelectDateRangeDialog& dialog) {
        EXPECT_EQ(dialog.IsDlgButtonChecked(kDateRangeStartToCurrent), ui::BST_CHECKED);
        EXPECT_TRUE(dialog.GetStartField().IsWindowEnabled());
        EXPECT_FALSE(dialog.GetEndField().IsWindowEnabled());
        // The clock moves from 10:30 to 11:45 while the dialog is open. An end of 11:45 therefore
        // shows that the time is taken at OK, not when the dialog opened.
        SetNow(later);
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    range_.SelectRange();
    EXPECT_EQ(range_.GetStart(), start);
    EXPECT_EQ(range_.GetEnd(), later);
    EXPECT_EQ(range_.GetKind(), 8);
}

TEST_F(DateFiltersTest, ClearThenOkLeavesNoRangeAndTellsTheOwnerItIsInactive) {
    range_.SetRange(Local(2024, 3, 1), Local(2024, 3, 2));
    range_.SetRangeSet(true);
    WhenOpen<CSelectDateRangeDialog>([](CSelectDateRangeDialog& dialog) {
        dialog.OnCommand(kDateRangeClear, ui::BN_CLICKED);
        EXPECT_EQ(dialog.IsDlgButtonChecked(kDateRangeSpecificTimes), ui::BST_CHECKED);
        EXPECT_TRUE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled()) << "a cleared range may be taken";
        EXPECT_TRUE(dialog.GetStartField().GetTimeText().IsEmpty());
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    range_.SelectRange();
    EXPECT_FALSE(range_.IsRangeSet());
    EXPECT_TRUE(range_.GetRangeText().IsEmpty());
    // One call in all: SetRange and SetRangeSet above did not notify the owner, the accepted
    // dialog did.
    ASSERT_EQ(range_.changes, 1);
    EXPECT_FALSE(range_.last_active);
}

TEST_F(DateFiltersTest, CancelAndTheCloseBoxLeaveTheFieldAsItWas) {
    range_.SetRange(Local(2024, 3, 1), Local(2024, 3, 2));
    range_.SetRangeSet(true);
    WhenOpen<CSelectDateRangeDialog>([](CSelectDateRangeDialog& dialog) {
        // Another choice is made before closing, so the unchanged start shows that it was
        // discarded.
        Choose(dialog, kDateRangeThisYear);
        dialog.OnClose();
    });
    range_.SelectRange();
    EXPECT_EQ(range_.GetStart(), Local(2024, 3, 1));
    EXPECT_EQ(range_.changes, 0);
}

TEST_F(DateFiltersTest, FutureTimesAreCutToNowAndAReversedRangeIsSwapped) {
    const int64_t now = Local(2024, 3, 15, 10, 30);
    CSelectDateRangeDialog dialog(&parent_);
    dialog.SetFrame(frame_.get());
    // Both corrections are needed here. With now at 15 March 10:30, the start of 20 March is cut
    // to now, which leaves it after the end of 10 March; swapped, the range runs from 10 March to
    // 15 March 10:30.
    dialog.SetRange(Local(2024, 3, 20), Local(2024, 3, 10), true, 0);
    // Capturing by reference works because DoModal below returns after this body has cancelled the
    // dialog, so dialog and now are still alive.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(WaitForActive(&dialog));
        EXPECT_EQ(dialog.GetStart(), Local(2024, 3, 10));
        EXPECT_EQ(dialog.GetEnd(), now);
        EXPECT_EQ(dialog.GetStartField().GetTime(), Local(2024, 3, 10)) << "the fields show it";
        EXPECT_EQ(dialog.GetEndField().GetTime(), now);

        // Equal times keep OK disabled.
        dialog.GetStartField().ShowTime(now, true);
        // The field was set by the program, so the dialog is told by hand to judge the pair again;
        // both ends are now 15 March 10:30.
        dialog.OnTimeFieldChanged();
        EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        dialog.OnCancel();
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
}

TEST_F(DateFiltersTest, TheCalendarStaysInsideTheWorkAreaAndGivesTheDayAndTime) {
    CClientCalendarPicker::InstallFor(frame_.get());
    CTimeSelection field;
    ASSERT_TRUE(field.Create(&parent_, 301));
    field.SetTime(Local(2024, 3, 15, 9, 30));

    // Over a panel to the right of and below the work area (1600 x 1000).
    SetCursor(ui::Point{1650, 1040});
    WhenOpen<CClientTimeSelectionCalendar>([this](CClientTimeSelectionCalendar& calendar) {
        const ui::Rect place = calendar.GetWindowRect();
        // The mouse is beyond both edges, so the calendar is pushed back: its right side to 1600,
        // its bottom to 971, which leaves 29 free below it.
        EXPECT_EQ(place.right, 1600);
        EXPECT_EQ(place.bottom, 1000 - 29);
        KeepImage(Grab(&calendar), "calendar");
        ASSERT_TRUE(calendar.GetCalendar().SelectDayOfShownMonth(20));
        calendar.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    field.ShowCalendar();
    // The calendar replaced the day and kept the field's 9:30.
    EXPECT_EQ(field.GetTime(), Local(2024, 3, 20, 9, 30));

    // Elsewhere its top-right corner is at the mouse.
    SetCursor(ui::Point{700, 120});
    WhenOpen<CClientTimeSelectionCalendar>([](CClientTimeSelectionCalendar& calendar) {
        const ui::Rect place = calendar.GetWindowRect();
        EXPECT_EQ(place.right, 700);
        EXPECT_EQ(place.top, 120);
        calendar.OnClose();
    });
    field.ShowCalendar();
    EXPECT_EQ(field.GetTime(), Local(2024, 3, 20, 9, 30)) << "Cancel keeps the time";
}

TEST_F(DateFiltersTest, ItemNumbersAreNormalisedAndOnlyTheirCharactersAreTyped) {
    CItemNumberFilterControl field;
    ASSERT_TRUE(field.Create(&parent_, 302));
    field.MoveWindow(ui::Rect{10, 50, 300, 72});
    // Spaces around a hyphen vanish, other spaces become commas, repeated separators fold into one
    // and a trailing one is dropped. "1 - 5 7,,9-" thus becomes "1-5,7,9". A leading comma stays.
    const std::pair<const char*, const char*> cases[] = {
        {"1 - 5 7,,9-", "1-5,7,9"},
        {"12 15 - 18,", "12,15-18"},
        {",5", ",5"},
        {"3  --  4", "3-4"},
        {"", ""},
    };
    for (const auto& [typed, normal] : cases) {
        field.SetText(CBrixString(typed));
        CBrixString text;
        // Not a plain getter: the normalised text is also written back into the field, as the last
        // check shows.
        field.GetNormalisedText(&text);
        EXPECT_TRUE(text == normal) << typed;
        EXPECT_TRUE(field.GetText() == (*typed != 0 ? normal : "")) << "the field shows it";
    }

    field.SetText(CBrixString());
    ASSERT_TRUE(WaitForActive(&parent_));
    field.SetFocus();
    // Typing filters single characters and does not normalise: a, B and x are dropped, while the
    // odd ",-" and the trailing space stay.
    Type("1a2,B-3 x", &field);
    EXPECT_TRUE(field.GetText() == "12,-3 ") << "letters are refused";
}

}  // namespace
