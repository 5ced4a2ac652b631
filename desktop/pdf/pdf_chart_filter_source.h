#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"

class CClientDataItemFilter;

// What the filter summary block reads of a chart's filter header: the item
// filter the header builds from its rows, and the header's own selections.
class CPDFChartFilterSource {
public:
    virtual ~CPDFChartFilterSource() = default;

    // Resets the record and fills it from the rows (ranges, users, sprint,
    // item number and the negate flags); false when the header cannot.
    virtual bool ToItemFilter(CClientDataItemFilter& filter) = 0;

    // The ids chosen in the header's selectors, in their order.
    virtual std::vector<int64_t> GetSelectedProductIDs() = 0;
    virtual std::vector<int64_t> GetSelectedReleaseIDs() = 0;
    virtual std::vector<int64_t> GetSelectedTargetReleaseIDs() = 0;
    virtual std::vector<int64_t> GetSelectedStepIDs() = 0;

    // The name of the record chosen in a list; false for the blank entry.
    virtual bool GetSelectedItemTypeName(CBrixString& name) = 0;
    virtual bool GetSelectedPriorityName(CBrixString& name) = 0;
    virtual bool GetSelectedCategoryName(CBrixString& name) = 0;

    virtual bool IsDisplayIntervalRowEnabled() = 0;
    // 0 Day, 1 Week, 2 Month, 3 Year.
    virtual int32_t GetDisplayInterval() = 0;
};
