// The category charts: items by step, activity by step and past-due items.

#include "client/charts/chart_data_manager.h"
#include "client/charts/chart_filter.h"
#include "client/charts/chart_host.h"
#include "foundation/time/file_time.h"

// Needs the finished total, so the builders call it after their counting loop. Shares are cut, not
// rounded: three bins of 1 out of 3 each get 33.33 and add up to 99.99.
void CChartDataManager::SetShares(CChartDataSeriesEntry* series, int32_t total) {
    series->ForEachBin([&](CChartDataHistogramEntry& bin) {
        bin.percentage = ChartPercentage(bin.count, total);
    });
}

// A null series is allowed: FindOrAddBin then gives null and nothing is counted, so callers can
// pass on the result of AddSeries untested.
CChartDataHistogramEntry* CChartDataManager::CountInStepBin(CChartDataSeriesEntry* series,
                                                           int64_t step_id) {
    CClientDataWorkflowStep* step = host_->FindWorkflowStep(step_id);
    CChartDataHistogramEntry* bin =
        step != nullptr ? FindOrAddBin(series, step->Name, step->ID) : nullptr;
    if (bin != nullptr) {
        ++bin->count;
    }
    return bin;
}

void CChartDataManager::BuildStepEntries() {
    if (!HasMainFrame() || items_.IsEmpty()) {
        return;
    }
    // Key 0 must be free here, or AddSeries gives null and the items go uncounted. ClearAll frees
    // it; FetchData empties only the items.
    CChartDataSeriesEntry* series = AddSeries(0);
    items_.ForEach([&](CClientDataItemForChart& item) { CountInStepBin(series, item.StepID); });
    SortBins();
}

void CChartDataManager::BuildActivityByStep() {
    if (!HasMainFrame() || workflow_history_.IsEmpty()) {
        return;
    }
    CChartDataSeriesEntry* series = AddSeries(0);
    int32_t total = 0;
    workflow_history_.ForEach([&](CClientDataWorkflowHistory& record) {
        // Records whose step is not cached stay out of the total too, so the shares are of the
        // counted records only.
        if (CountInStepBin(series, record.TargetStepID) != nullptr) {
            ++total;
        }
    });
    // SetShares dereferences the series, unlike CountInStepBin, so the null case is tested here.
    if (series != nullptr) {
        SetShares(series, total);
    }
    SortBins();
}

void CChartDataManager::BuildPastDue(CChartFilter* chart_filter) {
    if (!HasMainFrame() || items_.IsEmpty() || chart_filter == nullptr) {
        return;
    }
    // Read once before the loop, so that one moment decides for all items.
    const int64_t now = GetCurrentFileTime();
    CChartDataSeriesEntry* series = AddSeries(0);
    int32_t total = 0;
    items_.ForEach([&](CClientDataItemForChart& item) {
        if (item.ItemActive == 0) {
            return;
        }
        CClientDataWorkflowProductItemTypeStepInfo steps;
        // Items resting at their defer or terminal step are left out of both bins. The -1 test
        // keeps an item without a step from matching a step field that is also -1. When the lookup
        // fails, the due date alone decides.
        if (chart_filter->GetItemTypeSteps(item.ProductID, item.ItemTypeID, &steps) &&
            item.StepID != -1 &&
            (item.StepID == steps.DeferStepID || item.StepID == steps.TerminalStepID)) {
            return;
        }
        // An item due exactly now is not past due yet.
        const bool past_due = item.DueDate < now;
        CChartDataHistogramEntry* bin =
            FindOrAddBin(series, past_due ? "Past Due" : "Not Past Due", past_due ? 0 : 1);
        if (bin == nullptr) {
            return;
        }
        bin->colour = past_due ? ui::RGB(128, 0, 0) : ui::RGB(0, 128, 0);
        bin->colour_set = 1;
        ++bin->count;
        ++total;
    });
    if (series != nullptr) {
        SetShares(series, total);
    }
    // Sorting is by label, so "Not Past Due" comes first although its key is 1.
    SortBins();
}

bool CChartDataManager::PrepareItemStepChart() {
    if (!HasMainFrame()) {
        return false;
    }
    // Both history modes must be off, or SendChartQuery fills a history list and items_ stays
    // empty. The fetch result is not used: a chart counts as built when a series exists.
    FetchData(true);
    BuildStepEntries();
    return series_.GetCount() != 0;
}

bool CChartDataManager::PrepareActivityByStepChart() {
    // Cleared before the main frame test, so a refused call leaves neither history mode on.
    workflow_history_mode_ = 0;
    edit_history_mode_ = 0;
    if (!HasMainFrame()) {
        return false;
    }
    // The mode stays on after the return, so an item fetch that follows on this manager must
    // switch it off first.
    workflow_history_mode_ = 1;
    FetchData(true);
    BuildActivityByStep();
    return series_.GetCount() != 0;
}

bool CChartDataManager::PreparePastDueChart(CChartFilter* chart_filter) {
    if (!HasMainFrame()) {
        return false;
    }
    FetchData(true);
    BuildPastDue(chart_filter);
    return series_.GetCount() != 0;
}
