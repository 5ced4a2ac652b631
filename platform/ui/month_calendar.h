#pragma once

#include <functional>

#include "foundation/time/local_calendar.h"
#include "platform/ui/dc.h"
#include "platform/ui/window.h"

class QCalendarWidget;

namespace ui {

// How one day cell is to be painted.
struct CalendarDay {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    bool selected = false;
    bool today = false;
    bool in_shown_month = true;
};

// A month calendar (over QCalendarWidget). Days are painted by
// `paint_day` when it is set (with a device context over the cell), else as
// Qt paints them; the month header takes the colours given.
class MonthCalendar : public Window {
public:
    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;

    // Date fields only (year, month, day); false for an invalid date.
    bool SetCurSel(const SYSTEMTIME& date);
    bool GetCurSel(SYSTEMTIME* date) const;
    bool SetRange(const SYSTEMTIME& first, const SYSTEMTIME& last);
    bool SetToday(const SYSTEMTIME& date);
    // 0 Sunday ... 6 Saturday.
    void SetFirstDayOfWeek(int32_t day);
    void SetHeaderColours(COLORREF background, COLORREF text);
    // Shows the month of the date without choosing it.
    bool ShowMonth(int32_t year, int32_t month);

    std::function<void(DC& dc, const Rect& cell, const CalendarDay& day)> paint_day;
    std::function<void(const SYSTEMTIME& date)> on_selection_changed;
    std::function<void(const SYSTEMTIME& date)> on_day_activated;

private:
    QCalendarWidget* Calendar() const;
};

}  // namespace ui
