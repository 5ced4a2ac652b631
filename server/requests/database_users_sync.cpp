#include <unordered_set>
#include <vector>

#include "foundation/text/owned_records.h"
#include "server/app/server_interface.h"
#include "server/requests/server_database_interface.h"

namespace {

// What the users table needs of an account, copied so that the database is
// never written while the user manager's lock is held.
struct AccountNames {
    int64_t id = -1;
    CBrixString user_name;
    CBrixString full_name;
    bool active = false;
};

std::vector<AccountNames> CopyAccounts(CKorvaneServerUserManager& users) {
    std::vector<AccountNames> accounts;
    users.Lock();
    CBrixMap& list = users.GetUserList();
    for (void* v = list.BeginIteration(); v != nullptr; v = list.NextInIteration()) {
        const auto* account = static_cast<CKorvaneServerUser*>(v);
        AccountNames names;
        names.id = account->id;
        names.user_name = account->user_name;
        names.full_name = account->full_name;
        names.active = account->active != 0;
        accounts.push_back(std::move(names));
    }
    list.EndIteration();
    users.Unlock();
    return accounts;
}

// A row left by an account that is gone stands for this account when the
// user names match, or both full names are given and match (any case).
bool RowMatchesAccount(const CKorvaneDataDatabaseUser& row, const AccountNames& account) {
    if (row.UserName.CompareNoCase(account.user_name) == 0) {
        return true;
    }
    return !row.FullName.IsEmpty() && !account.full_name.IsEmpty() &&
           row.FullName.CompareNoCase(account.full_name) == 0;
}

// Adds a row for every active account that has none; true when one was added.
bool AddMissingRows(CKorvaneDatabaseInterface& database, const std::vector<AccountNames>& accounts,
                    CBrixOptimizedMap& rows) {
    bool changed = false;
    for (const AccountNames& account : accounts) {
        if (!account.active || rows.Lookup(account.id) != nullptr ||
            database.FindDatabaseUserRowID(account.id) != -1) {
            continue;
        }
        if (database.AddDatabaseUser(account.id, account.user_name, account.full_name)) {
            changed = true;
        }
    }
    return changed;
}

}  // namespace

bool CKorvaneServerDatabaseInterface::SynchronizeDatabaseUsers() {
    CKorvaneServerInterface* server = GetServer();
    if (server == nullptr) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(lock_);
    if (!database_.IsOpen()) {
        return false;
    }
    const std::vector<AccountNames> accounts = CopyAccounts(server->GetUserManager());

    COwnedRecordMap<CKorvaneDataDatabaseUser> owned_rows;
    CBrixOptimizedMap& rows = owned_rows.map();
    database_.GetDatabaseUsers(rows);
    if (rows.GetCount() == 0) {
        return AddMissingRows(database_, accounts, rows);
    }

    std::unordered_set<int64_t> account_ids;
    for (const AccountNames& account : accounts) {
        account_ids.insert(account.id);
    }
    bool changed = false;
    for (const AccountNames& account : accounts) {
        auto* row = static_cast<CKorvaneDataDatabaseUser*>(rows.Lookup(account.id));
        if (row != nullptr) {
            if (row->UserName == account.user_name && row->FullName == account.full_name) {
                continue;
            }
            row->UserName = account.user_name;
            row->FullName = account.full_name;
            if (database_.SaveDatabaseUser(*row)) {
                changed = true;
            }
            continue;
        }
        if (!account.active) {
            continue;
        }
        // An account made anew (for example after the accounts file was
        // rebuilt) takes over the row its old self left, with every
        // reference to it. A row of an account that still exists is never
        // taken: two people may share a full name.
        for (void* v = rows.GetFirst(); v != nullptr; v = rows.GetNext()) {
            auto* candidate = static_cast<CKorvaneDataDatabaseUser*>(v);
            if (account_ids.count(candidate->UserID) != 0 ||
                !RowMatchesAccount(*candidate, account) ||
                !database_.ReassignUserReferences(candidate->UserID, account.id)) {
                continue;
            }
            const int64_t old_id = candidate->UserID;
            candidate->UserID = account.id;
            candidate->UserName = account.user_name;
            candidate->FullName = account.full_name;
            if (database_.SaveDatabaseUser(*candidate)) {
                changed = true;
            }
            rows.RemoveKey(old_id);
            rows.SetAtPointer(account.id, candidate);
            break;
        }
        rows.ResetCursor();
    }

    owned_rows.Clear();
    database_.GetDatabaseUsers(rows);
    if (AddMissingRows(database_, accounts, rows)) {
        changed = true;
    }
    return changed;
}
