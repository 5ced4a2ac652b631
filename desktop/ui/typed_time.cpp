/*
 * Turns typed text into an hour and minute, or says whether it could still become one. CutTime
 * splits the text into digits, colon and letters for both public functions. IsTimeShapedText
 * judges just the lengths and letters, while ReadTypedTime also checks the ranges, converts to a
 * 24-hour clock and, failing that, asks CanGrowIntoTime whether more digits would help.
 */
#include "desktop/ui/typed_time.h"

#include <cctype>

namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Callers check the number of digits first, so a long run cannot overflow the int. An empty string
// gives 0.
int Value(const std::string& digits) {
    int value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// Zero is refused, so "0:30" is no time; half past midnight is typed as "12:30".
bool IsHour(const std::string& digits, bool before_meridiem) {
    const int hour = Value(digits);
    return !digits.empty() && hour >= 1 && hour <= (before_meridiem ? 12 : 23);
}

bool IsMinute(const std::string& digits) {
    // Both digits are required: "9:3" is still unfinished, not three minutes past nine.
    return digits.size() == 2 && Value(digits) <= 59;
}

// Where the digits split into hour and minute: after the colon, else the
// last two are the minute ("930", "0930"); false when they are no time.
bool SplitTime(const std::string& hour_digits, bool colon, const std::string& minute_digits,
               std::string* hour, std::string* minute) {
    if (colon) {
        *hour = hour_digits;
        *minute = minute_digits;
        // The minute's length is left to IsMinute.
        return hour->size() <= 2;
    }
    if (hour_digits.size() != 3 && hour_digits.size() != 4) {
        return false;
    }
    *hour = hour_digits.substr(0, hour_digits.size() - 2);
    *minute = hour_digits.substr(hour_digits.size() - 2);
    return true;
}

// Whether more digits typed after these can still make a time.
bool CanGrowIntoTime(const std::string& first, bool colon, const std::string& second) {
    if (colon) {
        // "13:5" can become 13:50, but after "13:6" no digit helps.
        return first.size() <= 2 && IsHour(first, false) &&
               (second.empty() || (second.size() == 1 && second[0] <= '5') || IsMinute(second));
    }
    switch (first.size()) {
        case 0:
        case 1:
            return true;
        // An hour still to get its minute, or the hour and a minute's first digit.
        case 2:
            // "13" is an hour and "95" the start of 9:5x; "96" fits neither reading.
            return IsHour(first, false) || (first[0] != '0' && first[1] <= '5');
        case 3:
            // Three digits are read two ways. "193" fails as 1:93 but may become 19:3x, while
            // "196" fails both ways.
            return (first[0] != '0' && IsMinute(first.substr(1))) ||
                   (IsHour(first.substr(0, 2), false) && first[2] <= '5');
        case 4:
            return IsHour(first.substr(0, 2), false) && IsMinute(first.substr(2));
        default:
            return false;
    }
}

// A typed text cut into its parts: the digits, the colon and the digits
// after it, and the letters after any blanks. complete is false when
// something else follows.
struct TimeParts {
    std::string first;
    bool colon = false;
    std::string second;
    bool digits_end_text = false;
    std::string meridiem;
    bool complete = false;
};

// Walks the text once from left to right, each step starting where the last one stopped. "9:30 PM"
// gives "9", a colon, "30" and "pm". A leading blank leaves the digits unread, so complete is
// false.
TimeParts CutTime(const std::string& text) {
    TimeParts parts;
    size_t at = 0;
    while (at < text.size() && IsDigit(text[at])) {
        parts.first += text[at++];
    }
    parts.colon = at < text.size() && text[at] == ':';
    if (parts.colon) {
        ++at;
        while (at < text.size() && IsDigit(text[at])) {
            parts.second += text[at++];
        }
    }
    // Taken before blanks are skipped: after "9 " a further digit can no longer extend the number.
    parts.digits_end_text = at == text.size();
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) {
        parts.meridiem += static_cast<char>(std::tolower(static_cast<unsigned char>(text[at++])));
    }
    parts.complete = at == text.size();
    return parts;
}

bool IsMeridiem(const std::string& letters) {
    // The single letters let the shape check accept "am" and "pm" one key at a time.
    return letters.empty() || letters == "a" || letters == "p" || letters == "am" ||
           letters == "pm";
}

}  // namespace

bool IsTimeShapedText(const std::string& text) {
    const TimeParts parts = CutTime(text);
    if (!parts.complete || !IsMeridiem(parts.meridiem)) {
        return false;
    }
    if (parts.first.empty()) {
        // The field may be emptied, but ":30" or "pm" with no hour is refused.
        return text.empty();
    }
    return parts.colon ? parts.first.size() <= 2 && parts.second.size() <= 2
                       : parts.first.size() <= 4;
}

TypedTime ReadTypedTime(const std::string& text) {
    TypedTime result;
    const TimeParts parts = CutTime(text);
    const std::string& first = parts.first;
    const bool colon = parts.colon;
    const std::string& second = parts.second;
    const std::string& meridiem = parts.meridiem;
    // The result still says kInvalid here, its default.
    if (!parts.complete || (colon && first.empty()) || !IsMeridiem(meridiem)) {
        return result;
    }
    std::string hour;
    std::string minute;
    if (SplitTime(first, colon, second, &hour, &minute) && IsHour(hour, !meridiem.empty()) &&
        IsMinute(minute)) {
        result.state = ETypedTimeState::kComplete;
        result.hour = Value(hour);
        result.minute = Value(minute);
        if (meridiem.empty() || meridiem[0] == 'a') {
            // 12 becomes hour 0, so "1215a" and "1215" both give 0:15. Without am or pm, 13 to 23
            // pass unchanged.
            result.hour = result.hour == 12 ? 0 : result.hour;
        } else if (result.hour < 12) {
            // "930p" gives 21:30, while 12 pm stays 12.
            result.hour += 12;
        }
        return result;
    }
    // Letters or blanks after the digits rule this out, so "9p" is invalid, not unfinished.
    if (parts.digits_end_text && CanGrowIntoTime(first, colon, second)) {
        result.state = ETypedTimeState::kIncomplete;
    }
    return result;
}
