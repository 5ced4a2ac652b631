/*
 * Runs a modal calendar that picks a day, with or without a time of day, and serves it to the date
 * fields through an installed picker. Pick builds the dialog on the stack and hands over frame,
 * start value, anchor and mode before DoModal, because OnInitDialog lays out and fills the
 * controls from those settings. OnOK turns the controls back into one file time in result_, which
 * Pick copies out. SetValue makes value_ and result_ equal, so a conversion that gives nothing
 * still leaves the opening value as the result.
 */
#include "client/shell/client_time_selection_calendar.h"

#include "client/resources/client_list_resource_ids.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/picked_date_time.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/window_styles.h"

namespace {

constexpr int32_t kButtonGap = 12;
constexpr int32_t kCalendarInset = 3;
constexpr int32_t kCalendarGap = 10;

ui::Rect ControlRect(ui::Window& parent, ui::Window* child) {
    ui::Rect rect = child->GetWindowRect();
    parent.ScreenToClient(rect);
    return rect;
}

}  // namespace

// value_ is declared before result_, so it is already initialised when result_ copies it.
CClientTimeSelectionCalendar::CClientTimeSelectionCalendar(ui::Window* parent)
    : CClientNonResizableDialog(kDialogTimeCalendar, parent),
      value_(GetCurrentFileTime()),
      result_(value_) {
    BindControl(kCalendarTimeEdit, &time_field_);
}

bool CClientTimeSelectionCalendar::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    const ui::Rect field = ControlRect(*this, &time_field_);
    if (calendar_.Create(this, kCalendarControl)) {
        calendar_.MoveWindow(ui::Rect{kCalendarInset, kCalendarInset, field.right,
                                      field.top - kCalendarGap});
        calendar_.ShowWindow(ui::SW_SHOW);
    }
    PlaceWindow();
    if (date_only_) {
        time_field_.ShowWindow(ui::SW_HIDE);
    }
    ShowValue();
    return result;
}

void CClientTimeSelectionCalendar::PlaceWindow() {
    ui::Window* ok = GetDlgItem(ui::IDOK);
    ui::Window* cancel = GetDlgItem(ui::IDCANCEL);
    if (ok == nullptr || cancel == nullptr) {
        return;
    }
    const ui::Rect field = ControlRect(*this, &time_field_);
    if (date_only_) {
        // The buttons take the time field's place below the calendar.
        const int32_t top = field.top - kCalendarGap + kButtonGap;
        // Only the vertical place changes. With the field's top at 200 the calendar ends at 190
        // and the buttons start at 202.
        for (ui::Window* button : {ok, cancel}) {
            const ui::Rect rect = ControlRect(*this, button);
            button->MoveWindow(ui::Rect{rect.left, top, rect.right, top + rect.Height()});
        }
    }
    // The right margin mirrors the left one: a field from 10 to 190 gives a client width of 200.
    const int32_t width = field.right + field.left;
    // Measured after the buttons may have moved, so the height follows their final place.
    const int32_t height = ControlRect(*this, ok).bottom + kButtonGap;

    // The frame around the client area keeps its size.
    const ui::Rect window = GetWindowRect();
    const ui::Rect client = GetClientRect();
    const int32_t full_width = width + window.Width() - client.Width();
    const int32_t full_height = height + window.Height() - client.Height();

    const ui::Rect area = ui::Services::Current().GetWorkArea();
    int32_t left = anchor_.x - full_width;
    int32_t top = anchor_.y;
    // With a work area ending at 1040, a height of 300 and an anchor at 800, the bottom would be
    // 1100, past the limit of 1011, so top becomes 711.
    if (top + full_height > area.bottom - kBottomClearance) {
        top = area.bottom - kBottomClearance - full_height;
    }
    if (left + full_width > area.right) {
        left = area.right - full_width;
    }
    MoveWindow(ui::Rect{left, top, left + full_width, top + full_height});
}

void CClientTimeSelectionCalendar::ShowValue() {
    SYSTEMTIME local{};
    // Without a local time for value_ the controls stay as they are.
    if (!ToLocalSystemTime(value_, &local)) {
        return;
    }
    local.wSecond = 0;
    local.wMilliseconds = 0;
    // Starts as value_, so the calendar still gets a date if the conversion back writes nothing.
    int64_t shown = value_;
    LocalSystemTimeToFileTime(local, &shown);
    calendar_.SetDate(shown);
    time_field_.SetTimeOfDay(local);
    time_field_.ShowTime();
}

bool CClientTimeSelectionCalendar::PreTranslateKey(const ui::KeyMessage& key) {
    if (key.message == ui::WM_KEYDOWN && key.key == ui::VK_RETURN) {
        // Enter commits the typed time and leaves the calendar open.
        time_field_.Refresh();
        return true;
    }
    return CClientNonResizableDialog::PreTranslateKey(key);
}

void CClientTimeSelectionCalendar::OnOK() {
    // Takes in a time typed without Enter before it is read below.
    time_field_.Refresh();
    int64_t picked = 0;
    if (date_only_) {
        SYSTEMTIME day = calendar_.GetSelected();
        // A date alone stands for local midnight at the start of the chosen day.
        day.wHour = 0;
        day.wMinute = 0;
        day.wSecond = 0;
        day.wMilliseconds = 0;
        LocalSystemTimeToFileTime(day, &picked);
    } else {
        picked = PickedDateTimeToUtc(calendar_, time_field_);
    }
    // Zero means no usable time. result_ then keeps its earlier value, and the dialog still closes
    // with IDOK.
    if (picked != 0) {
        result_ = picked;
        value_ = picked;
    }
    EndDialog(ui::IDOK);
}

void CClientTimeSelectionCalendar::OnHelp() {
    if (GetFrame() != nullptr) {
        GetFrame()->ShowHelpTopic(kHelpTimeCalendar);
    }
}

void CClientCalendarPicker::InstallFor(CMainFrame* frame) {
    static CClientCalendarPicker* installed = nullptr;
    // Cleared before the delete, so the shared pointer does not refer to a destroyed picker. The
    // static owns the picker, and a null frame leaves none installed.
    CTimeSelectionCalendarDialog::SetCurrent(nullptr);
    delete installed;
    installed = frame != nullptr ? new CClientCalendarPicker(frame) : nullptr;
    CTimeSelectionCalendarDialog::SetCurrent(installed);
}

// Writes the result only after IDOK; on a cancel the caller's value is untouched.
bool CClientCalendarPicker::Pick(ui::Window* owner, ui::Point screen_point, int64_t initial,
                                 int32_t, bool date_only, int64_t* result) {
    CClientTimeSelectionCalendar calendar(owner);
    calendar.SetFrame(frame_);
    calendar.SetValue(initial);
    calendar.SetAnchor(screen_point);
    calendar.SetDateOnly(date_only);
    if (calendar.DoModal() != ui::IDOK) {
        return false;
    }
    *result = calendar.GetResult();
    return true;
}
