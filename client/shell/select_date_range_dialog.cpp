/*
 * Lets the user choose a time range by preset or by two editable fields. The start and end members
 * and the fields hold the same values twice: ReadTimeFields copies fields to members, ShowFields
 * copies back. UpdateControls begins by reading the fields, so code that changes the members has
 * to show them first or the change is lost. Button clicks and field edits both end in
 * UpdateControls, which clamps the range and sets what is enabled.
 */
#include "client/shell/select_date_range_dialog.h"

#include <utility>

#include "client/resources/client_list_resource_ids.h"
#include "desktop/ui/application_main_frame.h"
#include "foundation/time/date_range.h"
#include "foundation/time/file_time.h"
#include "platform/ui/messages.h"

// The index is the range kind, so the order has to agree with the kind constants and with the
// kinds GetDateRange takes: index 8 is kKindStartToCurrent.
const int32_t CSelectDateRangeDialog::kKindButtons[kKindCount] = {
    kDateRangeSpecificTimes, kDateRangeToday,     kDateRangeYesterday,
    kDateRangeLastSevenDays, kDateRangeLastMonth, kDateRangeThisMonth,
    kDateRangeLastYear,      kDateRangeThisYear,  kDateRangeStartToCurrent,
};

namespace {

// The field ids the two date fields are made with.
constexpr int32_t kStartFieldId = 265;
constexpr int32_t kEndFieldId = 266;

}  // namespace

void CSelectDateRangeTimeSelection::OnTimeSelected() {
    // The dialog is attached only in OnInitDialog; a selection before that is ignored.
    if (dialog_ != nullptr) {
        dialog_->OnTimeFieldChanged();
    }
}

void CSelectDateRangeTimeSelection::ShowTime(int64_t time, bool filled) {
    SetTime(time);
    SetHasTime(filled);
    Redraw();
}

CSelectDateRangeDialog::CSelectDateRangeDialog(ui::Window* parent)
    : CClientNonResizableDialog(kDialogSelectDateRange, parent),
      start_(GetCurrentFileTime()),
      end_(start_) {}

void CSelectDateRangeDialog::SetRange(int64_t start, int64_t end, bool range_set, int32_t kind) {
    start_ = start;
    end_ = end;
    range_set_ = range_set;
    kind_ = kind;
}

bool CSelectDateRangeDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    start_field_.SetDialog(this);
    end_field_.SetDialog(this);
    if (start_field_.Create(this, kStartFieldId)) {
        start_field_.ReplaceDialogItem(kDateRangeStartEdit);
    }
    if (end_field_.Create(this, kEndFieldId)) {
        end_field_.ReplaceDialogItem(kDateRangeEndEdit);
    }
    // Until this is set, ReadTimeFields and ClampRange leave the fields alone and work on the
    // members only.
    fields_ready_ = true;
    CheckKind(kind_);
    if (GetFrame() != nullptr) {
        ShowFields(range_set_);
    }
    UpdateControls();
    return result;
}

void CSelectDateRangeDialog::CheckKind(int32_t kind) {
    for (int32_t k = 0; k < kKindCount; ++k) {
        CheckDlgButton(kKindButtons[k], k == kind ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
}

void CSelectDateRangeDialog::ShowFields(bool filled) {
    start_field_.ShowTime(start_, filled);
    end_field_.ShowTime(end_, filled);
}

void CSelectDateRangeDialog::ShowRange() {
    // Marks the fields as filled before clamping, since ClampRange keeps whatever filled state it
    // finds.
    ShowFields(true);
    ClampRange();
    range_set_ = true;
    cleared_ = false;
}

void CSelectDateRangeDialog::ReadTimeFields() {
    if (fields_ready_) {
        start_ = start_field_.GetTime();
        end_ = end_field_.GetTime();
    }
}

bool CSelectDateRangeDialog::ClampRange() {
    const int64_t now = GetCurrentFileTime();
    bool changed = false;
    // With now at 100, a start of 120 and an end of 90, the start is cut to 100 and then swapped,
    // giving 90 to 100. Two times after now both become 100, an empty range.
    if (start_ > now) {
        start_ = now;
        changed = true;
    }
    if (end_ > now) {
        end_ = now;
        changed = true;
    }
    if (start_ > end_) {
        std::swap(start_, end_);
        changed = true;
    }
    if (changed && fields_ready_) {
        // Passing on the present state keeps an empty field empty when its time is corrected.
        start_field_.ShowTime(start_, start_field_.HasTime());
        end_field_.ShowTime(end_, end_field_.HasTime());
    }
    return changed;
}

void CSelectDateRangeDialog::UpdateControls() {
    ReadTimeFields();
    ClampRange();
    const bool specific = IsDlgButtonChecked(kDateRangeSpecificTimes) == ui::BST_CHECKED;
    const bool to_current = IsDlgButtonChecked(kDateRangeStartToCurrent) == ui::BST_CHECKED;
    // A start-to-current range leaves only the start editable; the other presets lock both fields.
    start_field_.EnableWindow(specific || to_current);
    end_field_.EnableWindow(specific);
    if (ui::Window* ok = GetDlgItem(ui::IDOK)) {
        // Equal times make no range, so OK is off, except after Clear, where the user must be able
        // to confirm an unset range.
        ok->EnableWindow(start_ != end_ || cleared_);
    }
    Invalidate();
}

void CSelectDateRangeDialog::OnPreset(int32_t kind) {
    kind_ = kind;
    CheckKind(kind);
    ReadTimeFields();
    // Takes both times by pointer, so it starts from what the fields hold now, including a start
    // typed by the user.
    GetDateRange(&start_, &end_, kind);
    ShowRange();
    UpdateControls();
}

void CSelectDateRangeDialog::OnSpecificTimes() {
    // The times stay as they are, so a preset's result can serve as the starting point for
    // editing.
    kind_ = kKindSpecificTimes;
    CheckKind(kind_);
    UpdateControls();
}

void CSelectDateRangeDialog::OnTimeFieldChanged() {
    ReadTimeFields();
    ClampRange();
    range_set_ = true;
    cleared_ = false;
    UpdateControls();
}

void CSelectDateRangeDialog::OnClear() {
    start_ = GetCurrentFileTime();
    end_ = start_;
    range_set_ = false;
    cleared_ = true;
    CheckKind(kKindSpecificTimes);
    // The fields must show the new times before UpdateControls reads them back.
    ShowFields(false);
    kind_ = kKindSpecificTimes;
    UpdateControls();
}

void CSelectDateRangeDialog::OnOK() {
    if (kind_ == kKindStartToCurrent) {
        // Time has passed while the dialog was open, so the end is taken anew at the moment of
        // confirming.
        end_ = GetCurrentFileTime();
    }
    EndDialog(ui::IDOK);
}

void CSelectDateRangeDialog::OnHelp() {
    if (GetFrame() != nullptr) {
        GetFrame()->ShowHelpTopic(kHelpSelectDateRange);
    }
}

bool CSelectDateRangeDialog::OnCommand(int32_t id, int32_t code) {
    if (code == ui::BN_CLICKED) {
        if (id == kDateRangeClear) {
            OnClear();
            return true;
        }
        if (id == kDateRangeSpecificTimes) {
            OnSpecificTimes();
            return true;
        }
        // Starts at 1 because kind 0, the specific times, was handled above.
        for (int32_t kind = 1; kind < kKindCount; ++kind) {
            if (id == kKindButtons[kind]) {
                OnPreset(kind);
                return true;
            }
        }
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}
