#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessAddUserItemFilter(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_256_ADD_USER_ITEM_FILTER);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateUserItemFilter(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_258_UPDATE_USER_ITEM_FILTER);
}

bool CKorvaneServerDatabaseInterface::ProcessGetUserItemFilterCount(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_262_GET_USER_ITEM_FILTER_COUNT);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteUserItemFilter(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_264_DELETE_USER_ITEM_FILTER);
}

bool CKorvaneServerDatabaseInterface::ProcessSetItemTimestamps(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_265_SET_ITEM_TIMESTAMPS);
}

bool CKorvaneServerDatabaseInterface::ProcessClearDashboard(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_276_CLEAR_DASHBOARD);
}

bool CKorvaneServerDatabaseInterface::ProcessGetDashboardId(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_277_GET_DASHBOARD_ID);
}

bool CKorvaneServerDatabaseInterface::ProcessAddDashboard(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_279_ADD_DASHBOARD);
}

bool CKorvaneServerDatabaseInterface::ProcessAddDashboardChart(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_281_ADD_DASHBOARD_CHART);
}

bool CKorvaneServerDatabaseInterface::ProcessAddDashboardChartFilterId(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_283_ADD_DASHBOARD_CHART_FILTER_ID);
}

bool CKorvaneServerDatabaseInterface::ProcessGetDashboardCharts(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_284_GET_DASHBOARD_CHARTS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetDashboardChartFilterIds(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_286_GET_DASHBOARD_CHART_FILTER_IDS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetDashboardChartCount(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_288_GET_DASHBOARD_CHART_COUNT);
}
