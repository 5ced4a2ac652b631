/*
 * Finds or creates the logged-in user's dashboard and writes chart definitions to it through the
 * client interface. A save adds the charts one after another, each followed by its filter ids, and
 * gathers their ids and orders for the one placing request that ends it. Both entry points block
 * on the client's answers and give up at once without a connection.
 */
#include "client/charts/dashboard_store.h"

#include "client/charts/chart_data_manager.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_planning_records.h"

namespace {

// Filter entity types of the stored filter ids.
enum FilterEntityType : int32_t {
    kFilterIdProduct = 0,
    kFilterIdRelease = 1,
    kFilterIdTargetRelease = 2,
    kFilterIdStep = 3,
};

// True when every filter id of the chart was stored.
bool AddFilterIds(CClientInterface* client, CClientDataDashboardChartDef& chart) {
    const struct {
        FilterEntityType type;
        CBrixOptimizedMap& ids;
    } sets[] = {
        {kFilterIdProduct, chart.ProductIDs},
        {kFilterIdRelease, chart.ChartReleaseIDs},
        {kFilterIdTargetRelease, chart.ChartTargetReleaseIDs},
        {kFilterIdStep, chart.StepIDs},
    };
    // One flag gathers the result of all four sets; a chart with no ids in any of them sends
    // nothing and counts as stored.
    bool stored = true;
    for (const auto& set : sets) {
        for (int64_t id : CChartDataManager::ListIds(set.ids)) {
            CClientDataDashboardChartFilterID filter_id;
            filter_id.DashboardDefID = chart.DashboardDefID;
            filter_id.DashboardChartDefID = chart.ID;
            filter_id.FilterEntityType = set.type;
            filter_id.FilterEntityID = id;
            // The call stands left of the &&, so a refused id doesn't keep the later ones from
            // being sent.
            stored = client->AddDashboardChartFilterId(filter_id) && stored;
        }
    }
    return stored;
}

}  // namespace

int64_t GetOrAddDashboardId(CClientInterface* client) {
    if (client == nullptr || !client->IsConnected()) {
        return -1;
    }
    const int64_t id = client->GetDashboardId(client->GetLoggedInUserID());
    if (id != -1) {
        return id;
    }
    CClientDataDashboardDef dashboard;
    return client->AddDashboard(dashboard) ? dashboard.ID : -1;
}

DashboardSaveResult SaveDashboardCharts(CClientInterface* client,
                                        const std::vector<CClientDataDashboardChartDef*>& charts) {
    if (client == nullptr || !client->IsConnected()) {
        return DashboardSaveResult::kNotSent;
    }
    const int64_t dashboard_id = client->GetDashboardId(client->GetLoggedInUserID());
    if (dashboard_id == -1) {
        return DashboardSaveResult::kFailed;
    }
    // Every chart goes in unplaced, and so unseen, before the last request
    // places them all and removes the old ones: a save cut short anywhere
    // leaves the stored dashboard as it was.
    std::vector<CDashboardChartPlace> places;
    for (CClientDataDashboardChartDef* chart : charts) {
        if (chart == nullptr) {
            continue;
        }
        // Taken from the places gathered so far rather than from the position in charts, so a null
        // leaves no hole: for A, null, B the orders are 0 and 1.
        const int32_t order = static_cast<int32_t>(places.size());
        chart->DashboardDefID = dashboard_id;
        chart->DisplayOrder = CDashboardChartPlace::kNotPlaced;
        // The chart goes first because its filter ids carry chart->ID; if it is refused, no filter
        // ids are sent.
        const bool added = client->AddDashboardChart(*chart) && AddFilterIds(client, *chart);
        // Set before the result is tested, so that the caller's definition does not keep
        // kNotPlaced when the save stops here.
        chart->DisplayOrder = order;
        if (!added) {
            return DashboardSaveResult::kFailed;
        }
        places.push_back({chart->ID, order});
    }
    return client->PlaceDashboardCharts(places) ? DashboardSaveResult::kSaved
                                                : DashboardSaveResult::kFailed;
}
