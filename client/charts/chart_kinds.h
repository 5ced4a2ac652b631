#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/charts/base_chart_control.h"

// The twenty chart kinds. Each is a row of the kind table (chart_kinds.cpp):
// the filter rows it turns off and on, what it does before a fetch, the
// data entry it calls, how it draws and how it is titled. The classes only
// choose their row.

constexpr int32_t kChartKindCount = 20;

// What a kind does before a fetch.
enum class ChartPreFetch {
    None,
    EntrySplits,
    TerminalSplits,
    ResolveSplits,
    EntryThenResolve,
    EntryThenTerminal,
    TerminalThenResolve,
    LoggedInUser,
    LoggedInUserWhenNone,
};

enum class ChartDataEntry {
    NewItems,       // histogram of creation times
    ModifiedTimes,  // histogram of last-modification times
    ModifiedItems,
    Comparison,
    ItemStep,
    RoadmapByDate,
    RoadmapOverall,
    ActivityByUser,
    Transitions,
    ActivityByStep,
    PastDue,
    SprintCompletion,
    SprintVelocity,
    SprintBurndown,
};

enum class ChartBuilder { Area, AreaPercent, AreaValueStacked, Bar, Pie, PiePercent };

enum class ChartAfterDrawing { None, AreaStyle, PieLabelFirst, Velocity, Burndown };

// How a kind is titled; the texts are in the row.
enum class ChartTitleRule {
    SingleProduct,       // a: "... for %s" with the product, b: without
    StepAndProducts,     // a: step and products, b: products, c: neither
    StepInProducts,      // a: step and products, b: step alone
    ProductAndRelease,   // a: product and release, b: without
    PastDue,             // a: product and release, b: product, c: neither
    FilterUser,          // a: user and product, b: user; nothing without user
    Fixed,               // a
    SprintSubtitle,      // a, the sprint's name below it
    SingleProductOnly,   // a with the product; nothing without
    FilterSprint,        // a with the sprint; nothing without
};

// How GetStepText reads the step row (kinds 0, 4 and 5).
enum class ChartStepText { None, RowTextFirst, NegatedRowOrStepName };

struct ChartKindDef {
    const char* name;
    std::vector<ChartFilterRow> rows_off;
    std::vector<ChartFilterRow> rows_on;  // rows and flags turned on
    const char* first_caption;            // null: the default
    const char* second_caption;
    ChartPreFetch pre_fetch;
    bool needs_host;  // false at once without a host
    ChartDataEntry entry;
    ChartBuilder builder;
    const char* x_title;  // null: none
    const char* y_title;  // null: none; "%s" takes the step text
    ChartAfterDrawing after;
    bool legend;
    ChartTitleRule title_rule;
    const char* title_a;
    const char* title_b;
    const char* title_c;
    ChartStepText step_text;
};

// The row of a kind; null outside 0-19.
const ChartKindDef* FindChartKind(int32_t index);

// A chart kind's control, built from its row.
class CChartKindControl : public CBaseChartControl {
public:
    explicit CChartKindControl(int32_t index);

    int32_t GetKindIndex() const { return index_; }
    const ChartKindDef& GetKind() const { return *kind_; }

    bool ConfigureFilter() override;
    bool PrepareFetch() override;
    bool FetchAndBuild() override;
    void SetTitles() override;
    // The chosen step for the titles; empty for the kinds that have none.
    virtual CBrixString GetStepText();

private:
    // "Products": the one product's name, "All Products" or "Selected
    // Products".
    CBrixString ProductsText();
    bool RunDataEntry();
    bool RunBuilder();

    int32_t index_;
    const ChartKindDef* kind_;
};

#define KORVANE_CHART_KIND(name, index)                         \
    class name : public CChartKindControl {                     \
    public:                                                     \
        name() : CChartKindControl(index) {}                    \
    }

KORVANE_CHART_KIND(CNewItemsChartControl, 0);
KORVANE_CHART_KIND(CItemsInEntryStateChartControl, 1);
KORVANE_CHART_KIND(CClosedItemsChartControl, 2);
KORVANE_CHART_KIND(CResolvedItemsChartControl, 3);
KORVANE_CHART_KIND(CItemsInSpecifiedStepChartControl, 4);
KORVANE_CHART_KIND(CModifiedItemsChartControl, 5);
KORVANE_CHART_KIND(CNewResolvedComparisonChartControl, 6);
KORVANE_CHART_KIND(CNewClosedComparisonChartControl, 7);
KORVANE_CHART_KIND(CResolvedClosedComparisonChartControl, 8);
KORVANE_CHART_KIND(CItemStepChartControl, 9);
KORVANE_CHART_KIND(CRoadmapCompletionByDateChartControl, 10);
KORVANE_CHART_KIND(CRoadmapCompletionOverallChartControl, 11);
KORVANE_CHART_KIND(CMyActivityChartControl, 12);
KORVANE_CHART_KIND(CItemTransitionsChartControl, 13);
KORVANE_CHART_KIND(CItemsModifiedByUserChartControl, 14);
KORVANE_CHART_KIND(CActivityByStepChartControl, 15);
KORVANE_CHART_KIND(CPastDueItemsChartControl, 16);
KORVANE_CHART_KIND(CSprintCompletionChartControl, 17);
KORVANE_CHART_KIND(CSprintVelocityChartControl, 18);
KORVANE_CHART_KIND(CSprintBurndownChartControl, 19);

#undef KORVANE_CHART_KIND

// The control of a kind by its index; null outside 0-19.
std::unique_ptr<CBaseChartControl> CreateChartKind(int32_t index);
