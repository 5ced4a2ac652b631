#pragma once

#include <cstdint>
#include <memory>

#include "client/charts/base_chart_control.h"
#include "client/charts/chart_filter_control.h"
#include "client/charts/chart_filter_host.h"
#include "client_protocol/client_item_filter.h"

class CChartDataManager;
class CDashboardSummaryPanel;

// One chart of the dashboard: its stored definition, the chart control of
// the definition's kind (made by CreateChart), the chart's own filter
// header, shown only while the chart is edited, and its two marks: selected
// and drop target. The control's frame shows the marks: red while
// selected, green while another chart is dragged over it. The entry hosts
// its header for the panel: the header lies in the panel's window and tells
// the panel of its changes.
class CDashboardSummaryPanelChartEntry : public CChartFilterHost {
public:
    static constexpr ui::COLORREF kSelectedColour = ui::RGB(255, 0, 0);
    static constexpr ui::COLORREF kDropTargetColour = ui::RGB(0, 255, 0);

    CDashboardSummaryPanelChartEntry(CDashboardSummaryPanel* panel,
                                     std::unique_ptr<CClientDataDashboardChartDef> definition);
    ~CDashboardSummaryPanelChartEntry() override;
    CDashboardSummaryPanelChartEntry(const CDashboardSummaryPanelChartEntry&) = delete;
    CDashboardSummaryPanelChartEntry& operator=(const CDashboardSummaryPanelChartEntry&) = delete;

    CDashboardSummaryPanel* GetPanel() const { return panel_; }
    CClientDataDashboardChartDef* GetDefinition() const { return definition_.get(); }
    CBaseChartControl* GetChartControl() const { return chart_control_.get(); }
    // Null without a chart control.
    CChartDataManager* GetDataManager() const;
    CChartFilterControl& GetFilterHeader() { return filter_header_; }

    // The control of the definition's kind as a child window of the panel,
    // its filter rows configured, the header made hidden, then Refresh.
    // Whether the chart found data; false for a kind outside 0-19, which
    // leaves the entry without a chart.
    bool CreateChart();
    // The definition into the data manager and the filter header.
    void LoadDefinition();
    // Reset, LoadDefinition, negated lists resolved, then the control's
    // fetch; whether there is something to show. A negation that leaves
    // nothing selects no item, so nothing is fetched.
    bool Refresh();

    // ---- The filter header (while edited) ----
    void ShowFilterHeader(bool show);
    // Its height as laid out across the width; 0 while hidden or missing.
    int32_t LayoutFilterHeader(const ui::Rect& area);
    bool IsFilterChanged();
    void ClearFilterChanged();
    // Save Changes: the header's choices into the data manager and from
    // there into the definition, with the header's trend line and interval.
    void StoreFilterHeader();
    // Storing the header would change the definition (what a save then
    // rewrites); false without a definition.
    bool IsHeaderUnlikeDefinition();
    // The header's choices, negations resolved, into the data manager (reset
    // first); false when the filter selects nothing.
    bool ApplyFilterHeader();

    // ---- CChartFilterHost ----
    ui::Window* GetHostWindow() override;
    CMainFrame* GetChartMainFrame() override;
    void OnChartFilterChanged() override;

    // ---- Marks ----
    bool IsSelected() const { return selected_ != 0; }
    void SetSelected(bool on);
    bool IsDropTarget() const { return drop_target_ != 0; }
    void SetDropTarget(bool on);

private:
    // The header's choices through manager (reset first) into definition,
    // with the trend line and interval.
    void HeaderIntoDefinition(CChartDataManager& manager, CClientDataDashboardChartDef& definition);
    // The control's frame after a change of the marks.
    void ShowMarks();

    CDashboardSummaryPanel* panel_;
    std::unique_ptr<CClientDataDashboardChartDef> definition_;
    std::unique_ptr<CBaseChartControl> chart_control_;
    CChartFilterControl filter_header_;
    uint8_t selected_ = 0;
    uint8_t drop_target_ = 0;
};
