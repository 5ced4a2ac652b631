#pragma once

#include <cstdint>
#include <memory>

#include "client/charts/base_chart_control.h"
#include "client/charts/chart_control_host.h"
#include "client/charts/chart_filter_control.h"
#include "client/charts/chart_filter_host.h"
#include "client/charts/chart_message_displays.h"
#include "client/shell/main_display_panel.h"

class CChartDataManager;
class CPDFInterface;
namespace platform {
class PdfPage;
}  // namespace platform

// A work panel that hosts one chart: the filter header across the top, the
// chart control below it, and in the chart's place, while there is none, a
// box that says why (never updated, or nothing found). Its tool bar and
// context menu carry Update Chart and Publish to PDF.
//
// The chart control reaches the frame's caches, the connection, the filter
// header and Update Chart through this host (CChartControlHost). Subclasses
// choose the chart (CreateChartControl); the dashboard overrides the layout,
// the filter and data-manager look-ups and CanPublish to host several.
//
// Life cycle: constructed, chart kind set, Create (header shown, filter
// changed, the not-applied box shown), any number of Update Chart and
// Publish, destroyed (the chart control first).
class CBaseChart : public CMainDisplayPanel, public CChartControlHost, public CChartFilterHost {
public:
    static constexpr int32_t kChartControlId = 560;
    static constexpr int32_t kFilterHeaderId = 225;

    CBaseChart();
    ~CBaseChart() override;

    // The panel, its chart control, tool bar, filter header and message
    // boxes; the not-applied box shows. False when the panel's window fails;
    // without a frame or a chart control only the window is made.
    bool Create(ui::Window* parent, int32_t id) override;

    // ---- The chart ----
    // Replaces the chart control with a new one bound to this host, whose
    // filter rows it configures. The base makes a plain control; false when
    // nothing was made.
    virtual bool CreateChartControl();
    // False when there was none.
    virtual bool DestroyChartControl();
    // Reset, the filter applied, then the control's fetch; whether there is
    // something to show. False without a chart control. Leaves the flags and
    // the boxes alone.
    virtual bool RefreshChart();
    // The filter header's choices into the data manager's item filter;
    // false without a chart control.
    virtual bool ApplyFilterToData();
    // The content rectangle (below the tool bar) from the filter header's
    // bottom edge down.
    virtual ui::Rect GetChartArea();
    // The data manager of the control; the host's own chart's when null.
    // Null without a chart control.
    virtual CChartDataManager* GetDataManager(CBaseChartControl* control);
    // Writes the control's chart as a one-page PDF the user names, then
    // opens it; a failure after the name was chosen is reported. False when
    // nothing was published.
    virtual bool PublishToPdf(CBaseChartControl* control);
    // Header on top, the chart below; false until both windows exist.
    virtual bool LayoutChart();
    // The filter changed since the last update and every requirement the
    // chart kind switched on is met.
    virtual bool CanUpdateChart();
    // A chart is shown and the filter is unchanged since it was fetched.
    virtual bool CanPublish();
    // Shows the chart, or in its place the no-results box after an update
    // and the not-applied box before one.
    void ShowChart(bool show);

    // ---- Commands (24025 Update Chart, 24018 Publish to PDF) ----
    // Without a frame or a chart control nothing happens.
    void OnUpdateChart();
    void OnPublishToPdf();
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

    // ---- State ----
    // The chart kind index 0-19 (what Publish titles the page with).
    void SetChartKind(int32_t kind) { chart_kind_ = kind; }
    int32_t GetChartKind() const { return chart_kind_; }
    CBaseChartControl* GetChartControl() const { return chart_control_.get(); }
    bool IsApplied() const { return applied_ != 0; }
    bool IsChartShown() const { return chart_shown_ != 0; }
    // The header's flag: set at creation and by every change in the
    // header; cleared by Update Chart.
    bool IsFilterChanged() const { return filter_header_.IsFilterChanged(); }
    void SetFilterChanged(bool changed) { filter_header_.SetFilterChanged(changed); }
    CChartFilterControl& GetFilterHeader() { return filter_header_; }
    CChartFilterNotAppliedDisplay& GetNotAppliedDisplay() { return not_applied_; }
    CChartNoResultsDisplay& GetNoResultsDisplay() { return no_results_; }

    // ---- Handlers ----
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    // The popup of menu 25016 at GetPopupPosition, its commands grayed by
    // OnUpdateCommand; the choice comes back as WM_COMMAND.
    void OnContextMenu(ui::Window* window, ui::Point point) override;
    // "ChartPanelPopup": Update Chart and Publish to PDF.
    virtual int32_t GetPopupPosition() const;

    // ---- CChartControlHost ----
    bool HasMainFrame() override;
    CClientInterface* GetClientInterface() override;
    int64_t GetLoggedInUserId() override;
    CClientDataProduct* FindProduct(int64_t id) override;
    CClientDataProduct* GetFirstProduct() override;
    CClientDataProduct* GetNextProduct() override;
    void EndProductIteration() override;
    CClientDataProductRelease* FindProductRelease(int64_t id) override;
    CClientDataWorkflowStep* FindWorkflowStep(int64_t id) override;
    CClientDataSprintDefinition* FindSprint(int64_t id) override;
    CClientDataUser* FindUser(int64_t id) override;
    bool HasWorkflowSteps() override;
    // Also the filter header's parent.
    ui::Window* GetHostWindow() override { return this; }
    // The filter header (the dashboard answers per control).
    CChartFilterRows* GetChartFilter(CBaseChartControl* control) override;
    void UpdateChart() override { OnUpdateChart(); }
    // The chart's presses, moves and right clicks, passed on to the hooks
    // below; a right click opens the context menu.
    void OnChartMouse(ChartMouseEvent event, uint32_t flags, ui::Point screen_point) override;

    // ---- CChartFilterHost ----
    CMainFrame* GetChartMainFrame() override { return GetMainFrame(); }
    // Repaints and brings the tool bar up to date (Update Chart enabled,
    // Publish grayed).
    void OnChartFilterChanged() override;

    // The one page of PublishToPdf on the open document's page, the chart
    // rendered to image_path first; false when the picture, the page's
    // content or the picture on it could not be made.
    bool WriteChartPage(CPDFInterface& pdf, platform::PdfPage* page, CBaseChartControl* control,
                        const CBrixString& image_path);

protected:
    // Takes a control made by a subclass: bound to this host, its filter
    // rows configured. False for null.
    bool AdoptChartControl(std::unique_ptr<CBaseChartControl> control);

private:
    enum class PdfOutcome { kNotOpened, kFailed, kWritten };

    void CreateMessageDisplays();
    // Both boxes over the chart's area.
    void PlaceMessageDisplays();
    // The page of PublishToPdf with the picture rendered to image_path.
    PdfOutcome WriteChartPdf(CBaseChartControl* control, const CBrixString& pdf_path,
                             const CBrixString& image_path);

    std::unique_ptr<CBaseChartControl> chart_control_;
    CChartFilterControl filter_header_;
    CChartNoResultsDisplay no_results_;
    CChartFilterNotAppliedDisplay not_applied_;
    uint8_t applied_ = 0;
    uint8_t chart_shown_ = 0;
    int32_t chart_kind_ = 0;
};
