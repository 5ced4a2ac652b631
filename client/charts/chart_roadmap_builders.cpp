// The roadmap completion charts: the completed share of a target release by
// date and overall, with the releases its product definition names.

#include "client/charts/chart_data_manager.h"
#include "client/charts/chart_filter.h"
#include "client/charts/chart_host.h"
#include "foundation/images/geometry.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"

namespace {

// Whether an item stands in the defer or in the terminal step of its
// product and item type (-1 matches no item).
struct ItemRoles {
    bool deferred = false;
    bool terminal = false;
};

// Both flags stay false when the item has no step or its product and item type yield no step list.
// The callers then count such an item as not completed instead of dropping it.
ItemRoles RoadmapRolesOf(CChartFilter& chart_filter, const CClientDataItemForChart& item) {
    ItemRoles roles;
    CClientDataWorkflowProductItemTypeStepInfo steps;
    if (item.StepID != -1 &&
        chart_filter.GetItemTypeSteps(item.ProductID, item.ItemTypeID, &steps)) {
        roles.deferred = item.StepID == steps.DeferStepID;
        roles.terminal = item.StepID == steps.TerminalStepID;
    }
    return roles;
}

}  // namespace

// Sorts the items into two series by their last modification date, one for items in a terminal
// step and one for the rest, then turns the counts into a running completed percentage on the
// first series. An item's present step decides its side, so its earlier steps leave no trace in
// the chart.
void CChartDataManager::BuildRoadmapByDate(CChartFilter* chart_filter, int32_t interval) {
    if (items_.IsEmpty() || chart_filter == nullptr || !HasMainFrame()) {
        return;
    }
    int64_t from = 0, to = 0;
    GetItemBinRange(&from, &to, false);
    CBrixString label;
    int64_t product_id = -1, release_id = -1;
    // The label stays empty when the release can't be found; the chart is still built.
    if (GetProductAndRelease(&product_id, &release_id)) {
        if (CClientDataProductRelease* release = host_->FindProductRelease(release_id)) {
            label = "Target Release ";
            label += release->Version;
        }
    }
    CChartDataSeriesEntry* completed = AddDateSeries(label, 0, from, to, interval);
    CChartDataSeriesEntry* open = AddDateSeries(label, 1, from, to, interval);
    if (completed == nullptr || open == nullptr) {
        return;
    }
    items_.ForEach([&](CClientDataItemForChart& item) {
        const ItemRoles roles = RoadmapRolesOf(*chart_filter, item);
        // Deferred items enter neither series, so they don't lower the completed share.
        if (roles.deferred) {
            return;
        }
        if (CChartDataHistogramEntry* bin =
                FindBinForDate(roles.terminal ? completed : open, item.RecordLastModTimestamp)) {
            ++bin->count;
        }
    });
    // The share completed so far, carried through bins without new items.
    int64_t c = 0, u = 0;
    // Both series were made with the same range and interval, so one key means the same dates in
    // each.
    for (int64_t key = 0; key < completed->GetBinCount(); ++key) {
        CChartDataHistogramEntry* a = completed->FindBin(key);
        CChartDataHistogramEntry* b = open->FindBin(key);
        if (a == nullptr || b == nullptr) {
            continue;
        }
        c += a->count;
        u += b->count;
        // The test avoids dividing zero by zero in bins before the first item. With 1 completed
        // and 2 open in the first bin, and 1 more completed in the second, the shares are 1 of 3
        // (33.33) and then 2 of 4 (50).
        if (c > 0 || u > 0) {
            a->percentage = static_cast<double>(c) / static_cast<double>(c + u) * 100.0;
        }
        a->percentage = TruncateToDecimals(a->percentage, 2);
    }
    // The loop above reads the open counts, so this series can go only once every percentage is
    // set.
    RemoveSeries(open);
    BuildTrendLine(true);
}

// Fills a series with two shares of one total, or with a single placeholder bin when nothing was
// counted. A null series is accepted, so callers may pass on a failed AddSeries unchecked.
void CChartDataManager::AddCompletionBins(CChartDataSeriesEntry* series, int32_t completed,
                                          int32_t not_completed) {
    if (series == nullptr) {
        return;
    }
    const int32_t total = completed + not_completed;
    auto add = [&](const char* label, int64_t key, double percentage, ui::COLORREF colour) {
        if (CChartDataHistogramEntry* bin = FindOrAddBin(series, label, key)) {
            bin->percentage = percentage;
            bin->colour = colour;
            bin->colour_set = 1;
            // The placeholder's 100 is no measured share, so its value is not marked for showing.
            bin->show_value = total > 0 ? 1 : 0;
        }
    };
    if (total > 0) {
        add("Completed", 0, ChartPercentage(completed, total), ui::RGB(0, 128, 0));
        add("Not Completed", 1, ChartPercentage(not_completed, total), ui::RGB(128, 0, 0));
    } else {
        add(kNoMatchingItemsText, 0, 100.0, ui::RGB(0, 128, 0));
    }
}

// Counts all items in one pass, then adds the release's own series and, if subcomponents were
// found, one for them and one for both together.
void CChartDataManager::BuildRoadmapOverall(CChartFilter* chart_filter) {
    int64_t product_id = -1, release_id = -1;
    if (items_.IsEmpty() || chart_filter == nullptr || !HasMainFrame() ||
        !GetProductAndRelease(&product_id, &release_id)) {
        return;
    }
    CChartDataSeriesEntry* release_series = AddSeries(0);
    if (release_series != nullptr) {
        CClientDataProduct* product = host_->FindProduct(product_id);
        CClientDataProductRelease* release = host_->FindProductRelease(release_id);
        if (product != nullptr && release != nullptr) {
            release_series->label = product->Name;
            release_series->label += " Release ";
            release_series->label += release->Version;
        }
        release_series->second_label = "Completion Status";
    }
    int32_t completed = 0, not_completed = 0;
    int32_t sub_completed = 0, sub_not_completed = 0;
    items_.ForEach([&](CClientDataItemForChart& item) {
        const ItemRoles roles = RoadmapRolesOf(*chart_filter, item);
        // Any item of another product counts as a subcomponent's, whatever its target release. An
        // item of the chosen product that is deferred or aimed at another release is counted
        // nowhere.
        if (item.ProductID != product_id) {
            // Subcomponents count their deferred items too.
            ++(roles.terminal ? sub_completed : sub_not_completed);
        } else if (item.TargetProductReleaseID == release_id && !roles.deferred) {
            ++(roles.terminal ? completed : not_completed);
        }
    });
    AddCompletionBins(release_series, completed, not_completed);
    if (subcomponents_found_ == 0) {
        return;
    }
    if (CChartDataSeriesEntry* sub = AddSeries(1)) {
        sub->label = "Subcomponent Completion Status";
        AddCompletionBins(sub, sub_completed, sub_not_completed);
    }
    if (CChartDataSeriesEntry* overall = AddSeries(2)) {
        // The raw counts are added, not the percentages averaged: 1 of 2 and 9 of 10 give 10 of
        // 12, about 83 percent, not 70.
        overall->label = "Overall Completion Status";
        // With nothing counted anywhere it says so, as the other two do.
        AddCompletionBins(overall, completed + sub_completed, not_completed + sub_not_completed);
    }
}

bool CChartDataManager::PrepareRoadmapByDateChart(CChartFilter* chart_filter, int32_t interval) {
    if (!HasMainFrame()) {
        return false;
    }
    FetchData(true);
    BuildRoadmapByDate(chart_filter, interval);
    // With no items the build adds no series, so the series count tells whether there is a chart
    // to show.
    return series_.GetCount() != 0;
}

bool CChartDataManager::PrepareRoadmapOverallChart(CChartFilter* chart_filter) {
    if (!HasMainFrame()) {
        return false;
    }
    // Cleared before the definitions are fetched, so that a value left from an earlier chart can't
    // bring in the subcomponent and overall series.
    subcomponents_found_ = 0;
    int64_t product_id = -1, release_id = -1;
    if (!GetProductAndRelease(&product_id, &release_id)) {
        return false;
    }
    FetchProductDefinitions(product_id, release_id);
    if (!FetchData(false)) {
        return false;
    }
    BuildRoadmapOverall(chart_filter);
    return series_.GetCount() != 0;
}
