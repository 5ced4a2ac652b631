#include "client/charts/dashboard_chart_entry.h"

#include "client/charts/base_chart.h"
#include "client/charts/chart_data_manager.h"
#include "client/charts/chart_kinds.h"
#include "client/charts/dashboard_chart_definition.h"
#include "client/charts/dashboard_summary_panel.h"
#include "client/shell/main_frame.h"

CDashboardSummaryPanelChartEntry::CDashboardSummaryPanelChartEntry(
    CDashboardSummaryPanel* panel, std::unique_ptr<CClientDataDashboardChartDef> definition)
    : panel_(panel), definition_(std::move(definition)) {}

// The control's window goes before the definition it was drawn from.
CDashboardSummaryPanelChartEntry::~CDashboardSummaryPanelChartEntry() { chart_control_.reset(); }

CChartDataManager* CDashboardSummaryPanelChartEntry::GetDataManager() const {
    return chart_control_ != nullptr ? &chart_control_->GetDataManager() : nullptr;
}

CChartFilterRows* CDashboardSummaryPanelChartEntry::GetFilterHeader() { return nullptr; }

bool CDashboardSummaryPanelChartEntry::CreateChart() {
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
    ShowMarks();
    return Refresh();
}

void CDashboardSummaryPanelChartEntry::LoadDefinition() {
    if (chart_control_ == nullptr || definition_ == nullptr) {
        return;
    }
    LoadChartDefIntoDataManager(*definition_, chart_control_->GetDataManager());
}

bool CDashboardSummaryPanelChartEntry::Refresh() {
    if (chart_control_ == nullptr) {
        return false;
    }
    CChartDataManager& manager = chart_control_->GetDataManager();
    manager.Reset();
    LoadDefinition();
    CMainFrame* frame = panel_ != nullptr ? panel_->GetMainFrame() : nullptr;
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

void CDashboardSummaryPanelChartEntry::ShowFilterHeader(bool) {}

int32_t CDashboardSummaryPanelChartEntry::LayoutFilterHeader(const ui::Rect&) { return 0; }

bool CDashboardSummaryPanelChartEntry::IsFilterChanged() { return false; }

void CDashboardSummaryPanelChartEntry::ClearFilterChanged() {}

void CDashboardSummaryPanelChartEntry::StoreFilterHeader() {
    if (chart_control_ == nullptr || definition_ == nullptr) {
        return;
    }
    CChartDataManager& manager = chart_control_->GetDataManager();
    manager.Reset();
    StoreDataManagerInChartDef(manager, *definition_);
}

void CDashboardSummaryPanelChartEntry::ApplyFilterHeader() {}

// ---- Marks ----

void CDashboardSummaryPanelChartEntry::SetSelected(bool on) {
    selected_ = on ? 1 : 0;
    ShowMarks();
}

void CDashboardSummaryPanelChartEntry::SetDropTarget(bool on) {
    drop_target_ = on ? 1 : 0;
    ShowMarks();
}

void CDashboardSummaryPanelChartEntry::ShowMarks() {
    if (chart_control_ == nullptr) {
        return;
    }
    chart_control_->SetSelected(selected_ != 0 || drop_target_ != 0);
    chart_control_->SetSelectionColour(drop_target_ != 0 && selected_ == 0 ? kDropTargetColour
                                                                          : kSelectedColour);
    if (chart_control_->IsWindow()) {
        chart_control_->Invalidate();
    }
}
