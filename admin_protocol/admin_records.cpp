/*
 * Gives the account and statistics records their starting values. Each constructor runs its Reset,
 * which sets the members declared without an initialiser; the inherited ID and Owner are left
 * alone, so a record that is reset for reuse keeps them.
 */
#include "admin_protocol/admin_records.h"

#include "foundation/time/file_time.h"

CAdminDataAdministrator::CAdminDataAdministrator() {
    Reset();
}

void CAdminDataAdministrator::Reset() {
    KindCode = 0;
    UserName.Empty();
    Password.Empty();
    LoggedOn = false;
    MayEditAdministrators = true;
    RecordCreationTimestamp = GetCurrentFileTime();
}

CAdminDataGroup::CAdminDataGroup() {
    Reset();
}

void CAdminDataGroup::Reset() {
    KindCode = 3;
    GroupID = -1;
    RecordCreationTimestamp = GetCurrentFileTime();
    Name.Empty();
    Description.Empty();
    UserCount = 0;
    ExplicitLoginRequired = false;
    MayChangePassword = false;
}

CAdminDataUser::CAdminDataUser() {
    Reset();
}

void CAdminDataUser::Reset() {
    KindCode = 2;
    UserID = -1;
    RecordCreationTimestamp = GetCurrentFileTime();
    // Copied instead of reading the clock again, so both times are the same instant in a fresh
    // record.
    LastLoginTimestamp = RecordCreationTimestamp;
    Active = true;
    LoginCount = 0;
    GroupID = -1;
    LoggedIn = false;
    UserName.Empty();
    Password.Empty();
    FullName.Empty();
}

CAdminDataServerStatistics::CAdminDataServerStatistics() {
    Reset();
}

void CAdminDataServerStatistics::Reset() {
    KindCode = 4;
    AdminPort = 0;
    ClientPort = 0;
    StartTime = GetCurrentFileTime();
    LoginCount = 0;
    RequestCount = 0;
    // Must follow the StartTime assignment, whose value it repeats.
    LastUserLoginTime = StartTime;
    UsersLoggedIn = 0;
    HostAddress.Empty();
    DatabaseFolder.Empty();
    EmailServer.Empty();
    DatabaseUnavailable.Empty();
}
