#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "client_protocol/client_item_records.h"
#include "testing/catalogue_seed.h"
#include "testing/server_session_fixture.h"

// One server per database folder and per data folder: a second server
// started on a folder that another one serves ends at once and touches
// nothing of it, and the folder is free again however its server ended.

namespace database_folder_lock_test {

constexpr int kExitWaitMs = 60000;
constexpr char kPassword[] = "folder-secret";
constexpr char kStarted[] = "0x40020100";
constexpr char kDatabaseUnavailable[] = "0xC0020107";
constexpr char kDataFolderInUse[] = "0xC0020114";

// Adds an item with the summary; its id, or -1.
int64_t AddItem(CClientInterface& client, const SeededCatalogue& catalogue,
                const std::string& summary) {
    CClientDataItem item;
    item.ProductID = catalogue.product_ids[0];
    item.ItemTypeID = catalogue.item_type_ids[0];
    item.Summary = CBrixString(summary.c_str());
    item.Description = CBrixString("kept");
    return client.AddItem(item) == 0 ? item.ID : -1;
}

// Waits for the server to end by itself and expects the exit code.
void ExpectExit(KorvaneServerProcess& server, int expected) {
    int code = -1;
    bool killed = true;
    ASSERT_TRUE(server.WaitForExit(kExitWaitMs, &code, &killed)) << server.Output();
    EXPECT_FALSE(killed) << server.Output();
    EXPECT_EQ(code, expected) << server.Output();
}

TEST(DatabaseFolderLockTest, ASecondServerOnAServedFolderEndsAndTheFirstLosesNothing) {
    ServerSessionFixture fixture;
    SeededCatalogue catalogue;
    std::string failure;
    const std::string folder = fixture.Server().DatabaseFolder();
    ASSERT_TRUE(SeedCatalogue(folder, {"Shared"}, &catalogue, &failure)) << failure;
    ASSERT_TRUE(fixture.Start()) << fixture.Failure();
    const int64_t group = fixture.AddGroup("Writers", {{catalogue.product_ids[0], 0}});
    ASSERT_GE(fixture.AddUser("ann", kPassword, group), 0);
    auto ann = fixture.LogOn("ann", kPassword);
    ASSERT_NE(ann, nullptr);
    std::map<int64_t, std::string> items;
    for (int n = 0; n < 3; ++n) {
        const std::string summary = "before " + std::to_string(n);
        const int64_t id = AddItem(*ann, catalogue, summary);
        ASSERT_NE(id, -1);
        items[id] = summary;
    }

    KorvaneServerProcess second;
    KorvaneServerProcessOptions options;
    options.database_folder = folder;
    ASSERT_TRUE(second.Launch(options));
    ExpectExit(second, 1);
    EXPECT_FALSE(second.LogHasEvent(kStarted)) << second.Output();
    EXPECT_TRUE(second.LogHasEvent(kDatabaseUnavailable)) << second.Output();
    const std::string cause = "its folder " + folder + " is in use by another server (process " +
                              std::to_string(fixture.Server().Pid()) + ")";
    EXPECT_NE(second.Output().find(cause), std::string::npos) << second.Output();
    // The first server's crash marker is still there: the second closed
    // nothing of it.
    EXPECT_TRUE(std::filesystem::exists(folder + "DatabaseSchema_open.dat"));

    for (int n = 0; n < 2; ++n) {
        const std::string summary = "after " + std::to_string(n);
        const int64_t id = AddItem(*ann, catalogue, summary);
        ASSERT_NE(id, -1);
        items[id] = summary;
    }
    ann.reset();
    ASSERT_TRUE(fixture.Restart()) << fixture.Failure();
    auto reader = fixture.LogOn("ann", kPassword);
    ASSERT_NE(reader, nullptr);
    for (const auto& [id, summary] : items) {
        CClientDataItem item;
        ASSERT_EQ(reader->GetItem(id, item), 0) << summary;
        EXPECT_STREQ(item.Summary.GetAnsi(), summary.c_str());
    }
}

// The data folder holds the accounts and the configuration: a second server
// there, on a database folder of its own, would write over what the first
// acknowledged.
TEST(DatabaseFolderLockTest, ASecondServerOnAServedDataFolderEndsAndTheFirstKeepsItsAccounts) {
    ServerSessionFixture fixture;
    ASSERT_TRUE(fixture.Start()) << fixture.Failure();
    ASSERT_GE(fixture.AddUser("ann", kPassword, -1), 0);

    KorvaneServerProcess second;
    KorvaneServerProcessOptions options;
    options.environment = {{"KORVANE_COMMON_DATA_DIR", fixture.Server().DataFolder()}};
    ASSERT_TRUE(second.Launch(options));
    ExpectExit(second, 1);
    EXPECT_FALSE(second.LogHasEvent(kStarted)) << second.Output();
    EXPECT_TRUE(second.LogHasEvent(kDataFolderInUse)) << second.Output();
    const std::string cause = fixture.Server().DataFolder() +
                              " is in use by another server (process " +
                              std::to_string(fixture.Server().Pid()) + ")";
    EXPECT_NE(second.Output().find(cause), std::string::npos) << second.Output();
    EXPECT_FALSE(std::filesystem::exists(second.DatabaseFolder())) << second.Output();

    ASSERT_GE(fixture.AddUser("bob", kPassword, -1), 0);
    ASSERT_TRUE(fixture.Restart()) << fixture.Failure();
    for (const char* name : {"ann", "bob"}) {
        EXPECT_NE(fixture.LogOn(name, kPassword), nullptr) << name;
    }
}

// The kernel drops the claim with the process, so a restart after a crash is
// never refused.
TEST(DatabaseFolderLockTest, TheFolderIsFreeAfterACleanStopAndAfterAKill) {
    const struct {
        const char* name;
        bool kill;
    } cases[] = {{"clean stop", false}, {"SIGKILL", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KorvaneServerProcess first;
        ASSERT_TRUE(first.Start()) << first.Output();
        if (c.kill) {
            ASSERT_TRUE(first.Kill());
        } else {
            ASSERT_TRUE(first.Stop());
            ExpectExit(first, 0);
        }
        KorvaneServerProcess next;
        KorvaneServerProcessOptions options;
        options.database_folder = first.DatabaseFolder();
        ASSERT_TRUE(next.Start(options)) << next.Output();
        EXPECT_FALSE(next.LogHasEvent(kDatabaseUnavailable)) << next.Output();
        ASSERT_TRUE(next.Stop());
        ExpectExit(next, 0);
    }
}

}  // namespace database_folder_lock_test
