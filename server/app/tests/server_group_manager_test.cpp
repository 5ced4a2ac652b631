/*
 * Exercises the group manager together with the user manager it is wired to, using real files in
 * the test's folder. The tests add groups, edit them through the pointers that the find methods
 * return, and save them; a second pair of managers wired to the same paths then stands for a
 * restarted server. One test compares the saved payload byte by byte, and another damages that
 * payload to see loading refuse it. The rest cover how ids are handed out, which rights an account
 * gets through its group, and what deleting, copying and renaming a group change.
 */
#include "server/app/server_group_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "server/app/server_user_manager.h"
#include "server/app/tests/account_files.h"

namespace {

// Fixture with one wired pair of managers. The host they report to belongs to the base fixture, so
// it is built before them and destroyed after them.
class GroupManagerTest : public AccountFilesTest {
protected:
    // Wire uses the host and the file paths of the base fixture, so the base set-up has to run
    // first.
    void SetUp() override {
        AccountFilesTest::SetUp();
        Wire(groups_, users_);
    }

    // Connects the two managers in both directions, because deleting a group also changes accounts
    // and ends sessions. Tests call it again with fresh managers to read back the files that the
    // first pair wrote.
    void Wire(CKorvaneServerGroupManager& groups, CKorvaneServerUserManager& users) {
        groups.SetServer(&host_);
        groups.SetUserManager(&users);
        groups.SetFilePath(FilePath(kGroupsFileName));
        users.SetServer(&host_);
        users.SetGroupManager(&groups);
        users.SetFilePath(FilePath(kUsersFileName));
        users.GetPasswordHasher().SetIterations(kTestIterations);
    }

    // The rights blob as the file holds it, with the time stamp of the manager.
    static void AppendRights(PayloadBuilder& p, int64_t stamp,
                             const std::vector<std::pair<int64_t, int32_t>>& entries) {
        // The blob is 12 bytes, a leading 1 and the stamp, followed by 12 bytes for each entry.
        // Two entries therefore give 12 + 2 * 12 = 36, the length written in the record of "dev".
        p.Int32(1).Int64(stamp);
        for (const auto& [product, level] : entries) {
            p.Int64(product).Int32(level);
        }
    }

    CKorvaneServerUserManager users_;
    CKorvaneServerGroupManager groups_;
};

TEST_F(GroupManagerTest, GroupsFileBytesAndRoundTrip) {
    ASSERT_EQ(groups_.AddGroup(CBrixString("dev"), CBrixString("Developers"), -1, 1000), 0);
    ASSERT_EQ(groups_.AddGroup(CBrixString("ops"), CBrixString(""), -1, 2000), 1);
    // The pointer leads to the manager's own object, so changes made through it are what
    // SaveGroups writes.
    CKorvaneServerGroup* dev = groups_.FindGroupById(0);
    dev->policy_flag_a = 1;
    // All eight bytes of this product id differ, so a wrong byte order or a cut to 32 bits would
    // show in the file.
    dev->rights.SetProductRights(0x0102030405060708LL, kRightsReadOnly);
    dev->rights.SetProductRights(9, kRightsFullControl);
    groups_.FindGroupById(1)->policy_flag_b = 1;
    ASSERT_TRUE(groups_.SaveGroups());
    EXPECT_EQ(PermissionsOf(At(kGroupsFileName)), kOwnerOnly);

    PayloadBuilder expected;
    // The header takes 12 bytes: the version, the number of records, and a second 2 that equals
    // the next id the loaded manager reports below.
    expected.Int32(1).Int32(2).Int32(2);
    // The fixed part is 28 bytes: id, number of rights entries, creation time, the two policy
    // flags, two bytes of padding and the length of the rights blob. The strings, 20 zero bytes
    // and the blob follow.
    expected.Int64(0).Int32(2).Int64(1000).Byte(1).Byte(0).Zeros(2).Int32(36);
    expected.Text("dev").Text("Developers").Zeros(20);
    // The stamp is read from the live object because it is set at run time and cannot be a literal
    // here.
    AppendRights(expected, dev->rights.GetTimeStamp(),
                 {{0x0102030405060708LL, kRightsReadOnly}, {9, kRightsFullControl}});
    // A group without rights has length 0 and no blob at all, not even the 12 bytes in front of
    // the entries.
    expected.Int64(1).Int32(0).Int64(2000).Byte(0).Byte(1).Zeros(2).Int32(0);
    expected.Text("ops").Text("").Zeros(20);
    // Sized as if the group without rights had an empty blob.
    expected.Zeros(12);
    EXPECT_EQ(ReadPayload(FilePath(kGroupsFileName)), expected.bytes);

    CKorvaneServerUserManager users;
    CKorvaneServerGroupManager loaded;
    Wire(loaded, users);
    ASSERT_TRUE(loaded.LoadGroups());
    EXPECT_EQ(loaded.GetNextGroupId(), 2);
    // Saved as "dev" and looked up as "DEV": names are found regardless of case.
    CKorvaneServerGroup* again = loaded.FindGroupByName(CBrixString("DEV"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->id, 0);
    EXPECT_EQ(again->description, CBrixString("Developers"));
    EXPECT_EQ(again->creation_time, 1000);
    EXPECT_EQ(again->policy_flag_a, 1);
    EXPECT_EQ(again->policy_flag_b, 0);
    EXPECT_EQ(again->rights.GetCount(), 2);
    EXPECT_EQ(loaded.GetGroupProductRights(0, 0x0102030405060708LL), kRightsReadOnly);
    EXPECT_EQ(loaded.GetGroupProductRights(0, 9), kRightsFullControl);
    CKorvaneServerGroup* ops = loaded.FindGroupById(1);
    ASSERT_NE(ops, nullptr);
    EXPECT_FALSE(ops->rights.HasEntries());
    EXPECT_EQ(ops->policy_flag_b, 1);
}

TEST_F(GroupManagerTest, CutOrMalformedFilesAreRefused) {
    groups_.AddGroup(CBrixString("dev"), CBrixString("Developers"), -1, 1000);
    groups_.FindGroupById(0)->rights.SetProductRights(9, kRightsReadOnly);
    groups_.AddGroup(CBrixString("ops"), CBrixString(""), -1, 2000);
    ASSERT_TRUE(groups_.SaveGroups());
    const std::vector<unsigned char> good = ReadPayload(FilePath(kGroupsFileName));
    // The record of "dev": fixed part at 12, rights length at 36, rights data
    // after the two strings and the padding.
    const size_t dev_rights = 12 + 48 + 12 + 19;
    // "ops" has no rights, so the payload ends in 12 zeros that belong to no record. Cuts have to
    // stay short of this point, since a payload that ends exactly here still loads.
    const size_t end_of_records = good.size() - 12;

    std::vector<std::vector<unsigned char>> bad;
    for (size_t cut = 1; cut < end_of_records; ++cut) {
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    // Returns a copy with one byte replaced, so each bad payload has a single fault. Numbers are
    // stored low byte first: offset 36 holds the rights length, 24 for one entry, and setting the
    // byte at 36 + 3 to 0x80 makes it negative.
    auto with = [&good](size_t at, unsigned char value) {
        std::vector<unsigned char> changed = good;
        changed[at] = value;
        return changed;
    };
    bad.push_back(with(0, 2));          // another version
    bad.push_back(with(4, 9));          // more records than there are
    bad.push_back(with(36, 25));        // rights of a part entry
    bad.push_back(with(36, 12));        // rights of no entry
    bad.push_back(with(20, 3));         // entry count not that of the rights
    bad.push_back(with(36 + 3, 0x80));  // negative rights length
    bad.push_back(with(40 + 3, 0x80));  // negative string length
    ASSERT_EQ(good[dev_rights], 1);

    for (size_t i = 0; i < bad.size(); ++i) {
        WritePayload(FilePath(kGroupsFileName), bad[i]);
        // Gives the manager something to lose: a refused load must leave it empty with the next id
        // back at 0, not holding the old groups or part of the file.
        groups_.AddGroup(CBrixString("stale"), CBrixString(""), -1, 0);
        EXPECT_FALSE(groups_.LoadGroups()) << i;
        EXPECT_EQ(groups_.GetGroupList().GetCount(), 0) << i;
        EXPECT_EQ(groups_.GetNextGroupId(), 0) << i;
    }
    // The trailing zeros are not needed to read the groups.
    WritePayload(FilePath(kGroupsFileName),
                 std::vector<unsigned char>(good.begin(), good.begin() + end_of_records));
    EXPECT_TRUE(groups_.LoadGroups());
    EXPECT_EQ(groups_.GetGroupProductRights(0, 9), kRightsReadOnly);
}

TEST_F(GroupManagerTest, IdsAreSequentialAndNeverReused) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(groups_.AddGroup(CBrixString(("g" + std::to_string(i)).c_str()), CBrixString(""),
                                   -1, 0),
                  i);
    }
    // Removes the highest id on purpose. The largest id left is 2, so a manager that counted on
    // from the existing groups would hand out 3 again; getting 4 after the reload proves that the
    // next id itself is saved.
    ASSERT_TRUE(groups_.DeleteGroup(3));
    ASSERT_TRUE(groups_.SaveGroups());
    CKorvaneServerUserManager users;
    CKorvaneServerGroupManager loaded;
    Wire(loaded, users);
    ASSERT_TRUE(loaded.LoadGroups());
    EXPECT_EQ(loaded.AddGroup(CBrixString("new"), CBrixString(""), -1, 0), 4);
    // An empty name is refused with -1 and uses up no id, so the next id is 5 and not 6.
    EXPECT_EQ(loaded.AddGroup(CBrixString(""), CBrixString(""), -1, 0), -1);
    EXPECT_EQ(loaded.GetNextGroupId(), 5);
}

TEST_F(GroupManagerTest, AccountsWithoutAGroupHaveNoRights) {
    int64_t dev = groups_.AddGroup(CBrixString("dev"), CBrixString(""), -1, 0);
    groups_.FindGroupById(dev)->rights.SetProductRights(9, kRightsFullControl);
    EXPECT_EQ(groups_.GetGroupProductRights(dev, 9), kRightsFullControl);
    EXPECT_EQ(groups_.GetGroupProductRights(dev, 10), kRightsNone);
    // -1 is the group id of an account without a group, and 77 was never handed out. Both must
    // yield no rights instead of failing.
    EXPECT_EQ(groups_.GetGroupProductRights(-1, 9), kRightsNone);
    EXPECT_EQ(groups_.GetGroupProductRights(77, 9), kRightsNone);
}

TEST_F(GroupManagerTest, DeletingAGroupEndsItsSessionsAndLeavesNoRights) {
    int64_t dev = groups_.AddGroup(CBrixString("dev"), CBrixString(""), -1, 0);
    groups_.FindGroupById(dev)->rights.SetProductRights(9, kRightsFullControl);
    int64_t ann = users_.AddUser(CBrixString("ann"), CBrixString(""), CBrixString("a"), -1);
    int64_t bob = users_.AddUser(CBrixString("bob"), CBrixString(""), CBrixString("b"), -1);
    int64_t eve = users_.AddUser(CBrixString("eve"), CBrixString(""), CBrixString("e"), -1);
    users_.SetUserGroup(ann, dev);
    users_.SetUserGroup(bob, dev);
    CKorvaneServerUser* account = nullptr;
    ASSERT_EQ(users_.LogOnUser(CBrixString("ann"), CBrixString("a"), &account), kUserLogOnAccepted);
    // The test plays the part of the server here and ties each session to a connection, so the
    // host can record which ones get closed.
    account->connection_id = 21;
    ASSERT_EQ(users_.LogOnUser(CBrixString("eve"), CBrixString("e"), &account), kUserLogOnAccepted);
    account->connection_id = 22;
    // Counts members, not sessions: bob is included although he never logged on.
    EXPECT_EQ(groups_.GetGroupUserCount(groups_.FindGroupById(dev)), 2);

    ASSERT_TRUE(groups_.DeleteGroup(dev));
    // Only ann was both in the group and connected. Connection 22 belongs to eve, who is in no
    // group, and must stay open.
    EXPECT_EQ(host_.closed, std::vector<int32_t>{21});
    EXPECT_EQ(groups_.FindGroupByName(CBrixString("dev")), nullptr);
    // The test never saves the users itself, so what is read here was written by the managers' own
    // calls. A group id left in the file would point at a deleted group after a restart.
    CKorvaneServerUserManager reloaded;
    reloaded.SetServer(&host_);
    reloaded.SetFilePath(FilePath(kUsersFileName));
    ASSERT_TRUE(reloaded.LoadUsers());
    for (int64_t id : {ann, bob, eve}) {
        EXPECT_EQ(reloaded.FindUserById(id)->group_id, -1);
        EXPECT_EQ(groups_.GetGroupProductRights(reloaded.FindUserById(id)->group_id, 9),
                  kRightsNone);
    }
    EXPECT_EQ(users_.FindUserById(eve)->logged_on, 1);
}

TEST_F(GroupManagerTest, CopyAndRename) {
    int64_t dev = groups_.AddGroup(CBrixString("dev"), CBrixString("Developers"), -1, 0);
    CKorvaneServerGroup* source = groups_.FindGroupById(dev);
    source->policy_flag_a = 1;
    source->rights.SetProductRights(9, kRightsCommentOnly);
    source->rights.SetProductRights(10, kRightsReadOnly);

    int64_t copy = groups_.CopyGroup(dev, CBrixString("dev2"));
    ASSERT_EQ(copy, 1);
    CKorvaneServerGroup* made = groups_.FindGroupById(copy);
    EXPECT_EQ(made->description, CBrixString("Developers"));
    EXPECT_EQ(made->policy_flag_a, 1);
    EXPECT_EQ(made->rights.GetCount(), 2);
    EXPECT_EQ(made->rights.GetProductRights(9), kRightsCommentOnly);
    EXPECT_EQ(groups_.CopyGroup(dev, CBrixString("")), -1);
    EXPECT_EQ(groups_.CopyGroup(42, CBrixString("x")), -1);

    // Group 0 already has this name in lower case, so the rename is refused.
    EXPECT_FALSE(groups_.UpdateGroup(copy, CBrixString("DEV"), CBrixString("")));
    EXPECT_TRUE(groups_.UpdateGroup(copy, CBrixString("Testers"), CBrixString("QA")));
    // The rename works in place: the same object answers to the new name, and the old name finds
    // nothing.
    EXPECT_EQ(groups_.FindGroupByName(CBrixString("testers")), made);
    EXPECT_EQ(groups_.FindGroupByName(CBrixString("dev2")), nullptr);
    EXPECT_FALSE(groups_.UpdateGroup(42, CBrixString("x"), CBrixString("")));
}

}  // namespace
