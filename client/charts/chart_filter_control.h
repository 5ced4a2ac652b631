#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

#include "client/charts/chart_filter_host.h"
#include "client/charts/chart_filter_row_controls.h"
#include "client/charts/chart_filter_rows.h"
#include "client/items/workflow_info.h"
#include "client/shell/item_number_filter_control.h"
#include "desktop/pdf/pdf_chart_filter_source.h"
#include "desktop/ui/client_combo_box.h"
#include "desktop/ui/client_view_header_panel.h"

class CChartDataManager;
class CClientDataDashboardChartDef;
class CClientDataItemCategory;
class CClientDataItemFilter;
class CClientDataItemPriority;
class CClientDataItemType;
class CMainFrame;
struct ChartFilterGroupDef;

// The filter header across the top of a chart: titled groups of criterion
// rows (item number and dates, item attributes, products and releases,
// users, sprint, steps with the display interval and the trend line). The
// chart kind chooses the rows (SetRowFlag) before Create. The header turns
// the choices into the data manager's item filter and lists, into the PDF
// filter summary and into dashboard definitions, loads them back from a
// definition, and tells its host of every change. It keeps the workflow
// information of every product and item type (request 207).
//
// Use: SetRowFlag ...; Create(host); LayoutInArea(rect) whenever the host
// lays out; on Update Chart: Reset the data manager, ApplyToDataManager
// (false: the filter selects nothing, so fetch nothing and show no
// results), fetch, SetFilterChanged(false).
class CChartFilterControl : public CClientViewHeaderPanel,
                            public CChartFilterRows,
                            public CPDFChartFilterSource,
                            public CNegateFilterHost {
public:
    static constexpr int32_t kControlId = 225;

    CChartFilterControl();
    ~CChartFilterControl() override;
    CChartFilterControl(const CChartFilterControl&) = delete;
    CChartFilterControl& operator=(const CChartFilterControl&) = delete;

    // ---- Set-up ----
    // Binds the header to its host and creates it there with its groups,
    // rows, workflow information and lists; false without a host window or
    // when the window cannot be made.
    bool Create(CChartFilterHost* host, int32_t id = kControlId);
    CChartFilterHost* GetHost() const { return host_; }
    // Null without a host or frame.
    CMainFrame* GetMainFrame() const;
    // Every row on but Sprint, every further flag off, default captions.
    void ResetRows();
    void SetRowFlag(ChartFilterRow row, uint8_t on) override;
    bool IsRowEnabled(ChartFilterRow row) const { return flags_[row] != 0; }
    void SetFirstCaption(const CBrixString& text) override { first_caption_ = text; }
    void SetSecondCaption(const CBrixString& text) override { second_caption_ = text; }
    // Every row back to its empty or default choice.
    void ResetSelections();
    // The header at the top of the area, its full width and as high as its
    // rows need, then its rows laid out. False without a window.
    bool LayoutInArea(const ui::Rect& area);
    // Places the rows of the shown groups in the header as it stands.
    bool LayoutRows();

    // ---- Reading the choices ----
    // 0 Day, 1 Week, 2 Month, 3 Year; 0 without a window or choice.
    int32_t GetDisplayInterval() override;
    bool GetTrendLine() override;
    // The cached record of the chosen entry; null for the blank entry.
    CClientDataItemType* GetSelectedItemType();
    CClientDataItemPriority* GetSelectedPriority();
    CClientDataItemCategory* GetSelectedCategory();
    bool HasProducts() const { return !product_.GetSelectedIds().empty(); }
    bool HasTargetReleases() const { return !target_release_.GetSelectedIds().empty(); }
    bool HasSteps() const { return !step_.GetSelectedIds().empty(); }
    bool HasCreatedByUser() const { return created_by_.GetSelectedUser() != -1; }
    bool HasSprint() const { return sprint_.GetSelectedSprint() != -1; }
    // Every requirement the chart kind switched on is met (Update Chart's
    // condition besides a change).
    bool AreRequirementsMet() const;

    // The record reset and filled from the rows; its id sets stay empty.
    // False without a host or frame.
    bool ToItemFilter(CClientDataItemFilter& filter) override;
    // The same into the data manager's filter, with the chosen steps and
    // products in its filter and the releases and target releases in its
    // lists.
    bool ToItemFilter(CChartDataManager& manager);
    // As ToItemFilter, with each negated step, product or release list
    // replaced by the cached ones not chosen (its flag cleared). False when
    // such a complement is empty, as the filter then selects nothing, and
    // without a host or frame.
    bool ApplyToDataManager(CChartDataManager& manager);
    // The rows set from a definition; false without a window, host or frame.
    bool LoadFromChartDef(CClientDataDashboardChartDef& definition);

    // ---- Filter changed: set by every change, cleared by the host ----
    bool IsFilterChanged() const { return filter_changed_ != 0; }
    void SetFilterChanged(bool on) { filter_changed_ = on ? 1 : 0; }

    // ---- Workflow information (request 207) ----
    // Fetched afresh; false (and empty) when logged out or the request fails.
    bool LoadWorkflowInfo();
    CManageItemsWorkflowInfoEntry* FindWorkflowInfo(int64_t product_id) override;
    const CManageItemsWorkflowInfoItemEntry* FindItemTypeWorkflowInfo(
        int64_t product_id, int64_t item_type_id) override;

    // ---- What the chart controls read ----
    CBrixString GetStepRowText() override { return step_.GetText(); }
    bool IsStepRowNegated() override { return negate_step_.IsNotEqual(); }

    // ---- The PDF filter summary ----
    std::vector<int64_t> GetSelectedProductIDs() override { return product_.GetSelectedIds(); }
    std::vector<int64_t> GetSelectedReleaseIDs() override { return release_.GetSelectedIds(); }
    std::vector<int64_t> GetSelectedTargetReleaseIDs() override {
        return target_release_.GetSelectedIds();
    }
    std::vector<int64_t> GetSelectedStepIDs() override { return step_.GetSelectedIds(); }
    bool GetSelectedItemTypeName(CBrixString& name) override;
    bool GetSelectedPriorityName(CBrixString& name) override;
    bool GetSelectedCategoryName(CBrixString& name) override;
    bool IsDisplayIntervalRowEnabled() override { return IsRowEnabled(kFilterDisplayIntervalRow); }

    // ---- Notifications of the rows ----
    void OnNegateToggled(CChartFilterNegateControl* toggle);
    void OnProductSelectionChanged();
    void OnFilterChanged();
    // The release rows follow the products: usable with exactly one product
    // that is not negated, emptied and disabled otherwise.
    void OnProductsChanged();
    // Each toggle shown only while its row has a choice.
    void UpdateNegateToggles();

    // ---- The row controls, for the host and tests ----
    CItemNumberFilterControl& GetItemNumberField() { return item_number_; }
    CChartFilterCreationDateRange& GetCreatedRange() { return created_range_; }
    CChartFilterModifiedDateRange& GetModifiedRange() { return modified_range_; }
    CClientComboBox& GetItemTypeList() { return item_type_; }
    CClientComboBox& GetPriorityList() { return priority_; }
    CClientComboBox& GetCategoryList() { return category_; }
    CChartFilterProductFilterControl& GetProductSelector() { return product_; }
    CChartFilterProductReleaseFilterControl& GetReleaseSelector() { return release_; }
    CChartFilterProductReleaseFilterControl& GetTargetReleaseSelector() { return target_release_; }
    CChartFilterStepFilterControl& GetStepSelector() { return step_; }
    CClientComboBox& GetIntervalList() { return interval_; }
    CChartFilterCreationUserFilter& GetCreatedBySelector() { return created_by_; }
    CChartFilterAssignedUserFilter& GetAssignedToSelector() { return assigned_to_; }
    CChartFilterResolutionUserFilter& GetResolvedBySelector() { return resolved_by_; }
    CChartFilterSprintFilterControl& GetSprintSelector() { return sprint_; }
    CChartFilterRadioButton& GetTrendLineBox() { return trend_line_; }
    // The caption drawn beside a row (the kind's own or the default).
    CBrixString CaptionOf(ChartFilterRow row) const;
    // The toggle of a control id; null for a row without one.
    CChartFilterNegateControl* FindToggleOf(int32_t control_id);

    // ---- Window ----
    ui::Window* GetHostWindow() override { return this; }
    const QImage* GetHostImage() override { return painted_.isNull() ? nullptr : &painted_; }
    void OnNegateToggleChanged(CNegateFilterControl*) override {}
    void OnPaint(ui::DC& dc) override;
    void OnDrawLabels(ui::DC& dc) override;
    void OnGroupsScrolled() override;
    bool OnCommand(int32_t id, int32_t code) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

private:
    // The rows' control windows and toggles by row.
    ui::Window* ControlOf(ChartFilterRow row);
    CChartFilterNegateControl* ToggleOf(ChartFilterRow row);
    // Whether a row's group exists and the row shows in it.
    bool IsGroupShown(const ChartFilterGroupDef& group) const;
    bool IsRowShown(ChartFilterRow row) const;
    bool CreateRowControls();
    bool FillLists();
    void AddGroups();
    // Enables or disables the release rows as the products say, keeping
    // their choices.
    void ApplyReleaseState();
    bool ReleaseRowsUsable() const;
    // Whether a row has something chosen (its toggle may show).
    bool RowHasChoice(ChartFilterRow row);
    int64_t SelectedId(CClientComboBox& list) const;
    void SelectNamed(CClientComboBox& list, const CBrixString* name);
    void FillRecordFields(CClientDataItemFilter& filter);
    // Adds the chosen (or, when negated, the complement) ids through add;
    // false when a negated list leaves nothing.
    template <class Add>
    bool AddRowIds(ChartFilterRow row, Add add, bool resolve_negation);

    // Rows (the order of the header's members).
    CChartFilterCreationDateRange created_range_;
    CChartFilterModifiedDateRange modified_range_;
    CClientComboBox item_type_;
    CClientComboBox priority_;
    CClientComboBox category_;
    CChartFilterProductFilterControl product_;
    CChartFilterProductReleaseFilterControl release_;
    CChartFilterProductReleaseFilterControl target_release_;
    CChartFilterStepFilterControl step_;
    CClientComboBox interval_;
    CChartFilterCreationUserFilter created_by_;
    CChartFilterAssignedUserFilter assigned_to_;
    CChartFilterResolutionUserFilter resolved_by_;
    CChartFilterSprintFilterControl sprint_;
    CItemNumberFilterControl item_number_;
    CChartFilterRadioButton trend_line_;
    // Toggles, in the order of the filter record's negate flags.
    CChartFilterNegateControl negate_item_type_;
    CChartFilterNegateControl negate_priority_;
    CChartFilterNegateControl negate_category_;
    CChartFilterNegateControl negate_product_;
    CChartFilterNegateControl negate_release_;
    CChartFilterNegateControl negate_target_release_;
    CChartFilterNegateControl negate_step_;
    CChartFilterNegateControl negate_created_by_;
    CChartFilterNegateControl negate_assigned_to_;
    CChartFilterNegateControl negate_resolved_by_;

    CChartFilterHost* host_ = nullptr;
    uint8_t filter_changed_ = 0;
    CManageItemsWorkflowInfo workflow_info_;
    std::array<uint8_t, kFilterRowCount> flags_{};
    CBrixString first_caption_;
    CBrixString second_caption_;
    // The last painted picture, which the toggles copy their background from.
    QImage painted_;
};
