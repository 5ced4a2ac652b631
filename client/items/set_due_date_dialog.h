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
    // Shows no date; the calendar opens on start.
    void ShowNoDate(int64_t start);

private:
    CSetDueDateDialog* dialog_;
};

// Set Due Date (23052): one date. The field shows the items' shared due
// date, or no date (its calendar starting on today, the moment the dialog
// was made as a UTC FILETIME count) where they share none, and takes the
// place of the template's placeholder; OK is enabled once it holds another
// day.
class CSetDueDateDialog : public CItemFieldDialog {
public:
    explicit CSetDueDateDialog(ui::Window* parent);

    // ---- Input: the due date the items share, 0 or -1 for none ----
    void SetCurrentDueDate(int64_t due_date) { current_due_date_ = due_date; }

    // ---- Result after IDOK ----
    int64_t GetDueDate() const { return due_date_; }

    void UpdateOKButton() override;
    void OnOK() override;

    CSetDueDateSelection& GetDateField() { return date_; }

protected:
    void FillControls() override;
    // The date field takes the focus: Enter there with OK grey does nothing.
    bool TakesFirstFocus() const override { return false; }

private:
    CSetDueDateSelection date_{this};
    int64_t due_date_;
    int64_t current_due_date_ = -1;
};
