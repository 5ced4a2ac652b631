/*
 * Tests how the user manager stores accounts in the users file, logs them on and off, and deletes
 * or changes them. A test fills a manager through its public calls or writes a file payload byte
 * by byte, then checks the results through lookups, log-ons and the bytes on disk. Several tests
 * wire a second manager to the same path, which stands for a restart: what it knows must have come
 * from the file. Session tests look at what the manager asked of host_, the server it is wired to.
 */
#include "server/app/server_user_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/time/file_time.h"

#include "server/app/tests/account_files.h"

namespace {

// Both are already in the stored hash form, so a load is expected to keep them unchanged and the
// file bytes can be compared exactly.
const char kHashAnn[] = "pbkdf2-sha256$1$00$aa";
const char kHashBo[] = "pbkdf2-sha256$1$01$bb";

class UserManagerTest : public AccountFilesTest {
protected:
    // The base runs first because Wire takes the host and the file path from it.
    void SetUp() override {
        AccountFilesTest::SetUp();
        Wire(users_);
    }

    // Takes the manager as an argument so that a test can set up a second one on the same server
    // and file, as after a restart.
    void Wire(CKorvaneServerUserManager& users) {
        users.SetServer(&host_);
        users.SetFilePath(FilePath(kUsersFileName));
        users.GetPasswordHasher().SetIterations(kTestIterations);
    }

    // The payload of two accounts: "ann" (8-bit texts, active, no group) and
    // "bo" (UTF-16 name, empty full name, inactive, group 4).
    static PayloadBuilder TwoAccounts(const char* ann_password = kHashAnn) {
        PayloadBuilder p;
        // File version 1, then the number of records.
        p.Int32(1).Int32(2);
        // Fixed part of a record: id, creation time, last log-on time, log-on count, active byte,
        // three zero bytes, group id (-1 for no group). The name, full name and password follow,
        // then 24 zero bytes.
        p.Int64(0x1122334455667788LL).Int64(1000).Int64(2000).Int32(3).Byte(1).Zeros(3).Int64(-1);
        p.Text("ann").Text("Ann Lee").Text(ann_password).Zeros(24);
        p.Int64(5).Int64(7).Int64(8).Int32(1).Byte(0).Zeros(3).Int64(4);
        p.WideText(u"bo").Text("").Text(kHashBo).Zeros(24);
        return p;
    }

    // Builds in memory the same accounts that TwoAccounts describes in bytes; the two must be
    // changed together. AddLoadedUser takes the id and creation time as given and returns the id.
    // The other fields are set on the account afterwards, and ann's group is left alone because
    // its default must be -1.
    void AddTwoAccounts() {
        ASSERT_EQ(users_.AddLoadedUser(CBrixString("ann"), CBrixString("Ann Lee"),
                                       CBrixString(kHashAnn), 0x1122334455667788LL, 1000, 1),
                  0x1122334455667788LL);
        CKorvaneServerUser* ann = users_.FindUserById(0x1122334455667788LL);
        ann->last_log_on_time = 2000;
        ann->log_on_count = 3;
        ASSERT_EQ(users_.AddLoadedUser(CBrixString(u"bo"), CBrixString(""), CBrixString(kHashBo), 5,
                                       7, 0),
                  5);
        CKorvaneServerUser* bo = users_.FindUserById(5);
        bo->last_log_on_time = 8;
        bo->log_on_count = 1;
        bo->group_id = 4;
    }

    CKorvaneServerUserManager users_;
};

TEST_F(UserManagerTest, UsersFileBytesAndRoundTrip) {
    AddTwoAccounts();
    ASSERT_TRUE(users_.SaveUsers());
    EXPECT_EQ(PermissionsOf(At(kUsersFileName)), kOwnerOnly);
    EXPECT_EQ(ReadPayload(FilePath(kUsersFileName)), TwoAccounts().bytes);
    EXPECT_EQ(users_.GetFileDataSize(), static_cast<int32_t>(TwoAccounts().Size()));

    // A fresh manager, so the values below are read from the file and not left over in memory.
    CKorvaneServerUserManager loaded;
    Wire(loaded);
    ASSERT_TRUE(loaded.LoadUsers());
    CKorvaneServerUser* ann = loaded.FindUserById(0x1122334455667788LL);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->user_name, CBrixString("ann"));
    EXPECT_EQ(ann->full_name, CBrixString("Ann Lee"));
    EXPECT_EQ(ann->password, CBrixString(kHashAnn));
    EXPECT_EQ(ann->creation_time, 1000);
    EXPECT_EQ(ann->last_log_on_time, 2000);
    EXPECT_EQ(ann->log_on_count, 3);
    EXPECT_EQ(ann->active, 1);
    EXPECT_EQ(ann->group_id, -1);
    CKorvaneServerUser* bo = loaded.FindUserById(5);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->user_name, CBrixString(u"bo"));
    // The character width is part of the format: a UTF-16 name must not come back as 8-bit text.
    EXPECT_TRUE(bo->user_name.IsWide());
    EXPECT_EQ(bo->active, 0);
    EXPECT_EQ(bo->group_id, 4);
    EXPECT_EQ(loaded.FindUserByName(CBrixString("ANN")), ann);
    // Two accounts are loaded but bo is inactive, so one counts.
    EXPECT_EQ(loaded.GetActiveUserCount(), 1);
}

TEST_F(UserManagerTest, CutOrMalformedFilesAreRefused) {
    std::vector<unsigned char> good = TwoAccounts().bytes;
    std::vector<std::vector<unsigned char>> bad;
    // Takes each proper prefix of the good payload, from 0 bytes up to one byte short, so a cut
    // inside any field or between the two records is covered.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    // Changes one byte in a copy of the good payload, so a refusal can be put down to that byte
    // alone.
    auto with = [&good](size_t at, unsigned char value) {
        std::vector<unsigned char> changed = good;
        changed[at] = value;
        return changed;
    };
    bad.push_back(with(0, 2));      // another version
    bad.push_back(with(4, 3));      // more records than there are
    // The count is little-endian at offsets 4 to 7, so 0x80 in its top byte sets the sign. Offset
    // 51 below does the same to the length of the first name, which starts at 48 after 8 bytes of
    // file header and 40 of fixed fields.
    bad.push_back(with(7, 0x80));   // negative count
    bad.push_back(with(51, 0x80));  // negative string length
    bad.push_back(with(52, 7));     // unknown width flag
    bad.push_back(with(48, 250));   // a string running past the end

    for (size_t i = 0; i < bad.size(); ++i) {
        if (bad[i].empty()) {
            continue;
        }
        WritePayload(FilePath(kUsersFileName), bad[i]);
        // Gives the list something to lose: a refused load must leave it empty, not holding the
        // accounts from before.
        users_.AddUser(CBrixString("stale"), CBrixString(""), CBrixString("pw"), -1);
        EXPECT_FALSE(users_.LoadUsers()) << i;
        EXPECT_EQ(users_.GetUserList().GetCount(), 0) << i;
    }
    // The same manager must still load a good file after all the refusals.
    WritePayload(FilePath(kUsersFileName), good);
    EXPECT_TRUE(users_.LoadUsers());
}

TEST_F(UserManagerTest, NothingLoadsWithoutAServerOrAFile) {
    // Server and path are set here, but no file has been written yet.
    EXPECT_FALSE(users_.LoadUsers());
    WritePayload(FilePath(kUsersFileName), TwoAccounts().bytes);
    // The reverse case: the file exists and its path is set, but SetServer was not called.
    CKorvaneServerUserManager unwired;
    unwired.SetFilePath(FilePath(kUsersFileName));
    EXPECT_FALSE(unwired.LoadUsers());
    EXPECT_EQ(unwired.GetUserList().GetCount(), 0);
}

TEST_F(UserManagerTest, PasswordsInTheClearFromOlderFilesAreHashedOnLoad) {
    WritePayload(FilePath(kUsersFileName), TwoAccounts("Legacy!").bytes);
    ASSERT_TRUE(users_.LoadUsers());
    CKorvaneServerUser* ann = users_.FindUserById(0x1122334455667788LL);
    EXPECT_TRUE(CPasswordHasher::IsHash(ann->password));
    // Hashing must take the old password exactly as it stood, so a different case of one letter is
    // refused.
    EXPECT_EQ(users_.LogOnUser(CBrixString("ann"), CBrixString("legacy!"), nullptr),
              kUserLogOnRefused);
    EXPECT_EQ(users_.LogOnUser(CBrixString("ann"), CBrixString("Legacy!"), nullptr),
              kUserLogOnAccepted);
    std::vector<unsigned char> saved = ReadPayload(FilePath(kUsersFileName));
    EXPECT_EQ(
        std::search(saved.begin(), saved.end(), std::begin("Legacy!"), std::end("Legacy!") - 1),
        saved.end());
}

TEST_F(UserManagerTest, LogOnIgnoresNameCaseButNotPasswordCase) {
    int64_t id = users_.AddUser(CBrixString("alice"), CBrixString("Alice"), CBrixString("Pw1"), -1);
    ASSERT_NE(id, -1);
    EXPECT_TRUE(CPasswordHasher::IsHash(users_.FindUserById(id)->password));
    CKorvaneServerUser* account = nullptr;
    EXPECT_EQ(users_.LogOnUser(CBrixString("alice"), CBrixString("pw1"), &account),
              kUserLogOnRefused);
    // An unknown name gives the same result as a wrong password, so the caller cannot tell which
    // names exist.
    EXPECT_EQ(users_.LogOnUser(CBrixString("nobody"), CBrixString("Pw1"), &account),
              kUserLogOnRefused);
    // Name matching ignores both case and character width: the UTF-16 "ALICE" finds the 8-bit
    // "alice".
    EXPECT_EQ(users_.LogOnUser(CBrixString(u"ALICE"), CBrixString("Pw1"), &account),
              kUserLogOnAccepted);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->id, id);
    EXPECT_EQ(account->log_on_count, 1);
    // The right password is not enough while the account is logged on; this result is distinct
    // from a refusal.
    EXPECT_EQ(users_.LogOnUser(CBrixString("alice"), CBrixString("Pw1"), &account),
              kUserLogOnAlreadyLoggedOn);
    EXPECT_EQ(users_.GetLoggedOnUserCount(), 1);
    // Belongs to the running session only; the manager that loads the file must start from -1.
    account->connection_id = 12;

    // After a restart nobody is logged on and the first log-on works.
    CKorvaneServerUserManager restarted;
    Wire(restarted);
    ASSERT_TRUE(restarted.LoadUsers());
    CKorvaneServerUser* again = restarted.FindUserById(id);
    EXPECT_EQ(again->logged_on, 0);
    EXPECT_EQ(again->connection_id, -1);
    // SaveUsers is not called in this test, so the log-on itself must have brought the new count
    // into the file.
    EXPECT_EQ(again->log_on_count, 1);
    EXPECT_EQ(restarted.LogOnUser(CBrixString("Alice"), CBrixString("Pw1"), nullptr),
              kUserLogOnAccepted);
}

TEST_F(UserManagerTest, SessionsEndThroughTheServer) {
    int64_t id = users_.AddUser(CBrixString("alice"), CBrixString(""), CBrixString("pw"), -1);
    CKorvaneServerUser* account = nullptr;
    ASSERT_EQ(users_.LogOnUser(CBrixString("alice"), CBrixString("pw"), &account),
              kUserLogOnAccepted);
    account->connection_id = 12;
    EXPECT_EQ(users_.FindUserByConnection(12), account);

    // Log-off keeps the connection id; ending the session clears it.
    EXPECT_TRUE(users_.LogOffUser(id));
    EXPECT_EQ(account->logged_on, 0);
    EXPECT_EQ(users_.FindUserByConnection(12), account);
    // Disconnecting still works after the log-off because it goes by the connection id. The host
    // records which connection was closed and why.
    EXPECT_TRUE(users_.DisconnectUser(id, kSessionEndForcedOff));
    EXPECT_EQ(host_.closed, std::vector<int32_t>{12});
    EXPECT_EQ(host_.reasons, std::vector<SessionEndReason>{kSessionEndForcedOff});
    EXPECT_EQ(account->connection_id, -1);
    // With the connection id back at -1 there is nothing to end, so the call fails and the host is
    // not asked a second time.
    EXPECT_FALSE(users_.DisconnectUser(id, kSessionEndForcedOff));
    EXPECT_EQ(host_.closed.size(), 1u);
    EXPECT_FALSE(users_.LogOffUser(id + 1));
}

TEST_F(UserManagerTest, DeletedAccountThatLoggedOnStaysInactive) {
    int64_t old_id = users_.AddUser(CBrixString("alice"), CBrixString(""), CBrixString("old"), -1);
    ASSERT_EQ(users_.LogOnUser(CBrixString("alice"), CBrixString("old"), nullptr),
              kUserLogOnAccepted);
    // Never logs on, so deleting it removes the record altogether, while alice's is kept as
    // inactive.
    int64_t never = users_.AddUser(CBrixString("carl"), CBrixString(""), CBrixString("x"), -1);
    ASSERT_TRUE(users_.DeleteUser(old_id));
    ASSERT_TRUE(users_.DeleteUser(never));
    EXPECT_EQ(users_.FindUserById(never), nullptr);
    EXPECT_EQ(users_.FindUserById(old_id)->active, 0);
    EXPECT_EQ(users_.LogOnUser(CBrixString("alice"), CBrixString("old"), nullptr),
              kUserLogOnRefused);
    // An inactive account can still be found by id but no longer changed.
    EXPECT_FALSE(users_.SetUserGroup(old_id, 1));

    // An inactive account does not hold on to its name, even in another case.
    int64_t new_id = users_.AddUser(CBrixString("Alice"), CBrixString(""), CBrixString("new"), -1);
    ASSERT_NE(new_id, -1);
    ASSERT_TRUE(users_.SaveUsers());

    CKorvaneServerUserManager loaded;
    Wire(loaded);
    ASSERT_TRUE(loaded.LoadUsers());
    // The old and the new alice; carl was removed.
    EXPECT_EQ(loaded.GetUserList().GetCount(), 2);
    EXPECT_EQ(loaded.FindUserById(old_id)->active, 0);
    EXPECT_EQ(loaded.FindUserById(new_id)->active, 1);
    // Two records now match the name, and the log-on must pick the active one, whose password is
    // "new".
    EXPECT_EQ(loaded.LogOnUser(CBrixString("alice"), CBrixString("new"), nullptr),
              kUserLogOnAccepted);
}

TEST_F(UserManagerTest, UpdateKeepsAnEmptyPasswordAndGuardsActiveNames) {
    int64_t inactive = users_.AddUser(CBrixString("old"), CBrixString(""), CBrixString("x"), -1);
    // Stands in for a real log-on: with a count of 1 the deletion below keeps the record as
    // inactive.
    users_.FindUserById(inactive)->log_on_count = 1;
    users_.DeleteUser(inactive);
    int64_t bob = users_.AddUser(CBrixString("bob"), CBrixString("Bob"), CBrixString("b"), -1);
    int64_t eve = users_.AddUser(CBrixString("eve"), CBrixString("Eve"), CBrixString("e"), -1);

    // Refused because the active bob has this name, ignoring case. The next call succeeds because
    // "old" belongs to an inactive account only.
    EXPECT_FALSE(users_.UpdateUser(eve, CBrixString("BOB"), CBrixString("Eve"), CBrixString("")));
    EXPECT_TRUE(users_.UpdateUser(eve, CBrixString("OLD"), CBrixString("Eve O"), CBrixString("")));
    // The lookup by name must prefer the active eve to the inactive account of the same name.
    EXPECT_EQ(users_.FindUserByName(CBrixString("old"))->id, eve);
    // The update passed an empty password, so the first one, "e", must still work.
    EXPECT_EQ(users_.LogOnUser(CBrixString("old"), CBrixString("e"), nullptr), kUserLogOnAccepted);

    // Keeping one's own name is no conflict, and a password that is not empty replaces the old
    // one.
    EXPECT_TRUE(users_.UpdateUser(bob, CBrixString("bob"), CBrixString("Bob"), CBrixString("n")));
    EXPECT_EQ(users_.LogOnUser(CBrixString("bob"), CBrixString("b"), nullptr), kUserLogOnRefused);
    EXPECT_EQ(users_.LogOnUser(CBrixString("bob"), CBrixString("n"), nullptr), kUserLogOnAccepted);

    EXPECT_TRUE(users_.SetUserPassword(bob, CBrixString("m")));
    EXPECT_FALSE(users_.UpdateUser(12345, CBrixString("z"), CBrixString(""), CBrixString("")));
}

TEST_F(UserManagerTest, GeneratedIdsAreUniqueAndAfterNow) {
    // Taken before the first account is added, as the lower bound for the generated ids.
    int64_t before = GetCurrentFileTime();
    std::vector<int64_t> ids;
    for (int i = 0; i < 20; ++i) {
        int64_t id = users_.AddUser(CBrixString(("u" + std::to_string(i)).c_str()), CBrixString(""),
                                    CBrixString(""), -1);
        ASSERT_GT(id, before);
        ids.push_back(id);
    }
    // Sorting brings equal ids next to each other, where adjacent_find sees them.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    // An empty name is refused with -1, whereas the empty passwords above were accepted.
    EXPECT_EQ(users_.AddUser(CBrixString(""), CBrixString(""), CBrixString(""), -1), -1);
}

}  // namespace
