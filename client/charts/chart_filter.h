#pragma once

#include <cstdint>

#include "client/items/workflow_info_entry.h"
#include "client_protocol/client_catalogue_records.h"

// What the chart data manager asks of the chart's filter besides the item
// query it copies: the display interval and the workflow information, which
// workflow the items of a product and item type follow and which step plays
// each role. The chart filter window implements it over the workflow
// information it loads; tests fill a stand-in from tables.
class CChartFilter {
public:
    virtual ~CChartFilter() = default;

    // 0 Day, 1 Week, 2 Month, 3 Year.
    virtual int32_t GetDisplayInterval() = 0;
    // The product's workflow information; null when there is none.
    virtual CManageItemsWorkflowInfoEntry* FindWorkflowInfo(int64_t product_id) = 0;
    // A product and item type's entry; null when there is none.
    virtual const CManageItemsWorkflowInfoItemEntry* FindItemTypeWorkflowInfo(
        int64_t product_id, int64_t item_type_id) = 0;

    // One role of a pair; -1 when the pair has no entry or its workflow no
    // such step.
    int64_t GetWorkflowId(int64_t product_id, int64_t item_type_id);
    int64_t GetEntryStepId(int64_t product_id, int64_t item_type_id);
    int64_t GetTerminalStepId(int64_t product_id, int64_t item_type_id);
    int64_t GetResolveStepId(int64_t product_id, int64_t item_type_id);
    int64_t GetInProgressStepId(int64_t product_id, int64_t item_type_id);
    int64_t GetDeferStepId(int64_t product_id, int64_t item_type_id);

    // The pair's entry as the record the workflow-history questions take;
    // false, steps untouched, when the pair has no entry.
    bool GetItemTypeSteps(int64_t product_id, int64_t item_type_id,
                          CClientDataWorkflowProductItemTypeStepInfo* steps);
};
