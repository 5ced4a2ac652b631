#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "desktop/ui/date_calendar_control.h"
#include "desktop/ui/time_selection_control.h"
#include "desktop/ui/time_selection_time_pick.h"
#include "platform/ui/geometry.h"

class CMainFrame;

// The drop-down calendar of the date fields: a month calendar with a time
// field below it (hidden for dates alone), opened with its top-right corner
// at the mouse and kept inside the desktop's work area. Enter in the time
// field only commits the typed time; OK takes the day and the time.
class CClientTimeSelectionCalendar : public CClientNonResizableDialog {
public:
    // Space kept free above the work area's bottom edge.
    static constexpr int32_t kBottomClearance = 29;

    explicit CClientTimeSelectionCalendar(ui::Window* parent);

    // The value shown at opening (and the result until OK).
    void SetValue(int64_t value) { value_ = value; result_ = value; }
    int64_t GetValue() const { return value_; }
    int64_t GetResult() const { return result_; }
    // Where the dialog's top-right corner goes, in screen coordinates.
    void SetAnchor(ui::Point anchor) { anchor_ = anchor; }
    void SetDateOnly(bool date_only) { date_only_ = date_only; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool PreTranslateKey(const ui::KeyMessage& key) override;

    void ShowValue();
    void PlaceWindow();

    CDateCalendarControl& GetCalendar() { return calendar_; }
    CTimeSelectionTimePick& GetTimeField() { return time_field_; }

private:
    int64_t value_;
    CDateCalendarControl calendar_;
    CTimeSelectionTimePick time_field_;
    int64_t result_;
    ui::Point anchor_{0, 0};
    bool date_only_ = false;
};

// The client's calendar for every date field (CTimeSelection): the program
// installs one with CTimeSelectionCalendarDialog::SetCurrent.
class CClientCalendarPicker : public CTimeSelectionCalendarDialog {
public:
    explicit CClientCalendarPicker(CMainFrame* frame) : frame_(frame) {}
    bool Pick(ui::Window* owner, ui::Point screen_point, int64_t initial, int32_t help_id,
              bool date_only, int64_t* result) override;

    // Makes the client's calendar the one of every date field, for the
    // frame's windows; null takes it away again.
    static void InstallFor(CMainFrame* frame);

private:
    CMainFrame* frame_;
};
