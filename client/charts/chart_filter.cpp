#include "client/charts/chart_filter.h"

namespace {

// The id of one role of a pair's steps, -1 without information.
int64_t StepOf(CChartFilter& filter, int64_t product_id, int64_t item_type_id,
               int64_t CClientDataWorkflowProductItemTypeStepInfo::*role) {
    CClientDataWorkflowProductItemTypeStepInfo steps;
    return filter.FindItemTypeSteps(product_id, item_type_id, &steps) ? steps.*role : -1;
}

}  // namespace

int64_t CChartFilter::GetWorkflowId(int64_t product_id, int64_t item_type_id) {
    return StepOf(*this, product_id, item_type_id,
                  &CClientDataWorkflowProductItemTypeStepInfo::WorkflowID);
}

int64_t CChartFilter::GetEntryStepId(int64_t product_id, int64_t item_type_id) {
    return StepOf(*this, product_id, item_type_id,
                  &CClientDataWorkflowProductItemTypeStepInfo::EntryStepID);
}

int64_t CChartFilter::GetTerminalStepId(int64_t product_id, int64_t item_type_id) {
    return StepOf(*this, product_id, item_type_id,
                  &CClientDataWorkflowProductItemTypeStepInfo::TerminalStepID);
}

int64_t CChartFilter::GetResolveStepId(int64_t product_id, int64_t item_type_id) {
    return StepOf(*this, product_id, item_type_id,
                  &CClientDataWorkflowProductItemTypeStepInfo::ResolveStepID);
}

int64_t CChartFilter::GetInProgressStepId(int64_t product_id, int64_t item_type_id) {
    return StepOf(*this, product_id, item_type_id,
                  &CClientDataWorkflowProductItemTypeStepInfo::InProgressStepID);
}

int64_t CChartFilter::GetDeferStepId(int64_t product_id, int64_t item_type_id) {
    return StepOf(*this, product_id, item_type_id,
                  &CClientDataWorkflowProductItemTypeStepInfo::DeferStepID);
}
