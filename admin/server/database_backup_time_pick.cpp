/*
 * Passes a changed time to the dialog, if there is one; the daily field fills the day fields
 * before the controls update.
 */
#include "admin/server/database_backup_time_pick.h"

#include "admin/server/database_backup_dialog.h"

void CDatabaseBackupTimePick::OnTimeChanged() {
    if (dialog_ != nullptr) {
        dialog_->UpdateControls();
    }
}

void CDatabaseBackupTimePickDaily::OnTimeChanged() {
    if (GetDialog() != nullptr) {
        GetDialog()->CopyDailyTimeToDays();
        GetDialog()->UpdateControls();
    }
}
