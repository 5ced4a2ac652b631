#pragma once

#include <cstdint>
#include <memory>

class CChartDataManager;
class CClientDataDashboardChartDef;
class CClientDataItemFilter;
class CServerDataCaches;

// A dashboard chart's stored definition and the chart's data manager: making
// a definition for a kind, loading one into the manager, and storing the
// manager's filter back.

constexpr int32_t kChartKindMyActivity = 12;

// A new definition of the kind for the dashboard: the filter reset, then
// defaulted by kind (Activity In System: nothing; Sprint Completion and
// Sprint Burndown: the current sprint, when there is one; every other kind:
// the first cached product and the user as Created By); interval Week.
std::unique_ptr<CClientDataDashboardChartDef> NewDashboardChartDef(int64_t dashboard_id,
                                                                   int32_t kind,
                                                                   CServerDataCaches& caches,
                                                                   int64_t user_id);

// The definition's criteria, steps and products into the manager's filter
// (reset first), its releases and target releases into the manager's two
// lists; exactly one of either also becomes the filter's own.
void LoadChartDefIntoDataManager(CClientDataDashboardChartDef& definition,
                                 CChartDataManager& manager);

// A negated step or product list with entries becomes every cached step or
// product not listed, and its flag is cleared. False when that leaves
// nothing: everything was negated, so the filter selects no item (an empty
// list would select them all).
bool ResolveNegatedLists(CClientDataItemFilter& filter, CServerDataCaches& caches);

// The manager's filter and release lists back into the definition (the
// definition's own release maps emptied first). The chart settings stay.
void StoreDataManagerInChartDef(CChartDataManager& manager,
                                CClientDataDashboardChartDef& definition);
