// The built-in administrator's first password on the real server: made at
// random and kept in the owner-only site-secrets file when nothing configures
// it, logged by the file's path and never by its value; a configured password
// wins.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "server/app/server_admin_manager.h"
#include "server/main/tests/session_clients.h"
#include "testing/server_process.h"

namespace fs = std::filesystem;

namespace {

// Both are looked up in the server's log: the first is expected when a start made and stored a
// password, the second when it could not store one.
constexpr char kPasswordStored[] = "0x40020111";
constexpr char kPasswordNotStored[] = "0xC0020112";

// The result starts at -1, so a log-on that brings back no answer matches neither 0 (accepted) nor
// 2 (refused).
int32_t AdministratorLogOn(const KorvaneServerProcess& server, const std::string& password) {
    int32_t result = -1;
    LogOnAdministrator(server, kBuiltInAdministrator, password.c_str(), &result);
    return result;
}

// A failed ASSERT here ends this helper only, and the calling test goes on. The starting values,
// -1 and true, fail the last two checks unless WaitForExit fills them in.
void StopCleanly(KorvaneServerProcess& server) {
    ASSERT_TRUE(server.Stop());
    int code = -1;
    bool killed = true;
    ASSERT_TRUE(server.WaitForExit(60000, &code, &killed)) << server.Output();
    EXPECT_FALSE(killed);
    EXPECT_EQ(code, 0) << server.Output();
}

TEST(FirstAdminPasswordTest, AFirstStartMakesAPrivatePasswordAndLogsOnlyWhereItIs) {
    KorvaneServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Output();
    const std::string password = server.SiteSecret(kSecretDefaultAdminPassword);
    ASSERT_EQ(password.size(), static_cast<size_t>(kFirstAdminPasswordLength));
    // The mask drops bits outside owner, group and others, such as set-user-id; what is left must
    // be exactly read and write for the owner.
    EXPECT_EQ(fs::status(server.SiteSecretsPath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(server.LogHasEvent(kPasswordStored)) << server.Output();
    EXPECT_NE(server.Output().find(server.SiteSecretsPath()), std::string::npos)
        << server.Output();
    EXPECT_EQ(server.Output().find(password), std::string::npos) << "the log shows the password";

    EXPECT_EQ(AdministratorLogOn(server, "kelpo"), 2);
    EXPECT_EQ(AdministratorLogOn(server, password), 0);

    // The next start keeps the account and its password and makes none.
    StopCleanly(server);
    ASSERT_TRUE(server.Start()) << server.Output();
    EXPECT_EQ(server.SiteSecret(kSecretDefaultAdminPassword), password);
    // The first start did log this event, so the check relies on LogHasEvent looking at the
    // present start's output alone.
    EXPECT_FALSE(server.LogHasEvent(kPasswordStored)) << server.Output();
    EXPECT_EQ(AdministratorLogOn(server, password), 0);
    StopCleanly(server);

    // Another server's first start makes another password.
    KorvaneServerProcess other;
    ASSERT_TRUE(other.Start()) << other.Output();
    EXPECT_NE(other.SiteSecret(kSecretDefaultAdminPassword), password);
    StopCleanly(other);
}

TEST(FirstAdminPasswordTest, AConfiguredPasswordWins) {
    struct Case {
        const char* name;
        bool in_environment;
    } cases[] = {{"from the environment", true}, {"from the site-secrets file", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KorvaneServerProcess server;
        KorvaneServerProcessOptions options;
        if (c.in_environment) {
            options.environment = {{kSecretDefaultAdminPassword, "Chosen by the site"}};
        } else {
            fs::create_directories(server.DataFolder());
            // The temporary stream is closed at the end of this statement, so the line is in the
            // file before the permissions change and the server starts. The folder is made first
            // because a stream creates no folders.
            std::ofstream(server.SiteSecretsPath())
                << kSecretDefaultAdminPassword << "=Chosen by the site\n";
            fs::permissions(server.SiteSecretsPath(),
                            fs::perms::owner_read | fs::perms::owner_write);
        }
        ASSERT_TRUE(server.Start(options)) << server.Output();
        EXPECT_FALSE(server.LogHasEvent(kPasswordStored)) << server.Output();
        // A password from the environment is not copied into the file, so the lookup there finds
        // nothing; one written in the file stays as it was.
        EXPECT_EQ(server.SiteSecret(kSecretDefaultAdminPassword),
                  c.in_environment ? "" : "Chosen by the site");
        EXPECT_EQ(AdministratorLogOn(server, "Chosen by the site"), 0);
        StopCleanly(server);
    }
}

TEST(FirstAdminPasswordTest, APasswordThatCannotBeStoredMakesNoAccount) {
    KorvaneServerProcess server;
    // Even root cannot write a file where a folder stands.
    fs::create_directories(server.SiteSecretsPath());
    ASSERT_TRUE(server.Start()) << server.Output();
    // The failure to store is logged and the server still starts, only without the account.
    EXPECT_TRUE(server.LogHasEvent(kPasswordNotStored)) << server.Output();
    EXPECT_EQ(AdministratorLogOn(server, "kelpo"), 2);
    // An account made with a blank password would let this one in.
    EXPECT_EQ(AdministratorLogOn(server, ""), 2);

    // Once the file can be written, the next start makes the account.
    StopCleanly(server);
    fs::remove(server.SiteSecretsPath());
    ASSERT_TRUE(server.Start()) << server.Output();
    EXPECT_EQ(AdministratorLogOn(server, server.SiteSecret(kSecretDefaultAdminPassword)), 0);
    StopCleanly(server);
}

}  // namespace
