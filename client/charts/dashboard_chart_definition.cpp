/*
 * Moves a dashboard chart's filter between its stored definition and the data manager that the
 * chart works from. A new definition gets defaults by chart kind; loading copies it into the
 * manager, and storing copies the manager back. Negated step and product lists are resolved in a
 * separate step after loading, on the manager's filter, so the stored definition keeps its
 * negation. Releases are held twice: the manager's lists take all of them, while the filter takes
 * one only when it is the sole entry.
 */
#include "client/charts/dashboard_chart_definition.h"

#include <vector>

#include "client/charts/chart_data_manager.h"
#include "client/shell/server_data_caches.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_planning_records.h"

namespace {

constexpr int32_t kActivityInSystem = 15;
constexpr int32_t kSprintCompletion = 17;
constexpr int32_t kSprintBurndown = 19;

// The cached ids that the set does not hold, in cache order.
template <class First, class Next, class End>
std::vector<int64_t> Complement(CBrixOptimizedMap& listed, First first, Next next, End end) {
    std::vector<int64_t> rest;
    for (auto* record = first(); record != nullptr; record = next()) {
        if (listed.Lookup(record->ID) == nullptr) {
            rest.push_back(record->ID);
        }
    }
    // The first call opens an iteration over the cache, and this closes it. The loop has no early
    // exit, so the close is reached on an empty cache too.
    end();
    return rest;
}

}  // namespace

std::unique_ptr<CClientDataDashboardChartDef> NewDashboardChartDef(int64_t dashboard_id,
                                                                   int32_t kind,
                                                                   CServerDataCaches& caches,
                                                                   int64_t user_id) {
    auto definition = std::make_unique<CClientDataDashboardChartDef>();
    definition->Reset();
    if (kind == kSprintCompletion || kind == kSprintBurndown) {
        // Without a current sprint, SprintDefID keeps the value that Reset gave it.
        if (CClientDataSprintDefinition* sprint = caches.FindCurrentSprint()) {
            definition->SprintDefID = sprint->ID;
        }
    } else if (kind != kActivityInSystem) {
        if (CClientDataProduct* product = caches.GetFirstProduct()) {
            definition->AddProductID(product->ID);
        }
        // Called even when no product was found, because GetFirstProduct has already begun the
        // iteration.
        caches.EndProductIteration();
        definition->CreationUserID = user_id;
    }
    definition->ChartType = kind;
    definition->DashboardDefID = dashboard_id;
    definition->DisplayInterval = 1;
    return definition;
}

void LoadChartDefIntoDataManager(CClientDataDashboardChartDef& definition,
                                 CChartDataManager& manager) {
    CClientDataItemFilter& filter = manager.GetFilter();
    // The reset comes first because the calls below add to the filter's lists, and ids from an
    // earlier load would otherwise remain.
    filter.Reset();
    filter.CopyCriteria(definition);
    filter.AddStepIDs(definition.StepIDs);
    filter.AddProductIDs(definition.ProductIDs);
    const std::vector<int64_t> releases = CChartDataManager::ListIds(definition.ChartReleaseIDs);
    for (int64_t id : releases) {
        manager.AddReleaseID(id);
    }
    // With releases 7 and 9 the filter gets neither, and only the manager's list tells of them;
    // with 7 alone both hold it.
    if (releases.size() == 1) {
        filter.AddReleaseID(releases.front());
    }
    const std::vector<int64_t> targets = CChartDataManager::ListIds(definition.ChartTargetReleaseIDs);
    for (int64_t id : targets) {
        manager.AddTargetReleaseID(id);
    }
    if (targets.size() == 1) {
        filter.AddTargetReleaseID(targets.front());
    }
}

// Turns "all but these" into a plain list. With cached steps 1, 2, 3 and 4 and a negated list of 2
// and 4, the filter ends up with 1 and 3. A negated list without entries is left alone, flag
// included.
bool ResolveNegatedLists(CClientDataItemFilter& filter, CServerDataCaches& caches) {
    bool selects = true;
    if (filter.NegateStep != 0 && filter.StepIDs.GetCount() > 0) {
        const std::vector<int64_t> rest = Complement(
            filter.StepIDs, [&] { return caches.GetFirstWorkflowStep(); },
            [&] { return caches.GetNextWorkflowStep(); },
            [&] { caches.EndWorkflowStepIteration(); });
        // The complement is complete before the list is cleared, since it is worked out by looking
        // ids up in this same list.
        filter.ClearStepIDs();
        for (int64_t id : rest) {
            filter.AddStepID(id);
        }
        // The list now names what is wanted. A flag left set would turn the meaning round again.
        filter.NegateStep = 0;
        selects = !rest.empty();
    }
    if (filter.NegateProduct != 0 && filter.ProductIDs.GetCount() > 0) {
        const std::vector<int64_t> rest = Complement(
            filter.ProductIDs, [&] { return caches.GetFirstProduct(); },
            [&] { return caches.GetNextProduct(); }, [&] { caches.EndProductIteration(); });
        filter.ClearProductIDs();
        for (int64_t id : rest) {
            filter.AddProductID(id);
        }
        filter.NegateProduct = 0;
        // One empty result is enough for false, since an item has to match both lists. The earlier
        // step result is kept through the and.
        selects = selects && !rest.empty();
    }
    return selects;
}

// Leaves the trend line and display interval alone; a caller that changes them sets them itself
// afterwards.
void StoreDataManagerInChartDef(CChartDataManager& manager,
                                CClientDataDashboardChartDef& definition) {
    CClientDataItemFilter& filter = manager.GetFilter();
    definition.AssignFilterCriteria(filter);
    definition.AddStepIDs(filter.StepIDs);
    definition.AddProductIDs(filter.ProductIDs);
    for (int64_t id : CChartDataManager::ListIds(manager.GetReleaseIDs())) {
        definition.ChartReleaseIDs.SetAt64(id, id);
    }
    for (int64_t id : CChartDataManager::ListIds(manager.GetTargetReleaseIDs())) {
        definition.ChartTargetReleaseIDs.SetAt64(id, id);
    }
}
