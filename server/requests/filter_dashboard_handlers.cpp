// A user's saved item filters, an item's two time stamps, and the user's
// dashboard with its charts and their filter ids. Filters and dashboards are
// the acting user's own: a request naming another user is refused, and a
// filter, dashboard or chart of another user is never read or changed.

#include "client_protocol/client_planning_layouts.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

using S = CKorvaneServerDatabaseInterface;

// Statuses of replies 257 and 259.
constexpr int32_t kFilterStored = 0;
// Adding gives this only when the request is not the user's own. Updating gives it also for an
// unreadable body, an empty name, and a filter that is not found or belongs to another user.
constexpr int32_t kFilterRefused = 1;
// Names have to be unique per user only: the lookups are made with the acting user's id.
constexpr int32_t kFilterNameUsed = 3;
// Both handlers start from this value. When adding, an unreadable body or an empty name leaves it
// in place, as does a failed insert.
constexpr int32_t kFilterNotStored = 4;

// The acting user, when active and the one the request names first; the ids
// that follow the user's, when asked for, are read too (kInt64Body).
template <class... Ids>
bool IsOwnRequest(S& self, const CServerRequestBody& body, int64_t* user_id, Ids&... ids) {
    // The session says who is acting; the id in the body is only compared with it. The caller's
    // user_id is written on success alone, so it keeps its -1 after a refusal, while the further
    // ids may already have been read by then.
    const int64_t me = self.GetSession().user_id;
    int64_t named = -1;
    if (!body.Read(kInt64Body, named, ids...) || named != me || !self.IsActiveUser(me)) {
        return false;
    }
    *user_id = me;
    return true;
}

// The handlers that use this pass -1 when there is no id to tell.
bool SendId(CCommTransactionContext* context, int32_t type, int64_t id) {
    return SendLayoutReply(context, type, kInt64Body, id);
}

// Whether the chart is one of the user's dashboard.
bool IsOwnChart(S& self, int64_t user_id, int64_t chart_id) {
    // Placed or not yet: a save adds the ids of its charts before it places
    // them.
    const int64_t dashboard = self.GetDatabase().GetChartDashboardID(chart_id);
    // The test for -1 is needed: for a chart without a dashboard and a user without one, both
    // lookups would give -1, and the plain comparison would call the chart the user's own.
    return dashboard != -1 && dashboard == self.GetDatabase().GetDashboardID(user_id);
}

}  // namespace

// Stores a new filter for the acting user and replies with a status and the new id. The id stays
// -1 unless the filter was stored.
bool CKorvaneServerDatabaseInterface::ProcessAddUserItemFilter(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_256_ADD_USER_ITEM_FILTER) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int32_t status = kFilterNotStored;
    int64_t new_id = -1;
    int64_t me = -1;
    CClientDataUserItemFilter request;
    if (!IsOwnRequest(*this, body, &me)) {
        status = kFilterRefused;
    } else if (body.Read(kAddSavedFilterRequest, request) && !request.Name.IsEmpty()) {
        // The name is looked up before the insert, so that a name in use gets its own status and
        // not the general failure.
        if (GetDatabase().UserItemFilterNameExists(me, request.Name)) {
            status = kFilterNameUsed;
        } else {
            // Whatever user id the body carried in the record is replaced by the acting user's, so
            // the filter cannot be stored under another one.
            request.UserID = me;
            // This has to come before the insert, which takes the criteria from the same request.
            request.Criteria.ResolveOpenTimeRanges();
            if (GetDatabase().AddUserItemFilter(request)) {
                status = kFilterStored;
                new_id = request.ID;
            }
        }
    }
    return SendInt32AndIdReply(context, COMM_TRANSACTION_257_ADD_USER_ITEM_FILTER_RESULT, status,
                               new_id);
}

// Changes the name and description of a stored filter and nothing else. The edits go into the
// record read from the database, so criteria sent along with the request are not taken over.
bool CKorvaneServerDatabaseInterface::ProcessUpdateUserItemFilter(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_258_UPDATE_USER_ITEM_FILTER) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int32_t status = kFilterNotStored;
    int64_t me = -1;
    CClientDataUserItemFilter request;
    CClientDataUserItemFilter filter;
    // The order matters: filter.UserID means something only after the filter was read. All these
    // failures share one status, so the reply does not tell a filter that does not exist from one
    // of another user.
    if (!IsOwnRequest(*this, body, &me) || !body.Read(kUpdateSavedFilterRequest, request) ||
        request.Name.IsEmpty() || !GetDatabase().GetUserItemFilter(request.ID, filter) ||
        filter.UserID != me) {
        status = kFilterRefused;
    } else {
        const int64_t holder = GetDatabase().FindUserItemFilterID(me, request.Name);
        // A filter may keep its own name, or a change of the description alone would be turned
        // down. If filter 12 is updated to a name held by 12, it goes through; if 15 holds the
        // name, the status is 3.
        if (holder != -1 && holder != filter.ID) {
            status = kFilterNameUsed;
        } else {
            filter.Name = request.Name;
            filter.Description = request.Description;
            status =
                GetDatabase().UpdateUserItemFilterName(filter) ? kFilterStored : kFilterNotStored;
        }
    }
    return SendInt32Reply(context, COMM_TRANSACTION_259_UPDATE_USER_ITEM_FILTER_RESULT, status);
}

bool CKorvaneServerDatabaseInterface::ProcessGetUserItemFilterCount(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_262_GET_USER_ITEM_FILTER_COUNT) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t me = -1;
    // A refused request is answered with 0, the same as a user without filters.
    const int32_t count =
        IsOwnRequest(*this, body, &me) ? GetDatabase().GetUserItemFilterCount(me) : 0;
    return SendInt32Reply(context, COMM_TRANSACTION_263_GET_USER_ITEM_FILTER_COUNT_RESULT, count);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteUserItemFilter(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_264_DELETE_USER_ITEM_FILTER) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t me = -1;
    int64_t filter_id = -1;
    CClientDataUserItemFilter filter;
    // The filter is read first to learn its owner, and the delete is the last link of the chain,
    // so it runs only when all checks before it held. The reply does not say which one failed.
    const bool deleted = IsOwnRequest(*this, body, &me, filter_id) &&
                         GetDatabase().GetUserItemFilter(filter_id, filter) &&
                         filter.UserID == me && GetDatabase().DeleteUserItemFilter(filter_id);
    return context->ReplyBool(deleted ? 1 : 0);
}

// The body names no user here, just the item and its two stamps, so the rights are asked for the
// session's user and IsOwnRequest is not used.
bool CKorvaneServerDatabaseInterface::ProcessSetItemTimestamps(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_265_SET_ITEM_TIMESTAMPS) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t item_id = -1;
    int64_t created = 0;
    int64_t modified = 0;
    // Rewriting an item's history is a change of the item: full control on
    // its product.
    const bool set = body.Read(kInt64Body, item_id, created, modified) && item_id != -1 &&
                     HasItemRightsLevel0(GetSession().user_id, item_id) &&
                     GetDatabase().SetItemTimestamps(item_id, created, modified);
    return context->ReplyBool(set ? 1 : 0);
}

// Serves two operations under one request type, told apart by the length of the body: clearing the
// dashboard, or saving the places of its charts.
bool CKorvaneServerDatabaseInterface::ProcessClearDashboard(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_276_CLEAR_DASHBOARD) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t me = -1;
    if (!IsOwnRequest(*this, body, &me)) {
        return context->ReplyBool(0);
    }
    // Places after the user id save the dashboard: the charts listed stay,
    // in their places, and only the others go.
    if (body.size() > 8) {
        int64_t user_id = -1;
        std::vector<CDashboardChartPlace> places;
        // The layout starts with the user id, which is therefore read a second time. The places
        // are saved under me, the id already checked.
        const bool placed = body.Read(kPlaceChartsRequest, user_id, places) &&
                            GetDatabase().PlaceDashboardCharts(me, places);
        return context->ReplyBool(placed ? 1 : 0);
    }
    return context->ReplyBool(GetDatabase().ClearDashboard(me) ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessGetDashboardId(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_277_GET_DASHBOARD_ID) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t me = -1;
    // The reply is -1 both for a refused request and for a user who has no dashboard yet.
    const int64_t id = IsOwnRequest(*this, body, &me) ? GetDatabase().GetDashboardID(me) : -1;
    return SendId(context, COMM_TRANSACTION_278_GET_DASHBOARD_ID_RESULT, id);
}

bool CKorvaneServerDatabaseInterface::ProcessAddDashboard(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_279_ADD_DASHBOARD) || GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t me = -1;
    int64_t id = -1;
    // One dashboard per user: a second is not added (277 tells the first).
    if (IsOwnRequest(*this, body, &me) && GetDatabase().GetDashboardID(me) == -1) {
        // Only the owner is set; the other members go to the database with their defaults. The id
        // is read back from the record after the insert.
        CClientDataDashboardDef dashboard;
        dashboard.UserID = me;
        if (GetDatabase().AddDashboard(dashboard)) {
            id = dashboard.ID;
        }
    }
    return SendId(context, COMM_TRANSACTION_280_ADD_DASHBOARD_RESULT, id);
}

// Adds a chart to the user's own dashboard and replies with its id, or with -1 when anything
// failed.
bool CKorvaneServerDatabaseInterface::ProcessAddDashboardChart(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_281_ADD_DASHBOARD_CHART) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t me = -1;
    int64_t user_id = -1;
    int64_t id = -1;
    CClientDataDashboardChartDef request;
    // The dashboard named in the request has to be the user's. The test for -1 comes first because
    // GetDashboardID gives -1 for a user without one, and a request naming -1 would then compare
    // equal.
    if (IsOwnRequest(*this, body, &me) && body.Read(kAddChartRequest, user_id, request) &&
        request.DashboardDefID != -1 &&
        request.DashboardDefID == GetDatabase().GetDashboardID(me)) {
        // Done before the insert, as for saved filters, since the chart is stored from this
        // record.
        request.ResolveOpenTimeRanges();
        if (GetDatabase().AddDashboardChart(request)) {
            id = request.ID;
        }
    }
    return SendId(context, COMM_TRANSACTION_282_ADD_DASHBOARD_CHART_RESULT, id);
}

bool CKorvaneServerDatabaseInterface::ProcessAddDashboardChartFilterId(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_283_ADD_DASHBOARD_CHART_FILTER_ID) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t me = -1;
    int64_t user_id = -1;
    CClientDataDashboardChartFilterID request;
    bool added = false;
    // Two ids are checked on their own: the dashboard named in the request and the dashboard the
    // chart really belongs to. Without the second check, a request with the right dashboard could
    // attach a filter to a chart of another user.
    if (IsOwnRequest(*this, body, &me) && body.Read(kAddChartFilterIDRequest, user_id, request) &&
        request.DashboardDefID != -1 &&
        request.DashboardDefID == GetDatabase().GetDashboardID(me) &&
        IsOwnChart(*this, me, request.DashboardChartDefID)) {
        added = GetDatabase().AddDashboardChartFilterID(request);
    }
    return context->ReplyBool(added ? 1 : 0);
}

// Replies with the dashboard id, the count and the user's charts. A refusal, a failed read and a
// dashboard without charts all look the same: id -1 and count 0.
bool CKorvaneServerDatabaseInterface::ProcessGetDashboardCharts(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_284_GET_DASHBOARD_CHARTS) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t me = -1;
    RecordList<CClientDataDashboardChartDef> entries;
    COwnedRecords<CClientDataDashboardChartDef> charts;
    if (IsOwnRequest(*this, body, &me) && GetDatabase().GetDashboardCharts(me, charts.list())) {
        entries = TakeRecords<CClientDataDashboardChartDef>(charts.list());
    }
    // The id is told only along with charts.
    const int64_t dashboard_id = entries.empty() ? -1 : GetDatabase().GetDashboardID(me);
    return SendEntryListReply(context, COMM_TRANSACTION_285_GET_DASHBOARD_CHARTS_RESULT,
                              kIdCountHead.kSize, kChartEntry, entries, [&](CServerReply& reply) {
                                  int64_t id = dashboard_id;
                                  int32_t count = static_cast<int32_t>(entries.size());
                                  // The head goes to offset 0, in front of the entries. Three
                                  // charts on dashboard 5 give the head 5, 3.
                                  reply.WriteAt(0, kIdCountHead, id, count);
                              });
}

bool CKorvaneServerDatabaseInterface::ProcessGetDashboardChartFilterIds(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_286_GET_DASHBOARD_CHART_FILTER_IDS) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    // This body carries a chart id and no user id, so IsOwnRequest does not fit; the handler takes
    // the user from the session and asks for activity itself.
    const int64_t me = GetSession().user_id;
    int64_t chart_id = -1;
    RecordList<CClientDataDashboardChartFilterID> entries;
    COwnedRecords<CClientDataDashboardChartFilterID> rows;
    // Ownership is settled before the filter ids are read, so a chart of another user gives an
    // empty list, just as a chart without filters does.
    if (body.Read(kInt64Body, chart_id) && IsActiveUser(me) && IsOwnChart(*this, me, chart_id) &&
        GetDatabase().GetDashboardChartFilterIDs(chart_id, rows.list())) {
        entries = TakeRecords<CClientDataDashboardChartFilterID>(rows.list());
    }
    return SendCountedListReply(context, COMM_TRANSACTION_287_GET_DASHBOARD_CHART_FILTER_IDS_RESULT,
                                kChartFilterIDEntry, entries);
}

bool CKorvaneServerDatabaseInterface::ProcessGetDashboardChartCount(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_288_GET_DASHBOARD_CHART_COUNT) ||
        GetServer() == nullptr) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t me = -1;
    // As with the filter count, 0 also stands for a refused request.
    const int32_t count =
        IsOwnRequest(*this, body, &me) ? GetDatabase().GetDashboardChartCount(me) : 0;
    return SendInt32Reply(context, COMM_TRANSACTION_289_GET_DASHBOARD_CHART_COUNT_RESULT, count);
}
