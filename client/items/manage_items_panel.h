#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/items/manage_items_display.h"
#include "client/items/item_filter_panel.h"
#include "client/items/manage_items_display_owner.h"
#include "client/items/manage_items_filter_controls.h"
#include "client/items/manage_items_view_header.h"
#include "client/items/negate_filter_control.h"
#include "client/items/workflow_info.h"
#include "client/shell/item_number_filter_control.h"
#include "client/shell/main_display_panel.h"
#include "desktop/ui/client_combo_box.h"
#include "desktop/ui/edit_field.h"
#include "desktop/ui/resource_messaging_display.h"
#include "desktop/ui/splitter_window.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_optimized_map.h"

class CManageItemsPreviewPane;
class CServerDataCaches;

// The box over the grid's place before the filter is applied.
class CManageItemsFilterNotAppliedDisplay : public CResourceMessagingDisplay {
public:
    CManageItemsFilterNotAppliedDisplay();
};

// The box over the grid's place when the applied filter found nothing.
class CManageItemsNoResultsDisplay : public CResourceMessagingDisplay {
public:
    CManageItemsNoResultsDisplay();
};

// The item list view of the client (task-panel command 24061): the filter
// header across the top, the item grid below it and, when shown, the
// preview pane of the selected item under a splitter. Nothing is fetched
// before the user applies the filter. The panel owns the item records of
// the last query (in the server's order) and the filter record they were
// chosen by, and decides which item commands the selection allows.
class CManageItemsPanel : public CMainDisplayPanel,
                          public CManageItemsDisplayOwner,
                          public CItemFilterPanel {
public:
    static constexpr int32_t kHeaderHeight = 127;
    static constexpr int32_t kHeaderOverhang = CManageItemsViewHeader::kOverhang;
    static constexpr int32_t kSplitterTopLimit = 150;
    static constexpr int32_t kSplitterBottomLimit = 120;
    // An unfiltered query of more items asks first.
    static constexpr int64_t kLargeResultCount = 25000;

    // The ten equal / not equal toggles, in the filter record's order.
    enum Negation : int32_t {
        kNegateItemType, kNegatePriority, kNegateCategory, kNegateProduct, kNegateRelease,
        kNegateTargetRelease, kNegateStep, kNegateCreationUser, kNegateAssignedUser,
        kNegateResolutionUser, kNegationCount
    };
    enum UserRole : int32_t { kCreationUser, kAssignedUser, kResolutionUser, kUserRoleCount };

    // One row of a header group: its label, where its control starts and
    // the control with its toggle (none for most).
    struct FilterRow {
        int32_t group;
        int32_t label;
        int32_t label_column;
        ui::Window* control;
        CNegateFilterControl* toggle;
    };

    CManageItemsPanel();
    ~CManageItemsPanel() override;

    // ---- Creation and closing ----
    bool Create(ui::Window* parent, int32_t id) override;
    // The filter settings and the pane size into the options, then the grid
    // emptied.
    void SaveSettings() override;
    void OnClose() override;

    // ---- The records ----
    // Clears the grid and queries with the current filter record; true when
    // rows were added.
    bool QueryItems();
    void FillGrid();
    // The preview emptied first, since it may show one of the records.
    void ClearGrid();
    int64_t GetSelectedItemId();
    CClientDataItem* FindItemRecord(int64_t item_id) override;
    // The panel takes the record (an item just added or copied).
    bool AddItemRow(std::unique_ptr<CClientDataItem> record);
    int32_t GetItemCount() const { return items_.GetCount(); }
    void RefreshPreview(int64_t item_id);
    // Re-reads the item into a copy, sets its active flag and stores it,
    // then the panel's record takes the copy; true when stored.
    bool SetItemActive(int64_t item_id, bool active);
    void RefreshSavedFilterCount() override;
    int32_t GetSavedFilterCount() const { return saved_filter_count_; }

    // ---- Filter commands ----
    void OnApplyFilter();
    void OnClearFilter();
    void OnActivate();
    void OnInactivate();
    void OnToggleInactive();
    void OnTogglePreview();
    void OnRestoreFilter();
    // The saved filters' dialog; Save Filter adds the header's filter at once.
    void OnManageFilters(bool save_current);
    // The grid thinned out to the rows that hold a text.
    void OnLimitView();
    // F5: the current filter record again.
    void Requery() override;
    // View's Refresh and F5 anywhere in the panel: the filter applied from
    // the header before it has been, else the current one again.
    bool CanRefresh() override { return IsLoggedIn(); }
    void Refresh() override;
    // Message 1224: caches and workflows reloaded, the filter applied again.
    void RefreshAll();

    // ---- Item commands (manage_items_item_commands.cpp) ----
    void OnAddItem();
    void OnEditItem();
    void OnCopyItem();
    void OnDeleteItem();
    void OnLinkItems();
    void OnSaveFilter() { OnManageFilters(true); }
    void OnEditFilters() { OnManageFilters(false); }
    // Reads the item from the server into its record; false when the read
    // fails (the record stays as it was) or the record is gone.
    bool ReReadItem(int64_t item_id);
    // Rewrites the record's row, its step and release names resolved first,
    // and lets the grid sort and fit again. When the row is gone it posts a
    // full refresh and returns false.
    bool RefreshItemRow(CClientDataItem& record);
    // Posts message 1224: the full refresh runs once the command is done.
    void RequestFullRefresh();
    // The grid shown over the filter-not-applied place (grid_shown), or the
    // other way round.
    void ShowFilterNotApplied(bool grid_shown);

    // ---- Selection rules ----
    bool CanDeleteSelectedItems();
    bool CanActivateSelectedItems();
    bool CanInactivateSelectedItems();
    bool CanAssignTargetRelease();
    bool CanTransitionSelectedItems();
    bool CanChangeItemType();
    bool CanAssignProduct();
    bool CanAddToSprint();
    bool CanRemoveFromSprint();
    bool CanSetDueDate();
    bool CanAddItemWatch();
    bool CanClearItemWatch();
    bool CanEditSelectedItem();
    bool CanAddItem();
    // The rule of any command of the panel or its menu.
    bool IsCommandEnabled(int32_t command);
    bool IsLoggedIn();
    int32_t GetSelectedRowCount();
    void ShowContextMenu(ui::Point screen);

    // ---- The filter (manage_items_panel_filter.cpp) ----
    // Into the caller's record (never the kept one), negations as flags.
    bool BuildItemFilter(CClientDataItemFilter* filter) override;
    // The negated sets made explicit, against the caches.
    void InvertStepSelection(CClientDataItemFilter& filter);
    void InvertProductSelection(CClientDataItemFilter& filter);
    void InvertReleaseSelection(CClientDataItemFilter& filter, bool target);
    // The four set negations of the controls made explicit in the record:
    // the form a query sends.
    void InvertSetSelections(CClientDataItemFilter& filter);
    void ApplyFilterToControls(const CClientDataItemFilter& filter);
    void ResetFilterControls();
    void SaveFilterSettings();
    void RestoreFilterSettings();
    void UpdateNegateControls();
    void RepaintNegateControls();
    bool RefreshReleaseSelectors();
    void OnFilterChanged();
    void OnProductSelectionChanged();
    void OnNegateToggled(CNegateFilterControl* toggle);
    void SetChosenUser(UserRole role, int64_t user_id);
    int64_t GetChosenUser(UserRole role) const { return users_[role]; }
    bool FillItemTypeCombo();
    bool FillPriorityCombo();
    bool FillCategoryCombo();
    const CClientDataItemType* GetSelectedItemType();
    const CClientDataItemPriority* GetSelectedPriority();
    const CClientDataItemCategory* GetSelectedCategory();
    void DrawFilterLabels(ui::DC& dc);
    // The rows of the header in group order, row by row: as the table gives
    // them, and as laid out, each group's label column fitted to its labels.
    std::vector<FilterRow> GetFilterTable();
    std::vector<FilterRow> GetFilterRows();

    // ---- Layout ----
    void LayoutChildren();
    void LayoutFilterControls();
    void UpdateMessageDisplays();
    void ShowPreview(bool shown);
    void SavePaneSize();

    // ---- State ----
    bool IsFilterChanged() const { return filter_changed_; }
    bool IsFilterApplied() const { return filter_applied_; }
    void SetFilterApplied(bool applied) { filter_applied_ = applied; }
    bool IsActiveItemsOnly() const { return active_items_only_; }
    bool IsPreviewShown() const { return preview_shown_; }
    CClientDataItemFilter& GetFilter() { return filter_; }
    CServerDataCaches* GetCaches();

    // ---- Child controls, for the item commands and tests ----
    CManageItemsDisplay& GetGrid() { return grid_; }
    // The keyboard given to the panel goes to the item grid, or to the
    // header's first field while the grid is hidden (no filter applied).
    ui::Window* GetKeyboardControl() override {
        return grid_.IsWindowVisible() ? static_cast<ui::Window*>(&grid_) : &item_type_;
    }
    CManageItemsViewHeader& GetHeader() { return header_; }
    CSplitterWindow& GetSplitter() { return splitter_; }
    CManageItemsPreviewPane* GetPreviewPane() { return preview_.get(); }
    CManageItemsFilterNotAppliedDisplay& GetFilterNotAppliedDisplay() { return not_applied_; }
    CManageItemsNoResultsDisplay& GetNoResultsDisplay() { return no_results_; }
    CManageItemsWorkflowInfo& GetWorkflowInfo() { return workflow_info_; }
    CItemNumberFilterControl& GetItemNumberField() { return item_number_; }
    CEditField& GetContentTextField() { return content_text_; }
    CEditField& GetFileNameField() { return file_name_; }
    CManageItemsCreationDateRange& GetCreationRange() { return creation_range_; }
    CManageItemsModifiedDateRange& GetModifiedRange() { return modified_range_; }
    CClientComboBox& GetItemTypeCombo() { return item_type_; }
    CClientComboBox& GetPriorityCombo() { return priority_; }
    CClientComboBox& GetCategoryCombo() { return category_; }
    CManageItemsProductFilterControl& GetProductSelector() { return products_; }
    CManageItemsProductReleaseFilterControl& GetReleaseSelector() { return releases_; }
    CManageItemsProductReleaseFilterControl& GetTargetReleaseSelector() { return target_releases_; }
    CManageItemsStepFilterControl& GetStepSelector() { return steps_; }
    CManageItemsSprintFilterControl& GetSprintSelector() { return sprint_; }
    CManageItemsUserFilterControlBase& GetUserSelector(UserRole role);
    CNegateFilterControl& GetToggle(Negation negation) { return toggles_[negation]; }

    // ---- The grid's events ----
    void OnItemsDeleteKey() override;
    void OnItemsClicked() override;
    void OnItemsDoubleClicked() override;
    void OnItemsContextMenu() override;
    void OnItemsCaretMoved() override;
    void OnItemsSelectionChanged() override;

    // ---- Window ----
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    // Insert adds an item and F5 refreshes from anywhere in the panel but
    // a text field, where Insert switches between inserting and overwriting.
    bool PreTranslateKey(const ui::KeyMessage& key) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;
    ui::Rect GetPaintRect() override;
    // Below the tool bar also while the panel is not yet shown (the bar is
    // never hidden), so that its first layout already leaves the bar's room.
    ui::Rect GetContentRect() override;

private:
    // manage_items_panel_filter.cpp
    void CreateHeader();
    bool CreateFilterControls();
    // The selected records of the grid in display order (rows without one
    // skipped); false when not logged in.
    bool CollectSelectedItems(std::vector<CClientDataItem*>* items);
    // The selected items' ids, for walks whose requests may see the records
    // freed; false when not logged in or without a grid.
    bool CollectSelectedItemIds(std::vector<int64_t>* ids);
    // Activate or Inactivate on each selected item the user may change, by
    // id; false when not logged in, or when the panel closed during a
    // request.
    bool SetSelectedItemsActive(bool active);
    // Every selected item passes the test; false for no selection.
    bool AllSelectedItems(const std::function<bool(const CClientDataItem&)>& test);
    // The ids of the selected rows in display order, rows without an id
    // left out.
    std::vector<int64_t> CollectSelectedIds();
    // The first selected row's item read anew from the server into its
    // record and a copy of it; false without a frame, an id, a record, or
    // when the read fails.
    bool ReadSelectedItem(CClientDataItem* item);
    // A new item's record joins the map and the grid, selected and shown.
    void ShowNewItemRow(std::unique_ptr<CClientDataItem> record);
    void UpdatePreviewFromSelection();
    void RefreshToolBar();
    void RestoreSplitterPosition();
    void SetSplitterLimits();
    // The grid's area: below the header, down to the splitter or the content
    // bottom.
    ui::Rect GetGridArea();
    void FreeItems();

    CManageItemsDisplay grid_;
    CSplitterWindow splitter_;
    CManageItemsViewHeader header_;
    CManageItemsFilterNotAppliedDisplay not_applied_;
    CManageItemsNoResultsDisplay no_results_;
    std::unique_ptr<CManageItemsPreviewPane> preview_;
    CManageItemsWorkflowInfo workflow_info_;
    CBrixOptimizedMap items_;
    CClientDataItemFilter filter_;

    // The header's controls.
    CItemNumberFilterControl item_number_;
    CManageItemsCreationDateRange creation_range_;
    CManageItemsModifiedDateRange modified_range_;
    CClientComboBox item_type_;
    CClientComboBox priority_;
    CClientComboBox category_;
    CManageItemsProductFilterControl products_;
    CManageItemsProductReleaseFilterControl releases_;
    CManageItemsProductReleaseFilterControl target_releases_;
    CManageItemsCreationUserFilter creation_user_;
    CManageItemsAssignedUserFilter assigned_user_;
    CManageItemsResolutionUserFilter resolution_user_;
    CManageItemsStepFilterControl steps_;
    CEditField content_text_;
    CEditField file_name_;
    CManageItemsSprintFilterControl sprint_;
    CNegateFilterControl toggles_[kNegationCount];

    int64_t users_[kUserRoleCount] = {-1, -1, -1};
    int32_t saved_filter_count_ = 0;
    bool filter_changed_ = false;
    bool filter_applied_ = false;
    // Rows this panel added stay shown over the Filter Not Applied box
    // (every later layout too) until a filter is applied or cleared.
    bool added_rows_shown_ = false;
    bool active_items_only_ = false;
    bool preview_shown_ = false;
    bool created_ = false;
};
