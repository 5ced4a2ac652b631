#pragma once

#include <cstdint>

#include "client/shell/selection_dialog.h"
#include "client_protocol/client_item_filter.h"

class CItemFilterPanel;
class CManageItemFilterDialog;

// One saved filter of the list, with its own copy of the record.
class CManageItemFilterDisplayEntry : public CSelectionListEntry {
public:
    explicit CManageItemFilterDisplayEntry(const CClientDataUserItemFilter& filter);
    const CClientDataUserItemFilter& GetFilter() const { return filter_; }

private:
    CClientDataUserItemFilter filter_;
};

// The logged-in user's saved item filters: name, description and creation
// date and time, widths kept in option 111. F5 reads them again.
class CManageItemFilterDisplay : public CSelectionList {
public:
    explicit CManageItemFilterDisplay(CManageItemFilterDialog* dialog);

    bool CreateColumns() override;
    bool LoadImages() override;
    void Reload() override;

    bool AddFilterRow(const CClientDataUserItemFilter& filter);
    // Empties the list and fills it from the server (request 260); the list
    // stays empty without a frame or a logged-in user, or when the request
    // fails.
    void ReloadFilters();
    // The record of the first selected row; null when none is selected.
    const CClientDataUserItemFilter* GetFirstSelectedFilter();

private:
    CManageItemFilterDialog* dialog_;
};

// Manage Item Filters (23041): the user's saved item filters, with Add (the
// header's current filter under a new name), Edit (name and description
// only) and Delete. It always ends through Close (IDCANCEL), which keeps its
// position (option 103); Enter does nothing. Add, Edit and Delete need the
// item panel.
//
//   CManageItemFilterDialog dialog(frame);
//   dialog.SetItemPanel(panel);
//   dialog.SetSaveCurrentFilter(true);   // Save Filter: Add opens at once
//   dialog.DoModal();
//   panel->RefreshSavedFilterCount();
class CManageItemFilterDialog : public CSelectionDialog {
public:
    explicit CManageItemFilterDialog(CMainFrame* frame);
    ~CManageItemFilterDialog() override;

    // ---- Inputs ----
    void SetItemPanel(CItemFilterPanel* panel) { panel_ = panel; }
    // Opens "Add Item Filter" over the list once the list has shown.
    void SetSaveCurrentFilter(bool save) { save_current_filter_ = save; }

    CManageItemFilterDisplay& GetDisplay() { return list_; }

    // ---- The three operations; true when the server took a change ----
    virtual bool AddFilter();
    virtual bool EditFilter();
    virtual bool DeleteFilters();

    bool OnInitDialog() override;
    // Add always; Delete with a selection; Edit with exactly one row.
    void UpdateButtons() override;
    // The list on top across the width; the buttons in one row at the
    // bottom right, 12 pixels apart, from the right Help, Close, then the
    // dialog's other shown buttons.
    bool LayoutControls() override;
    void OnListDoubleClick() override;
    void OnOK() override {}
    bool OnCommand(int32_t id, int32_t code) override;
    void OnPaint(ui::DC& dc) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

protected:
    CManageItemFilterDialog(CMainFrame* frame, const SelectionDialogResources& resources);

    CClientColumnViewControl* GetList() override { return &list_; }
    void Fill() override { list_.ReloadFilters(); }
    void TakeResults() override {}
    void SetNoneResults() override {}

    // Whether the dialog shows that button of its template (the window is
    // not visible yet while the dialog opens).
    virtual bool IsButtonShown(int32_t /*id*/) const { return true; }

private:
    void ShowFilterMessage(int32_t string_id, const CBrixString& name, uint32_t style);

    CManageItemFilterDisplay list_;
    CItemFilterPanel* panel_ = nullptr;
    bool save_current_filter_ = false;
    bool add_posted_ = false;
};
