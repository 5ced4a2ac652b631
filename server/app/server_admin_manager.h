#pragma once

#include <cstdint>

#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"
#include "server/app/password_hash.h"

class CKorvaneServerAdminManager;
class CKorvaneServerOptions;
class CKorvaneServerSessionHost;

// Name of the site setting that holds the built-in administrator's first
// password. When neither the environment nor the site-secrets file sets it,
// the first start makes one at random and stores it there.
inline constexpr char kSecretDefaultAdminPassword[] = "KORVANE_ADMIN_PASSWORD";
inline constexpr int32_t kFirstAdminPasswordLength = 20;
inline constexpr char kDefaultAdministratorName[] = "admin";

// One administrator account. The password field holds the password's hash
// text.
class CKorvaneServerAdminEntry {
public:
    CKorvaneServerAdminEntry();
    virtual ~CKorvaneServerAdminEntry() = default;
    CKorvaneServerAdminEntry(const CKorvaneServerAdminEntry&) = delete;
    CKorvaneServerAdminEntry& operator=(const CKorvaneServerAdminEntry&) = delete;

    CBrixString name;
    CBrixString password;
    CKorvaneServerAdminManager* owner = nullptr;
    // Never taken: the manager's lock guards the session fields below too.
    CBrixLock lock;
    int32_t connection_id = -1;
    uint8_t full_rights = 1;
    int64_t creation_time;
};

// What StartUp found.
enum : int32_t {
    kAdminStoreLoaded = 0,
    kAdminStoreCreatedDefault = 1,
    // The configuration file exists but could not be read: no account is
    // known and every administrator log-on is refused until it is mended.
    kAdminStoreUnreadable = 2,
    // As kAdminStoreCreatedDefault, with a password made at random (none was
    // configured) and stored in the site-secrets file.
    kAdminStoreCreatedWithNewPassword = 3,
    // No password was configured and the one made could not be stored: the
    // built-in account is not created, since nobody could learn its password.
    kAdminStoreNewPasswordNotStored = 4,
};

// The administrator accounts, kept as texts in string-map option 7 of the
// server configuration: name ":::" password hash ":::" "true"/"false"
// ":::" local creation time "%Y-%m-%d %H:%M:%S".
class CKorvaneServerAdminManager {
public:
    CKorvaneServerAdminManager();
    virtual ~CKorvaneServerAdminManager();
    CKorvaneServerAdminManager(const CKorvaneServerAdminManager&) = delete;
    CKorvaneServerAdminManager& operator=(const CKorvaneServerAdminManager&) = delete;

    void SetServer(CKorvaneServerSessionHost* server) { server_ = server; }
    void SetServerOptions(CKorvaneServerOptions* options) { options_ = options; }
    CPasswordHasher& GetPasswordHasher() { return hasher_; }

    // At server start, after the options were loaded with result
    // options_load_result: the built-in account is created only when there is
    // no configuration file at all, or a readable one that has never held
    // administrator texts. A file that exists but cannot be read creates
    // nothing and leaves the store refusing log-ons (the caller logs it).
    // Answers one of the kAdminStore results.
    int32_t StartUp(int options_load_result);
    bool IsStoreUnreadable() const { return store_unreadable_; }

    bool LoadAdministrators();
    bool SaveAdministrators();
    // The built-in account "admin" with the configured first password, or
    // one made and stored as a site secret; a kAdminStore result.
    int32_t CreateDefaultAdministrator();

    // Passwords are given in the clear. Names holding ":::" are refused: the
    // stored text could not be read back.
    bool AddEntry(const CBrixString& name, const CBrixString& password, bool full_rights,
                  int64_t creation_time);
    bool AddAdministrator(const CBrixString& name, const CBrixString& password, bool full_rights);
    // An empty password leaves the stored one unchanged.
    bool UpdateAdministrator(const CBrixString& current_name, const CBrixString& new_name,
                             const CBrixString& password, bool full_rights);
    bool DeleteAdministrator(const CBrixString& name);

    CKorvaneServerAdminEntry* FindAdministrator(const CBrixString& name);
    CKorvaneServerAdminEntry* FindAdministratorByConnection(int32_t connection_id);
    // True when an administrator is bound to the connection; its name and
    // full-rights flag are copied out under the lock.
    bool IsConnectionBound(int32_t connection_id, CBrixString* name, bool* full_rights);
    // checked_hash as for CKorvaneServerUserManager::LogOnUser.
    bool CheckPassword(const CBrixString& name, const CBrixString& password,
                       const CBrixString* checked_hash = nullptr);
    // The administrator's password hash, or the dummy hash when there is none.
    CBrixString GetLogOnHash(const CBrixString& name);
    bool IsLoggedOn(const CBrixString& name);
    bool SetConnection(const CBrixString& name, int32_t connection_id);
    void LogOffConnection(int32_t connection_id);
    // Appends every entry (still owned here) to the list.
    bool ForEachAdministrator(CBrixList& list);
    int32_t GetCount();

    // The stored text of an entry, and an entry read back from one (false
    // for an empty text).
    static CBrixString FormatEntryText(const CKorvaneServerAdminEntry& entry);
    static bool ParseEntryText(const CBrixString& text, CBrixString* name, CBrixString* password,
                               bool* full_rights, int64_t* creation_time);

private:
    bool AddHashedEntry(const CBrixString& name, const CBrixString& password_hash, bool full_rights,
                        int64_t creation_time);
    void RemoveAllEntries();

    CBrixList entries_ GUARDED_BY(lock_);
    CKorvaneServerSessionHost* server_ = nullptr;
    CKorvaneServerOptions* options_ = nullptr;
    // Guards entries_ and the administrators file. Lock order: server/app/lock_order.h.
    CBrixLock lock_;
    CPasswordHasher hasher_;
    bool store_unreadable_ = false;
};
