/*
 * Checks that administrator options survive a save and a load, each user in a separate section
 * beside a shared one, and that a server address splits into host and port. The option tests run
 * on temporary folders, writing through one options object and reading through a fresh one where
 * the round trip matters. The address tests are plain tables without any files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "admin/shell/administrator_options.h"
#include "testing/temp_data_folders.h"

namespace {

class AdministratorOptionsTest : public TempDataFolders {};

TEST_F(AdministratorOptionsTest, LivesOwnerOnlyInTheUserFolderAndStartsInTheSharedSection) {
    // The per-user folder does not exist yet: the first save makes it.
    setenv("KORVANE_USER_DATA_DIR", At("user/new/").c_str(), 1);
    CAdministratorOptions options;
    EXPECT_EQ(options.GetFileName(), CBrixString(At("user/new/KorvaneAdministrator.cfg").c_str()));
    EXPECT_EQ(options.GetCurrentUserName(), CBrixString("Administrator"));
    EXPECT_EQ(options.GetUsers().size(), 1u) << "no section of the account's user name";
    ASSERT_TRUE(options.SetServerAddress("127.0.0.1:8306"));
    ASSERT_TRUE(options.SaveOptions());

    struct stat info {};
    ASSERT_EQ(stat(At("user/new/KorvaneAdministrator.cfg").c_str(), &info), 0);
    // The mask drops the file-type bits of st_mode; 0600 leaves reading and writing to the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AdministratorOptionsTest, AdministratorsKeepTheirOwnSectionsAndShareTheAddress) {
    {
        // This object is gone before the next one loads, so what is read below can only come from
        // the file.
        CAdministratorOptions options;
        options.SetServerAddress("server:8306");
        options.SelectUser("Admin");
        options.SetServerAddress("server:8306");
        options.SetColumnLayout(kAdminOptionUsersColumnLayout, "120,80,60");
        options.SelectUser("second");
        options.SetColumnLayout(kAdminOptionUsersColumnLayout, "50,50");
        // A user called "administrator" is not the shared section.
        options.SelectUser("Administrator");
        options.SetColumnLayout(kAdminOptionUsersColumnLayout, "1");
        ASSERT_TRUE(options.SaveOptions());
    }
    CAdministratorOptions options;
    options.LoadOptions();
    // Loading starts in the shared section, whatever user was selected when the file was saved.
    EXPECT_EQ(options.GetCurrentUserName(), CBrixString("Administrator"));
    CBrixString text;
    ASSERT_TRUE(options.GetServerAddress(&text));
    EXPECT_EQ(text, CBrixString("server:8306"));
    // The layout "1" went to the user of the same name and must not show up in the shared section.
    EXPECT_FALSE(options.GetColumnLayout(kAdminOptionUsersColumnLayout, &text));

    // Written as "Admin" and looked up as "ADMIN": the name is folded to lower case, so both reach
    // one section.
    options.SelectUser("ADMIN");
    EXPECT_EQ(options.GetCurrentUserName(), CBrixString("admin"));
    ASSERT_TRUE(options.GetColumnLayout(kAdminOptionUsersColumnLayout, &text));
    EXPECT_EQ(text, CBrixString("120,80,60"));
    ASSERT_TRUE(options.GetServerAddress(&text));
    options.SelectUser("second");
    ASSERT_TRUE(options.GetColumnLayout(kAdminOptionUsersColumnLayout, &text));
    EXPECT_EQ(text, CBrixString("50,50"));
    // No address was set for this user, and the lookup does not fall back to the shared one.
    EXPECT_FALSE(options.GetServerAddress(&text));
}

TEST_F(AdministratorOptionsTest, AMissingOrDamagedFileLeavesTheOptionsEmpty) {
    WriteBytes(At("user/KorvaneAdministrator.cfg"), {1, 2, 3});
    CAdministratorOptions options;
    options.LoadOptions();
    CBrixString text;
    EXPECT_FALSE(options.GetServerAddress(&text));
    EXPECT_EQ(options.GetCurrentUserName(), CBrixString("Administrator"));
}

TEST(ServerAddressTest, SplitsAtTheFirstColon) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int32_t port;
    };
    const Case cases[] = {
        {"127.0.0.1:8306", true, "127.0.0.1", 8306},
        {"host", true, "host", 8306},
        {"host:70", true, "host", 70},
        {"host:x", false, "host", 8306},
        {"host:80ab", false, "host", 8306},
        {":8306", false, "", 8306},
        {"", false, "", 8306},
    };
    for (const Case& c : cases) {
        CBrixString host;
        // Starts at 0 so that the expected 8306 shows the default is written even on failure:
        // "host:x" returns false, yet gives "host" and 8306.
        int32_t port = 0;
        EXPECT_EQ(ParseServerAddress(c.text, 8306, &host, &port), c.ok) << c.text;
        EXPECT_EQ(host, CBrixString(c.host)) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    // The upper edge is exact: 65534 is the last port accepted and 65535 is refused.
    EXPECT_FALSE(IsValidPort(0));
    EXPECT_FALSE(IsValidPort(65535));
    EXPECT_TRUE(IsValidPort(2));
    EXPECT_TRUE(IsValidPort(65534));
}

}  // namespace
