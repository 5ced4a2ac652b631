/*
 * Turns numbers into grouped text for the current regional format and reads whole numbers back
 * from text. Both formatters produce plain digits with snprintf, pass the integer part through
 * GroupDigits and put the sign in front afterwards, so grouping never sees a minus. The readers
 * report failure by returning false and write the result only on success.
 */
#include "foundation/text/number_text.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/text/regional_format.h"

namespace {

// Day-first formats group with '.' and put ',' before the decimals; the others do the reverse.
bool DayFirst() {
    return GetRegionalFormat() == kRegionalFormatDayFirst;
}

// Digits in groups of three from the right, joined by the separator.
std::string GroupDigits(const std::string& digits, char separator) {
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: "1234567" gets a separator before i = 1 (6 left) and i
        // = 4 (3 left). The test on i keeps "123456" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += separator;
        }
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

CBrixString FormatInt64Grouped(int64_t value) {
    char digits[32];
    snprintf(digits, sizeof digits, "%" PRId64, value);
    // The minus is skipped in the text instead of negating the value, because INT64_MIN has no
    // positive counterpart.
    const char* start = digits[0] == '-' ? digits + 1 : digits;
    std::string text = value < 0 ? "-" : "";
    text += GroupDigits(start, DayFirst() ? '.' : ',');
    return CBrixString(text.c_str());
}

CBrixString FormatDecimalGrouped(double value) {
    char buffer[400];
    if (!std::isfinite(value)) {
        snprintf(buffer, sizeof buffer, "%.2f", value);
        return CBrixString(buffer);
    }
    // The largest double has 309 integer digits, so the buffer holds any finite value. Short
    // results are padded with blanks on the left, which are cut off below.
    int length = snprintf(buffer, sizeof buffer, "%12.2f", std::fabs(value));
    if (length < 4 || static_cast<size_t>(length) >= sizeof buffer) {
        return CBrixString();
    }
    std::string formatted(buffer, static_cast<size_t>(length));
    formatted.erase(0, formatted.find_first_not_of(' '));
    // Always two decimals, so the last three characters are the decimal
    // point (whatever the C library's locale makes it) and the decimals.
    std::string integer = formatted.substr(0, formatted.size() - 3);
    std::string decimals = formatted.substr(formatted.size() - 2);
    // The second test keeps negative zero from showing a minus.
    std::string text = std::signbit(value) && value != 0.0 ? "-" : "";
    text += GroupDigits(integer, DayFirst() ? '.' : ',');
    text += DayFirst() ? ',' : '.';
    text += decimals;
    return CBrixString(text.c_str());
}

int32_t AbsInt(int32_t value) {
    // Negating INT32_MIN would overflow, so the nearest value that fits is returned.
    if (value == INT32_MIN) {
        return INT32_MAX;
    }
    return value < 0 ? -value : value;
}

bool ScanInt32(const CBrixString& text, int32_t* value) {
    CBrixString narrow(text);
    narrow.MakeAnsi();
    const char* start = narrow.GetAnsi();
    if (start == nullptr) {
        return false;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would be
    // taken for a new one. Parsing stops at the first non-digit: "12abc" reads as 12.
    errno = 0;
    const long long read = std::strtoll(start, &end, 10);
    if (end == start || errno != 0 || read < INT32_MIN || read > INT32_MAX) {
        return false;
    }
    *value = static_cast<int32_t>(read);
    return true;
}

bool ReadWholeNumber(std::string_view text, int64_t max, int64_t* value) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return false;
    }
    const std::string_view digits = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    int64_t read = 0;
    // Signs and inner blanks are refused. With max 255, "256" fails at its last digit, as 250 is
    // more than 255 - 6, while "255" just passes.
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        // Checked before it grows, so that no run of digits overflows.
        if (read > max / 10 || read * 10 > max - (c - '0')) {
            return false;
        }
        read = read * 10 + (c - '0');
    }
    *value = read;
    return true;
}

bool NearlyEqual(double a, double b, double epsilon) {
    // Strictly less: a difference equal to epsilon does not count as near, and a NaN on either
    // side gives false.
    return std::fabs(a - b) < epsilon;
}
