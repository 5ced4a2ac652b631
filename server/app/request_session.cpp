#include "server/app/request_session.h"

#include "server/app/server_interface.h"
#include "transport/transaction_context.h"

CKorvaneServerRequestSession FindRequestSession(CKorvaneServerInterface& server,
                                                CCommTransactionContext* context) {
    CKorvaneServerRequestSession session;
    // The id the request arrived under, not its connection: that may be
    // closed and destroyed meanwhile.
    session.connection_id = context != nullptr ? context->GetSocketId() : -1;
    if (session.connection_id < 0) {
        return session;
    }
    // The fields are copied under the managers' locks: an account may be
    // deleted by another thread as soon as they are released.
    CKorvaneServerUserManager& users = server.GetUserManager();
    users.Lock();
    if (CKorvaneServerUser* account = users.FindUserByConnection(session.connection_id);
        account != nullptr && account->logged_on != 0) {
        session.kind = CKorvaneServerRequestSession::kUser;
        session.user_id = account->id;
    }
    users.Unlock();
    if (session.kind != CKorvaneServerRequestSession::kNone) {
        return session;
    }
    CKorvaneServerAdminManager& administrators = server.GetAdminManager();
    if (!administrators.IsConnectionBound(session.connection_id, &session.administrator_name,
                                          &session.administrator_full_rights)) {
        return session;
    }
    session.kind = CKorvaneServerRequestSession::kAdministrator;
    return session;
}
