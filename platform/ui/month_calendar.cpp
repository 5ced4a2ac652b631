/*
 * Wraps a Qt calendar widget whose day cells can be drawn by the program. CreateControl builds the
 * widget and ties its signals to the callbacks; both signals and cell painting reach the control
 * through its weak handle, so they do nothing of its own once it has gone. Dates cross the border
 * as SYSTEMTIME and are checked as QDate before Qt sees them. The setters need CreateControl to
 * have run and otherwise fail or do nothing.
 */
#include "platform/ui/month_calendar.h"

#include <QCalendarWidget>
#include <QDate>
#include <QPainter>
#include <QTextCharFormat>

namespace ui {

namespace {

// Reads only year, month and day. A zeroed SYSTEMTIME gives an invalid QDate, which the callers
// catch with isValid.
QDate ToDate(const SYSTEMTIME& t) { return QDate(t.wYear, t.wMonth, t.wDay); }

SYSTEMTIME FromDate(const QDate& date) {
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(date.year());
    t.wMonth = static_cast<uint16_t>(date.month());
    t.wDay = static_cast<uint16_t>(date.day());
    // Qt counts Monday as 1 to Sunday as 7, while here Sunday is 0: 7 % 7 gives 0, and Saturday
    // stays 6.
    t.wDayOfWeek = static_cast<uint16_t>(date.dayOfWeek() % 7);
    return t;
}

// The calendar with its day cells painted by the owner when it wants to.
class Calendar : public QCalendarWidget {
public:
    explicit Calendar(WindowHandle owner) : owner_(std::move(owner)) {}
    // Read once when the widget is built and changed afterwards only by SetToday. Only paint_day
    // learns of it; Qt's own cell painting does not use it.
    QDate today = QDate::currentDate();

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
        const auto anchor = owner_.lock();
        // The cast holds because the handle comes from MonthCalendar::CreateControl, the one place
        // that builds this class.
        auto* calendar = anchor ? static_cast<MonthCalendar*>(anchor->window) : nullptr;
        if (calendar == nullptr || !calendar->paint_day) {
            QCalendarWidget::paintCell(painter, rect, date);
            return;
        }
        DC dc(painter);
        // Moves the origin to the cell's corner, so that paint_day can draw from 0,0 whichever
        // cell it gets. The clip rectangle below is given in these moved coordinates and so has to
        // come after.
        dc.SetViewportOrg(rect.left(), rect.top());
        dc.IntersectClipRect(Rect{0, 0, rect.width(), rect.height()});
        CalendarDay day;
        day.year = date.year();
        day.month = date.month();
        day.day = date.day();
        day.selected = date == selectedDate();
        day.today = date == today;
        day.in_shown_month = date.month() == monthShown() && date.year() == yearShown();
        calendar->paint_day(dc, Rect{0, 0, rect.width(), rect.height()}, day);
    }

private:
    WindowHandle owner_;
};

}  // namespace

// Null when the control has no calendar widget, which is why the methods below test the result
// before using it.
QCalendarWidget* MonthCalendar::Calendar() const {
    return qobject_cast<QCalendarWidget*>(GetWidget());
}

bool MonthCalendar::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                                  const CBrixString&) {
    const WindowHandle self = GetHandle();
    // The ui:: is needed: inside this class, plain Calendar names the member function.
    auto* calendar = new ui::Calendar(self);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setFirstDayOfWeek(Qt::Monday);
    // The signal handlers capture the handle instead of this, and look the control up anew at each
    // signal.
    auto me = [self]() -> MonthCalendar* {
        const auto anchor = self.lock();
        return anchor ? static_cast<MonthCalendar*>(anchor->window) : nullptr;
    };
    // Qt also emits this when SetCurSel changes the date, so a handler that calls SetCurSel with a
    // different date is entered again.
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, calendar, [me, calendar] {
        if (MonthCalendar* m = me(); m != nullptr && m->on_selection_changed) {
            m->on_selection_changed(FromDate(calendar->selectedDate()));
        }
    });
    QObject::connect(calendar, &QCalendarWidget::activated, calendar, [me](QDate date) {
        if (MonthCalendar* m = me(); m != nullptr && m->on_day_activated) {
            m->on_day_activated(FromDate(date));
        }
    });
    return AttachWidget(calendar, parent, id, style, rect);
}

bool MonthCalendar::SetCurSel(const SYSTEMTIME& date) {
    QCalendarWidget* calendar = Calendar();
    const QDate d = ToDate(date);
    if (calendar == nullptr || !d.isValid()) return false;
    calendar->setSelectedDate(d);
    // Qt does not select a date outside the range, so the result is read back: with a range of the
    // 5th to the 20th, asking for the 25th returns false.
    return calendar->selectedDate() == d;
}

bool MonthCalendar::GetCurSel(SYSTEMTIME* date) const {
    QCalendarWidget* calendar = Calendar();
    if (calendar == nullptr || date == nullptr) return false;
    *date = FromDate(calendar->selectedDate());
    return true;
}

bool MonthCalendar::SetRange(const SYSTEMTIME& first, const SYSTEMTIME& last) {
    QCalendarWidget* calendar = Calendar();
    const QDate from = ToDate(first);
    const QDate to = ToDate(last);
    // Qt ignores a reversed range silently, so it is refused here to keep the result true to what
    // happened. Equal dates pass and leave a single day to choose.
    if (calendar == nullptr || !from.isValid() || !to.isValid() || to < from) return false;
    calendar->setDateRange(from, to);
    return true;
}

bool MonthCalendar::SetToday(const SYSTEMTIME& date) {
    // ui::Calendar declares no Q_OBJECT, so qobject_cast cannot reach it. The static cast relies
    // on CreateControl having made the widget, and keeps a null pointer null.
    auto* calendar = static_cast<ui::Calendar*>(Calendar());
    const QDate d = ToDate(date);
    if (calendar == nullptr || !d.isValid()) return false;
    calendar->today = d;
    calendar->update();
    return true;
}

void MonthCalendar::SetFirstDayOfWeek(int32_t day) {
    if (QCalendarWidget* calendar = Calendar()) {
        // Sunday, 0, becomes Qt's 7, and 1 to 6 are the same in both. Other values go to the
        // nearest end: 9 gives Saturday, -3 gives Monday.
        calendar->setFirstDayOfWeek(static_cast<Qt::DayOfWeek>(day == 0 ? 7 : std::clamp(day, 1, 6)));
    }
}

void MonthCalendar::SetHeaderColours(COLORREF background, COLORREF text) {
    QCalendarWidget* calendar = Calendar();
    if (calendar == nullptr) return;
    QTextCharFormat format;
    format.setBackground(ToQColor(background));
    format.setForeground(ToQColor(text));
    calendar->setHeaderTextFormat(format);
    // The text format above covers only the row of weekday names. The bar with month and year is a
    // child widget found by Qt's internal object name; if the name is not found, the bar keeps its
    // colours.
    if (QWidget* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, ToQColor(background));
        palette.setColor(QPalette::WindowText, ToQColor(text));
        palette.setColor(QPalette::ButtonText, ToQColor(text));
        bar->setAutoFillBackground(true);
        bar->setPalette(palette);
    }
}

bool MonthCalendar::ShowMonth(int32_t year, int32_t month) {
    QCalendarWidget* calendar = Calendar();
    if (calendar == nullptr || month < 1 || month > 12) return false;
    calendar->setCurrentPage(year, month);
    // True means the page was asked for; unlike SetCurSel, nothing is read back.
    return true;
}

}  // namespace ui
