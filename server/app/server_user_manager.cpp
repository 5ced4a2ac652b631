/*
 * Keeps the server's accounts in memory and in one enciphered file. Each account is a heap object
 * owned through users_, keyed by id; name_index_ holds second pointers to the same objects, keyed
 * by name. Public operations take lock_ and call one another while holding it, so the lock must
 * allow re-entry by its own thread. Passwords are hashed before the lock is taken, except while a
 * file is loaded. Loading replaces the whole set through AddLoadedUser; saving writes out every
 * account, the inactive ones included.
 */
#include "server/app/server_user_manager.h"

#include <mutex>
#include <vector>

#include "foundation/storage/coding.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "server/app/account_file.h"
#include "server/app/account_file_strings.h"
#include "server/app/account_name_key.h"
#include "foundation/storage/coding.h"
#include "server/app/password_hash.h"
#include "server/app/session_host.h"

namespace {

constexpr int32_t kAccountHashSize = 109;

}  // namespace

// last_log_on_time copies creation_time, which works because creation_time is declared first and
// members are initialised in declaration order.
CKorvaneServerUser::CKorvaneServerUser()
    : creation_time(GetCurrentFileTime()), last_log_on_time(creation_time) {}

CKorvaneServerUserManager::CKorvaneServerUserManager() {
    users_.SetHashSize(kAccountHashSize);
    name_index_.SetHashSize(kAccountHashSize);
    // These two ranges feed GenerateUserId: the size of one random step, and how many steps are
    // added.
    increment_source_.SetRange(1, 1000000000);
    repeat_source_.SetRange(1, 30);
}

CKorvaneServerUserManager::~CKorvaneServerUserManager() {
    RemoveAllUsers();
}

// Returns the new account's id, or -1 when hashing fails or AddLoadedUser refuses. The account
// exists only in memory until SaveUsers is called.
int64_t CKorvaneServerUserManager::AddUser(const CBrixString& user_name,
                                           const CBrixString& full_name,
                                           const CBrixString& password, int64_t id) {
    // Hashing is slow by design: not under the lock.
    CBrixString hash = hasher_.Hash(password);
    if (hash.GetLength() < 1) {
        return -1;
    }
    CLockHold guard(lock_);
    return AddLoadedUser(user_name, full_name, hash, id, GetCurrentFileTime(), 1);
}

// Creates the account and enters it in both maps, or in neither. An id of -1 asks for a generated
// one; an empty name is refused with -1. Inactive accounts are indexed by name here too, unlike in
// RebuildNameMap.
int64_t CKorvaneServerUserManager::AddLoadedUser(const CBrixString& user_name,
                                                 const CBrixString& full_name,
                                                 const CBrixString& password_hash, int64_t id,
                                                 int64_t creation_time, uint8_t active) {
    CLockHold guard(lock_);
    if (user_name.GetLength() < 1) {
        return -1;
    }
    auto* account = new CKorvaneServerUser();
    account->user_name = user_name;
    account->full_name = full_name;
    account->password = password_hash;
    account->owner = this;
    account->id = id != -1 ? id : GenerateUserId();
    account->creation_time = creation_time;
    account->active = active;
    if (!users_.SetAt64(account->id, account)) {
        delete account;
        return -1;
    }
    // The account is already in users_, so a failure here must take it out again before deleting
    // it, or the map would keep a dangling pointer.
    if (!name_index_.SetAt64(GetAccountNameKey(user_name), account)) {
        users_.RemoveKey64(account->id);
        delete account;
        return -1;
    }
    return account->id;
}

// Starts from the current file time and adds a random number of random steps. With 3 steps of 5,
// 10 and 20 the id is the time plus 35. The result therefore lies somewhat ahead of the clock and
// must not be read as a creation time.
int64_t CKorvaneServerUserManager::GenerateUserId() {
    CLockHold guard(lock_);
    for (;;) {
        int64_t id = GetCurrentFileTime();
        int32_t repeats = repeat_source_.Next();
        for (int32_t i = 0; i < repeats; ++i) {
            id += increment_source_.Next();
        }
        // Inactive accounts stay in users_, so their ids are not given out again. A clash draws a
        // fresh time and fresh steps.
        if (users_.Lookup64(id) == nullptr) {
            return id;
        }
    }
}

CKorvaneServerUser* CKorvaneServerUserManager::FindUserById(int64_t id) {
    CLockHold guard(lock_);
    if (users_.GetCount() < 1) {
        return nullptr;
    }
    return static_cast<CKorvaneServerUser*>(users_.Lookup64(id));
}

// May return an inactive account, since AddLoadedUser indexes those and DeleteUser leaves the
// index alone when it only deactivates. Callers that need a usable account must test active, as
// UpdateUser does.
CKorvaneServerUser* CKorvaneServerUserManager::FindUserByName(const CBrixString& user_name) {
    CLockHold guard(lock_);
    return static_cast<CKorvaneServerUser*>(name_index_.Lookup64(GetAccountNameKey(user_name)));
}

// Walks the accounts instead of using name_index_, so an inactive account of the same name cannot
// hide the active one. Case is ignored.
CKorvaneServerUser* CKorvaneServerUserManager::FindActiveUserByName(const CBrixString& user_name) {
    CLockHold guard(lock_);
    CKorvaneServerUser* found = nullptr;
    for (void* v = users_.BeginIteration(); v != nullptr; v = users_.NextInIteration()) {
        auto* account = static_cast<CKorvaneServerUser*>(v);
        if (account->active && account->user_name.CompareNoCase(user_name) == 0) {
            found = account;
            break;
        }
    }
    users_.EndIteration();
    return found;
}

// An account without a connection holds -1, so asking for -1 yields the first active account that
// has none.
CKorvaneServerUser* CKorvaneServerUserManager::FindUserByConnection(int32_t connection_id) {
    CLockHold guard(lock_);
    CKorvaneServerUser* found = nullptr;
    for (void* v = users_.BeginIteration(); v != nullptr; v = users_.NextInIteration()) {
        auto* account = static_cast<CKorvaneServerUser*>(v);
        if (account->active && account->connection_id == connection_id) {
            found = account;
            break;
        }
    }
    users_.EndIteration();
    return found;
}

// First half of a log-on checked on another thread: the caller verifies the password against this
// copy, then passes the copy to LogOnUser as checked_hash.
CBrixString CKorvaneServerUserManager::GetLogOnHash(const CBrixString& user_name) {
    CLockHold guard(lock_);
    CKorvaneServerUser* found = FindActiveUserByName(user_name);
    return found != nullptr ? found->password : hasher_.DummyHash();
}

// Works in three steps: copy the hash and id under the lock, verify the password without it, then
// lock again and confirm that the account is unchanged. The pointer from the first step is not
// kept, because the account may be deleted while the lock is free.
int32_t CKorvaneServerUserManager::LogOnUser(const CBrixString& user_name,
                                             const CBrixString& password,
                                             CKorvaneServerUser** account,
                                             const CBrixString* checked_hash) {
    CBrixString stored;
    int64_t id = -1;
    {
        CLockHold guard(lock_);
        CKorvaneServerUser* found = FindActiveUserByName(user_name);
        if (found != nullptr) {
            stored = found->password;
            id = found->id;
        }
    }
    // The caller verified against a hash fetched earlier. If the password was changed since, the
    // two hashes differ and the log-on is refused. The id test also refuses an unknown name whose
    // caller was given the dummy hash.
    if (checked_hash != nullptr) {
        if (id == -1 || *checked_hash != stored) {
            return kUserLogOnRefused;
        }
    } else if (id == -1) {
        // An unknown name costs a check too.
        CPasswordHasher::Verify(hasher_.DummyHash(), password);
        return kUserLogOnRefused;
    } else if (!CPasswordHasher::Verify(stored, password)) {
        // The slow check runs unlocked, so the other threads' lookups and
        // rights checks do not wait for it; the account is looked at again
        // afterwards.
        return kUserLogOnRefused;
    }
    CLockHold guard(lock_);
    CKorvaneServerUser* found = FindUserById(id);
    // During the unlocked check another thread may have deleted or deactivated the account or
    // changed its password; each of these refuses the log-on.
    if (found == nullptr || !found->active || found->password != stored) {
        return kUserLogOnRefused;
    }
    // Filled in before the logged_on test, so the caller also gets the account when the answer is
    // kUserLogOnAlreadyLoggedOn. A refusal leaves the caller's pointer untouched.
    if (account != nullptr) {
        *account = found;
    }
    if (found->logged_on) {
        return kUserLogOnAlreadyLoggedOn;
    }
    found->logged_on = 1;
    found->log_on_count += 1;
    found->last_log_on_time = GetCurrentFileTime();
    // The scheduler is called with lock_ held, so it must not wait for a thread that needs this
    // manager.
    if (log_on_save_) {
        log_on_save_();
    } else {
        SaveUsers();
    }
    return kUserLogOnAccepted;
}

bool CKorvaneServerUserManager::LogOffUser(int64_t id) {
    CLockHold guard(lock_);
    CKorvaneServerUser* account = FindUserById(id);
    if (account == nullptr || !account->active) {
        return false;
    }
    account->logged_on = 0;
    SaveUsers();
    return true;
}

// Returns whether a connection was closed, not whether the session ended: an account without a
// connection has its session fields reset and still gives false.
bool CKorvaneServerUserManager::DisconnectUserSession(CKorvaneServerUser* account,
                                                      SessionEndReason reason) {
    CLockHold guard(lock_);
    if (account == nullptr) {
        return false;
    }
    // Taken after lock_, the order the account's lock requires; the reverse order could deadlock
    // with a thread already in here.
    CLockHold account_guard(account->lock);
    bool closed = false;
    if (account->connection_id != -1 && server_ != nullptr) {
        closed = server_->EndSessionConnection(account->connection_id, reason);
    }
    // Reset even when the host found no connection, so that a stale session cannot keep the
    // account from logging on again.
    account->logged_on = 0;
    account->connection_id = -1;
    return closed;
}

bool CKorvaneServerUserManager::DisconnectUser(int64_t id, SessionEndReason reason) {
    CLockHold guard(lock_);
    CKorvaneServerUser* account = FindUserById(id);
    return account != nullptr && DisconnectUserSession(account, reason);
}

// Returns false, with nothing changed, for a failed hash, an unknown id or a name that another
// active account holds. The change is in memory only; unlike SetUserPassword, this does not save.
bool CKorvaneServerUserManager::UpdateUser(int64_t id, const CBrixString& user_name,
                                           const CBrixString& full_name,
                                           const CBrixString& password) {
    CBrixString hash;
    if (password.GetLength() > 0) {
        hash = hasher_.Hash(password);
        if (hash.GetLength() < 1) {
            return false;
        }
    }
    CLockHold guard(lock_);
    CKorvaneServerUser* account = FindUserById(id);
    if (account == nullptr) {
        return false;
    }
    CKorvaneServerUser* named = FindUserByName(user_name);
    // The account may keep its own name, and may take over the name of an inactive one.
    if (named != nullptr && named != account && named->active) {
        return false;
    }
    if (hash.GetLength() > 0) {
        account->password = hash;
    }
    account->user_name = user_name;
    account->full_name = full_name;
    // The index is keyed by name, so without this the old name would still lead to the account.
    RebuildNameMap();
    return true;
}

bool CKorvaneServerUserManager::SetUserPassword(int64_t id, const CBrixString& password) {
    CBrixString hash = hasher_.Hash(password);
    if (hash.GetLength() < 1) {
        return false;
    }
    CLockHold guard(lock_);
    CKorvaneServerUser* account = FindUserById(id);
    if (account == nullptr) {
        return false;
    }
    account->password = hash;
    return SaveUsers();
}

bool CKorvaneServerUserManager::SetUserGroup(int64_t id, int64_t group_id) {
    CLockHold guard(lock_);
    CKorvaneServerUser* account = FindUserById(id);
    if (account == nullptr || !account->active) {
        return false;
    }
    account->group_id = group_id;
    return true;
}

// Removes an account that never logged on; one that did is only made inactive. Neither case saves
// the file.
bool CKorvaneServerUserManager::DeleteUser(int64_t id) {
    CLockHold guard(lock_);
    CKorvaneServerUser* account = FindUserById(id);
    if (account == nullptr) {
        return false;
    }
    if (account->log_on_count != 0) {
        // Records of the database still name this account: keep its id.
        account->active = 0;
        return true;
    }
    users_.RemoveKey64(id);
    delete account;
    // The index can still point at the account just deleted, so the rebuild must happen before
    // lock_ is released.
    RebuildNameMap();
    return true;
}

bool CKorvaneServerUserManager::RemoveAllUsers() {
    CLockHold guard(lock_);
    name_index_.RemoveAll();
    // The pointers are gathered first and deleted only after both maps are empty, so no map ever
    // refers to a freed account and the walk is not disturbed.
    std::vector<CKorvaneServerUser*> accounts;
    for (void* v = users_.BeginIteration(); v != nullptr; v = users_.NextInIteration()) {
        accounts.push_back(static_cast<CKorvaneServerUser*>(v));
    }
    users_.EndIteration();
    users_.RemoveAll();
    for (CKorvaneServerUser* account : accounts) {
        delete account;
    }
    return true;
}

bool CKorvaneServerUserManager::RebuildNameMap() {
    CLockHold guard(lock_);
    name_index_.RemoveAll();
    bool ok = true;
    for (void* v = users_.BeginIteration(); v != nullptr; v = users_.NextInIteration()) {
        auto* account = static_cast<CKorvaneServerUser*>(v);
        if (account->active) {
            // SetAt64 stands before ok, so one failure does not stop the remaining accounts from
            // being indexed.
            ok = name_index_.SetAt64(GetAccountNameKey(account->user_name), account) && ok;
        }
    }
    users_.EndIteration();
    return ok;
}

int32_t CKorvaneServerUserManager::GetActiveUserCount() {
    CLockHold guard(lock_);
    int32_t count = 0;
    for (void* v = users_.BeginIteration(); v != nullptr; v = users_.NextInIteration()) {
        count += static_cast<CKorvaneServerUser*>(v)->active ? 1 : 0;
    }
    users_.EndIteration();
    return count;
}

int32_t CKorvaneServerUserManager::GetLoggedOnUserCount() {
    CLockHold guard(lock_);
    int32_t count = 0;
    for (void* v = users_.BeginIteration(); v != nullptr; v = users_.NextInIteration()) {
        count += static_cast<CKorvaneServerUser*>(v)->logged_on ? 1 : 0;
    }
    users_.EndIteration();
    return count;
}

// An account that never logged on counts with the time its last_log_on_time was initialised to.
// Without active accounts the result is the epoch.
int64_t CKorvaneServerUserManager::GetLatestUserTime() {
    CLockHold guard(lock_);
    int64_t latest = GetEpochFileTime();
    for (void* v = users_.BeginIteration(); v != nullptr; v = users_.NextInIteration()) {
        auto* account = static_cast<CKorvaneServerUser*>(v);
        if (account->active && account->last_log_on_time > latest) {
            latest = account->last_log_on_time;
        }
    }
    users_.EndIteration();
    return latest;
}

int32_t CKorvaneServerUserManager::GetUserRecordSize(CKorvaneServerUser* account) {
    CLockHold guard(account->lock);
    return kFixedRecordSize + GetAccountStringSize(account->user_name) +
           GetAccountStringSize(account->full_name) + GetAccountStringSize(account->password);
}

// Starts at 8 for the version and the count. The sum is kept in 64 bits so that a total beyond
// int32 is seen and reported as -1 instead of wrapping.
int32_t CKorvaneServerUserManager::GetFileDataSize() {
    CLockHold guard(lock_);
    int64_t size = 8;
    for (void* v = users_.BeginIteration(); v != nullptr; v = users_.NextInIteration()) {
        size += GetUserRecordSize(static_cast<CKorvaneServerUser*>(v));
    }
    users_.EndIteration();
    return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

// Writes one record at *offset and moves *offset past it only on success. Bytes 29 to 31 and the
// closing 24 are not written, so the buffer must already hold zeros there.
bool CKorvaneServerUserManager::WriteUserRecord(CKorvaneServerUser* account, unsigned char* buffer,
                                                int32_t size, int32_t* offset) {
    int32_t at = *offset;
    // Widened to 64 bits so that an offset near INT32_MAX cannot overflow and slip past the bound.
    if (at < 0 || static_cast<int64_t>(at) + kFixedRecordSize > size) {
        return false;
    }
    unsigned char* record = buffer + at;
    EncodeInt64(record, account->id);
    EncodeInt64(record + 8, account->creation_time);
    EncodeInt64(record + 16, account->last_log_on_time);
    EncodeInt32(record + 24, account->log_on_count);
    record[28] = account->active ? 1 : 0;
    EncodeInt64(record + 32, account->group_id);
    int32_t name = 0;
    int32_t full = 0;
    int32_t password = 0;
    if (!WriteAccountString(buffer, size, at + 40, account->user_name, &name) ||
        !WriteAccountString(buffer, size, at + 40 + name, account->full_name, &full) ||
        !WriteAccountString(buffer, size, at + 40 + name + full, account->password, &password)) {
        return false;
    }
    // The fixed 64 bytes are 40 before the strings and 24 after them. A record at 8 with strings
    // of 10, 20 and 30 bytes puts them at 48, 58 and 78, and ends at 8 + 64 + 60 = 132.
    int64_t end = static_cast<int64_t>(at) + kFixedRecordSize + name + full + password;
    if (end > size) {
        return false;
    }
    *offset = static_cast<int32_t>(end);
    return true;
}

// The lock is held from sizing to writing, so no account can change between the two and outgrow
// the computed size.
bool CKorvaneServerUserManager::SaveUsers() {
    CLockHold guard(lock_);
    int32_t size = GetFileDataSize();
    return SaveAccountFile(*this, file_path_, size, {kFileVersion, users_.GetCount()}, users_,
                           [this](void* v, unsigned char* buffer, int32_t length, int32_t* offset) {
                               return WriteUserRecord(static_cast<CKorvaneServerUser*>(v), buffer,
                                                      length, offset);
                           });
}

// Reads the layout that WriteUserRecord produces, so the offsets in both must change together.
// Must run under lock_, and on false may leave some accounts added; LoadUsers clears them.
bool CKorvaneServerUserManager::ReadUserRecords(const unsigned char* payload, int32_t length) {
    int32_t count = 0;
    // Every record takes at least its fixed part and three 8-byte strings.
    if (!ReadAccountFileHeader(payload, length, kFileVersion, 8, kFixedRecordSize + 24, &count)) {
        return false;
    }
    int32_t at = 8;
    for (int32_t i = 0; i < count; ++i) {
        // Covers the fixed fields decoded below; the strings check their own bounds, and end is
        // tested once their sizes are known.
        if (static_cast<int64_t>(at) + kFixedRecordSize > length) {
            return false;
        }
        const unsigned char* record = payload + at;
        CBrixString name;
        CBrixString full;
        CBrixString password;
        int32_t a = 0;
        int32_t b = 0;
        int32_t c = 0;
        if (!ReadAccountString(payload, length, at + 40, &name, &a) ||
            !ReadAccountString(payload, length, at + 40 + a, &full, &b) ||
            !ReadAccountString(payload, length, at + 40 + a + b, &password, &c)) {
            return false;
        }
        int64_t end = static_cast<int64_t>(at) + kFixedRecordSize + a + b + c;
        if (end > length) {
            return false;
        }
        if (!CPasswordHasher::IsHash(password)) {
            // Written in the clear by an older program: keep only its hash.
            password = hasher_.Hash(password);
            if (password.GetLength() < 1) {
                return false;
            }
        }
        int64_t id = AddLoadedUser(name, full, password, DecodeInt64(record),
                                   DecodeInt64(record + 8), record[28] != 0 ? 1 : 0);
        if (id == -1) {
            return false;
        }
        // AddLoadedUser takes neither the log-on data nor the group, so these are set afterwards.
        // The lookup succeeds because the account was just added and the lock is still held.
        CKorvaneServerUser* account = FindUserById(id);
        account->last_log_on_time = DecodeInt64(record + 16);
        account->log_on_count = DecodeInt32(record + 24);
        account->group_id = DecodeInt64(record + 32);
        at = static_cast<int32_t>(end);
    }
    return true;
}

bool CKorvaneServerUserManager::LoadUsers() {
    CLockHold guard(lock_);
    if (server_ == nullptr) {
        return false;
    }
    // Runs before the file is opened, so a failed load leaves the manager empty and does not bring
    // back the earlier accounts.
    RemoveAllUsers();
    // A refused payload leaves no half-loaded accounts behind.
    bool loaded =
        LoadAccountFile(*this, file_path_, [this](const unsigned char* payload, int32_t length) {
            if (ReadUserRecords(payload, length)) {
                return true;
            }
            RemoveAllUsers();
            return false;
        });
    // A file that reads well but holds no accounts also counts as not loaded.
    return loaded && users_.GetCount() > 0;
}
