// The server properties (33): the figures the administrator's server panel
// shows, answered by the database interface manager.

#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_transactions.h"
#include "server/app/request_reply.h"
#include "server/app/server_database_manager.h"
#include "server/app/server_interface.h"
#include "transport/network_address.h"
#include "transport/transaction_context.h"

bool CKorvaneServerDatabaseInterfaceManager::ReplyServerProperties(
    CCommTransactionContext* context) {
    if (context == nullptr || context->GetRequest() == nullptr || server_ == nullptr) {
        return false;
    }
    CAdminDataServerStatistics statistics;
    statistics.AdminPort = server_->GetAdministratorListenPort();
    statistics.ClientPort = server_->GetClientListenPort();
    statistics.StartTime = server_->GetStartTime();
    statistics.LoginCount = server_->GetLogOnCount();
    statistics.RequestCount = server_->GetRequestCount();
    // From the fixed base date, so a server nobody logged on to reports it.
    statistics.LastUserLoginTime = server_->GetUserManager().GetLatestUserTime();
    statistics.UsersLoggedIn = server_->GetUserManager().GetLoggedOnUserCount();
    statistics.HostAddress = GetLocalHostName();
    statistics.DatabaseFolder = GetDatabaseFolder();
    statistics.EmailServer = server_->GetSmtpServer();
    // A server without a database serves log-ons and fails every change:
    // the administrator is told why, in the words of the server's log.
    if (!dispatcher_ || !dispatcher_->IsDatabaseOpen()) {
        statistics.DatabaseUnavailable = CBrixString(server_->GetDatabaseUnavailableText().c_str());
    }
    return SendLayoutReply(context, COMM_TRANSACTION_34_GET_SERVER_PROPERTIES_RESULT,
                           kAdminServerStatistics, statistics);
}
