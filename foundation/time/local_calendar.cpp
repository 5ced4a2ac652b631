/*
 * Reads UTC file times as local calendar fields, changes those fields and turns them back into
 * UTC. ToLocal and FromLocal are the two ways across and hold the range checks; MoveLocal puts an
 * edit between them, and the functions that add or go to a start or end are such edits. An edit
 * may leave fields invalid, because FromLocal then refuses them and MoveLocal returns the original
 * time. No state is kept between calls.
 */
#include "foundation/time/local_calendar.h"

#include "foundation/time/file_time.h"
#include "platform/clock.h"

namespace {

constexpr int64_t kFirstYear = 1601;
// The last year that a signed 64-bit count of 100 ns covers in full; the count runs out during
// 30828.
constexpr int64_t kLastYear = 30827;

// A local time: calendar fields plus the 100 ns ticks within the second.
struct LocalTime {
    CalendarFields fields;
    int64_t ticks = 0;
};

bool IsLeap(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int64_t year, int month) {
    if (month == 2 && IsLeap(year)) {
        return 29;
    }
    return DaysInMonth(month);
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // Years are counted from March, so a leap day is the last day of its year and shifts no month
    // after it.
    year -= month <= 2 ? 1 : 0;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    // Days before the month, with March as 0: April gives (153 * 1 + 2) / 5 = 31 and May (153 * 2
    // + 2) / 5 = 61.
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // A 400-year era has 146097 days, and 719468 days run from 1 March of year 0 to 1970-01-01,
    // which therefore comes out as 0.
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, CalendarFields* fields) {
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. The last term keeps the era's final day in
    // its year: 146096 - 100 + 4 - 1 = 145999, and 145999 / 365 is 399, not 400.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    fields->day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    fields->month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    fields->year = yearOfEra + era * 400 + (fields->month <= 2 ? 1 : 0);
}

bool ToLocal(int64_t t, LocalTime* local) {
    // Division truncates toward zero, so a negative t would give negative ticks.
    if (t < 0) {
        return false;
    }
    LocalTime result;
    result.ticks = t % kFileTimeSecond;
    // The check is on the local year: in a zone behind UTC the first hours of 1601 fall in 1600
    // and are refused.
    if (!UtcSecondsToLocal(t / kFileTimeSecond - kSecondsFrom1601To1970, &result.fields) ||
        result.fields.year < kFirstYear || result.fields.year > kLastYear) {
        return false;
    }
    *local = result;
    return true;
}

bool IsValid(const LocalTime& local) {
    const CalendarFields& f = local.fields;
    return f.year >= kFirstYear && f.year <= kLastYear && f.month >= 1 && f.month <= 12 &&
           f.day >= 1 && f.day <= DaysIn(f.year, f.month) && f.hour >= 0 && f.hour <= 23 &&
           f.minute >= 0 && f.minute <= 59 && f.second >= 0 && f.second <= 59 && local.ticks >= 0 &&
           local.ticks < kFileTimeSecond;
}

bool FromLocal(const LocalTime& local, int64_t* t) {
    if (!IsValid(local)) {
        return false;
    }
    int64_t seconds = 0;
    if (!LocalToUtcSeconds(local.fields, &seconds)) {
        // The zone could not place it: take the fields as UTC.
        const CalendarFields& f = local.fields;
        seconds = DaysFromCivil(f.year, f.month, f.day) * 86400 + f.hour * 3600 + f.minute * 60 +
                  f.second;
    }
    int64_t result = 0;
    // A negative result is a local time early in 1601 in a zone ahead of UTC, whose UTC time is
    // still in 1600.
    if (__builtin_mul_overflow(seconds + kSecondsFrom1601To1970, kFileTimeSecond, &result) ||
        __builtin_add_overflow(result, local.ticks, &result) || result < 0) {
        return false;
    }
    *t = result;
    return true;
}

// Converts t to local time, lets edit change it, and converts back; t itself
// when either conversion fails.
template <typename Edit>
int64_t MoveLocal(int64_t t, Edit edit) {
    LocalTime local;
    if (!ToLocal(t, &local)) {
        return t;
    }
    edit(&local);
    int64_t result = 0;
    return FromLocal(local, &result) ? result : t;
}

void SetTimeOfDay(LocalTime* local, int hour, int minute, int second, int64_t ticks) {
    local->fields.hour = hour;
    local->fields.minute = minute;
    local->fields.second = second;
    local->ticks = ticks;
}

int64_t LocalYear(int64_t t) {
    LocalTime local;
    return ToLocal(t, &local) ? local.fields.year : 0;
}

}  // namespace

bool ToLocalSystemTime(int64_t t, SYSTEMTIME* out) {
    LocalTime local;
    if (!ToLocal(t, &local)) {
        return false;
    }
    const CalendarFields& f = local.fields;
    out->wYear = static_cast<uint16_t>(f.year);
    out->wMonth = static_cast<uint16_t>(f.month);
    out->wDayOfWeek = static_cast<uint16_t>(f.dayOfWeek);
    out->wDay = static_cast<uint16_t>(f.day);
    out->wHour = static_cast<uint16_t>(f.hour);
    out->wMinute = static_cast<uint16_t>(f.minute);
    out->wSecond = static_cast<uint16_t>(f.second);
    out->wMilliseconds = static_cast<uint16_t>(local.ticks / kFileTimeMillisecond);
    return true;
}

bool LocalSystemTimeToFileTime(const SYSTEMTIME& in, int64_t* t) {
    LocalTime local;
    local.fields.year = in.wYear;
    local.fields.month = in.wMonth;
    local.fields.day = in.wDay;
    SetTimeOfDay(&local, in.wHour, in.wMinute, in.wSecond,
                 static_cast<int64_t>(in.wMilliseconds) * kFileTimeMillisecond);
    return FromLocal(local, t);
}

int GetLocalDay(int64_t t) {
    LocalTime local;
    return ToLocal(t, &local) ? local.fields.day : 0;
}

int GetLocalMonth(int64_t t) {
    LocalTime local;
    return ToLocal(t, &local) ? local.fields.month : 0;
}

int DaysInMonth(int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 1 && month <= 12 ? kDays[month - 1] : 0;
}

bool IsLeapYear(int64_t t) {
    return IsLeap(LocalYear(t));
}

int DaysInMonthOf(int64_t t, int month) {
    if (month < 1 || month > 12) {
        return 31;
    }
    return month == 2 && IsLeapYear(t) ? 29 : DaysInMonth(month);
}

int64_t MonthsBetween(int64_t a, int64_t b) {
    LocalTime first, second;
    int64_t yearA = 0, monthA = 0, yearB = 0, monthB = 0;
    if (ToLocal(a, &first)) {
        yearA = first.fields.year;
        monthA = first.fields.month;
    }
    if (ToLocal(b, &second)) {
        yearB = second.fields.year;
        monthB = second.fields.month;
    }
    // The 1 counts the starting month: 31 January to 1 February gives 2, two dates in one month
    // give 1. An unreadable time counts as month 0 of year 0.
    return (yearB - yearA) * 12 + monthB - monthA + 1;
}

int64_t YearsBetween(int64_t a, int64_t b) {
    return LocalYear(b) - LocalYear(a);
}

int64_t AddMonths(int64_t t, int64_t months) {
    return MoveLocal(t, [months](LocalTime* local) {
        CalendarFields& f = local->fields;
        // Out-of-range counts fail the way back and leave t unchanged.
        if (months > 12 * kLastYear || months < -12 * kLastYear) {
            f.year = 0;
            return;
        }
        // Months counted from zero carry across years: January 2024 less one is 2024 * 12 + 0 - 1
        // = 24287, which is year 2023, remainder 11, so December.
        int64_t index = f.year * 12 + (f.month - 1) + months;
        f.year = index / 12;
        f.month = static_cast<int>(index % 12) + 1;
        int last = DaysIn(f.year, f.month);
        // 31 January plus one month becomes 29 February in 2024, and one month back gives 29
        // January: the lost days do not return.
        if (f.day > last) {
            f.day = last;
        }
    });
}

int64_t AddYears(int64_t t, int64_t years) {
    return MoveLocal(t, [years](LocalTime* local) {
        CalendarFields& f = local->fields;
        if (years > kLastYear || years < -kLastYear) {
            f.year = 0;
            return;
        }
        f.year += years;
        if (f.month == 2 && f.day == 29 && !IsLeap(f.year)) {
            f.day = 28;
        }
    });
}

int64_t StartOfDay(int64_t t) {
    return MoveLocal(t, [](LocalTime* local) { SetTimeOfDay(local, 0, 0, 0, 0); });
}

int64_t EndOfDay(int64_t t) {
    // Times in the last 999.9 microseconds of the day lie after this result.
    return MoveLocal(
        t, [](LocalTime* local) { SetTimeOfDay(local, 23, 59, 59, 999 * kFileTimeMillisecond); });
}

int64_t StartOfWeek(int64_t t) {
    return MoveLocal(t, [](LocalTime* local) {
        CalendarFields& f = local->fields;
        // Days since Monday: Monday 1 gives 0, Wednesday 3 gives 2, Sunday 0 gives 6.
        int back = (f.dayOfWeek + 6) % 7;
        // Goes through a day count so that the step back can cross into the previous month or
        // year.
        CivilFromDays(DaysFromCivil(f.year, f.month, f.day) - back, &f);
        SetTimeOfDay(local, 0, 0, 0, 0);
    });
}

int64_t StartOfMonth(int64_t t) {
    return MoveLocal(t, [](LocalTime* local) {
        local->fields.day = 1;
        SetTimeOfDay(local, 0, 0, 0, 0);
    });
}

int64_t StartOfYear(int64_t t) {
    return MoveLocal(t, [](LocalTime* local) {
        local->fields.month = 1;
        local->fields.day = 1;
        SetTimeOfDay(local, 0, 0, 0, 0);
    });
}
