#pragma once

#include <cstdint>

#include "client/charts/chart_filter.h"
#include "foundation/text/brix_string.h"

// The rows and flags of a chart's filter header, in the header's order. A
// chart kind turns them on or off before the header is created.
enum ChartFilterRow : int32_t {
    kFilterCreatedByRow = 0,
    kFilterAssignedToRow,
    kFilterResolvedByRow,
    kFilterCreatedByRequired,
    kFilterStepRow,
    kFilterDisplayIntervalRow,
    kFilterShowTrendLineRow,
    kFilterProductRow,
    kFilterProductReleaseRow,
    kFilterTargetReleaseRow,
    kFilterItemNumberRow,
    kFilterItemCategoryRow,
    kFilterItemTypeRow,
    kFilterItemPriorityRow,
    kFilterCreatedDateRow,
    kFilterModifiedDateRow,
    kFilterSprintRow,
    kFilterSingleStep,
    kFilterProductRequired,
    kFilterTargetReleaseRequired,
    kFilterSprintRequired,
    kFilterStepRequired,
    kFilterDailyDefault,
    kFilterRowCount,
};

// What a chart control asks of its filter header beyond the data manager's
// questions: its rows and captions, the Show Trend Line box and the step
// row's text. The filter header implements it; tests use a stand-in.
class CChartFilterRows : public CChartFilter {
public:
    virtual void SetRowFlag(ChartFilterRow row, uint8_t on) = 0;
    // Captions of the Created date row and the Created By row; an empty text
    // restores the default.
    virtual void SetFirstCaption(const CBrixString& text) = 0;
    virtual void SetSecondCaption(const CBrixString& text) = 0;
    virtual bool GetTrendLine() = 0;
    // The step row as it reads, and whether its negate toggle is on.
    virtual CBrixString GetStepRowText() = 0;
    virtual bool IsStepRowNegated() = 0;
};
