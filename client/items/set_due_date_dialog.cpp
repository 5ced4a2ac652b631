#include "client/items/set_due_date_dialog.h"

#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "foundation/time/file_time.h"
#include "platform/ui/messages.h"

void CSetDueDateSelection::OnTimeSelected() { dialog_->UpdateOKButton(); }

CSetDueDateDialog::CSetDueDateDialog(ui::Window* parent)
    : CItemFieldDialog(kDialogSetDueDate, parent, kHelpSetDueDate), due_date_(GetCurrentFileTime()) {}

void CSetDueDateDialog::FillControls() {
    date_.SetOwnerFrame(GetMainFrame());
    if (date_.Create(this, kSetDueDateField)) {
        date_.ReplaceDialogItem(kSetDueDatePlaceholder);
        date_.SetDateOnly(true);
        date_.SetTime(due_date_);
    }
}

void CSetDueDateDialog::UpdateOKButton() { EnableOK(date_.IsWindow() && date_.HasTime()); }

void CSetDueDateDialog::OnOK() {
    if (!date_.HasTime()) {
        return;
    }
    due_date_ = date_.GetTime();
    EndDialog(ui::IDOK);
}
