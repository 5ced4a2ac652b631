#pragma once

#include "desktop/ui/time_selection_time_pick.h"

class CDatabaseBackupDialog;

// A time field of the backup dialog: a change of its time updates the
// dialog's controls.
class CDatabaseBackupTimePick : public CTimeSelectionTimePick {
public:
    explicit CDatabaseBackupTimePick(CDatabaseBackupDialog* dialog) : dialog_(dialog) {}

    void OnTimeChanged() override;

protected:
    CDatabaseBackupDialog* GetDialog() const { return dialog_; }

private:
    CDatabaseBackupDialog* dialog_;
};

// The daily time field: a change of its time is copied into the seven day
// fields.
class CDatabaseBackupTimePickDaily : public CDatabaseBackupTimePick {
public:
    using CDatabaseBackupTimePick::CDatabaseBackupTimePick;

    void OnTimeChanged() override;
};
