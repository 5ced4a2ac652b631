/*
 * Keeps, paints and steers a calendar that shows one month. Three pieces of state work together:
 * the shown year and month, the selected date, and the focus day, which belongs to the shown
 * month. Mouse and keyboard input mostly ends in SelectDayOfShownMonth or ScrollMonths, which
 * change that state and ask for a redraw; OnPaint then draws everything from it. Day numbers must
 * stay within the shown month, so code that changes the month also brings the focus day into
 * range.
 */
#include "desktop/ui/date_calendar_control.h"

#include <algorithm>
#include <cstdio>

#include "desktop/ui/ui_utilities.h"
#include "platform/ui/input_state.h"
#include "platform/ui/key_codes.h"
#include "foundation/time/file_time.h"

namespace {

using Paint = CDateCalendarControlPaintManager;

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekdayNames[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeap(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysIn(int32_t year, int32_t month) {
    return month == 2 && IsLeap(year) ? 29 : DaysInMonth(month);
}

// Zeller-free day of week (0 Sunday) of a Gregorian date.
int32_t Weekday(int32_t year, int32_t month, int32_t day) {
    static const int32_t offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as the end of the year before, so that a leap day affects only
    // the dates after it. For 1 March 2024 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518
    // % 7 is 5, a Friday.
    if (month < 3) --year;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

}  // namespace

CDateCalendarControl::CDateCalendarControl() {
    SetBorder(true);
    SetDate(GetCurrentFileTime());
}

int64_t CDateCalendarControl::AtOneOhOne(int32_t year, int32_t month, int32_t day) const {
    // The third field of a SYSTEMTIME is the day of the week, left at 0 here; the day of the month
    // is the fourth.
    SYSTEMTIME local{static_cast<uint16_t>(year), static_cast<uint16_t>(month), 0, static_cast<uint16_t>(day),
                     1, 1, 1, 1};
    int64_t time = 0;
    return LocalSystemTimeToFileTime(local, &time) ? time : GetCurrentFileTime();
}

bool CDateCalendarControl::SetDate(int64_t time) {
    SYSTEMTIME local{};
    // A time that cannot be converted leaves the shown month and the selection as they were.
    if (!ToLocalSystemTime(time, &local)) {
        return false;
    }
    local.wSecond = 0;
    local.wMilliseconds = 0;
    selected_ = local;
    year_ = local.wYear;
    month_ = local.wMonth;
    focus_day_ = local.wDay;
    Redraw();
    return true;
}

int64_t CDateCalendarControl::GetSelectedDate() const {
    return AtOneOhOne(selected_.wYear, selected_.wMonth, selected_.wDay);
}

int64_t CDateCalendarControl::GetShownMonthDate() const { return AtOneOhOne(year_, month_, 1); }

// The common way to select a day, for mouse and keys alike. A day outside the shown month changes
// nothing; a valid one also takes the focus day with it.
bool CDateCalendarControl::SelectDayOfShownMonth(int32_t day) {
    if (day < 1 || day > DaysIn(year_, month_)) {
        return false;
    }
    selected_.wYear = static_cast<uint16_t>(year_);
    selected_.wMonth = static_cast<uint16_t>(month_);
    selected_.wDay = static_cast<uint16_t>(day);
    focus_day_ = day;
    Redraw();
    return true;
}

bool CDateCalendarControl::KeepSelectionInShownMonth() {
    if (!follow_month) {
        return false;
    }
    // With the 31st selected, showing a 30-day month selects the 30th. That becomes the new
    // selected day, so scrolling back gives the 30th, not the 31st.
    return SelectDayOfShownMonth(std::min<int32_t>(selected_.wDay, DaysIn(year_, month_)));
}

bool CDateCalendarControl::Create(ui::Window* parent, int32_t id) {
    // Tab reaches it, for the keys.
    return CNativeDisplayControl::Create(parent, id) && ModifyStyle(0, ui::WS_TABSTOP);
}

void CDateCalendarControl::ScrollMonths(int32_t months) {
    // Counts months from year 0, so that steps carry over the year's end: December 2023 plus one
    // is 2023 * 12 + 11 + 1 = 24288, which gives year 2024 and month 1.
    const int32_t index = year_ * 12 + (month_ - 1) + months;
    year_ = index / 12;
    month_ = index % 12 + 1;
    // Needed when the selection does not follow the month; when it does, the next call sets the
    // focus day to the selected day.
    focus_day_ = std::min(focus_day_, DaysIn(year_, month_));
    KeepSelectionInShownMonth();
    // With follow_month off, KeepSelectionInShownMonth returns without a redraw.
    Redraw();
}

int32_t CDateCalendarControl::FirstWeekday() const { return Weekday(year_, month_, 1); }

ui::Rect CDateCalendarControl::GetDayRect(int32_t day) const {
    // Slots count cells from the top left. If the month starts on a Friday (5), day 10 has slot
    // 14: column 0 of the third week, so left is 0 and top is 20 + 16 + 2 * 18 = 72. OnPaint
    // places its cells by the same sums, so clicks hit what is drawn.
    const int32_t slot = FirstWeekday() + day - 1;
    const int32_t left = (slot % 7) * kCellWidth;
    const int32_t top = kHeaderHeight + kWeekdayHeight + (slot / 7) * kCellHeight;
    return ui::Rect{left, top, left + kCellWidth, top + kCellHeight};
}

void CDateCalendarControl::DrawDay(ui::DC& dc, const ui::Rect& cell, int32_t day, bool this_month,
                                   int32_t weekday, bool selected, bool today, bool focus) {
    ui::COLORREF back = Paint::kDayBack;
    // Later choices override earlier ones: selected beats today, and today beats the weekend.
    if (weekday == 0 || weekday == 6) back = Paint::kWeekendBack;
    if (selected) back = Paint::kSelectedDayBack;
    if (today && !selected) back = Paint::kTodayBack;
    dc.FillSolidRect(cell, back);
    if (selected) {
        dc.FrameRect(cell, ui::Brush::Solid(Paint::kSelectedDayFrame));
    }
    char text[8];
    std::snprintf(text, sizeof(text), "%i", day);
    dc.SetTextColor(this_month ? ui::RGB(0, 0, 0) : Paint::kOtherMonthText);
    ui::Rect area = cell;
    dc.DrawText(CBrixString(text), area, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
    if (today && !selected) {
        dc.FrameRect(cell, ui::Brush::Solid(Paint::kTodayFrame));
    }
    if (!focus) {
        return;
    }
    if (today && !selected) {
        const ui::Pen pen = dc.SelectPen(ui::Pen{ui::PS_DOT, 1, Paint::kTodayFocusMark});
        const ui::Brush brush = dc.SelectBrush(ui::Brush::Hollow());
        dc.Rectangle(cell.left, cell.top, cell.right - 1, cell.bottom - 1);
        dc.SelectPen(pen);
        dc.SelectBrush(brush);
    } else {
        // Sets both colours so that the focus rectangle does not depend on what was drawn before.
        dc.SetTextColor(ui::RGB(0, 0, 0));
        dc.SetBkColor(ui::RGB(255, 255, 255));
        dc.DrawFocusRect(cell);
    }
}

void CDateCalendarControl::OnPaint(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    dc.FillSolidRect(client, Paint::kDayBack);
    dc.SetBkMode(ui::TRANSPARENT);
    // The header: the month's name and year over a line, arrows at the sides.
    const ui::Rect header{0, 0, client.right, kHeaderHeight};
    dc.FillSolidRect(header, Paint::kHeaderBack);
    dc.FillSolidRect(0, kHeaderHeight - 1, client.right, 1, ui::RGB(0, 0, 0));
    char title[40];
    std::snprintf(title, sizeof(title), "%s %d", month_ >= 1 && month_ <= 12 ? kMonthNames[month_ - 1] : "",
                  year_);
    ui::Rect title_area = header;
    dc.SetTextColor(ui::RGB(0, 0, 0));
    dc.DrawText(CBrixString(title), title_area, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE);
    dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, ui::RGB(0, 0, 0)});
    dc.SelectBrush(ui::Brush::Solid(ui::RGB(0, 0, 0)));
    const ui::Point left_arrow[3] = {{6, 10}, {11, 5}, {11, 15}};
    const ui::Point right_arrow[3] = {{client.right - 7, 10}, {client.right - 12, 5}, {client.right - 12, 15}};
    dc.Polygon(left_arrow, 3);
    dc.Polygon(right_arrow, 3);
    for (int32_t i = 0; i < 7; ++i) {
        ui::Rect cell{i * kCellWidth, kHeaderHeight, (i + 1) * kCellWidth, kHeaderHeight + kWeekdayHeight};
        dc.DrawText(CBrixString(kWeekdayNames[i]), cell, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE);
    }
    SYSTEMTIME today{};
    // If the current time cannot be converted, no cell is marked as today.
    const bool has_today = ToLocalSystemTime(GetCurrentFileTime(), &today);
    const int32_t first = FirstWeekday();
    const int32_t days = DaysIn(year_, month_);
    const int32_t before_year = month_ == 1 ? year_ - 1 : year_;
    const int32_t before_month = month_ == 1 ? 12 : month_ - 1;
    const bool focused = HasFocus();
    // Six weeks are enough for any month: 31 days starting on a Saturday fill slots 6 to 36.
    for (int32_t slot = 0; slot < 42; ++slot) {
        const int32_t left = (slot % 7) * kCellWidth;
        const int32_t top = kHeaderHeight + kWeekdayHeight + (slot / 7) * kCellHeight;
        const ui::Rect cell{left, top, left + kCellWidth, top + kCellHeight};
        const int32_t day = slot - first + 1;
        if (day < 1) {
            // Here day is zero or negative and counts back from the end of the month before. If
            // March 2024 starts at slot 5, slot 0 has day -4, and 29 - 4 shows 25 February.
            DrawDay(dc, cell, DaysIn(before_year, before_month) + day, false, slot % 7, false, false, false);
        } else if (day > days) {
            DrawDay(dc, cell, day - days, false, slot % 7, false, false, false);
        } else {
            // The year and month are compared too, because the selection may lie in another month
            // when follow_month is off.
            const bool selected = selected_.wYear == year_ && selected_.wMonth == month_ && selected_.wDay == day;
            const bool is_today =
                has_today && today.wYear == year_ && today.wMonth == month_ && today.wDay == day;
            DrawDay(dc, cell, day, true, slot % 7, selected, is_today, focused && day == focus_day_);
        }
    }
}

void CDateCalendarControl::OnLButtonDown(uint32_t, ui::Point point) {
    SetFocus();
    if (point.y < kHeaderHeight) {
        // The outer 20 pixels on each side, around the arrows, change the month; the rest of the
        // header does nothing.
        if (point.x < 20) ScrollMonths(-1);
        if (point.x >= GetClientRect().right - 20) ScrollMonths(1);
        return;
    }
    // Only days of the shown month are tested, so a click on a neighbouring month's day or on the
    // weekday names selects nothing.
    for (int32_t day = 1; day <= DaysIn(year_, month_); ++day) {
        if (GetDayRect(day).Contains(point)) {
            SelectDayOfShownMonth(day);
            return;
        }
    }
}

void CDateCalendarControl::SelectDaysAway(int32_t days) {
    // File times count units of 100 nanoseconds, and this is 24 hours of them. Since AtOneOhOne
    // starts just after one in the morning, a clock change of one hour on the way lands shortly
    // after midnight or two, still on the intended date.
    constexpr int64_t kDay = 864000000000LL;
    SYSTEMTIME local{};
    if (!ToLocalSystemTime(AtOneOhOne(year_, month_, focus_day_) + days * kDay, &local)) {
        return;
    }
    // The month must be set first, as SelectDayOfShownMonth checks the day against it.
    year_ = local.wYear;
    month_ = local.wMonth;
    SelectDayOfShownMonth(local.wDay);
}

void CDateCalendarControl::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    const int32_t last = DaysIn(year_, month_);
    int32_t step = 0;
    switch (key) {
    case ui::VK_LEFT: step = -1; break;
    case ui::VK_RIGHT: step = 1; break;
    case ui::VK_UP: step = -7; break;
    case ui::VK_DOWN: step = 7; break;
    case ui::VK_PRIOR: ScrollMonths(-1); return;
    case ui::VK_NEXT: ScrollMonths(1); return;
    case ui::VK_HOME: SelectDayOfShownMonth(1); return;
    case ui::VK_END: SelectDayOfShownMonth(last); return;
    case ui::VK_SPACE: SelectDayOfShownMonth(focus_day_); return;
    default: CNativeDisplayControl::OnKeyDown(key, repeat, flags); return;
    }
    if (ui::IsControlKeyDown()) {
        // The focus stops at the month's edges: from day 3, Ctrl with Up gives 3 - 7 = -4, which
        // becomes 1. The selection stays until Space is pressed.
        focus_day_ = std::clamp(focus_day_ + step, 1, last);
        Redraw();
        return;
    }
    SelectDaysAway(step);
}

void CDateCalendarControl::OnSetFocus(ui::Window* old_focus) {
    CNativeDisplayControl::OnSetFocus(old_focus);
    // OnPaint marks the focus day only while the control has the focus, so gaining or losing it
    // needs a repaint.
    Redraw();
}

void CDateCalendarControl::OnKillFocus(ui::Window* new_focus) {
    CNativeDisplayControl::OnKillFocus(new_focus);
    Redraw();
}
