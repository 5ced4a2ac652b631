#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "client_protocol/client_item_records.h"
#include "testing/catalogue_seed.h"
#include "testing/server_session_fixture.h"
#include "server/productdb/korvane_database_interface.h"

// The database's users table follows the server's accounts from its start and
// whenever the administrator adds or changes one: an empty table gets every
// active account, renamed accounts rename their rows, and an account made anew
// under an old name takes over the row, and the items, of its old self.

namespace database_users_sync_test {

constexpr char kPassword[] = "sync-test-password";

struct UserRow {
    std::string user_name;
    std::string full_name;
};

// Runs fn on the database while the server is stopped, then starts the
// server again.
bool WithDatabase(ServerSessionFixture& env,
                  const std::function<void(CKorvaneDatabaseInterface&)>& fn, std::string* failure) {
    int code = -1;
    bool killed = true;
    if (!env.Server().Stop() ||
        !env.Server().WaitForExit(KorvaneServerProcess::kDefaultWaitMs, &code, &killed) || killed ||
        code != 0) {
        *failure = "the server did not stop cleanly: " + env.Server().Output();
        return false;
    }
    {
        CKorvaneDatabaseInterface db;
        db.SetDatabaseFolder(CBrixString(env.Server().DatabaseFolder().c_str()));
        if (!db.OpenDatabase()) {
            *failure = "the database did not open";
            return false;
        }
        fn(db);
        db.CloseDatabase();
    }
    if (!env.Start()) {
        *failure = env.Failure();
        return false;
    }
    return true;
}

std::map<int64_t, UserRow> ReadRows(CKorvaneDatabaseInterface& db) {
    std::map<int64_t, UserRow> rows;
    CBrixOptimizedMap users;
    db.GetDatabaseUsers(users);
    for (void* v = users.GetFirst(); v != nullptr; v = users.GetNext()) {
        auto* user = static_cast<CKorvaneDataDatabaseUser*>(v);
        rows[user->UserID] = {user->UserName.GetAnsi(), user->FullName.GetAnsi()};
        delete user;
    }
    users.RemoveAll();
    return rows;
}

TEST(DatabaseUsersSyncTest, AnEmptiedTableIsRefilledWithTheActiveAccountsOnly) {
    ServerSessionFixture env;
    ASSERT_TRUE(env.Start()) << env.Failure();
    const int64_t ann = env.AddUser("ann", kPassword, -1);
    const int64_t ben = env.AddUser("ben", kPassword, -1);
    const int64_t cid = env.AddUser("cid", kPassword, -1);
    ASSERT_TRUE(ann >= 0 && ben >= 0 && cid >= 0);
    // cid logged on once, so deleting the account only makes it inactive.
    ASSERT_NE(env.LogOn("cid", kPassword), nullptr);
    ASSERT_TRUE(env.Admin().DeleteUser(cid));

    std::string failure;
    ASSERT_TRUE(WithDatabase(
        env,
        [](CKorvaneDatabaseInterface& db) {
            for (const auto& [id, row] : ReadRows(db)) {
                db.DeleteDatabaseUser(id);
            }
        },
        &failure))
        << failure;
    ASSERT_TRUE(
        env.Admin().UpdateUser(ben, CBrixString("ben"), CBrixString("Ben Changed"), CBrixString()));
    std::map<int64_t, UserRow> rows;
    ASSERT_TRUE(WithDatabase(
        env, [&](CKorvaneDatabaseInterface& db) { rows = ReadRows(db); }, &failure))
        << failure;
    ASSERT_EQ(rows.count(ann), 1u);
    ASSERT_EQ(rows.count(ben), 1u);
    EXPECT_EQ(rows.count(cid), 0u);
    EXPECT_EQ(rows[ann].user_name, "ann");
    EXPECT_EQ(rows[ann].full_name, "ann Full");
}

TEST(DatabaseUsersSyncTest, AStartBringsTheTableInLineWithTheAccounts) {
    ServerSessionFixture env;
    ASSERT_TRUE(env.Start()) << env.Failure();
    const int64_t eve = env.AddUser("eve", kPassword, -1);
    ASSERT_GE(eve, 0);
    // A database put back from a copy older than the account lacks its row.
    std::string failure;
    ASSERT_TRUE(WithDatabase(
        env, [&](CKorvaneDatabaseInterface& db) { ASSERT_TRUE(db.DeleteDatabaseUser(eve)); },
        &failure))
        << failure;
    // Nothing but the start in between.
    std::map<int64_t, UserRow> rows;
    ASSERT_TRUE(WithDatabase(
        env, [&](CKorvaneDatabaseInterface& db) { rows = ReadRows(db); }, &failure))
        << failure;
    ASSERT_EQ(rows.count(eve), 1u);
    EXPECT_EQ(rows[eve].user_name, "eve");
}

TEST(DatabaseUsersSyncTest, ARenamedAccountRenamesItsRow) {
    ServerSessionFixture env;
    ASSERT_TRUE(env.Start()) << env.Failure();
    const int64_t dora = env.AddUser("dora", kPassword, -1);
    ASSERT_GE(dora, 0);
    ASSERT_TRUE(env.Admin().UpdateUser(dora, CBrixString("dorothy"), CBrixString("Dorothy Gale"),
                                       CBrixString()));
    std::string failure;
    std::map<int64_t, UserRow> rows;
    ASSERT_TRUE(WithDatabase(
        env, [&](CKorvaneDatabaseInterface& db) { rows = ReadRows(db); }, &failure))
        << failure;
    ASSERT_EQ(rows.count(dora), 1u);
    EXPECT_EQ(rows[dora].user_name, "dorothy");
    EXPECT_EQ(rows[dora].full_name, "Dorothy Gale");
}

TEST(DatabaseUsersSyncTest, AnAccountMadeAnewTakesOverTheRowAndItemsOfItsOldSelf) {
    constexpr int64_t kOldId = 777000777;
    ServerSessionFixture env;
    SeededCatalogue catalogue;
    std::string failure;
    ASSERT_TRUE(SeedCatalogue(env.Server().DatabaseFolder(), {"Legacy"}, &catalogue, &failure))
        << failure;
    int64_t item_id = -1;
    {
        // What an earlier accounts file left behind: a row and an item of an
        // account that no longer exists.
        CKorvaneDatabaseInterface db;
        db.SetDatabaseFolder(CBrixString(env.Server().DatabaseFolder().c_str()));
        ASSERT_TRUE(db.OpenDatabase());
        ASSERT_TRUE(db.AddDatabaseUser(kOldId, CBrixString("Olga"), CBrixString("Olga Old")));
        CClientDataItem item;
        item.Summary = CBrixString("Left by Olga");
        item.ProductID = catalogue.product_ids[0];
        item.ItemTypeID = catalogue.item_type_ids[0];
        item.WorkflowSchemaID = catalogue.schema_id;
        item.WorkflowID = catalogue.workflow_id;
        item.StepID = catalogue.entry_step_id;
        item.ItemNumber = 1;
        item.CreationUserID = kOldId;
        item.AssignedUserID = kOldId;
        ASSERT_TRUE(db.AddItem(item));
        ASSERT_TRUE(db.SetNextItemNumber(2));
        item_id = item.ID;
        db.CloseDatabase();
    }
    ASSERT_TRUE(env.Start()) << env.Failure();
    const int64_t group = env.AddGroup("legacy", {{catalogue.product_ids[0], 0}});
    ASSERT_GE(group, 0);
    int64_t olga = -1;
    ASSERT_EQ(env.Admin().AddUser(CBrixString("olga"), CBrixString("Olga Old"),
                                  CBrixString(kPassword), &olga),
              0);
    // Someone else of the same full name gets a row of her own and leaves
    // Olga's, and Olga's items, alone.
    int64_t other = -1;
    ASSERT_EQ(env.Admin().AddUser(CBrixString("olga-b"), CBrixString("Olga Old"),
                                  CBrixString(kPassword), &other),
              0);
    ASSERT_TRUE(env.Admin().SetUserGroup(olga, group));

    auto client = env.LogOn("olga", kPassword);
    ASSERT_NE(client, nullptr);
    CClientDataItem item;
    ASSERT_EQ(client->GetItem(item_id, item), 0);
    EXPECT_EQ(item.CreationUserID, olga);
    EXPECT_EQ(item.AssignedUserID, olga);
    client.reset();

    std::map<int64_t, UserRow> rows;
    ASSERT_TRUE(WithDatabase(
        env, [&](CKorvaneDatabaseInterface& db) { rows = ReadRows(db); }, &failure))
        << failure;
    EXPECT_EQ(rows.count(kOldId), 0u);
    ASSERT_EQ(rows.count(olga), 1u);
    EXPECT_EQ(rows[olga].user_name, "olga");
    ASSERT_EQ(rows.count(other), 1u);
    EXPECT_EQ(rows[other].user_name, "olga-b");
}

}  // namespace database_users_sync_test
