#pragma once

#include <cstdint>

#include "client/items/item_field_dialog.h"
#include "desktop/ui/time_selection_control.h"

class CSetDueDateDialog;

// The date field of Set Due Date: a change asks the dialog to update OK.
class CSetDueDateSelection : public CTimeSelection {
public:
    explicit CSetDueDateSelection(CSetDueDateDialog* dialog) : dialog_(dialog) {}
    void OnTimeSelected() override;

private:
    CSetDueDateDialog* dialog_;
};

// Set Due Date (23052): one date, starting on today (the moment the dialog
// was made, as a UTC FILETIME count). The field takes the place of the
// template's placeholder; OK is enabled while it holds a date.
class CSetDueDateDialog : public CItemFieldDialog {
public:
    explicit CSetDueDateDialog(ui::Window* parent);

    // ---- Result after IDOK ----
    int64_t GetDueDate() const { return due_date_; }

    void UpdateOKButton() override;
    void OnOK() override;

    CSetDueDateSelection& GetDateField() { return date_; }

protected:
    void FillControls() override;

private:
    CSetDueDateSelection date_{this};
    int64_t due_date_;
};
