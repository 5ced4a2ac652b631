#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// What the administrator receives about accounts and about the server. The
// senders make one record per list entry or reply; whoever they are handed to
// owns them from then on and deletes them through the base.
class CAdminDataBase {
public:
    CAdminDataBase() = default;
    virtual ~CAdminDataBase() = default;
    CAdminDataBase(const CAdminDataBase&) = delete;
    CAdminDataBase& operator=(const CAdminDataBase&) = delete;

    int32_t KindCode = 0;
    // The account records keep their ids in fields of their own; these two
    // keep their initial values in the administrator.
    int64_t ID = -1;
    void* Owner = nullptr;
};

// One administrator account.
class CAdminDataAdministrator : public CAdminDataBase {
public:
    CAdminDataAdministrator();
    void Reset();
    void SetPassword(const CBrixString& password) { Password = password; }

    CBrixString UserName;
    CBrixString Password;  // listings carry it empty
    bool LoggedOn;
    bool MayEditAdministrators;
    int64_t RecordCreationTimestamp;
};

// One security group.
class CAdminDataGroup : public CAdminDataBase {
public:
    CAdminDataGroup();
    void Reset();

    int64_t GroupID;
    int64_t RecordCreationTimestamp;
    CBrixString Name;
    CBrixString Description;
    int32_t UserCount;  // computed by the server
    bool ExplicitLoginRequired;
    bool MayChangePassword;
};

// One user account.
class CAdminDataUser : public CAdminDataBase {
public:
    CAdminDataUser();
    void Reset();

    int64_t UserID;
    int64_t RecordCreationTimestamp;
    int64_t LastLoginTimestamp;
    bool Active;
    int32_t LoginCount;
    int64_t GroupID;  // -1: none
    bool LoggedIn;
    CBrixString UserName;
    CBrixString Password;  // listings carry it empty
    CBrixString FullName;
};

// The server's run-time figures.
class CAdminDataServerStatistics : public CAdminDataBase {
public:
    CAdminDataServerStatistics();
    void Reset();

    int32_t AdminPort;
    int32_t ClientPort;
    int64_t StartTime;
    int32_t LoginCount;
    int64_t RequestCount;
    int64_t LastUserLoginTime;
    int32_t UsersLoggedIn;
    CBrixString HostAddress;
    CBrixString DatabaseFolder;
    CBrixString EmailServer;
    // Why the server runs without a database, in its own words; empty while
    // it has one (and from a server that does not tell).
    CBrixString DatabaseUnavailable;
};
