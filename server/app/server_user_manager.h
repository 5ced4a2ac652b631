#pragma once

#include <cstdint>
#include <functional>

#include "client_protocol/session_ended_notice.h"
#include "foundation/options/encrypted_file.h"
#include "foundation/options/random_number_generator.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_map.h"
#include "foundation/text/brix_string.h"
#include "server/app/password_hash.h"

class CKorvaneServerGroupManager;
class CKorvaneServerSessionHost;
class CKorvaneServerUserManager;

inline constexpr char kUsersFileName[] = "KorvaneServerUserData.cfg";

// One user account. The password field holds the password's hash text.
class CKorvaneServerUser {
public:
    CKorvaneServerUser();
    virtual ~CKorvaneServerUser() = default;
    CKorvaneServerUser(const CKorvaneServerUser&) = delete;
    CKorvaneServerUser& operator=(const CKorvaneServerUser&) = delete;

    CBrixString user_name;
    CBrixString full_name;
    CBrixString password;
    CKorvaneServerUserManager* owner = nullptr;
    int64_t id = -1;
    int64_t creation_time;
    int64_t last_log_on_time;
    int32_t log_on_count = 0;
    // Never stored: every account is logged off after a restart.
    uint8_t logged_on = 0;
    // Guards the account's session fields (logged_on, connection_id); taken after the user
    // manager's lock.
    CBrixLock lock;
    uint8_t active = 1;
    int64_t group_id = -1;
    int32_t connection_id = -1;
};

// Results of LogOnUser.
enum : int32_t {
    kUserLogOnAccepted = 0,
    kUserLogOnAlreadyLoggedOn = 1,
    kUserLogOnRefused = 2,
};

// The user accounts of the server and the enciphered users file that holds
// them. Payload (little-endian): int32 version 1, int32 count, then per
// account: int64 id, int64 creation time, int64 last log-on time, int32
// log-on count, byte active, 3 zero bytes, int64 group id, string records of
// user name, full name and password hash (each given its reserved size), 24
// zero bytes.
class CKorvaneServerUserManager : public CEncryptedFile {
public:
    static constexpr int32_t kFileVersion = 1;
    static constexpr int32_t kFixedRecordSize = 64;

    CKorvaneServerUserManager();
    ~CKorvaneServerUserManager() override;

    void SetFilePath(const CBrixString& path) { file_path_ = path; }
    const CBrixString& GetFilePath() const { return file_path_; }
    void SetServer(CKorvaneServerSessionHost* server) { server_ = server; }
    void SetGroupManager(CKorvaneServerGroupManager* groups) { group_manager_ = groups; }
    CPasswordHasher& GetPasswordHasher() { return hasher_; }

    // Refused (false, no account kept) when the file is missing, of another
    // version, cut short or malformed. Passwords an older program stored in
    // the clear are hashed as they are read.
    bool LoadUsers();
    bool SaveUsers();

    // The password is given in the clear and stored as its hash.
    int64_t AddUser(const CBrixString& user_name, const CBrixString& full_name,
                    const CBrixString& password, int64_t id);
    // Takes the stored hash text as it is.
    int64_t AddLoadedUser(const CBrixString& user_name, const CBrixString& full_name,
                          const CBrixString& password_hash, int64_t id, int64_t creation_time,
                          uint8_t active);
    int64_t GenerateUserId();

    CKorvaneServerUser* FindUserById(int64_t id);
    CKorvaneServerUser* FindUserByName(const CBrixString& user_name);
    CKorvaneServerUser* FindActiveUserByName(const CBrixString& user_name);
    CKorvaneServerUser* FindUserByConnection(int32_t connection_id);

    // checked_hash: the stored hash the password was already found to match
    // (a log-on check done off the router's thread), so it is not hashed
    // again; null to check here.
    int32_t LogOnUser(const CBrixString& user_name, const CBrixString& password,
                      CKorvaneServerUser** account, const CBrixString* checked_hash = nullptr);
    // With a scheduler, a log-on asks it to save the users file later (off
    // the thread every request passes, several log-ons in one save) instead
    // of saving before it answers; empty to save at once again. Set while no
    // log-on runs.
    void SetLogOnSaveScheduler(std::function<void()> schedule) {
        log_on_save_ = std::move(schedule);
    }
    // The password hash of the active account of that name; the dummy hash
    // when there is none, so that checking it costs the same.
    CBrixString GetLogOnHash(const CBrixString& user_name);
    bool LogOffUser(int64_t id);
    // Ends the account's session and closes its connection, telling the
    // client why first.
    bool DisconnectUserSession(CKorvaneServerUser* account, SessionEndReason reason);
    bool DisconnectUser(int64_t id, SessionEndReason reason);
    // An empty password leaves the stored one unchanged.
    bool UpdateUser(int64_t id, const CBrixString& user_name, const CBrixString& full_name,
                    const CBrixString& password);
    bool SetUserPassword(int64_t id, const CBrixString& password);
    bool SetUserGroup(int64_t id, int64_t group_id);
    bool DeleteUser(int64_t id);
    bool RemoveAllUsers();
    bool RebuildNameMap();

    int32_t GetActiveUserCount();
    int32_t GetLoggedOnUserCount();
    int64_t GetLatestUserTime();
    int32_t GetUserRecordSize(CKorvaneServerUser* account);
    int32_t GetFileDataSize();

    // For the group manager and the request handlers: the accounts in list
    // order, walked under Lock/Unlock.
    void Lock() ACQUIRE(lock_) { lock_.Lock(); }
    void Unlock() RELEASE(lock_) { lock_.Unlock(); }
    CBrixMap& GetUserList() { return users_; }

private:
    bool WriteUserRecord(CKorvaneServerUser* account, unsigned char* buffer, int32_t size,
                         int32_t* offset);
    bool ReadUserRecords(const unsigned char* payload, int32_t length);

    CBrixString file_path_;
    CKorvaneServerSessionHost* server_ = nullptr;
    CBrixMap users_ GUARDED_BY(lock_);
    CBrixMap name_index_ GUARDED_BY(lock_);
    // Guards users_, name_index_ and the users file; taken after the group manager's lock
    // (server/app/lock_order.h).
    CBrixLock lock_;
    CKorvaneServerGroupManager* group_manager_ = nullptr;
    CRandomNumberGenerator increment_source_;
    CRandomNumberGenerator repeat_source_;
    CPasswordHasher hasher_;
    std::function<void()> log_on_save_;
};
