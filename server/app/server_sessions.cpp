// The log-on sessions of the server object: user accounts and administrators
// bound to the transport connections they logged on over, and the
// administration lock held by one administrator session.

#include "server/app/account_lock_hold.h"
#include "server/app/server_interface.h"

// The outputs are reset first, so every refusal leaves the id at -1 and the name empty. A negative
// connection is refused before the password is looked at.
int32_t CKorvaneServerInterface::LogOnClient(const CBrixString& user_name,
                                             const CBrixString& password, int64_t* user_id,
                                             CBrixString* full_name, int32_t connection_id,
                                             const CBrixString* checked_hash) {
    *user_id = -1;
    *full_name = CBrixString();
    if (connection_id < 0) {
        return kUserLogOnRefused;
    }
    CKorvaneServerUserManager& users = user_manager_;
    CKorvaneServerUser* account = nullptr;
    int32_t result = users.LogOnUser(user_name, password, &account, checked_hash);
    if (result == kUserLogOnAlreadyLoggedOn && account != nullptr) {
        // The password was right: only now is the earlier session ended,
        // and its connection closed unless it is this one.
        bool same_connection = false;
        {
            // On the same connection only the flag is cleared, under the account lock, so the
            // connection stays open for the second attempt.
            CAccountLockHold<CKorvaneServerUserManager> hold(users);
            same_connection = account->connection_id == connection_id;
            if (same_connection) {
                account->logged_on = 0;
            }
        }
        // Called after the hold above has ended, so this method's own hold is not kept across the
        // disconnect.
        if (!same_connection) {
            users.DisconnectUserSession(account, kSessionEndLoggedOnElsewhere);
        }
        // Tried once more only: if this attempt also finds the account logged on, that result goes
        // back to the caller.
        result = users.LogOnUser(user_name, password, &account, checked_hash);
    }
    // Accepted without an account is turned into a refusal, since the code below dereferences it.
    if (result != kUserLogOnAccepted || account == nullptr) {
        return result == kUserLogOnAccepted ? kUserLogOnRefused : result;
    }
    CAccountLockHold<CKorvaneServerUserManager> hold(users);
    // A connection carries one session: another account logged on over it
    // is logged off.
    CBrixMap& list = users.GetUserList();
    // Example: account 7 logs on over connection 5 while account 3 is bound to it. Account 3 gets
    // logged_on 0 and connection -1 before 7 is bound, so a lookup by connection 5 cannot return
    // 3.
    for (void* v = list.BeginIteration(); v != nullptr; v = list.NextInIteration()) {
        auto* other = static_cast<CKorvaneServerUser*>(v);
        if (other != account && other->connection_id == connection_id) {
            other->logged_on = 0;
            other->connection_id = -1;
        }
    }
    list.EndIteration();
    account->connection_id = connection_id;
    *user_id = account->id;
    *full_name = account->full_name;
    return kUserLogOnAccepted;
}

bool CKorvaneServerInterface::EndSession(int64_t user_id) {
    CAccountLockHold<CKorvaneServerUserManager> hold(user_manager_);
    CKorvaneServerUser* account = user_manager_.FindUserById(user_id);
    if (account == nullptr || account->connection_id == -1) {
        return false;
    }
    // Goes from the user to the connection and back to whoever is bound there, with one hold over
    // both lookups and the log-off.
    CKorvaneServerUser* bound = user_manager_.FindUserByConnection(account->connection_id);
    return bound != nullptr && bound->logged_on && user_manager_.LogOffUser(bound->id);
}

bool CKorvaneServerInterface::EndSessionOfConnection(int32_t connection_id) {
    // Unbound accounts carry -1, so a lookup with it could match one of them.
    if (connection_id == -1) {
        return false;
    }
    CAccountLockHold<CKorvaneServerUserManager> hold(user_manager_);
    CKorvaneServerUser* account = user_manager_.FindUserByConnection(connection_id);
    if (account == nullptr || !account->logged_on) {
        return false;
    }
    return user_manager_.LogOffUser(account->id);
}

bool CKorvaneServerInterface::BindAdministratorConnection(const CBrixString& name,
                                                          int32_t connection_id) {
    return connection_id >= 0 && admin_manager_.SetConnection(name, connection_id);
}

bool CKorvaneServerInterface::EndAdministratorSessionOfConnection(int32_t connection_id) {
    if (connection_id == -1) {
        return false;
    }
    int32_t holder = connection_id;
    // Frees the lock only if this connection holds it: with 4 as holder, ending 5 changes nothing.
    // Done before the lookup, so it happens even when no administrator is found.
    administration_lock_holder_.compare_exchange_strong(holder, -1);
    if (admin_manager_.FindAdministratorByConnection(connection_id) == nullptr) {
        return false;
    }
    admin_manager_.LogOffConnection(connection_id);
    return true;
}

bool CKorvaneServerInterface::AcquireAdministrationLock(int32_t connection_id) {
    if (connection_id < 0) {
        return false;
    }
    int32_t holder = -1;
    // A failed exchange writes the present holder into holder. With 5 holding, a repeat by 5 is
    // thus true and a request by 6 false.
    return administration_lock_holder_.compare_exchange_strong(holder, connection_id) ||
           holder == connection_id;
}

bool CKorvaneServerInterface::ReleaseAdministrationLock(int32_t connection_id) {
    // Without this check, -1 would match a free lock and report a release.
    if (connection_id < 0) {
        return false;
    }
    int32_t holder = connection_id;
    return administration_lock_holder_.compare_exchange_strong(holder, -1);
}
