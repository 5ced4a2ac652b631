/*
 * Checks the state in which administrator, group, user and statistics records start, and what a
 * reset or a deletion does to them. Fields are read straight after construction, while a changed
 * user record is reset and then destroyed through its base type.
 */
#include "admin_protocol/admin_records.h"

#include <gtest/gtest.h>

#include <memory>

TEST(AdminRecords, NewRecordsHoldTheirDefaults) {
    CAdminDataAdministrator administrator;
    EXPECT_EQ(administrator.KindCode, 0);
    EXPECT_TRUE(administrator.MayEditAdministrators);
    EXPECT_FALSE(administrator.LoggedOn);
    EXPECT_TRUE(administrator.UserName.IsEmpty());
    EXPECT_GT(administrator.RecordCreationTimestamp, 0);

    CAdminDataGroup group;
    EXPECT_EQ(group.KindCode, 3);
    EXPECT_EQ(group.GroupID, -1);
    EXPECT_FALSE(group.ExplicitLoginRequired);
    EXPECT_FALSE(group.MayChangePassword);
    EXPECT_EQ(group.UserCount, 0);

    CAdminDataUser user;
    EXPECT_EQ(user.KindCode, 2);
    EXPECT_EQ(user.UserID, -1);
    EXPECT_TRUE(user.Active);
    EXPECT_EQ(user.GroupID, -1);
    EXPECT_FALSE(user.LoggedIn);
    // The clock is not pinned here, so this equality holds reliably only if both fields get the
    // same reading of the time.
    EXPECT_EQ(user.LastLoginTimestamp, user.RecordCreationTimestamp);

    CAdminDataServerStatistics statistics;
    EXPECT_EQ(statistics.KindCode, 4);
    EXPECT_EQ(statistics.AdminPort, 0);
    EXPECT_EQ(statistics.LastUserLoginTime, statistics.StartTime);

    // The base leaves id and owner alone in every record.
    for (const CAdminDataBase* record :
         {static_cast<CAdminDataBase*>(&administrator), static_cast<CAdminDataBase*>(&group),
          static_cast<CAdminDataBase*>(&user), static_cast<CAdminDataBase*>(&statistics)}) {
        EXPECT_EQ(record->ID, -1);
        EXPECT_EQ(record->Owner, nullptr);
    }
}

TEST(AdminRecords, ResetRestoresDefaultsAndBaseDeletesWhole) {
    // The raw pointer owns the record until the unique_ptr below takes it. The checks in between
    // are EXPECT, not ASSERT, because an early return would leak it.
    auto* user = new CAdminDataUser;
    user->Active = false;
    user->GroupID = 7;
    user->UserName = "someone";
    user->Reset();
    EXPECT_TRUE(user->Active);
    EXPECT_EQ(user->GroupID, -1);
    EXPECT_TRUE(user->UserName.IsEmpty());
    // Deleted through the base: the sanitizer sees the texts freed.
    std::unique_ptr<CAdminDataBase> owned(user);

    CAdminDataAdministrator administrator;
    administrator.SetPassword(CBrixString("secret"));
    EXPECT_TRUE(administrator.Password == "secret");
}
