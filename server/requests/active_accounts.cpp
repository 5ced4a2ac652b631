/*
 * Walks the user manager's list under its lock and gathers id, last log-on time and name of the
 * accounts whose active flag is set, so that callers work on their own list after the unlock.
 */
#include "server/requests/active_accounts.h"

#include <utility>

#include "server/app/server_interface.h"

std::vector<ActiveAccount> ActiveAccounts(CKorvaneServerInterface* server) {
    std::vector<ActiveAccount> accounts;
    if (server == nullptr) {
        return accounts;
    }
    CKorvaneServerUserManager& users = server->GetUserManager();
    users.Lock();
    CBrixMap& list = users.GetUserList();
    for (void* v = list.BeginIteration(); v != nullptr; v = list.NextInIteration()) {
        const auto* account = static_cast<const CKorvaneServerUser*>(v);
        if (account->active != 0) {
            ActiveAccount entry;
            entry.id = account->id;
            entry.time = account->last_log_on_time;
            entry.user_name = account->user_name;
            accounts.push_back(std::move(entry));
        }
    }
    // The iteration is closed while the lock is still held.
    list.EndIteration();
    users.Unlock();
    return accounts;
}
