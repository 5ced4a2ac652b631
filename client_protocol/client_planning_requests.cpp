// Requests on saved filters, the dashboard and its charts, sprints with
// their users and items, and item links.

#include "client_protocol/client_interface.h"
#include "client_protocol/client_planning_layouts.h"
#include "client_protocol/client_reply.h"
#include "client_protocol/client_request_layouts.h"
#include "client_protocol/client_transactions.h"

namespace {

// The 64-bit values of a list of 64-bit keys, in list order.
std::vector<int64_t> ListKeys64(CBrixList& list) {
    std::vector<int64_t> keys;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        if (e->value != nullptr) {
            keys.push_back(*static_cast<const int64_t*>(e->value));
        }
    }
    return keys;
}

}  // namespace

// Returns 4 without a connection or a usable reply, and 1 for an empty name, which is refused here
// without a request. Otherwise the result is the status of the reply.
int32_t CClientInterface::AddUserItemFilter(int64_t user_id, const CBrixString& name,
                                            const CBrixString& description,
                                            const CClientDataItemFilter& filter) {
    constexpr int32_t kNotConnected = 4;
    if (!IsConnected()) {
        return kNotConnected;
    }
    if (name.IsEmpty()) {
        return 1;
    }
    // The conversions and the date resolution below change the record, so they work on a copy and
    // the caller's filter stays as it is.
    CClientDataUserItemFilter saved;
    saved.UserID = user_id;
    saved.Name = name;
    saved.Description = description;
    saved.Criteria = filter;
    saved.Name.MakeAnsi();
    saved.Description.MakeAnsi();
    saved.Criteria.Text.MakeAnsi();
    saved.Criteria.Filename.MakeAnsi();
    saved.Criteria.ItemNumber.MakeAnsi();
    // Preset ranges go as the concrete times they stand for now.
    saved.Criteria.ResolveDateRanges();
    return StatusExchange(
        BuildRequest(COMM_TRANSACTION_256_ADD_USER_ITEM_FILTER, kAddSavedFilterRequest, saved),
        COMM_TRANSACTION_257_ADD_USER_ITEM_FILTER_RESULT, kNotConnected);
}

// Changes the name and description only. The body holds the user id at 0, the filter id at 8 and
// the two texts, so the stored criteria can't be altered this way.
int32_t CClientInterface::UpdateUserItemFilter(int64_t user_id, int64_t filter_id,
                                               const CBrixString& name,
                                               const CBrixString& description) {
    constexpr int32_t kNotConnected = 4;
    if (!IsConnected()) {
        return kNotConnected;
    }
    if (name.IsEmpty()) {
        return 1;
    }
    CClientDataUserItemFilter saved;
    saved.UserID = user_id;
    saved.ID = filter_id;
    saved.Name = name;
    saved.Description = description;
    return StatusExchange(BuildRequest(COMM_TRANSACTION_258_UPDATE_USER_ITEM_FILTER,
                                       kUpdateSavedFilterRequest, saved),
                          COMM_TRANSACTION_259_UPDATE_USER_ITEM_FILTER_RESULT, kNotConnected);
}

// A failed exchange or an unreadable list gives 2 here, not the 4 used when adding or updating a
// filter. The map is touched only when the status is 0.
int32_t CClientInterface::GetUserItemFilters(int64_t user_id, CBrixOptimizedMap& filters) {
    constexpr int32_t kNotConnected = 2;
    CClientReply reply(this);
    if (!Exchange(IdsRequest(COMM_TRANSACTION_260_GET_USER_ITEM_FILTERS, user_id),
                  COMM_TRANSACTION_261_GET_USER_ITEM_FILTERS_RESULT, &reply)) {
        return kNotConnected;
    }
    std::vector<std::unique_ptr<CClientDataUserItemFilter>> records;
    const int32_t status = reply.StatusList(kSavedFilterEntry, &records, kNotConnected);
    if (status != 0) {
        return status;
    }
    for (auto& record : records) {
        // The entries carry no user id, so the one that was asked for is filled in. This and the
        // date resolution happen while the vector still holds the records, before they are passed
        // to the map.
        record->UserID = user_id;
        record->Criteria.ResolveDateRanges();
    }
    PutIntoMap(records, filters, false);
    return status;
}

// The count travels in the place of a status. A failed exchange gives 0, which looks the same as a
// user without saved filters.
int32_t CClientInterface::GetUserItemFilterCount(int64_t user_id) {
    return StatusExchange(IdsRequest(COMM_TRANSACTION_262_GET_USER_ITEM_FILTER_COUNT, user_id),
                          COMM_TRANSACTION_263_GET_USER_ITEM_FILTER_COUNT_RESULT, 0);
}

bool CClientInterface::DeleteUserItemFilter(int64_t user_id, int64_t filter_id) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_264_DELETE_USER_ITEM_FILTER, user_id, filter_id));
}

int64_t CClientInterface::GetDashboardId(int64_t user_id) {
    CClientReply reply(this);
    int64_t id = -1;
    if (!Exchange(IdsRequest(COMM_TRANSACTION_277_GET_DASHBOARD_ID, user_id),
                  COMM_TRANSACTION_278_GET_DASHBOARD_ID_RESULT, &reply) ||
        !reply.Read(kInt64Body, id)) {
        return -1;
    }
    return id;
}

bool CClientInterface::AddDashboard(CClientDataDashboardDef& dashboard) {
    if (!IsConnected()) {
        return false;
    }
    // The owner is always the logged-in user, whatever the caller had set. This field is changed
    // even if the request then fails, while the id is stored only on success.
    dashboard.UserID = logged_in_user_id_;
    CClientReply reply(this);
    int64_t id = -1;
    if (!Exchange(IdsRequest(COMM_TRANSACTION_279_ADD_DASHBOARD, dashboard.UserID),
                  COMM_TRANSACTION_280_ADD_DASHBOARD_RESULT, &reply) ||
        !reply.Read(kInt64Body, id) || id == -1) {
        return false;
    }
    dashboard.ID = id;
    return true;
}

// Shares transaction 276 with PlaceDashboardCharts; only the body tells them apart. This one sends
// the user id alone.
bool CClientInterface::ClearDashboard(int64_t user_id) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_276_CLEAR_DASHBOARD, user_id));
}

// Takes the vector by value because the layout, which serves for reading and writing, wants
// references it may change. Two places give a body of 36 bytes: 8 for the user id, 4 for the count
// and 12 for each place. An empty vector still sends its count of 0.
bool CClientInterface::PlaceDashboardCharts(std::vector<CDashboardChartPlace> places) {
    int64_t user_id = logged_in_user_id_;
    return SendAndAck(
        BuildRequest(COMM_TRANSACTION_276_CLEAR_DASHBOARD, kPlaceChartsRequest, user_id, places));
}

// The request carries only the first id of each criteria set. Further ids go one by one through
// AddDashboardChartFilterId, which needs the chart id stored here, so the chart has to be added
// first.
bool CClientInterface::AddDashboardChart(CClientDataDashboardChartDef& chart) {
    int64_t user_id = logged_in_user_id_;
    CClientReply reply(this);
    int64_t id = -1;
    if (!Exchange(BuildRequest(COMM_TRANSACTION_281_ADD_DASHBOARD_CHART, kAddChartRequest, user_id,
                               chart),
                  COMM_TRANSACTION_282_ADD_DASHBOARD_CHART_RESULT, &reply) ||
        !reply.Read(kInt64Body, id) || id == -1) {
        return false;
    }
    chart.ID = id;
    return true;
}

bool CClientInterface::AddDashboardChartFilterId(CClientDataDashboardChartFilterID& filter_id) {
    int64_t user_id = logged_in_user_id_;
    return SendAndAck(BuildRequest(COMM_TRANSACTION_283_ADD_DASHBOARD_CHART_FILTER_ID,
                                   kAddChartFilterIDRequest, user_id, filter_id));
}

// Works in two stages: one request reads the charts and hands them to the caller's list, then one
// further request per chart completes its criteria. False means a failure or a dashboard with no
// charts.
bool CClientInterface::GetDashboardCharts(int64_t user_id, CBrixList& charts) {
    // Plain pointers, owning nothing; they keep the charts reachable after the records have moved
    // into the caller's list.
    std::vector<CClientDataDashboardChartDef*> read;
    {
        CClientReply reply(this);
        int64_t dashboard_id = -1;
        int32_t count = 0;
        std::vector<std::unique_ptr<CClientDataDashboardChartDef>> records;
        if (!Exchange(IdsRequest(COMM_TRANSACTION_284_GET_DASHBOARD_CHARTS, user_id),
                      COMM_TRANSACTION_285_GET_DASHBOARD_CHARTS_RESULT, &reply) ||
            !reply.Read(kIdCountHead, dashboard_id, count) ||
            !reply.Entries(kIdCountHead.kSize, count, kChartEntry, &records)) {
            return false;
        }
        for (auto& record : records) {
            // The dashboard id stands once in the head of the reply, not in the entries.
            record->DashboardDefID = dashboard_id;
            read.push_back(record.get());
        }
        // If the list took fewer charts than were read, some pointers in `read` may no longer be
        // valid, so the method leaves before using them.
        if (AppendToList(records, charts) != static_cast<int32_t>(read.size())) {
            return false;
        }
    }
    // The reply is released before the charts' own requests go out.
    for (CClientDataDashboardChartDef* chart : read) {
        // The result is ignored on purpose of the flow: a chart whose criteria can't be read stays
        // in the list with what its entry held.
        GetDashboardChartFilterIds(*chart);
    }
    return !read.empty();
}

// Adds the stored ids to the sets the chart already has, without clearing them. The whole list is
// read before the first id is added, so a malformed reply leaves the chart unchanged.
bool CClientInterface::GetDashboardChartFilterIds(CClientDataDashboardChartDef& chart) {
    CClientReply reply(this);
    std::vector<std::unique_ptr<CClientDataDashboardChartFilterID>> records;
    if (!Exchange(IdsRequest(COMM_TRANSACTION_286_GET_DASHBOARD_CHART_FILTER_IDS, chart.ID),
                  COMM_TRANSACTION_287_GET_DASHBOARD_CHART_FILTER_IDS_RESULT, &reply) ||
        !reply.CountedList(kChartFilterIDEntry, &records)) {
        return false;
    }
    for (const auto& record : records) {
        const int64_t id = record->FilterEntityID;
        switch (record->FilterEntityType) {
            case 0:
                chart.AddProductID(id);
                break;
            case 1:
                // The id serves as key and value, and the lookup skips one that is already there.
                // Entries (1, 7), (1, 7) and (2, 7) put 7 once among the releases and once among
                // the target releases.
                if (chart.ChartReleaseIDs.Lookup(id) == nullptr) {
                    chart.ChartReleaseIDs.SetAt64(id, id);
                }
                break;
            case 2:
                if (chart.ChartTargetReleaseIDs.Lookup(id) == nullptr) {
                    chart.ChartTargetReleaseIDs.SetAt64(id, id);
                }
                break;
            case 3:
                chart.AddStepID(id);
                break;
            // An entry of an unknown type is passed over, and the remaining entries still count.
            default:
                break;
        }
    }
    return true;
}

int32_t CClientInterface::GetDashboardChartCount(int64_t user_id) {
    // -1 can't be a real count, so a failure here differs from an empty dashboard, unlike in
    // GetUserItemFilterCount.
    constexpr int32_t kUnknown = -1;
    return StatusExchange(IdsRequest(COMM_TRANSACTION_288_GET_DASHBOARD_CHART_COUNT, user_id),
                          COMM_TRANSACTION_289_GET_DASHBOARD_CHART_COUNT_RESULT, kUnknown);
}

// Sends the times, ids and texts of the sprint but neither its users nor its items. Those need
// AddSprintUser and AddItemToSprint, which take the sprint id, so this call comes first. The id is
// stored with any readable reply, so check the status before using it.
int32_t CClientInterface::AddSprint(CClientDataSprintDefinition& sprint) {
    constexpr int32_t kNotConnected = 4;
    CClientReply reply(this);
    int32_t status = 0;
    int64_t id = -1;
    if (!Exchange(BuildRequest(COMM_TRANSACTION_290_ADD_SPRINT, kAddSprintRequest, sprint),
                  COMM_TRANSACTION_291_ADD_SPRINT_RESULT, &reply) ||
        !reply.Read(kStatusReply, status, id)) {
        return kNotConnected;
    }
    sprint.ID = id;
    return status;
}

int32_t CClientInterface::UpdateSprint(CClientDataSprintDefinition& sprint) {
    return StatusExchange(
        BuildRequest(COMM_TRANSACTION_292_UPDATE_SPRINT, kUpdateSprintRequest, sprint),
        COMM_TRANSACTION_293_UPDATE_SPRINT_RESULT, 4);
}

// A failed exchange gives 3 here, where adding and updating a sprint give 4.
int32_t CClientInterface::DeleteSprint(int64_t sprint_id) {
    return StatusExchange(IdsRequest(COMM_TRANSACTION_294_DELETE_SPRINT, sprint_id),
                          COMM_TRANSACTION_295_DELETE_SPRINT_RESULT, 3);
}

namespace {

// A sprint list reply: found byte, count at 2, entries from 6.
bool ReadSprints(const CClientReply& reply, CBrixOptimizedMap& sprints) {
    uint8_t found = 0;
    int32_t count = 0;
    std::vector<std::unique_ptr<CClientDataSprintDefinition>> records;
    if (!reply.Read(kFoundCountHead, found, count) ||
        !reply.Entries(kFoundCountHead.kSize, count, kSprintEntry, &records)) {
        return false;
    }
    // The map is filled before the found byte is looked at, so entries that came with a found byte
    // of 0 are still handed over.
    PutIntoMap(records, sprints, false);
    return found != 0;
}

}  // namespace

bool CClientInterface::GetReleaseSprints(int64_t product_id, int64_t target_release_id,
                                         CBrixOptimizedMap& sprints) {
    CClientReply reply(this);
    return Exchange(
               IdsRequest(COMM_TRANSACTION_296_GET_RELEASE_SPRINTS, product_id, target_release_id),
               COMM_TRANSACTION_297_GET_RELEASE_SPRINTS_RESULT, &reply) &&
           ReadSprints(reply, sprints);
}

bool CClientInterface::GetSprints(CBrixOptimizedMap& sprints) {
    CClientReply reply(this);
    return Exchange(NewRequest(COMM_TRANSACTION_298_GET_SPRINTS, 0),
                    COMM_TRANSACTION_299_GET_SPRINTS_RESULT, &reply) &&
           ReadSprints(reply, sprints);
}

bool CClientInterface::AddSprintUser(int64_t sprint_id, int64_t user_id) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_300_ADD_SPRINT_USER, sprint_id, user_id));
}

bool CClientInterface::ClearSprintUsers(int64_t sprint_id) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_301_CLEAR_SPRINT_USERS, sprint_id));
}

// False means a failure or a sprint without users; in the second case the list has still been set
// to 64-bit keys.
bool CClientInterface::GetSprintUsers(int64_t sprint_id, CBrixList& user_ids) {
    CClientReply reply(this);
    int32_t count = 0;
    std::vector<int64_t> ids;
    if (!Exchange(IdsRequest(COMM_TRANSACTION_302_GET_SPRINT_USERS, sprint_id),
                  COMM_TRANSACTION_303_GET_SPRINT_USERS_RESULT, &reply) ||
        !reply.Read(kCountHead, count) || !reply.Ids(kCountHead.kSize, count, &ids)) {
        return false;
    }
    // Must come before the first AddKey, which gets only an address and can't tell the width of
    // the key from it.
    user_ids.UseInt64Keys();
    for (int64_t id : ids) {
        user_ids.AddKey(&id);
    }
    return count > 0;
}

// The display order of the record isn't sent; places are set through SetSprintItemOrder.
bool CClientInterface::AddItemToSprint(CClientDataSprintItemDefinition& sprint_item) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_304_ADD_ITEM_TO_SPRINT, sprint_item.SprintDefID,
                                 sprint_item.ItemID));
}

bool CClientInterface::RemoveItemFromSprint(int64_t item_id) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_310_REMOVE_ITEM_FROM_SPRINT, item_id));
}

// No sprint id goes out, so the entries can belong to different sprints and a caller sorts them by
// `SprintDefID`. False also covers an empty list.
bool CClientInterface::GetSprintItems(CBrixList& sprint_items) {
    CClientReply reply(this);
    std::vector<std::unique_ptr<CClientDataSprintItemDefinition>> records;
    if (!Exchange(NewRequest(COMM_TRANSACTION_307_GET_SPRINT_ITEMS, 0),
                  COMM_TRANSACTION_308_GET_SPRINT_ITEMS_RESULT, &reply) ||
        !reply.CountedList(kSprintItemEntry, &records)) {
        return false;
    }
    return AppendToList(records, sprint_items) > 0;
}

// The two lists run in parallel: the first order belongs to the first item id, and so on. The ids
// are 64-bit values and the orders 32-bit ones, so the lists can't be exchanged. Empty lists,
// unequal lengths and a sprint id of -1 are refused without a request.
bool CClientInterface::SetSprintItemOrder(int64_t sprint_id, CBrixList& item_ids,
                                          CBrixList& orders) {
    if (!IsConnected() || sprint_id == -1 || item_ids.GetCount() == 0 ||
        item_ids.GetCount() != orders.GetCount()) {
        return false;
    }
    std::vector<int64_t> items = ListKeys64(item_ids);
    std::vector<int32_t> positions;
    for (CBrixListElement* e = orders.GetHead(); e != nullptr; e = e->next) {
        if (e->value != nullptr) {
            positions.push_back(*static_cast<const int32_t*>(e->value));
        }
    }
    // A skipped null would shift the pairs. With ids 10, null, 30 and orders 0, 1, 2, item 30
    // would get order 1. Comparing the two vectors alone would miss a null in each list, so the
    // ids are also checked against the original count.
    if (items.size() != static_cast<size_t>(item_ids.GetCount()) ||
        positions.size() != items.size()) {
        return false;
    }
    return SendAndAck(BuildRequest(COMM_TRANSACTION_309_SET_SPRINT_ITEM_ORDER,
                                   kSprintItemOrderRequest, sprint_id, items, positions));
}

bool CClientInterface::LinkItems(int64_t item_id, int64_t other_item_id) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_311_LINK_ITEMS, item_id, other_item_id));
}

bool CClientInterface::UnlinkItems(int64_t item_id, int64_t other_item_id) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_312_UNLINK_ITEMS, item_id, other_item_id));
}

// Adds the linked ids to the caller's map, each as both key and value, without clearing it first.
// False means a failure or an item without links.
bool CClientInterface::GetItemLinks(int64_t item_id, CBrixOptimizedMap& linked_ids) {
    CClientReply reply(this);
    int32_t count = 0;
    std::vector<int64_t> ids;
    if (!Exchange(IdsRequest(COMM_TRANSACTION_313_GET_ITEM_LINKS, item_id),
                  COMM_TRANSACTION_314_GET_ITEM_LINKS_RESULT, &reply) ||
        !reply.Read(kCountHead, count) || !reply.Ids(kCountHead.kSize, count, &ids)) {
        return false;
    }
    for (int64_t id : ids) {
        linked_ids.SetAt64(id, id);
    }
    return count > 0;
}
