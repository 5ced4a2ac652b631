#pragma once

#include "client/items/manage_item_filter_dialog.h"

// Restore Item Filter (23046): the saved-filter list with one row to pick.
// Select (or a double-click) ends with IDOK and a copy of the chosen filter's
// criteria; Close, Esc and the close box end with IDCANCEL and leave the
// chosen filter as constructed. The position is kept in option 104.
//
//   CSelectItemFilterDialog dialog(frame);
//   if (dialog.DoModal() == ui::IDOK) panel_filter = dialog.GetChosenFilter();
class CSelectItemFilterDialog : public CManageItemFilterDialog {
public:
    explicit CSelectItemFilterDialog(CMainFrame* frame);

    const CClientDataItemFilter& GetChosenFilter() const { return chosen_filter_; }

    bool OnInitDialog() override;
    // Select is enabled while a row is selected.
    void UpdateButtons() override;
    void OnListDoubleClick() override;
    bool OnCommand(int32_t id, int32_t code) override;
    // Select: the chosen filter, then the end with IDOK; nothing without a
    // selected row.
    void OnOK() override;

protected:
    void TakeResults() override;
    bool IsButtonShown(int32_t id) const override;

private:
    CClientDataItemFilter chosen_filter_;
};
