/*
 * Lets the user pick a new due date and allows OK just for a real change of day. Each selection in
 * the date field calls back into the dialog, which works out the OK button again.
 */
#include "client/items/set_due_date_dialog.h"

#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"
#include "platform/ui/messages.h"

void CSetDueDateSelection::OnTimeSelected() { dialog_->UpdateOKButton(); }

void CSetDueDateSelection::ShowNoDate(int64_t start) {
    SetTime(start);
    // The start time is stored but marked as not chosen, so OK stays disabled until the user picks
    // a date.
    SetHasTime(false);
    Redraw();
}

CSetDueDateDialog::CSetDueDateDialog(ui::Window* parent)
    : CItemFieldDialog(kDialogSetDueDate, parent, kHelpSetDueDate), due_date_(GetCurrentFileTime()) {}

void CSetDueDateDialog::FillControls() {
    date_.SetOwnerFrame(GetMainFrame());
    if (date_.Create(this, kSetDueDateField)) {
        date_.ReplaceDialogItem(kSetDueDatePlaceholder);
        date_.SetDateOnly(true);
        // Zero or less means the item has no due date; the field then starts from due_date_, which
        // the constructor set to the current time.
        if (current_due_date_ > 0) {
            date_.SetTime(current_due_date_);
        } else {
            date_.ShowNoDate(due_date_);
        }
        ui::Window::SetTabOrder({&date_, GetDlgItem(ui::IDOK), GetDlgItem(ui::IDCANCEL),
                                 GetDlgItem(ui::ID_HELP)});
        date_.SetFocus();
    }
}

void CSetDueDateDialog::UpdateOKButton() {
    // The field shows the day alone: another time on the shown day is no
    // other date.
    const bool shown_day =
        current_due_date_ > 0 && StartOfDay(date_.GetTime()) == StartOfDay(current_due_date_);
    EnableOK(date_.IsWindow() && date_.HasTime() && !shown_day);
}

void CSetDueDateDialog::OnOK() {
    // Checked here too, so a call that does not come from the button cannot store an unchanged or
    // absent date.
    if (!IsOKAllowed()) {
        return;
    }
    due_date_ = date_.GetTime();
    EndDialog(ui::IDOK);
}
