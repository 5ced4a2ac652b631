/*
 * Checks the administrator interface's account, group, policy, option, backup and statistics calls
 * against a scripted server. A test sets the reply for a request type, makes the call on admin,
 * then looks at the result, the records filled or the bytes that reached the server.
 * ExpectRequests does this for a table of single calls; the later tests take lists, policies,
 * damaged replies and refused arguments. The entry builders write fixed-size fields first and
 * texts after them, and the damaged entries patch those bytes by offset, so a change of layout
 * moves the offsets too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "admin/shell/admin_interface.h"
#include "admin/shell/tests/admin_session.h"
#include "admin_protocol/admin_transactions.h"

namespace {

using AdminAccountRequests = AdminSession;
using Bytes = std::vector<uint8_t>;

Bytes AdministratorEntry(uint8_t logged_on, uint8_t may_edit, int64_t created,
                         const CBrixString& name) {
    ScriptedBody entry;
    entry.U8(logged_on).U8(may_edit).I64(created);
    return AdminTexts(entry, {name, ""});
}

// The two times are made from the id, so id 5 gives 1005 and 2005 and a swap of the fields shows.
// The fixed fields take 8 + 8 + 8 + 4 + 8 + 1 + 1 = 38 bytes, the offset
// MalformedRepliesFailCleanly relies on. The third text stays empty; the list test expects an
// empty Password from it.
Bytes UserEntry(int64_t id, int32_t logins, int64_t group, uint8_t logged_in, uint8_t active,
                const CBrixString& name, const CBrixString& full_name) {
    ScriptedBody entry;
    entry.I64(id).I64(1000 + id).I64(2000 + id).I32(logins).I64(group).U8(logged_in).U8(active);
    return AdminTexts(entry, {name, full_name, ""});
}

// The creation time is 500 for each group built here, which the list test compares with. The two
// flags stand next to each other, so the tests give them opposite values to tell them apart.
Bytes GroupEntry(int64_t id, uint8_t explicit_login, uint8_t change, int32_t users,
                 const CBrixString& name, const CBrixString& description) {
    ScriptedBody entry;
    entry.I64(id).I64(500).U8(explicit_login).U8(change).I32(users);
    return AdminTexts(entry, {name, description});
}

}  // namespace

TEST_F(AdminAccountRequests, EachRequestCarriesItsFields) {
    CKorvaneDataDatabaseBackupSettings settings;
    settings.Enabled = true;
    settings.UseTimestampInFilename = false;
    // Only day 2 is switched on and each day has its own time, 100 to 106, so a day that is
    // skipped or shifted changes the bytes.
    for (int day = 0; day < 7; ++day) {
        settings.Day[day] = day == 2;
        settings.DayTime[day] = 100 + day;
    }
    settings.BaseFilename = "kv";
    settings.OutputPath = "/backup";
    ScriptedBody settings_bytes;
    // Built by hand, independent of the code under test: four leading bytes, then ten for each day
    // (flag, a zero byte, 64-bit time), which makes 74 before the texts. The same bytes serve as
    // the expected body of the set request and as the reply to the get request.
    settings_bytes.U8(1).U8(0).U8(0).U8(0);
    for (int day = 0; day < 7; ++day) {
        settings_bytes.U8(day == 2 ? 1 : 0).U8(0).I64(100 + day);
    }
    // The return value is not needed: the texts are appended to settings_bytes itself.
    AdminTexts(settings_bytes, {"kv", "/backup"});

    CAdminDataGroup group;
    group.GroupID = 3;
    group.ExplicitLoginRequired = true;
    CGlobalOptions options;
    options.remember_login_forbidden = false;
    options.password_change_allowed = true;
    options.date_format = 1;
    const Bytes none;

    // A row holds its name, the request type, the body that must be sent, the reply, the call and
    // the expected result. The result is one number, so true counts as 1 and a row that checks
    // several values folds them into one. A reply in braces begins with its own type, such as 49
    // for request 48.
    ExpectRequests({
        {"add administrator", COMM_TRANSACTION_36_ADD_ADMINISTRATOR,
         AdminTexts(ScriptedBody().U8(0).Zero(1), {"bob", "pw"}), Ack(),
         [](CAdminInterface& a) { return a.AddAdministrator("bob", "pw", false); }, 1},
        {"update administrator keeping the password", COMM_TRANSACTION_37_UPDATE_ADMINISTRATOR,
         AdminTexts(ScriptedBody().U8(1).Zero(1), {"bob", "rob", ""}), Ack(),
         [](CAdminInterface& a) { return a.UpdateAdministrator("bob", "rob", "", true); }, 1},
        {"delete administrator refused", COMM_TRANSACTION_38_DELETE_ADMINISTRATOR,
         AdminTexts({"bob"}), Ack(0),
         [](CAdminInterface& a) { return a.DeleteAdministrator("bob"); }, 0},
        {"acquire lock", COMM_TRANSACTION_57_ACQUIRE_ADMINISTRATION_LOCK, AdminTexts({"Admin"}),
         Ack(), [](CAdminInterface& a) { return a.AcquireAccountEditLock(); }, 1},
        {"release lock", COMM_TRANSACTION_58_RELEASE_ADMINISTRATION_LOCK, AdminTexts({"Admin"}),
         Ack(), [](CAdminInterface& a) { return a.ReleaseAccountEditLock(); }, 1},
        {"add user", COMM_TRANSACTION_50_ADD_USER, AdminTexts({"jo", u"J\u00f6 Doe", "pw"}),
         AddReply(51, 17, 0),
         [](CAdminInterface& a) {
             int64_t id = -1;
             const int32_t result = a.AddUser("jo", u"J\u00f6 Doe", "pw", &id);
             // 100 stands for the right result together with the right id; otherwise the raw
             // result is returned, so a failing row shows what the call gave.
             return result == 0 && id == 17 ? 100 : result;
         },
         100},
        {"add user whose name exists", COMM_TRANSACTION_50_ADD_USER, AdminTexts({"jo", "", ""}),
         AddReply(51, 99, 1),
         [](CAdminInterface& a) {
             // The reply carries id 99 along with result 1. The id must still be -7 afterwards,
             // since a refused add leaves the caller's variable alone; if it was written, the row
             // returns 100 and fails.
             int64_t id = -7;
             const int32_t result = a.AddUser("jo", "", "", &id);
             return id == -7 ? result : 100;
         },
         1},
        {"update user", COMM_TRANSACTION_52_UPDATE_USER,
         AdminTexts(ScriptedBody().I64(17), {"jo", "Jo", ""}), Ack(),
         [](CAdminInterface& a) { return a.UpdateUser(17, "jo", "Jo", ""); }, 1},
        {"delete user", COMM_TRANSACTION_53_DELETE_USER, ScriptedBody().I64(17), Ack(),
         [](CAdminInterface& a) { return a.DeleteUser(17); }, 1},
        {"apply assignments", COMM_TRANSACTION_54_SET_USER_ASSIGNMENTS,
         ScriptedBody().I64(4).I64(17), Ack(),
         [](CAdminInterface& a) { return a.ApplyUserAssignments(4, 17); }, 1},
        {"user without group", COMM_TRANSACTION_55_SET_USER_GROUP, ScriptedBody().I64(17).I64(-1),
         Ack(), [](CAdminInterface& a) { return a.SetUserGroup(17, -1); }, 1},
        {"force log-out", COMM_TRANSACTION_56_FORCE_USER_LOGOUT, ScriptedBody().I64(17), Ack(),
         [](CAdminInterface& a) { return a.ForceLogOut(17); }, 1},
        {"get users, active only",
         COMM_TRANSACTION_48_GET_USERS,
         ScriptedBody().U8(1),
         {49, AdminList(0, {})},
         [](CAdminInterface& a) {
             Records<CAdminDataUser> users;
             return a.GetUsers(users.list, true);
         },
         1},
        {"get administrators",
         COMM_TRANSACTION_39_GET_ADMINISTRATORS,
         none,
         {40, AdminList(1, {AdministratorEntry(0, 1, 5, "Admin")})},
         [](CAdminInterface& a) {
             // The reply needs at least one entry here: an empty list of administrators counts as
             // a failure, unlike the empty user list in the row above.
             Records<CAdminDataAdministrator> accounts;
             return a.GetAdministrators(accounts.list);
         },
         1},
        {"add group", COMM_TRANSACTION_67_ADD_GROUP, AdminTexts({"QA", "testers"}),
         AddReply(68, 3, 0),
         [](CAdminInterface& a) {
             // -2 marks a failed add and cannot be taken for the expected id 3.
             int64_t id = -1;
             return a.AddGroup("QA", "testers", &id) == 0 ? id : -2;
         },
         3},
        {"delete group", COMM_TRANSACTION_69_DELETE_GROUP, ScriptedBody().I64(3), Ack(),
         [](CAdminInterface& a) { return a.DeleteGroup(3); }, 1},
        {"update group", COMM_TRANSACTION_70_UPDATE_GROUP,
         AdminTexts(ScriptedBody().I64(3), {"QA2", ""}), Ack(),
         [](CAdminInterface& a) { return a.UpdateGroup(3, "QA2", ""); }, 1},
        {"copy group", COMM_TRANSACTION_71_COPY_GROUP,
         AdminTexts(ScriptedBody().I64(3), {"QA copy"}), ResultReply(72, 1),
         [](CAdminInterface& a) { return a.CopyGroup(3, "QA copy"); }, 1},
        {"get policy",
         COMM_TRANSACTION_73_GET_POLICY,
         ScriptedBody().I64(3),
         {74, ScriptedBody().U8(0).U8(0).U8(1).U8(0).I32(0)},
         [](CAdminInterface& a) {
             // The third byte of the reply is the password flag. The first byte is 0 and the
             // length is 0, so no rights block is read.
             CAdminDataGroup g;
             g.GroupID = 3;
             CKorvaneUserRightsManager rights;
             return a.GetGroupPolicy(g, rights) && g.MayChangePassword;
         },
         1},
        {"set policy without rights", COMM_TRANSACTION_75_SET_POLICY,
         ScriptedBody().I64(3).U8(0).U8(1).U8(0).U8(0).I32(0).Zero(12 + 2), Ack(),
         [&](CAdminInterface& a) {
             // Without rights the first flag and the length are both 0, yet twelve zero bytes
             // still follow: the room that comes before the first right in
             // PoliciesCarryTheRightsBlock. The last two zero bytes end the body there as well.
             CKorvaneUserRightsManager rights;
             return a.SetGroupPolicy(group, rights);
         },
         1},
        {"get global options",
         COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS,
         none,
         {60, ScriptedBody().U8(1).U8(0).I32(1)},
         [](CAdminInterface& a) {
             CGlobalOptions o;
             return a.GetGlobalOptions(o) && o.remember_login_forbidden &&
                    !o.password_change_allowed && o.date_format == 1;
         },
         1},
        {"set global options", COMM_TRANSACTION_61_SET_GLOBAL_OPTIONS,
         ScriptedBody().U8(0).U8(1).I32(1), Ack(),
         [&](CAdminInterface& a) { return a.SetGlobalOptions(options); }, 1},
        {"update check",
         COMM_TRANSACTION_25_GET_SERVER_INFO,
         none,
         {26, AdminTexts(ScriptedBody().I32(0).U8(1).Zero(1), {"2.0", "setup-2.0"})},
         [](CAdminInterface& a) {
             // This row and the next send the same request with an empty body; only the status at
             // the start of the reply tells success from failure.
             bool available = false;
             CBrixString version;
             CBrixString installer;
             const int32_t status = a.CheckForUpdate(&available, &version, &installer);
             return status == 0 && available && version == "2.0" && installer == "setup-2.0";
         },
         1},
        {"update check failing",
         COMM_TRANSACTION_25_GET_SERVER_INFO,
         none,
         {26, ScriptedBody().I32(4)},
         [](CAdminInterface& a) {
             // Both variables start with old values on purpose. A failing status has to reset
             // them, or the row returns -1 in place of the status 4. The reply ends after the
             // status, and a null installer pointer is accepted.
             bool available = true;
             CBrixString version("old");
             const int32_t status = a.CheckForUpdate(&available, &version, nullptr);
             return !available && version.IsEmpty() ? status : -1;
         },
         4},
        {"set backup settings", COMM_TRANSACTION_345_SET_BACKUP_SETTINGS, settings_bytes, Ack(),
         [&](CAdminInterface& a) { return a.SetBackupSettings(settings); }, 1},
        {"get backup settings",
         COMM_TRANSACTION_343_GET_BACKUP_SETTINGS,
         none,
         {344, settings_bytes},
         [&](CAdminInterface& a) {
             // Together with the set row this covers both directions: the bytes sent for these
             // settings are read back into equal ones.
             CKorvaneDataDatabaseBackupSettings read;
             return a.GetBackupSettings(read) && read.IsEqual(settings);
         },
         1},
        {"clear backup results", COMM_TRANSACTION_348_CLEAR_BACKUP_RESULTS, none, Ack(),
         [](CAdminInterface& a) { return a.ClearBackupResults(); }, 1},
        {"start backup", COMM_TRANSACTION_349_START_BACKUP, none, Ack(),
         [](CAdminInterface& a) { return a.StartBackup(); }, 1},
        {"restore",
         COMM_TRANSACTION_350_RESTORE_DATABASE,
         AdminTexts({"a.kvb", "/db"}),
         {351, AdminTexts(ScriptedBody().U8(0).Zero(1), {"archive damaged"})},
         [](CAdminInterface& a) {
             // The first reply byte is 0, so the restore failed, but its log text must reach the
             // caller all the same.
             CBrixString log;
             const bool restored = a.RestoreDatabase("a.kvb", "/db", &log);
             return !restored && log == "archive damaged";
         },
         1},
        {"analyse", COMM_TRANSACTION_352_ANALYSE_DATABASE_INTEGRITY, none, ResultReply(353, 5),
         [](CAdminInterface& a) { return a.AnalyzeDatabaseIntegrity(); }, 5},
        {"availability",
         COMM_TRANSACTION_358_GET_DATABASE_AVAILABILITY,
         none,
         {359, ScriptedBody().U8(1)},
         [](CAdminInterface& a) { return a.IsDatabaseAvailable(); },
         1},
    });
}

TEST_F(AdminAccountRequests, ListsAreReadIntoTheirRecords) {
    // An entry whose texts are all empty still takes its full room.
    server.SetReply(COMM_TRANSACTION_48_GET_USERS,
                    {49, AdminList(2, {UserEntry(5, 9, 3, 1, 0, "", ""),
                                       UserEntry(6, 0, -1, 0, 1, "ann", u"\u00c5nn Berg")})});
    Records<CAdminDataUser> users;
    ASSERT_TRUE(admin.GetUsers(users.list, false));
    ASSERT_EQ(users.Count(), 2);
    // Values within an entry differ from each other, and the flags of the two users are opposite,
    // so a field read from the wrong place gives a wrong value.
    EXPECT_EQ(users.At(0)->UserID, 5);
    EXPECT_EQ(users.At(0)->RecordCreationTimestamp, 1005);
    EXPECT_EQ(users.At(0)->LastLoginTimestamp, 2005);
    EXPECT_EQ(users.At(0)->LoginCount, 9);
    EXPECT_EQ(users.At(0)->GroupID, 3);
    EXPECT_TRUE(users.At(0)->LoggedIn);
    EXPECT_FALSE(users.At(0)->Active);
    EXPECT_TRUE(users.At(1)->UserName == "ann");
    EXPECT_TRUE(users.At(1)->FullName == u"\u00c5nn Berg");
    EXPECT_TRUE(users.At(1)->Password.IsEmpty());

    // An entry of this list has only an id and two texts. The record's other fields are filled by
    // the interface: the checks below expect Active to be true and GroupID to be -1, the value for
    // no group.
    ScriptedBody database_user;
    database_user.I64(44);
    AdminTexts(database_user, {"old", "Old Name"});
    server.SetReply(COMM_TRANSACTION_46_GET_DATABASE_USERS, {47, AdminList(1, {database_user})});
    Records<CAdminDataUser> assignments;
    ASSERT_TRUE(admin.GetUserAssignments(assignments.list));
    ASSERT_EQ(assignments.Count(), 1);
    EXPECT_EQ(assignments.At(0)->UserID, 44);
    EXPECT_TRUE(assignments.At(0)->FullName == "Old Name");
    EXPECT_TRUE(assignments.At(0)->Active);
    EXPECT_EQ(assignments.At(0)->GroupID, -1);

    server.SetReply(COMM_TRANSACTION_65_GET_GROUPS,
                    {66, AdminList(2, {GroupEntry(1, 1, 0, 4, "Devs", "all developers"),
                                       GroupEntry(2, 0, 1, 0, "QA", "")})});
    Records<CAdminDataGroup> groups;
    ASSERT_TRUE(admin.GetGroups(groups.list));
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(groups.At(0)->GroupID, 1);
    EXPECT_EQ(groups.At(0)->RecordCreationTimestamp, 500);
    EXPECT_TRUE(groups.At(0)->ExplicitLoginRequired);
    EXPECT_FALSE(groups.At(0)->MayChangePassword);
    EXPECT_EQ(groups.At(0)->UserCount, 4);
    EXPECT_TRUE(groups.At(0)->Description == "all developers");
    EXPECT_TRUE(groups.At(1)->MayChangePassword);
    EXPECT_TRUE(groups.At(1)->Name == "QA");

    server.SetReply(COMM_TRANSACTION_39_GET_ADMINISTRATORS,
                    {40, AdminList(2, {AdministratorEntry(1, 0, 77, "Admin"),
                                       AdministratorEntry(0, 1, 78, "second")})});
    Records<CAdminDataAdministrator> accounts;
    ASSERT_TRUE(admin.GetAdministrators(accounts.list));
    ASSERT_EQ(accounts.Count(), 2);
    EXPECT_TRUE(accounts.At(0)->LoggedOn);
    EXPECT_FALSE(accounts.At(0)->MayEditAdministrators);
    EXPECT_EQ(accounts.At(1)->RecordCreationTimestamp, 78);
    EXPECT_TRUE(accounts.At(1)->UserName == "second");

    // The flag is followed by one padding byte; if that were not skipped, the text after it would
    // be read one byte too early.
    ScriptedBody result;
    result.I64(123).U8(1).Zero(1);
    AdminTexts(result, {"backup written"});
    server.SetReply(COMM_TRANSACTION_346_GET_BACKUP_RESULTS, {347, AdminList(1, {result})});
    Records<CKorvaneDataDatabaseBackupResults> results;
    ASSERT_TRUE(admin.GetBackupResults(results.list));
    ASSERT_EQ(results.Count(), 1);
    EXPECT_EQ(results.At(0)->RecordCreationTimestamp, 123);
    EXPECT_TRUE(results.At(0)->BackupRC);
    EXPECT_TRUE(results.At(0)->LogText == "backup written");
}

TEST_F(AdminAccountRequests, EmptyListsSucceedExceptTheAdministrators) {
    // A negative count is treated like zero: -3 gives an empty list, not an error. Only the
    // administrators' call turns emptiness into false, and neither call may leave a record behind.
    for (int32_t count : {0, -3}) {
        server.SetReply(COMM_TRANSACTION_65_GET_GROUPS, {66, AdminList(count, {})});
        server.SetReply(COMM_TRANSACTION_39_GET_ADMINISTRATORS, {40, AdminList(count, {})});
        Records<CAdminDataGroup> groups;
        EXPECT_TRUE(admin.GetGroups(groups.list));
        Records<CAdminDataAdministrator> accounts;
        EXPECT_FALSE(admin.GetAdministrators(accounts.list));
        EXPECT_EQ(groups.Count() + accounts.Count(), 0);
    }
}

TEST_F(AdminAccountRequests, StatisticsSkipTheReservedField) {
    ScriptedBody reply;
    // The last number, -1, is the reserved field; the texts start after it, so a right HostAddress
    // shows that it was stepped over. 1LL << 33 does not fit in 32 bits and would come out as 0 if
    // the request count were cut to that width.
    reply.I32(8306).I32(8305).I64(111).I32(12).I64(1LL << 33).I64(222).I32(3).I32(-1);
    AdminTexts(reply, {"10.0.0.5", "/var/lib/Korvane/KorvaneDatabase/", "smtp.example.org"});
    server.SetReply(COMM_TRANSACTION_33_GET_SERVER_PROPERTIES, {34, reply});
    CAdminDataServerStatistics statistics;
    ASSERT_TRUE(admin.GetServerStatistics(statistics));
    EXPECT_EQ(statistics.AdminPort, 8306);
    EXPECT_EQ(statistics.ClientPort, 8305);
    EXPECT_EQ(statistics.StartTime, 111);
    EXPECT_EQ(statistics.LoginCount, 12);
    EXPECT_EQ(statistics.RequestCount, 1LL << 33);
    EXPECT_EQ(statistics.LastUserLoginTime, 222);
    EXPECT_EQ(statistics.UsersLoggedIn, 3);
    EXPECT_TRUE(statistics.HostAddress == "10.0.0.5");
    EXPECT_TRUE(statistics.EmailServer == "smtp.example.org");
}

TEST_F(AdminAccountRequests, PoliciesCarryTheRightsBlock) {
    CKorvaneUserRightsManager rights;
    ASSERT_TRUE(rights.SetProductRights(9, 1));
    CAdminDataGroup group;
    group.GroupID = 3;
    group.MayChangePassword = true;
    server.SetReply(COMM_TRANSACTION_75_SET_POLICY, Ack());
    ASSERT_TRUE(admin.SetGroupPolicy(group, rights));
    const Bytes sent = LastBody(COMM_TRANSACTION_75_SET_POLICY);
    // 16 bytes of head (64-bit group id, four flag bytes, 32-bit length), a rights block of 24 and
    // two closing bytes. The block is twelve bytes of its own head plus one right: a 64-bit
    // product and a 32-bit level.
    ASSERT_EQ(sent.size(), 16u + 24 + 2);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 16),
              Bytes(ScriptedBody().I64(3).U8(1).U8(0).U8(1).U8(0).I32(24)));
    int64_t product = 0;
    int32_t level = 0;
    // The product lies at offset 28, which is not a multiple of 8, so it is copied out and not
    // read through a cast pointer.
    std::memcpy(&product, sent.data() + 16 + 12, 8);
    std::memcpy(&level, sent.data() + 16 + 20, 4);
    EXPECT_EQ(product, 9);
    EXPECT_EQ(level, 1);

    // The block sent comes back as the group's rights; the flags go to the
    // group record.
    const Bytes block(sent.begin() + 16, sent.begin() + 16 + 24);
    server.SetReply(COMM_TRANSACTION_73_GET_POLICY,
                    {74, ScriptedBody().U8(1).U8(1).U8(0).U8(0).I32(24).Bytes(block)});
    CAdminDataGroup read_group;
    read_group.GroupID = 3;
    CKorvaneUserRightsManager read;
    // Something is set for product 1 beforehand. A count of 1 together with the level of product 9
    // shows that the block read takes the place of what was there.
    read.SetProductRights(1, 0);
    ASSERT_TRUE(admin.GetGroupPolicy(read_group, read));
    EXPECT_TRUE(read_group.ExplicitLoginRequired);
    EXPECT_FALSE(read_group.MayChangePassword);
    EXPECT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.GetProductRights(9), 1);

    // Without the rights-follow byte the length is not looked at.
    server.SetReply(COMM_TRANSACTION_73_GET_POLICY,
                    {74, ScriptedBody().U8(0).U8(0).U8(0).U8(0).I32(24).Bytes(block)});
    // read still holds the right for product 9 from the call before, so a count of 0 shows that a
    // reply without rights clears the manager. The length 24 and a whole block are in the reply,
    // but the first byte is 0.
    ASSERT_TRUE(admin.GetGroupPolicy(read_group, read));
    EXPECT_EQ(read.GetCount(), 0);
}

TEST_F(AdminAccountRequests, MalformedRepliesFailCleanly) {
    const Bytes good_user = UserEntry(5, 1, 1, 0, 1, "ann", "Ann");
    Bytes bad_record = good_user;
    const int32_t negative = -2;
    // Offset 38 is the end of the fixed fields, where the 32-bit count of the first text begins.
    std::memcpy(bad_record.data() + 38, &negative, 4);
    Bytes wide_flag = good_user;
    // The byte right after that count gives the width of the text's characters; 7 is no known
    // width.
    wide_flag[38 + 4] = 7;
    const Bytes truncated(good_user.begin(), good_user.end() - 1);
    struct Case {
        const char* name;
        ScriptedReply reply;
    };
    // Each reply is wrong in one way. The last has a sound body under the type of another list, so
    // the type alone must make it fail. In the negative text count case a good entry comes before
    // the bad one.
    const Case cases[] = {
        {"count beyond the entries", {49, AdminList(3, {good_user, good_user})}},
        {"huge count", {49, AdminList(INT32_MAX, {good_user})}},
        {"negative text count", {49, AdminList(2, {good_user, bad_record})}},
        {"unknown text width", {49, AdminList(1, {wide_flag})}},
        {"entry cut short", {49, AdminList(1, {truncated})}},
        {"no count", {49, {}}},
        {"boolean reply", Ack()},
        {"unsupported", {6, {}}},
        {"another list's reply", {47, AdminList(1, {good_user})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply(COMM_TRANSACTION_48_GET_USERS, c.reply);
        Records<CAdminDataUser> users;
        EXPECT_FALSE(admin.GetUsers(users.list, false));
        // Reading is all or nothing: good entries ahead of a bad one must not stay in the list.
        EXPECT_EQ(users.Count(), 0);
    }

    // Single replies too short for their fields.
    server.SetReply(COMM_TRANSACTION_50_ADD_USER, {51, ScriptedBody().I64(17).Zero(3)});
    int64_t id = -5;
    // The id arrives whole but only three of the result's four bytes do. The call gives 3 and
    // leaves the id at -5, so nothing is handed out until the full reply has been read.
    EXPECT_EQ(admin.AddUser("jo", "", "", &id), 3);
    EXPECT_EQ(id, -5);
    server.SetReply(COMM_TRANSACTION_71_COPY_GROUP, {72, ScriptedBody().Zero(3)});
    EXPECT_EQ(admin.CopyGroup(3, "copy"), 2);
    server.SetReply(COMM_TRANSACTION_33_GET_SERVER_PROPERTIES, {34, ScriptedBody().I32(8306)});
    CAdminDataServerStatistics statistics;
    EXPECT_FALSE(admin.GetServerStatistics(statistics));
    // The port was in the reply, but the fields after it were not; a partial reply must not fill
    // part of the record.
    EXPECT_EQ(statistics.AdminPort, 0);
    server.SetReply(COMM_TRANSACTION_352_ANALYSE_DATABASE_INTEGRITY, {353, {}});
    // An empty reply gives 2, the same failure value CopyGroup returned above for three bytes.
    EXPECT_EQ(admin.AnalyzeDatabaseIntegrity(), 2);
    server.SetReply(COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS, {60, ScriptedBody().U8(1).U8(1)});
    CGlobalOptions options;
    // Both flags are present and the date format is missing. The first flag is 1 in the reply, yet
    // the option must stay false after the failure.
    options.date_format = 0;
    EXPECT_FALSE(admin.GetGlobalOptions(options));
    EXPECT_FALSE(options.remember_login_forbidden);

    // A rights block longer than the reply, or not a rights list.
    CAdminDataGroup group;
    group.GroupID = 3;
    CKorvaneUserRightsManager rights;
    server.SetReply(COMM_TRANSACTION_73_GET_POLICY,
                    {74, ScriptedBody().U8(1).U8(0).U8(0).U8(0).I32(1 << 20).Zero(24)});
    // The length claims 1,048,576 bytes where 24 follow, so it has to be checked against what is
    // left of the reply before the block is taken.
    EXPECT_FALSE(admin.GetGroupPolicy(group, rights));
    server.SetReply(COMM_TRANSACTION_73_GET_POLICY,
                    {74, ScriptedBody().U8(1).U8(0).U8(0).U8(0).I32(13).Zero(13)});
    // Here the 13 bytes are really present, but that is one more than the twelve an empty block
    // takes, so the list itself is refused and no rights remain.
    EXPECT_FALSE(admin.GetGroupPolicy(group, rights));
    EXPECT_EQ(rights.GetCount(), 0);
    // Damaged replies fail their own call only; the session stays logged in.
    EXPECT_TRUE(admin.IsLoggedIn());
}

TEST_F(AdminAccountRequests, RequiredArgumentsAreCheckedBeforeSending) {
    // Requests recorded before this point are dropped, so the count at the end covers just the
    // calls below.
    server.ClearRequests();
    EXPECT_FALSE(admin.AddAdministrator("", "pw", true));
    EXPECT_FALSE(admin.UpdateAdministrator("bob", "", "pw", true));
    EXPECT_FALSE(admin.DeleteAdministrator(""));
    // The number-returning calls have their own failure values, 3 for AddUser and 2 for AddGroup
    // and CopyGroup. These match what a reply that is too short gives for AddUser and CopyGroup.
    EXPECT_EQ(admin.AddUser("", "Full", "pw", nullptr), 3);
    EXPECT_FALSE(admin.UpdateUser(1, "", "", ""));
    EXPECT_FALSE(admin.DeleteUser(-1));
    // The user id is what is refused here. A group of -1 is allowed and takes the user out of its
    // group, as the request table shows.
    EXPECT_FALSE(admin.SetUserGroup(-1, 2));
    EXPECT_FALSE(admin.ForceLogOut(-1));
    EXPECT_EQ(admin.AddGroup("", "d", nullptr), 2);
    EXPECT_FALSE(admin.DeleteGroup(-1));
    EXPECT_FALSE(admin.UpdateGroup(-1, "x", ""));
    EXPECT_EQ(admin.CopyGroup(-1, "x"), 2);
    // The return values alone could also come from a failed exchange; the zero count proves that
    // nothing was sent.
    EXPECT_EQ(server.RequestCount(), 0u);
}
