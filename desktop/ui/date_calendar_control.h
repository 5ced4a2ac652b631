#pragma once

#include <cstdint>

#include "desktop/ui/native_display_control.h"
#include "foundation/time/local_calendar.h"

// The colours of the calendar's own painting.
struct CDateCalendarControlPaintManager {
    static constexpr ui::COLORREF kSelectedDayBack = ui::RGB(255, 239, 196);
    static constexpr ui::COLORREF kSelectedDayFrame = ui::RGB(224, 160, 0);
    static constexpr ui::COLORREF kHeaderBack = ui::RGB(255, 255, 255);
    static constexpr ui::COLORREF kTodayFrame = ui::RGB(0, 140, 0);
    static constexpr ui::COLORREF kTodayBack = ui::RGB(205, 255, 205);
    static constexpr ui::COLORREF kWeekendBack = ui::RGB(236, 245, 255);
    static constexpr ui::COLORREF kDayBack = ui::RGB(255, 255, 255);
    static constexpr ui::COLORREF kOtherMonthText = ui::RGB(128, 128, 128);
    // The today frame's colour XOR RGB(255, 128, 128).
    static constexpr ui::COLORREF kTodayFocusMark = ui::RGB(255, 12, 128);
};

// A one-month calendar: a header with the month's name and arrows to the
// months before and after, and the days in rows of weeks. Times go in and
// out as UTC file times; the days are those of the local time zone. While
// the follow-month flag is set, showing another month moves the selection
// into it, to the same day or the month's last.
//
// From the keyboard: the arrows move the focus day and select it (into the
// month before or after when they cross its edge), Ctrl with an arrow moves
// only the focus within the month and Space selects the focus day, Page Up
// and Page Down show the month before and after, Home and End select the
// month's first and last day. While the calendar has the keyboard focus the
// focus day is marked: on today's frame a dotted rectangle one pixel inside
// its right and bottom edges, elsewhere the focus rectangle.
class CDateCalendarControl : public CNativeDisplayControl {
public:
    static constexpr int32_t kHeaderHeight = 20;
    static constexpr int32_t kWeekdayHeight = 16;
    static constexpr int32_t kCellWidth = 24;
    static constexpr int32_t kCellHeight = 18;

    CDateCalendarControl();

    // Shows the month of the time and selects its day; false when the time
    // is no local date.
    bool SetDate(int64_t time);
    // The selected day at 01:01:01.001 local time; now when unreadable.
    int64_t GetSelectedDate() const;
    // The first day of the shown month at 01:01:01.001 local time.
    int64_t GetShownMonthDate() const;
    bool SelectDayOfShownMonth(int32_t day);
    bool KeepSelectionInShownMonth();
    // Shows the month `months` away, then keeps the selection in it.
    void ScrollMonths(int32_t months);

    int32_t GetShownYear() const { return year_; }
    int32_t GetShownMonth() const { return month_; }
    const SYSTEMTIME& GetSelected() const { return selected_; }
    // The day of the shown month the keyboard is on.
    int32_t GetFocusDay() const { return focus_day_; }
    // The cell of a day of the shown month, in client coordinates.
    ui::Rect GetDayRect(int32_t day) const;

    bool Create(ui::Window* parent, int32_t id) override;
    void OnPaint(ui::DC& dc) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnSetFocus(ui::Window* old_focus) override;
    void OnKillFocus(ui::Window* new_focus) override;

    bool follow_month = true;

private:
    int64_t AtOneOhOne(int32_t year, int32_t month, int32_t day) const;
    int32_t FirstWeekday() const;
    void DrawDay(ui::DC& dc, const ui::Rect& cell, int32_t day, bool this_month, int32_t weekday,
                 bool selected, bool today, bool focus);
    // Selects the day `days` away from the focus day, showing its month.
    void SelectDaysAway(int32_t days);

    int32_t year_ = 2000;
    int32_t month_ = 1;
    SYSTEMTIME selected_{};
    int32_t focus_day_ = 1;
};
