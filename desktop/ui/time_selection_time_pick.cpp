#include "desktop/ui/time_selection_time_pick.h"

#include <cctype>
#include <string>

#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"

CTimeSelectionTimePick::CTimeSelectionTimePick() : time_(GetCurrentFileTime()) {}

bool CTimeSelectionTimePick::SetTimeOfDay(const SYSTEMTIME& local) {
    int64_t time = 0;
    if (!LocalSystemTimeToFileTime(local, &time)) {
        return false;
    }
    time_ = time;
    ShowTime();
    return true;
}

bool CTimeSelectionTimePick::GetTimeOfDay(SYSTEMTIME* local) const {
    SYSTEMTIME fields{};
    if (local == nullptr || !ToLocalSystemTime(time_, &fields)) {
        return false;
    }
    fields.wSecond = 0;
    fields.wMilliseconds = 0;
    *local = fields;
    return true;
}

void CTimeSelectionTimePick::ShowTime() {
    if (IsWindow()) {
        SetWindowText(FormatTimeOfDay(time_));
    }
}

bool CTimeSelectionTimePick::Refresh() {
    if (!IsWindow()) {
        return false;
    }
    ParseText();
    ShowTime();
    OnTimeChanged();
    return true;
}

bool CTimeSelectionTimePick::ParseText() {
    CBrixString window_text = GetWindowText();
    if (window_text.IsEmpty()) {
        return false;
    }
    const std::string text = window_text.GetAnsi();
    const bool afternoon = text.find_first_of("pP") != std::string::npos;
    SYSTEMTIME local{};
    if (!GetTimeOfDay(&local)) {
        return false;
    }
    std::string digits;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    }
    int hour = 0;
    int minute = 0;
    if (digits.size() == 3) {
        hour = digits[0] - '0';
        minute = std::stoi(digits.substr(1));
    } else if (digits.size() == 4) {
        hour = std::stoi(digits.substr(0, 2));
        minute = std::stoi(digits.substr(2));
    }
    if (hour < 1 || hour > 24 || minute > 59) {
        return false;
    }
    if (afternoon && hour < 12) {
        hour += 12;
    } else if (!afternoon && hour == 12) {
        hour = 0;
    }
    local.wHour = static_cast<uint16_t>(hour);
    local.wMinute = static_cast<uint16_t>(minute);
    // An hour the day does not have (24) keeps the stored time and says so.
    return SetTimeOfDay(local);
}

bool CTimeSelectionTimePick::PassesFilter(uint32_t value) const {
    switch (value) {
    case 8:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 39:
    case 46:
        return true;
    default:
        break;
    }
    if (value > 0x7F) {
        return false;
    }
    const char lower = static_cast<char>(std::tolower(static_cast<int>(value)));
    CBrixString accepted(accepted_);
    if (accepted.FindAnsiChar(lower) < 0) {
        return false;
    }
    if (lower == 'a' || lower == 'p') {
        const CBrixString text = GetWindowText();
        return text.FindAnsiCharNoCase('a') < 0 && text.FindAnsiCharNoCase('p') < 0 &&
               text.FindWideChar(u'a') < 0 && text.FindWideChar(u'A') < 0 &&
               text.FindWideChar(u'p') < 0 && text.FindWideChar(u'P') < 0;
    }
    return true;
}

bool CTimeSelectionTimePick::PreTranslateKey(const ui::KeyMessage& key) {
    if (ui::Window::GetFocus() != this) {
        return false;
    }
    if (key.key == ui::VK_RETURN) {
        Refresh();
        return true;
    }
    return !PassesFilter(key.key);
}
