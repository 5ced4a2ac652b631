/*
 * Keeps an edit field's text and a stored UTC file time in step. Typed keys are screened by shape
 * alone; Enter or a call to Refresh then parses the text, stores it if it is a whole time,
 * rewrites the field from the stored value and calls OnTimeChanged.
 */
#include "desktop/ui/time_selection_time_pick.h"

#include "desktop/ui/typed_time.h"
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
    // Typing 10:15 over a stored 09:30:45 therefore stores 10:15:00.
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
    // The result is ignored on purpose of the flow: unreadable text is overwritten by the stored
    // time, and OnTimeChanged runs either way.
    ParseText();
    ShowTime();
    OnTimeChanged();
    return true;
}

bool CTimeSelectionTimePick::ParseText() {
    const TypedTime typed = ReadTypedTime(GetWindowText().GetAnsi());
    SYSTEMTIME local{};
    // The stored time supplies the date, so typing a new hour and minute keeps the day.
    if (typed.state != ETypedTimeState::kComplete || !GetTimeOfDay(&local)) {
        return false;
    }
    local.wHour = static_cast<uint16_t>(typed.hour);
    local.wMinute = static_cast<uint16_t>(typed.minute);
    // An hour the day does not have (a clock change) keeps the stored time
    // and says so.
    return SetTimeOfDay(local);
}

bool CTimeSelectionTimePick::HoldsTime() const {
    return ReadTypedTime(GetWindowText().GetAnsi()).state == ETypedTimeState::kComplete;
}

bool CTimeSelectionTimePick::AcceptsTypedText(const CBrixString& text) {
    CBrixString copy(text);
    return IsTimeShapedText(copy.GetAnsi());
}

bool CTimeSelectionTimePick::CreateControl(ui::Window* parent, int32_t id, uint32_t style,
                                           const ui::Rect& rect, const CBrixString& text) {
    if (!ui::Edit::CreateControl(parent, id, style, rect, text)) {
        return false;
    }
    // Installed after the base has created the control with its initial text.
    SetInputCheck(&CTimeSelectionTimePick::AcceptsTypedText);
    return true;
}

bool CTimeSelectionTimePick::PreTranslateKey(const ui::KeyMessage& key) {
    // Enter is consumed only while this field has the focus; other keys are left to the caller.
    if (ui::Window::GetFocus() != this || key.key != ui::VK_RETURN) {
        return false;
    }
    Refresh();
    return true;
}
