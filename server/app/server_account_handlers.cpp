// Administrator accounts, user accounts and the password change.

#include <mutex>

#include "admin_protocol/admin_account_layouts.h"
#include "client_protocol/client_session_layouts.h"
#include "server/app/account_lock_hold.h"
#include "server/app/account_name_check.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/app/server_incoming_router.h"
#include "server/app/server_interface.h"
#include "server/app/session_transactions.h"
#include "server/productdb/korvane_database_interface.h"

namespace {

// Runs work on the open product database under the manager's and the
// dispatcher's locks, in that order; false without an open database.
template <class Work>
bool WithDatabase(CKorvaneServerDatabaseInterfaceManager& manager, Work work) {
    // The dispatcher is looked up only once the manager's lock is held, and the open test waits
    // for the dispatcher's own lock. Both guards last until work has returned, so work can use the
    // database freely but must not keep the reference it is given. Whatever work returns becomes
    // the result, so a false can mean either no open database or work that failed.
    std::lock_guard<CBrixLock> hold(manager.GetLock());
    CKorvaneServerDatabaseDispatcher* dispatcher = manager.GetDispatcher();
    if (dispatcher == nullptr) {
        return false;
    }
    std::lock_guard<CBrixLock> hold_dispatcher(dispatcher->GetLock());
    if (!dispatcher->IsDatabaseOpen()) {
        return false;
    }
    return work(dispatcher->GetDatabase());
}

}  // namespace

// The reply is 1 only when the body could be read, the name passed both checks and
// AddAdministrator stored the account. An unreadable body, a refused or duplicate name and a
// failed save all come back as 0.
bool CKorvaneServerIncomingRouter::OnAddAdministrator(CCommTransactionContext* context) {
    bool may_edit = false;
    CBrixString name;
    CBrixString password;
    bool added = false;
    if (ReadRequestBody(context, kAdminFlagTexts, may_edit, name, password) && !name.IsEmpty() &&
        IsAcceptableAccountName(name)) {
        added = server_->GetAdminManager().AddAdministrator(name, password, may_edit);
    }
    // There is no early return above, so the clear password is wiped on the failure paths too. The
    // manager keeps only a hash of it.
    password.ZeroBuffer();
    return context->ReplyBool(added ? 1 : 0);
}

// Changes name, rights and, if one is given, the password of an account found by its current name.
// An unknown current name or an empty new one is turned down by UpdateAdministrator, and an empty
// password leaves the stored hash alone.
bool CKorvaneServerIncomingRouter::OnUpdateAdministrator(CCommTransactionContext* context) {
    bool may_edit = false;
    CBrixString current_name;
    CBrixString new_name;
    CBrixString password;
    bool updated = false;
    if (ReadRequestBody(context, kAdminFlagTexts, may_edit, current_name, new_name, password) &&
        IsAcceptableAccountName(new_name)) {
        CKorvaneServerAdminManager& administrators = server_->GetAdminManager();
        // Two accounts of one name could not both log on: a rename onto
        // another account's name is refused.
        CKorvaneServerAdminEntry* named = administrators.FindAdministrator(new_name);
        // Names are compared without regard to case, so changing "anna" to "Anna" finds the same
        // entry twice and is let through. Changing "anna" to "Bob" while a "bob" exists finds two
        // different entries and is refused.
        if (named == nullptr || named == administrators.FindAdministrator(current_name)) {
            updated =
                administrators.UpdateAdministrator(current_name, new_name, password, may_edit);
        }
    }
    password.ZeroBuffer();
    return context->ReplyBool(updated ? 1 : 0);
}

// A reply of 0 also covers an administrator who is still logged on, since DeleteAdministrator
// refuses to remove an entry bound to a connection.
bool CKorvaneServerIncomingRouter::OnDeleteAdministrator(CCommTransactionContext* context) {
    CBrixString name;
    const bool deleted = ReadRequestBody(context, kAdminTexts, name) &&
                         server_->GetAdminManager().DeleteAdministrator(name);
    return context->ReplyBool(deleted ? 1 : 0);
}

bool CKorvaneServerIncomingRouter::OnGetAdministrators(CCommTransactionContext* context) {
    CBrixList entries;
    // This list only borrows the manager's entries, so they must not be deleted here. The records
    // built from them below are this method's own.
    server_->GetAdminManager().ForEachAdministrator(entries);
    CBrixList records;
    for (CBrixListElement* e = entries.GetHead(); e != nullptr; e = e->next) {
        auto* entry = static_cast<CKorvaneServerAdminEntry*>(e->value);
        auto* record = new CAdminDataAdministrator();
        record->UserName = entry->name;
        // Listings never carry a password.
        record->LoggedOn = entry->connection_id != -1;
        record->MayEditAdministrators = entry->full_rights != 0;
        record->RecordCreationTimestamp = entry->creation_time;
        records.AddTail(record);
    }
    const bool sent = SendAdminListReply<CAdminDataAdministrator>(
        context, COMM_TRANSACTION_40_GET_ADMINISTRATORS_RESULT, kAdminAdministratorEntry, records);
    // The records are freed whether or not the reply could be sent.
    DeleteOwnedRecords<CAdminDataAdministrator>(records);
    return sent;
}

// With no open database the list stays empty and is still sent, so the sender gets a list reply in
// either case. Rows are copied into records under the database locks, and the reply is sent after
// those are released.
bool CKorvaneServerIncomingRouter::OnGetDatabaseUsers(CCommTransactionContext* context) {
    CBrixList records;
    WithDatabase(*database_manager_, [&](CKorvaneDatabaseInterface& database) {
        CBrixOptimizedMap users;
        const bool read = database.GetDatabaseUsers(users);
        for (void* v = users.GetFirst(); v != nullptr; v = users.GetNext()) {
            auto* user = static_cast<CKorvaneDataDatabaseUser*>(v);
            auto* record = new CAdminDataUser();
            record->UserID = user->UserID;
            record->UserName = user->UserName;
            record->FullName = user->FullName;
            records.AddTail(record);
            // The rows read into the map are this method's to free. From here the map holds
            // pointers to deleted users, which is why it is emptied right after the loop.
            delete user;
        }
        users.RemoveAll();
        return read;
    });
    const bool sent = SendAdminListReply<CAdminDataUser>(
        context, COMM_TRANSACTION_47_GET_DATABASE_USERS_RESULT, kAdminDatabaseUserEntry, records);
    DeleteOwnedRecords<CAdminDataUser>(records);
    return sent;
}

// Sends the accounts, or only the active ones if the request's flag is set. A request without a
// readable flag gets a plain 0 instead of a list.
bool CKorvaneServerIncomingRouter::OnGetUsers(CCommTransactionContext* context) {
    bool active_only = false;
    if (!ReadRequestBody(context, kAdminByte, active_only)) {
        return context->ReplyBool(0);
    }
    CBrixList records;
    CKorvaneServerUserManager& users = server_->GetUserManager();
    {
        // The accounts are copied while the user manager is locked, because another thread may
        // delete one once the lock is gone. The block ends before the send, so other threads need
        // not wait for the reply to go out.
        CAccountLockHold<CKorvaneServerUserManager> hold(users);
        CBrixMap& list = users.GetUserList();
        for (void* v = list.BeginIteration(); v != nullptr; v = list.NextInIteration()) {
            auto* account = static_cast<CKorvaneServerUser*>(v);
            if (active_only && !account->active) {
                continue;
            }
            auto* record = new CAdminDataUser();
            record->UserID = account->id;
            record->RecordCreationTimestamp = account->creation_time;
            record->LastLoginTimestamp = account->last_log_on_time;
            record->LoginCount = account->log_on_count;
            record->GroupID = account->group_id;
            record->LoggedIn = account->logged_on != 0;
            record->Active = account->active != 0;
            record->UserName = account->user_name;
            record->FullName = account->full_name;
            records.AddTail(record);
        }
        list.EndIteration();
    }
    const bool sent = SendAdminListReply<CAdminDataUser>(
        context, COMM_TRANSACTION_49_GET_USERS_RESULT, kAdminUserEntry, records);
    DeleteOwnedRecords<CAdminDataUser>(records);
    return sent;
}

// Answers with an id and a result code in all cases. A new account gives its id with kAddUserDone,
// a taken name gives -1 with kAddUserNameInUse, and anything else gives -1 with kAddUserFailed.
bool CKorvaneServerIncomingRouter::OnAddUser(CCommTransactionContext* context) {
    CBrixString name;
    CBrixString full_name;
    CBrixString password;
    int64_t id = -1;
    int32_t result = kAddUserFailed;
    CKorvaneServerUserManager& users = server_->GetUserManager();
    if (ReadRequestBody(context, kAdminTexts, name, full_name, password) &&
        IsAcceptableAccountName(name)) {
        // Tested ahead of AddUser so that a taken name gets its own code instead of the general
        // failure.
        if (users.FindActiveUserByName(name) != nullptr) {
            result = kAddUserNameInUse;
        } else {
            id = users.AddUser(name, full_name, password, -1);
            if (id != -1) {
                users.SaveUsers();
                // If the full synchronization fails, only the new user's row is added. The row is
                // looked up first, because the synchronization may have written it before failing,
                // and a second row for the same id must not follow. The account is already saved
                // by now, so the result is kAddUserDone even if the database has no row for it
                // yet.
                if (!database_manager_->SynchronizeDatabaseUsers()) {
                    WithDatabase(*database_manager_, [&](CKorvaneDatabaseInterface& database) {
                        return database.FindDatabaseUserRowID(id) != -1 ||
                               database.AddDatabaseUser(id, name, full_name);
                    });
                }
                result = kAddUserDone;
            }
        }
    }
    password.ZeroBuffer();
    return SendLayoutReply(context, COMM_TRANSACTION_51_ADD_USER_RESULT, kAdminAddResult, id,
                           result);
}

// UpdateUser stands last in the condition, so nothing is changed unless the body was read and the
// name accepted. The reply tells whether the account was updated; the outcome of the database
// synchronization does not alter it.
bool CKorvaneServerIncomingRouter::OnUpdateUser(CCommTransactionContext* context) {
    int64_t id = -1;
    CBrixString name;
    CBrixString full_name;
    CBrixString password;
    bool updated = false;
    CKorvaneServerUserManager& users = server_->GetUserManager();
    // An empty password leaves the stored one as it is.
    if (ReadRequestBody(context, kAdminIdTexts, id, name, full_name, password) && !name.IsEmpty() &&
        IsAcceptableAccountName(name) && users.UpdateUser(id, name, full_name, password)) {
        users.SaveUsers();
        database_manager_->SynchronizeDatabaseUsers();
        updated = true;
    }
    password.ZeroBuffer();
    return context->ReplyBool(updated ? 1 : 0);
}

// Deletes the account and, only if it was never used, its database row. With a log_on_count of 0
// the row goes too; with 3 it stays, so that records naming the user still find it.
// OnSetUserAssignments can later move those records and remove the row.
bool CKorvaneServerIncomingRouter::OnDeleteUser(CCommTransactionContext* context) {
    int64_t id = -1;
    if (!ReadRequestBody(context, kAdminIds, id)) {
        return context->ReplyBool(0);
    }
    CKorvaneServerUserManager& users = server_->GetUserManager();
    bool never_logged_on = false;
    {
        // The count has to be read before DeleteUser, as the account is gone afterwards. An
        // unknown id leaves never_logged_on false.
        CAccountLockHold<CKorvaneServerUserManager> hold(users);
        CKorvaneServerUser* account = users.FindUserById(id);
        never_logged_on = account != nullptr && account->log_on_count == 0;
    }
    if (!users.DeleteUser(id)) {
        return context->ReplyBool(0);
    }
    users.SaveUsers();
    if (never_logged_on) {
        // No record of the database can name an account that never logged
        // on: its user row goes too.
        WithDatabase(*database_manager_, [&](CKorvaneDatabaseInterface& database) {
            return database.DeleteDatabaseUser(id);
        });
    }
    return context->ReplyBool(1);
}

// Hands the database records of one user over to another. For 7 and 9, references to 7 become
// references to 9, and row 7 is then deleted unless 7 still has an active account. An id of -1 or
// two equal ids are refused.
bool CKorvaneServerIncomingRouter::OnSetUserAssignments(CCommTransactionContext* context) {
    int64_t from_id = -1;
    int64_t to_id = -1;
    if (!ReadRequestBody(context, kAdminIds, from_id, to_id) || from_id == -1 || to_id == -1 ||
        from_id == to_id) {
        return context->ReplyBool(0);
    }
    bool from_has_account = false;
    {
        CKorvaneServerUserManager& users = server_->GetUserManager();
        // The account lock is released before WithDatabase takes the database locks, so the two
        // are not held together here.
        CAccountLockHold<CKorvaneServerUserManager> hold(users);
        CKorvaneServerUser* account = users.FindUserById(from_id);
        from_has_account = account != nullptr && account->active;
    }
    // Without a database nothing was moved, which is not reported as done.
    const bool moved = WithDatabase(*database_manager_, [&](CKorvaneDatabaseInterface& database) {
        // The references must move before the row is deleted, or records would for a time name a
        // user who has no row.
        database.ReassignUserReferences(from_id, to_id);
        if (!from_has_account) {
            database.DeleteDatabaseUser(from_id);
        }
        return true;
    });
    return context->ReplyBool(moved ? 1 : 0);
}

bool CKorvaneServerIncomingRouter::OnSetUserGroup(CCommTransactionContext* context) {
    int64_t user_id = -1;
    int64_t group_id = -1;
    if (!ReadRequestBody(context, kAdminIds, user_id, group_id)) {
        return context->ReplyBool(0);
    }
    CKorvaneServerGroupManager& groups = server_->GetGroupManager();
    CKorvaneServerUserManager& users = server_->GetUserManager();
    bool set = false;
    {
        // The groups stay locked from the lookup until the user is assigned, so the group cannot
        // be deleted in between. A group_id of -1 takes the user out of any group and needs no
        // lookup.
        CAccountLockHold<CKorvaneServerGroupManager> hold(groups);
        if (group_id == -1 || groups.FindGroupById(group_id) != nullptr) {
            set = users.SetUserGroup(user_id, group_id);
            if (set) {
                users.SaveUsers();
            }
        }
    }
    return context->ReplyBool(set ? 1 : 0);
}

// The users are saved only if DisconnectUser reports that it ended a session; otherwise the reply
// is 0 and the file is not touched.
bool CKorvaneServerIncomingRouter::OnForceUserLogOff(CCommTransactionContext* context) {
    int64_t id = -1;
    CKorvaneServerUserManager& users = server_->GetUserManager();
    const bool ended = ReadRequestBody(context, kAdminIds, id) && users.DisconnectUser(id, kSessionEndForcedOff);
    if (ended) {
        users.SaveUsers();
    }
    return context->ReplyBool(ended ? 1 : 0);
}

// Lets a logged-on user change their own password. The id in the body merely has to agree with the
// session: a request for account 15 sent over the session of account 12 is answered with 0. An
// empty password is refused here, whereas OnUpdateUser takes it to mean no change.
bool CKorvaneServerIncomingRouter::OnChangePassword(CCommTransactionContext* context,
                                                    const CKorvaneServerRequestSession& session) {
    int64_t id = -1;
    CBrixString password;
    if (!ReadRequestBody(context, kChangePasswordRequest, id, password) || id != session.user_id ||
        password.IsEmpty()) {
        password.ZeroBuffer();
        return context->ReplyBool(0);
    }
    // The global setting, and the policy of the account's group, must let
    // users change their password.
    bool allowed = server_->GetGlobalOptions().password_change_allowed;
    bool same = false;
    CKorvaneServerGroupManager& groups = server_->GetGroupManager();
    CKorvaneServerUserManager& users = server_->GetUserManager();
    if (allowed) {
        // Groups are locked before users, and OnSetUserGroup also starts with the groups' lock.
        // Taking them the other way round could leave two threads waiting for each other.
        CAccountLockHold<CKorvaneServerGroupManager> hold_groups(groups);
        CAccountLockHold<CKorvaneServerUserManager> hold_users(users);
        CKorvaneServerUser* account = users.FindUserById(id);
        CKorvaneServerGroup* group =
            account != nullptr ? groups.FindGroupById(account->group_id) : nullptr;
        // An account without a group is bound by the global setting alone. If the global setting
        // is off, this block is skipped and allowed stays false.
        allowed = account != nullptr && (group == nullptr || group->policy_flag_b != 0);
        // The password the account has already: the users file stays as it
        // is, and the user is told.
        same = allowed && CPasswordHasher::Verify(account->password, password);
    }
    // Runs after both locks have been released at the end of the block above.
    const bool changed = allowed && !same && users.SetUserPassword(id, password);
    password.ZeroBuffer();
    // Three answers are possible: kPasswordAlreadySet if the new password equals the old one, 1 if
    // it was changed, and 0 if it was not allowed or could not be set.
    return context->ReplyBool(same ? kPasswordAlreadySet : changed ? 1 : 0);
}
