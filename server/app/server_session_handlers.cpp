// Log-on and log-off of users and administrators, the administration lock
// and the clock-synchronisation option.

#include "admin_protocol/admin_account_layouts.h"
#include "client_protocol/client_session_layouts.h"
#include "server/app/request_reply.h"
#include "server/app/server_incoming_router.h"
#include "server/app/server_interface.h"
#include "server/app/session_transactions.h"

namespace {

// The id of the request's connection, the one a session is bound to. A
// connection that closed meanwhile is noticed by IsConnectionActive.
int32_t GetRequestConnectionId(CCommTransactionContext* context) {
    return context->GetSocketId();
}

// A session bound to a connection that closed before the binding could see
// it would never be ended by the close: it is undone at once.
bool IsConnectionActive(CCommTransactionContext* context, int32_t connection_id) {
    CCommTransactionContextManager* manager = context->GetManager();
    return manager != nullptr && manager->GetSocketManager()->IsSocketActive(connection_id);
}

}  // namespace

bool CKorvaneServerIncomingRouter::OnAdministratorLogOn(CCommTransactionContext* context) {
    CBrixString name;
    CBrixString password;
    uint8_t may_edit = 0;
    int32_t result = kAdministratorLogOnRefused;
    const int32_t connection_id = GetRequestConnectionId(context);
    bool left = false;
    CKorvaneServerAdminManager& administrators = server_->GetAdminManager();
    // The password is checked first, so a sender without it learns nothing
    // about who is logged on.
    if (connection_id >= 0 && !checked_refused_ &&
        ReadRequestBody(context, kAdminTexts, name, password) &&
        administrators.CheckPassword(name, password, checked_hash_)) {
        CKorvaneServerAdminEntry* entry = administrators.FindAdministrator(name);
        const int32_t bound = entry != nullptr ? entry->connection_id : -1;
        if (entry == nullptr) {
            result = kAdministratorLogOnRefused;
        } else if (bound != -1 && bound != connection_id && IsConnectionActive(context, bound)) {
            result = kAdministratorLogOnAlreadyBound;
        } else {
            // Another administrator's session over this connection ends.
            CKorvaneServerAdminEntry* current =
                administrators.FindAdministratorByConnection(connection_id);
            if (current != nullptr && current != entry) {
                server_->EndAdministratorSessionOfConnection(connection_id);
            }
            if (server_->BindAdministratorConnection(name, connection_id)) {
                if (IsConnectionActive(context, connection_id)) {
                    may_edit = entry->full_rights ? 1 : 0;
                    result = kAdministratorLogOnAccepted;
                } else {
                    server_->EndAdministratorSessionOfConnection(connection_id);
                    left = true;
                }
            }
        }
    }
    password.ZeroBuffer();
    const bool accepted = result != kAdministratorLogOnRefused;
    // Read before the reply: once it is sent, the peer's acknowledgement may
    // release the context.
    const std::string account = accepted || left ? std::string() : FailedLogOnAccount(context);
    const bool sent = SendLayoutReply(context, COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT,
                                      kAdminLoginResult, may_edit, result);
    if (!left) {
        NoteLogOnOutcome(connection_id, account, accepted);
    }
    return sent;
}

bool CKorvaneServerIncomingRouter::OnClientLogOn(CCommTransactionContext* context) {
    CBrixString name;
    CBrixString password;
    int32_t result = kUserLogOnRefused;
    int64_t user_id = -1;
    CBrixString full_name;
    const int32_t connection_id = GetRequestConnectionId(context);
    bool left = false;
    // A password already checked on the pool is not hashed again.
    if (connection_id >= 0 && !checked_refused_ &&
        ReadRequestBody(context, kLoginRequest, name, password)) {
        result = server_->LogOnClient(name, password, &user_id, &full_name, connection_id,
                                      checked_hash_);
        if (result == kUserLogOnAccepted && !IsConnectionActive(context, connection_id)) {
            server_->EndSessionOfConnection(connection_id);
            result = kUserLogOnRefused;
            left = true;
        }
    }
    password.ZeroBuffer();
    if (result == kUserLogOnAccepted) {
        server_->IncrementLogOnCount();
    } else {
        user_id = -1;
        full_name = CBrixString();
    }
    const bool accepted = result == kUserLogOnAccepted;
    // Read before the reply: once it is sent, the peer's acknowledgement may
    // release the context.
    const std::string account = accepted || left ? std::string() : FailedLogOnAccount(context);
    const bool sent = SendLayoutReply(context, COMM_TRANSACTION_29_CLIENT_LOGIN_RESULT, kLoginReply,
                                      result, user_id, full_name);
    // A right password whose connection left meanwhile is no failure: it
    // must not slow its address's next log-ons.
    if (!left) {
        NoteLogOnOutcome(connection_id, account, accepted);
    }
    return sent;
}

bool CKorvaneServerIncomingRouter::OnClientLogOff(CCommTransactionContext* context,
                                                  const CKorvaneServerRequestSession& session) {
    // The session of this connection ends, whatever id the request names.
    return context->ReplyBool(server_->EndSession(session.user_id) ? 1 : 0);
}

bool CKorvaneServerIncomingRouter::OnAcquireAdministrationLock(
    CCommTransactionContext* context, const CKorvaneServerRequestSession& session) {
    return context->ReplyBool(server_->AcquireAdministrationLock(session.connection_id) ? 1 : 0);
}

bool CKorvaneServerIncomingRouter::OnReleaseAdministrationLock(
    CCommTransactionContext* context, const CKorvaneServerRequestSession& session) {
    return context->ReplyBool(server_->ReleaseAdministrationLock(session.connection_id) ? 1 : 0);
}

bool CKorvaneServerIncomingRouter::OnGetTimeSynchronization(CCommTransactionContext* context) {
    return context->ReplyBool(server_->GetTimeSynchronizationEnabled() ? 1 : 0);
}

bool CKorvaneServerIncomingRouter::OnSetTimeSynchronization(CCommTransactionContext* context) {
    bool enabled = false;
    if (!ReadRequestBody(context, kAdminByte, enabled)) {
        return context->ReplyBool(0);
    }
    const bool stored = server_->SetTimeSynchronizationEnabled(enabled);
    if (!stored) {
        return context->ReplyBool(0);
    }
    server_->SaveOptions();
    if (!enabled) {
        return context->ReplyBool(1);
    }
    // The hourly timer keeps what start-up gave it; turned on, the clock is
    // set once now, off the router's thread (time servers may be slow), and
    // the answer comes when that is done.
    CKorvaneServerInterface* server = server_;
    const bool queued = log_on_checks_.Submit([server, context](bool run) {
        if (run) {
            server->SynchronizeClockNow();
        }
        context->ReplyBool(1);
    });
    if (!queued) {
        server_->SynchronizeClockNow();
        return context->ReplyBool(1);
    }
    return true;
}
