#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/charts/chart_data_entries.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/owned_records.h"

class CChartFilter;
class CChartHost;
class CClientInterface;

// Display intervals of the date charts.
enum ChartInterval : int32_t {
    kChartDay = 0,
    kChartWeek = 1,
    kChartMonth = 2,
    kChartYear = 3,
};

// What a chart, or a completion bin, says when its query matched no item.
constexpr char kNoMatchingItemsText[] = "No Matching Items";

// The data side of every chart: sends the chart's queries through the
// host's connection (split by products, workflow steps and releases), keeps
// the records that come back and turns them into series of bins and an
// extra line (trend, average or ideal). Every operation runs on the
// user-interface thread; each request waits in the layer's waiting loop, so
// the window keeps painting while it blocks.
//
// One refresh: Reset, copy the chart filter into GetFilter() and the release
// lists, add step splits, then ClearAll and one Prepare... entry, which
// fetches and builds.
class CChartDataManager {
public:
    CChartDataManager();
    ~CChartDataManager();
    CChartDataManager(const CChartDataManager&) = delete;
    CChartDataManager& operator=(const CChartDataManager&) = delete;

    // ---- Binding and set-up ----
    void SetHost(CChartHost* host) { host_ = host; }
    CChartHost* GetHost() const { return host_; }
    // Null without a host.
    CClientInterface* GetClientInterface();
    CClientDataItemFilter& GetFilter() { return filter_; }
    // Empties both release lists and the step splits and resets the filter.
    void Reset();
    // -1 is ignored and gives false.
    bool AddFilterStepID(int64_t id);
    bool AddFilterProductID(int64_t id);
    // Added unless -1 or already present.
    bool AddReleaseID(int64_t id);
    bool AddTargetReleaseID(int64_t id);
    // Deletes the line series, every series, every record fetched.
    void ClearAll();
    // Step splits of the filter's products (every cached product when the
    // filter names none) by role; true when one was added.
    bool SplitByEntrySteps(CChartFilter* chart_filter);
    bool SplitByTerminalSteps(CChartFilter* chart_filter);
    bool SplitByResolveSteps(CChartFilter* chart_filter);
    // The key of a workflow and step: the CRC-64 of both ids, little-endian.
    static int64_t StepSplitKey(int64_t workflow_id, int64_t step_id);
    // The ids of an id set (malloc'd 64-bit values), in insertion order.
    static std::vector<int64_t> ListIds(CBrixOptimizedMap& ids);

    // ---- Fetching: each true when at least one query it sent succeeded ----
    bool FetchData(bool clear);
    bool FetchByWorkflowStep();
    bool FetchByFilterLists();
    bool SendChartQuery();
    // The items of the releases the product definition names as
    // subcomponents of the release.
    bool FetchProductDefinitions(int64_t product_id, int64_t release_id);
    bool FetchItemsForId(int64_t release_id);
    void SetWorkflowHistoryMode(bool on) { workflow_history_mode_ = on ? 1 : 0; }
    void SetEditHistoryMode(bool on) { edit_history_mode_ = on ? 1 : 0; }

    // ---- Shared operations of the builders ----
    // A new empty series; null when the key is present.
    CChartDataSeriesEntry* AddSeries(int64_t key);
    // The series of the key, or a new one with a bin per date interval.
    CChartDataSeriesEntry* AddDateSeries(const CBrixString& label, int64_t key, int64_t from,
                                         int64_t to, int32_t interval);
    CChartDataHistogramEntry* FindOrAddBin(CChartDataSeriesEntry* series,
                                           const CBrixString& label, int64_t key);
    // The last bin starting at or before the date; null before the first.
    static CChartDataHistogramEntry* FindBinForDate(CChartDataSeriesEntry* series, int64_t date);
    bool GetItemDateRange(int64_t* from, int64_t* to, bool use_creation);
    bool GetWorkflowHistoryDateRange(int64_t* from, int64_t* to, bool init);
    bool GetEditHistoryDateRange(int64_t* from, int64_t* to, bool init);
    // By label, natural text order; equal labels keep their order.
    void SortSeries();
    void SortBins();
    bool RemoveSeries(CChartDataSeriesEntry* series);
    // The filter's first product and the first target release; true only
    // when both are set.
    bool GetProductAndRelease(int64_t* product_id, int64_t* release_id);

    // ---- Date bins and the trend line ----
    static int64_t CountIntervals(int64_t from, int64_t to, int32_t interval);
    static int64_t GetBinStart(int64_t from, int64_t index, int32_t interval);
    static bool IsSameLocalDay(int64_t a, int64_t b);
    void BuildHistogram(int32_t interval, bool use_creation);
    void BuildComparison(int32_t interval, bool use_creation);
    void BuildTransitions(int32_t interval);
    void BuildActivityByUser(int32_t interval);
    void BuildModifiedItems(int32_t interval);
    void BuildTrendLine(bool use_percentage);

    // ---- Category charts ----
    void BuildStepEntries();
    void BuildActivityByStep();
    void BuildPastDue(CChartFilter* chart_filter);

    // ---- Roadmap completion ----
    void BuildRoadmapByDate(CChartFilter* chart_filter, int32_t interval);
    void BuildRoadmapOverall(CChartFilter* chart_filter);

    // ---- Sprints ----
    void BuildSprintCompletion(CChartFilter* chart_filter);
    void BuildSprintVelocity(CChartFilter* chart_filter);
    void BuildSprintBurndown(CChartFilter* chart_filter);
    // A line series of one bin per text, every line value the value.
    void BuildConstantLine(const std::vector<CBrixString>& texts, double value);
    // A line series over the series' bins, from start down to 0.
    void BuildIdealLine(CChartDataSeriesEntry* series, double start);

    // ---- Data entries: fetch, then build; true when something was built ----
    bool PrepareHistogramChart(int32_t interval, bool use_creation);
    bool PrepareComparisonChart(int32_t interval);
    bool PrepareModifiedItemsChart(int32_t interval);
    bool PrepareActivityByUserChart(int32_t interval);
    bool PrepareTransitionsChart(int32_t interval);
    bool PrepareItemStepChart();
    bool PrepareActivityByStepChart();
    bool PreparePastDueChart(CChartFilter* chart_filter);
    bool PrepareRoadmapByDateChart(CChartFilter* chart_filter, int32_t interval);
    bool PrepareRoadmapOverallChart(CChartFilter* chart_filter);
    bool PrepareSprintCompletionChart(CChartFilter* chart_filter);
    bool PrepareSprintVelocityChart(CChartFilter* chart_filter);
    bool PrepareSprintBurndownChart(CChartFilter* chart_filter);

    // ---- What was fetched and built ----
    CBrixOptimizedMap& GetItems() { return items_.map(); }
    CBrixList& GetWorkflowHistory() { return workflow_history_.list(); }
    CBrixList& GetEditHistory() { return edit_history_.list(); }
    CBrixOptimizedMap& GetSeriesMap() { return series_; }
    CChartDataSeriesEntry* FindSeries(int64_t key) const {
        return static_cast<CChartDataSeriesEntry*>(series_.Lookup(key));
    }
    CChartDataSeriesEntry* GetLineSeries() const { return line_series_.get(); }
    CBrixOptimizedMap& GetReleaseIDs() { return release_ids_; }
    CBrixOptimizedMap& GetTargetReleaseIDs() { return target_release_ids_; }
    CBrixOptimizedMap& GetStepSplits() { return step_splits_; }
    bool HasSubcomponents() const { return subcomponents_found_ != 0; }

private:
    bool HasMainFrame();
    bool SplitBySteps(CChartFilter* chart_filter, int32_t role);
    bool AddStepSplit(int64_t workflow_id, int64_t step_id, int32_t role);
    // Every series entry in insertion order.
    template <class Visit>
    void ForEachSeries(Visit visit) {
        std::vector<CChartDataSeriesEntry*> all;
        for (void* v = series_.GetFirst(); v != nullptr; v = series_.GetNext()) {
            all.push_back(static_cast<CChartDataSeriesEntry*>(v));
        }
        series_.ResetCursor();
        for (CChartDataSeriesEntry* series : all) {
            visit(*series);
        }
    }
    void DeleteSeries();
    void ClearStepSplits();
    // The item-date range widened to a whole local day when shorter than one.
    bool GetItemBinRange(int64_t* from, int64_t* to, bool use_creation);
    // Counts a record in the bin of its date in its product's series.
    void CountInProductSeries(int64_t product_id, int64_t date, int64_t from, int64_t to,
                              int32_t interval);
    // Counts one in the bin of a cached step (key its id, label its name);
    // null, nothing counted, for a step not in the cache.
    CChartDataHistogramEntry* CountInStepBin(CChartDataSeriesEntry* series, int64_t step_id);
    // Each bin's percentage of the total.
    void SetShares(CChartDataSeriesEntry* series, int32_t total);
    // The completion bins of one roadmap series.
    void AddCompletionBins(CChartDataSeriesEntry* series, int32_t completed,
                           int32_t not_completed);

    CChartHost* host_ = nullptr;
    CClientDataItemFilter filter_;
    COwnedRecords<CClientDataItemForChart, CBrixOptimizedMap> items_;
    COwnedRecords<CClientDataWorkflowHistory> workflow_history_;
    COwnedRecords<CClientDataItemEditHistory> edit_history_;
    CBrixOptimizedMap series_;  // key -> owned CChartDataSeriesEntry
    std::unique_ptr<CChartDataSeriesEntry> line_series_;
    CBrixOptimizedMap release_ids_;         // malloc'd int64 values
    CBrixOptimizedMap target_release_ids_;  // malloc'd int64 values
    CBrixOptimizedMap step_splits_;         // key -> owned CChartDataWorkflowStepEntry
    uint8_t subcomponents_found_ = 0;
    uint8_t workflow_history_mode_ = 0;
    uint8_t edit_history_mode_ = 0;
};

// count / total x 100, cut to two decimals; 0 for a total of 0.
double ChartPercentage(double count, double total);
