/*
 * Turns file times into local display texts and reads typed dates back. Formatting converts the
 * time to local calendar fields, picks a strftime-like pattern and passes both to one small
 * expander, which keeps the C library's locale out of the result. Parsing first unifies the
 * separators, then scans up to six numbers into one array, decides which of them are year, month
 * and day, and fills the caller's fields only after the range checks.
 */
#include "foundation/time/date_text.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

#include "foundation/text/regional_format.h"

namespace {

// Indexed by wMonth - 1, since SYSTEMTIME counts months from 1.
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// strftime's conversions %Y %m %d %H %I %M %S %p %b and %%, always as the
// "C" locale writes them.
std::string FormatFields(const SYSTEMTIME& s, const char* pattern) {
    std::string text;
    // The longest number is a 16-bit year of five digits, so every conversion fits with its
    // terminator.
    char number[16];
    for (const char* c = pattern; *c != '\0'; ++c) {
        // A percent sign at the very end has no letter after it and is copied as it stands; taking
        // it as a conversion would move the loop past the terminator.
        if (*c != '%' || c[1] == '\0') {
            text += *c;
            continue;
        }
        ++c;
        // Hours 0 and 12 both show as 12: hour 0 gives 12 AM, hour 13 gives 01 PM.
        int hour12 = s.wHour % 12 == 0 ? 12 : s.wHour % 12;
        switch (*c) {
            case 'Y':
                snprintf(number, sizeof number, "%d", s.wYear);
                break;
            case 'm':
                snprintf(number, sizeof number, "%02d", s.wMonth);
                break;
            case 'd':
                snprintf(number, sizeof number, "%02d", s.wDay);
                break;
            case 'H':
                snprintf(number, sizeof number, "%02d", s.wHour);
                break;
            case 'I':
                snprintf(number, sizeof number, "%02d", hour12);
                break;
            case 'M':
                snprintf(number, sizeof number, "%02d", s.wMinute);
                break;
            case 'S':
                snprintf(number, sizeof number, "%02d", s.wSecond);
                break;
            case 'p':
                snprintf(number, sizeof number, "%s", s.wHour < 12 ? "AM" : "PM");
                break;
            case 'b':
                snprintf(number, sizeof number, "%s",
                         s.wMonth >= 1 && s.wMonth <= 12 ? kMonthNames[s.wMonth - 1] : "");
                break;
            // The letter itself is written, which turns "%%" into a single percent sign.
            default:
                snprintf(number, sizeof number, "%c", *c);
                break;
        }
        text += number;
    }
    return text;
}

// A time that cannot be converted gives an empty text. Unlike FormatDateText, this has no special
// case for 0.
CBrixString FormatLocal(int64_t t, const std::string& pattern) {
    SYSTEMTIME local{};
    if (!ToLocalSystemTime(t, &local)) {
        return CBrixString();
    }
    return CBrixString(FormatFields(local, pattern.c_str()).c_str());
}

// sscanf of "%ld" conversions and literal characters: a blank in the format
// matches any run of white space, "%ld" skips white space and reads an
// optionally signed decimal (held at the int32 limits instead of
// overflowing). Returns the number of values read.
int ScanNumbers(const char* text, const char* format, int32_t* values) {
    // Entries of values that the scan does not reach keep what the caller put there; ParseDateText
    // relies on this with its zeroed array.
    int count = 0;
    while (*format != '\0') {
        if (*format == ' ') {
            while (isspace(static_cast<unsigned char>(*text))) {
                ++text;
            }
            ++format;
        } else if (format[0] == '%' && format[1] == 'l' && format[2] == 'd') {
            format += 3;
            while (isspace(static_cast<unsigned char>(*text))) {
                ++text;
            }
            bool negative = *text == '-';
            if (*text == '-' || *text == '+') {
                ++text;
            }
            if (!isdigit(static_cast<unsigned char>(*text))) {
                return count;
            }
            int64_t value = 0;
            for (; isdigit(static_cast<unsigned char>(*text)); ++text) {
                // Digits past the limit are still consumed but no longer added, so value stays far
                // below the int64 limit. "99999999999" stops growing at 9999999999 and is then
                // held at 2147483647.
                if (value <= INT32_MAX) {
                    value = value * 10 + (*text - '0');
                }
            }
            value = negative ? -value : value;
            values[count++] = static_cast<int32_t>(value < INT32_MIN   ? INT32_MIN
                                                   : value > INT32_MAX ? INT32_MAX
                                                                       : value);
        } else if (*format++ != *text++) {
            // A literal must match exactly. The end of the text also lands here, because the
            // format character compared is not a terminator.
            return count;
        }
    }
    return count;
}

// The word must be two capital letters, since only the text is folded. Testing i + 1 against the
// size also keeps an empty or one-letter text from being read past its end.
bool ContainsNoCase(const std::string& text, const char* word) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (toupper(static_cast<unsigned char>(text[i])) == word[0] &&
            toupper(static_cast<unsigned char>(text[i + 1])) == word[1]) {
            return true;
        }
    }
    return false;
}

bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

}  // namespace

CBrixString FormatDateText(int64_t t, bool withTime, bool withSeconds) {
    SYSTEMTIME local{};
    if (t == 0 || !ToLocalSystemTime(t, &local)) {
        return CBrixString();
    }
    if (local.wYear > 9999) {
        local.wYear = 9999;
    }
    // Stays empty for a regional format other than these two, which leaves only the time part, if
    // asked for.
    std::string pattern;
    if (GetRegionalFormat() == kRegionalFormatMonthFirst) {
        pattern = "%m/%d/%Y";
    } else if (GetRegionalFormat() == kRegionalFormatDayFirst) {
        pattern = "%d/%m/%Y";
    }
    if (withTime) {
        pattern += withSeconds ? " %I:%M:%S %p" : " %I:%M %p";
    }
    return CBrixString(FormatFields(local, pattern.c_str()).c_str());
}

CBrixString FormatTimeOfDay(int64_t t) {
    return FormatLocal(t, "%I:%M %p");
}

CBrixString FormatFileTimeIso(int64_t t, bool withTime, bool withSeconds) {
    std::string pattern = "%Y-%m-%d";
    if (withTime) {
        pattern += withSeconds ? " %H:%M:%S" : " %H:%M";
    }
    return FormatLocal(t, pattern);
}

CBrixString FormatFileTimeLong(int64_t t) {
    return FormatLocal(t, "%d %b %Y %H:%M:%S");
}

// Underscores take the place of slashes and colons, which Windows file names cannot hold.
CBrixString FormatFileTimeStamp(int64_t t) {
    switch (GetRegionalFormat()) {
        case kRegionalFormatMonthFirst:
            return FormatLocal(t, "%m_%d_%Y_%I_%M_%S_%p");
        case kRegionalFormatDayFirst:
            return FormatLocal(t, "%d_%m_%Y_%I_%M_%S_%p");
        default:
            return CBrixString();
    }
}

bool ParseDateText(const CBrixString& source, SYSTEMTIME* out) {
    *out = SYSTEMTIME{};
    CBrixString copy(source);
    std::string text = copy.IsEmpty() ? "" : copy.GetAnsi();
    // With one separator a single scan format is enough: "7/3/2024" and "7.3.2024" both become
    // "7-3-2024".
    for (char& c : text) {
        if (c == '/' || c == '\\' || c == '.') {
            c = '-';
        }
    }
    bool dayFirst = GetRegionalFormat() == kRegionalFormatDayFirst;
    // n[0..2] the date numbers as they stand, then hour, minute, second.
    int32_t n[6] = {0, 0, 0, 0, 0, 0};
    int32_t year = 0, month = 0, day = 0;
    // The markers are looked for anywhere in the text; when both occur, PM decides.
    bool pm = ContainsNoCase(text, "PM");
    bool am = ContainsNoCase(text, "AM");
    if (!pm && !am) {
        if (text.find(':') == std::string::npos) {
            // A date alone leaves the time at 0:00:00. In the form with a colon, missing seconds
            // end the scan early and stay 0.
            ScanNumbers(text.c_str(), "%ld-%ld-%ld", n);
        } else {
            ScanNumbers(text.c_str(), "%ld-%ld-%ld %ld:%ld:%ld", n);
        }
        year = n[0];
        month = n[1];
        day = n[2];
    } else {
        // Next to a marker a time is required: without a colon, or with more than two, nothing is
        // scanned, the month stays 0 and the range check refuses the text.
        size_t colons = 0;
        for (char c : text) {
            colons += c == ':' ? 1 : 0;
        }
        if (colons == 1) {
            ScanNumbers(text.c_str(), "%ld-%ld-%ld %ld:%ld", n);
        } else if (colons == 2) {
            ScanNumbers(text.c_str(), "%ld-%ld-%ld %ld:%ld:%ld", n);
        }
        month = dayFirst ? n[1] : n[0];
        day = dayFirst ? n[0] : n[1];
        year = n[2];
        // From the 12-hour to the 24-hour clock: 1 PM becomes 13, 12 PM stays 12 and 12 AM becomes
        // 0.
        if (pm && n[3] < 12) {
            n[3] += 12;
        } else if (!pm && n[3] == 12) {
            n[3] = 0;
        }
    }
    // "12/31/2020" was first taken as year 12, month 31, day 2020; as 2020 exceeds 31, it becomes
    // month 12, day 31, year 2020.
    if (day > 31) {
        // Not year first after all: the numbers are month, day and year as
        // they stand, whatever the regional order.
        month = n[0];
        day = n[1];
        year = n[2];
    }
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is tested before the day, so DaysInMonth is asked only about months 1 to 12. The
    // leap day is granted here: 29 February passes for 2000 but not for 1900.
    if (!InRange(year, 1601, 30827) || !InRange(month, 1, 12) ||
        !InRange(day, 1, month == 2 && leap ? 29 : DaysInMonth(month)) || !InRange(n[3], 0, 23) ||
        !InRange(n[4], 0, 59) || !InRange(n[5], 0, 59)) {
        return false;
    }
    // The checks above guarantee that each number fits its 16-bit field.
    SYSTEMTIME fields{};
    fields.wYear = static_cast<uint16_t>(year);
    fields.wMonth = static_cast<uint16_t>(month);
    fields.wDay = static_cast<uint16_t>(day);
    fields.wHour = static_cast<uint16_t>(n[3]);
    fields.wMinute = static_cast<uint16_t>(n[4]);
    fields.wSecond = static_cast<uint16_t>(n[5]);
    *out = fields;
    return true;
}

int64_t ParseDateToFileTime(const CBrixString& text) {
    SYSTEMTIME local{};
    int64_t t = 0;
    if (text.IsEmpty() || !ParseDateText(text, &local) || !LocalSystemTimeToFileTime(local, &t)) {
        return 0;
    }
    return t;
}

int64_t GetEpochFileTime() {
    // Without an AM/PM marker the text is read year first, so the regional format does not affect
    // the result.
    return ParseDateToFileTime(CBrixString("1970-1-1"));
}
