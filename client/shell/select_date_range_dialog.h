#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "desktop/ui/time_selection_control.h"

class CSelectDateRangeDialog;

// A date field of the Select Date Range dialog: each new value goes to the
// dialog.
class CSelectDateRangeTimeSelection : public CTimeSelection {
public:
    void SetDialog(CSelectDateRangeDialog* dialog) { dialog_ = dialog; }
    void OnTimeSelected() override;
    // Shows the time as filled in (true) or as empty.
    void ShowTime(int64_t time, bool filled);

private:
    CSelectDateRangeDialog* dialog_ = nullptr;
};

// "Select Date Range": a preset range (today, yesterday, the last seven
// days, last or this month, last or this year, from a start to the current
// time) or two specific times. Times after now are cut to now, and a start
// after the end is swapped with it. Clear leaves the range unset. The caller
// sets the range before DoModal and reads it after IDOK.
class CSelectDateRangeDialog : public CClientNonResizableDialog {
public:
    // Range kinds; 0 is two specific times, 8 a start up to the current time.
    static constexpr int32_t kKindSpecificTimes = 0;
    static constexpr int32_t kKindStartToCurrent = 8;
    static constexpr int32_t kKindCount = 9;
    // The radio button of each kind.
    static const int32_t kKindButtons[kKindCount];

    explicit CSelectDateRangeDialog(ui::Window* parent);

    void SetRange(int64_t start, int64_t end, bool range_set, int32_t kind);
    int64_t GetStart() const { return start_; }
    int64_t GetEnd() const { return end_; }
    int32_t GetKind() const { return kind_; }
    bool IsRangeSet() const { return range_set_; }
    bool IsCleared() const { return cleared_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

    // A preset button (kinds 1 to 8).
    void OnPreset(int32_t kind);
    void OnSpecificTimes();
    void OnClear();
    // A date field took a new value.
    void OnTimeFieldChanged();
    // The fields show both times and count as filled; the range is clamped.
    void ShowRange();
    void UpdateControls();

    CSelectDateRangeTimeSelection& GetStartField() { return start_field_; }
    CSelectDateRangeTimeSelection& GetEndField() { return end_field_; }

private:
    void ReadTimeFields();
    // Cuts times after now to now and swaps a start after the end; true when
    // anything changed (the fields then show the new times).
    bool ClampRange();
    void CheckKind(int32_t kind);
    void ShowFields(bool filled);

    CSelectDateRangeTimeSelection start_field_;
    CSelectDateRangeTimeSelection end_field_;
    int64_t start_;
    int64_t end_;
    int32_t kind_ = 0;
    bool range_set_ = false;
    bool cleared_ = false;
    bool fields_ready_ = false;
};
