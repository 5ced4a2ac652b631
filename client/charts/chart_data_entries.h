#pragma once

#include <cstdint>

#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"

// What a chart's data is made of: series of bins, the workflow steps a query
// is split by, and one item's workflow history. Each class has a virtual
// destructor as its only virtual operation.

// Kind codes of the entries.
enum ChartDataEntryKind : int32_t {
    kChartDataPlainEntry = 0,
    kChartDataSeriesEntry = 1,
    kChartDataBinEntry = 2,
};

class CChartDataEntryBase {
public:
    explicit CChartDataEntryBase(int32_t kind = kChartDataPlainEntry) : kind_code(kind) {}
    virtual ~CChartDataEntryBase() = default;
    CChartDataEntryBase(const CChartDataEntryBase&) = delete;
    CChartDataEntryBase& operator=(const CChartDataEntryBase&) = delete;

    int32_t kind_code;
    CBrixString label;         // series name, or the bin's category or date text
    CBrixString second_label;  // a caption of the series
    int64_t key = -1;
};

// One bin of a series: a category or a date interval.
class CChartDataHistogramEntry : public CChartDataEntryBase {
public:
    CChartDataHistogramEntry();

    int32_t count = 0;
    double value = 0.0;       // an amount other than a count (hours)
    double percentage = 0.0;  // pie and completion shares
    double line_value = 0.0;  // the extra line (trend, average, ideal) at this bin
    int64_t bin_date;         // UTC; a date bin's interval start
    int32_t show_value = 1;   // 0: the pie label is the label alone
    ui::COLORREF colour = ui::RGB(0, 128, 0);
    uint8_t colour_set = 0;   // 1: drawn in its own colour
};

// One series of a chart; owns its bins, kept by key in insertion order.
class CChartDataSeriesEntry : public CChartDataEntryBase {
public:
    CChartDataSeriesEntry() : CChartDataEntryBase(kChartDataSeriesEntry) {}
    ~CChartDataSeriesEntry() override;

    int32_t GetBinCount() const { return bins.GetCount(); }
    CChartDataHistogramEntry* FindBin(int64_t bin_key) const {
        return static_cast<CChartDataHistogramEntry*>(bins.Lookup(bin_key));
    }
    // Takes the bin under its key; false (the bin not taken) when refused.
    bool AddBin(CChartDataHistogramEntry* bin);
    // Calls visit(CChartDataHistogramEntry&) for each bin in order.
    template <class Visit>
    void ForEachBin(Visit visit) {
        for (void* v = bins.GetFirst(); v != nullptr; v = bins.GetNext()) {
            visit(*static_cast<CChartDataHistogramEntry*>(v));
        }
        bins.ResetCursor();
    }

    CBrixOptimizedMap bins;
    uint8_t colour_set = 0;
    ui::COLORREF colour = ui::RGB(0, 128, 0);
};

// Step-split roles.
enum ChartStepRole : int32_t {
    kChartEntryStep = 0,
    kChartTerminalStep = 1,
    kChartResolveStep = 2,
};

// One workflow step a chart query is split by.
class CChartDataWorkflowStepEntry {
public:
    CChartDataWorkflowStepEntry(int64_t workflow, int64_t step, int32_t step_role)
        : workflow_id(workflow), step_id(step), role(step_role) {}
    virtual ~CChartDataWorkflowStepEntry() = default;

    int64_t workflow_id;
    int64_t step_id;
    int32_t role;
};

// The workflow history of one item: owned CClientDataWorkflowHistory records.
class CChartDataWorkflowHistoryEntry {
public:
    CChartDataWorkflowHistoryEntry() = default;
    virtual ~CChartDataWorkflowHistoryEntry();
    CChartDataWorkflowHistoryEntry(const CChartDataWorkflowHistoryEntry&) = delete;
    CChartDataWorkflowHistoryEntry& operator=(const CChartDataWorkflowHistoryEntry&) = delete;

    CBrixList history;
};
