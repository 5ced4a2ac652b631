/*
 * Runs one chart on the dashboard by tying its stored definition to a chart control and an
 * editable filter header. CreateChart makes the control and header and ends in Refresh, which
 * loads the definition into the control's data manager, resolves negations and fetches. Edits
 * travel the other way, from the header through a data manager into the definition, and only when
 * they are stored. Until CreateChart succeeds there is no control, so the methods that use it
 * check for null first.
 */
#include "client/charts/dashboard_chart_entry.h"

#include "client/charts/base_chart.h"
#include "client/charts/chart_data_manager.h"
#include "client/charts/chart_kinds.h"
#include "client/charts/dashboard_chart_definition.h"
#include "client/charts/dashboard_summary_panel.h"
#include "client/shell/main_frame.h"

// Takes over the definition but only points to the panel, which may be null. No window exists
// until CreateChart runs.
CDashboardSummaryPanelChartEntry::CDashboardSummaryPanelChartEntry(
    CDashboardSummaryPanel* panel, std::unique_ptr<CClientDataDashboardChartDef> definition)
    : panel_(panel), definition_(std::move(definition)) {}

// The control's window goes before the definition it was drawn from.
CDashboardSummaryPanelChartEntry::~CDashboardSummaryPanelChartEntry() { chart_control_.reset(); }

CChartDataManager* CDashboardSummaryPanelChartEntry::GetDataManager() const {
    return chart_control_ != nullptr ? &chart_control_->GetDataManager() : nullptr;
}

bool CDashboardSummaryPanelChartEntry::CreateChart() {
    // The old control goes first, so a missing definition or an unknown kind leaves no chart of
    // the former kind behind.
    chart_control_.reset();
    if (definition_ == nullptr) {
        return false;
    }
    chart_control_ = CreateChartKind(definition_->ChartType);
    if (chart_control_ == nullptr) {
        return false;
    }
    // The control is this entry's before it asks the panel for its header.
    chart_control_->SetOwnerChart(panel_);
    chart_control_->CreateWindow(panel_, CBaseChart::kChartControlId);
    chart_control_->ConfigureFilter();
    // A header that cannot be created does not stop the chart; the later uses that need its window
    // test for it.
    if (filter_header_.Create(this, CChartFilterControl::kControlId)) {
        filter_header_.ShowWindow(ui::SW_HIDE);
    }
    // The marks may have been set while there was no control to show them, so the new control is
    // brought in line here.
    ShowMarks();
    return Refresh();
}

void CDashboardSummaryPanelChartEntry::LoadDefinition() {
    if (chart_control_ == nullptr || definition_ == nullptr) {
        return;
    }
    LoadChartDefIntoDataManager(*definition_, chart_control_->GetDataManager());
    if (filter_header_.IsWindow()) {
        filter_header_.LoadFromChartDef(*definition_);
        // The header now shows what is stored: nothing changed yet.
        filter_header_.SetFilterChanged(false);
    }
}

bool CDashboardSummaryPanelChartEntry::Refresh() {
    if (chart_control_ == nullptr) {
        return false;
    }
    CChartDataManager& manager = chart_control_->GetDataManager();
    // The order matters: the reset drops the old data and filter, the load fills the filter, and
    // negations are resolved on that copy before anything is fetched.
    manager.Reset();
    LoadDefinition();
    CMainFrame* frame = panel_ != nullptr ? panel_->GetMainFrame() : nullptr;
    // The frame is tested first because it also supplies the caches for resolving. On either
    // failure the series are cleared, so the results of an earlier filter do not stay on screen.
    if (frame == nullptr || !ResolveNegatedLists(manager.GetFilter(), *frame)) {
        chart_control_->ClearSeries();
        chart_control_->Invalidate();
        return false;
    }
    chart_control_->PrepareFetch();
    const bool found = chart_control_->FetchAndBuild();
    chart_control_->Invalidate();
    return found;
}

// ---- The filter header ----

void CDashboardSummaryPanelChartEntry::ShowFilterHeader(bool show) {
    if (filter_header_.IsWindow()) {
        filter_header_.ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
    }
}

// Does the layout as well as the measuring: the height is read from the window only after it has
// been placed in the area.
int32_t CDashboardSummaryPanelChartEntry::LayoutFilterHeader(const ui::Rect& area) {
    if (!filter_header_.IsWindow() || !filter_header_.IsWindowVisible() ||
        !filter_header_.LayoutInArea(area)) {
        return 0;
    }
    return filter_header_.GetWindowRect().Height();
}

bool CDashboardSummaryPanelChartEntry::IsFilterChanged() { return filter_header_.IsFilterChanged(); }

void CDashboardSummaryPanelChartEntry::ClearFilterChanged() { filter_header_.SetFilterChanged(false); }

void CDashboardSummaryPanelChartEntry::HeaderIntoDefinition(
    CChartDataManager& manager, CClientDataDashboardChartDef& definition) {
    // Choices left in the manager from before would otherwise end up in the definition along with
    // the header's.
    manager.Reset();
    filter_header_.ToItemFilter(manager);
    StoreDataManagerInChartDef(manager, definition);
    definition.TrendLine = filter_header_.GetTrendLine() ? 1 : 0;
    definition.DisplayInterval = filter_header_.GetDisplayInterval();
}

bool CDashboardSummaryPanelChartEntry::IsHeaderUnlikeDefinition() {
    if (definition_ == nullptr) {
        return false;
    }
    // The comparison runs through a temporary manager and definition, so asking the question
    // disturbs neither the live chart's data nor the stored definition.
    CChartDataManager manager;
    CClientDataDashboardChartDef shown;
    HeaderIntoDefinition(manager, shown);
    const CClientDataDashboardChartDef& stored = *definition_;
    return !shown.HasSameSelection(stored) ||
           !CClientDataItemFilter::HaveSameIDs(shown.ChartReleaseIDs, stored.ChartReleaseIDs) ||
           !CClientDataItemFilter::HaveSameIDs(shown.ChartTargetReleaseIDs,
                                               stored.ChartTargetReleaseIDs) ||
           shown.TrendLine != stored.TrendLine || shown.DisplayInterval != stored.DisplayInterval;
}

void CDashboardSummaryPanelChartEntry::StoreFilterHeader() {
    if (chart_control_ == nullptr || definition_ == nullptr) {
        return;
    }
    // Unlike the comparison above, this goes through the chart's own manager, which is reset on
    // the way and then holds the header's choices.
    HeaderIntoDefinition(chart_control_->GetDataManager(), *definition_);
}

// Tries out the header's choices on the chart without storing them; definition_ is not touched, so
// a later Refresh goes back to the stored filter.
bool CDashboardSummaryPanelChartEntry::ApplyFilterHeader() {
    if (chart_control_ == nullptr) {
        return false;
    }
    CChartDataManager& manager = chart_control_->GetDataManager();
    manager.Reset();
    return filter_header_.ApplyToDataManager(manager);
}

// ---- CChartFilterHost ----

ui::Window* CDashboardSummaryPanelChartEntry::GetHostWindow() { return panel_; }

CMainFrame* CDashboardSummaryPanelChartEntry::GetChartMainFrame() {
    return panel_ != nullptr ? panel_->GetMainFrame() : nullptr;
}

// Only the panel is redrawn and its tool bar updated. The chart is not fetched again on each
// change in the header.
void CDashboardSummaryPanelChartEntry::OnChartFilterChanged() {
    if (panel_ != nullptr) {
        panel_->Invalidate();
        panel_->UpdateToolBarState();
    }
}

// ---- Marks ----

void CDashboardSummaryPanelChartEntry::SetSelected(bool on) {
    selected_ = on ? 1 : 0;
    ShowMarks();
}

void CDashboardSummaryPanelChartEntry::SetDropTarget(bool on) {
    drop_target_ = on ? 1 : 0;
    ShowMarks();
}

// Both marks share one frame. Either turns it on, and the selected colour wins when both are set,
// so the drop target colour appears only on an unselected chart.
void CDashboardSummaryPanelChartEntry::ShowMarks() {
    if (chart_control_ == nullptr) {
        return;
    }
    chart_control_->SetSelected(selected_ != 0 || drop_target_ != 0);
    chart_control_->SetSelectionColour(drop_target_ != 0 && selected_ == 0 ? kDropTargetColour
                                                                          : kSelectedColour);
    // The marks can change before the control has a window; they are stored in the control then,
    // and only the redraw is skipped.
    if (chart_control_->IsWindow()) {
        chart_control_->Invalidate();
    }
}
