#pragma once

#include <cstdint>
#include <functional>

#include "client_protocol/client_catalogue_records.h"

// What the chart data manager asks of the chart's filter besides the item
// query it copies: the display interval and which workflow, with which step
// in each role, the items of a product and item type follow. The chart filter
// window implements it; tests fill a stand-in from tables.
class CChartFilter {
public:
    virtual ~CChartFilter() = default;

    // 0 Day, 1 Week, 2 Month, 3 Year.
    virtual int32_t GetDisplayInterval() = 0;

    // The workflow and role steps of a product and item type (-1 where the
    // workflow has no step of a role); false, steps untouched, when the
    // filter holds no workflow information for the pair.
    virtual bool FindItemTypeSteps(int64_t product_id, int64_t item_type_id,
                                   CClientDataWorkflowProductItemTypeStepInfo* steps) = 0;

    // Each item type's workflow and role steps for a product, in the order
    // of the product's workflow information; visit(steps) is called once per
    // item type. False when the product has no workflow information.
    virtual bool VisitProductItemTypes(
        int64_t product_id,
        const std::function<void(const CClientDataWorkflowProductItemTypeStepInfo&)>& visit) = 0;

    // One role of a pair; -1 when the pair has no information or its
    // workflow no such step.
    int64_t GetWorkflowId(int64_t product_id, int64_t item_type_id);
    int64_t GetEntryStepId(int64_t product_id, int64_t item_type_id);
    int64_t GetTerminalStepId(int64_t product_id, int64_t item_type_id);
    int64_t GetResolveStepId(int64_t product_id, int64_t item_type_id);
    int64_t GetInProgressStepId(int64_t product_id, int64_t item_type_id);
    int64_t GetDeferStepId(int64_t product_id, int64_t item_type_id);
};
