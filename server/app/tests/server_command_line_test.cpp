#include "server/app/server_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ServerCommandLineTest, ReadsEveryOptionInBothForms) {
    CKorvaneServerCommandLine line;
    std::string error;
    ASSERT_TRUE(ParseServerCommandLine(
        {"--client-port", "0", "--admin-port=8400", "--listen-address", "127.0.0.1",
         "--database-folder=/srv/db/", "--ports-file", "/tmp/p", "--log-stderr",
         "--pid-file=/run/k.pid"},
        &line, &error))
        << error;
    const CKorvaneServerRunSettings& settings = line.settings;
    EXPECT_TRUE(settings.has_client_port);
    EXPECT_EQ(settings.client_port, 0);
    EXPECT_TRUE(settings.has_administrator_port);
    EXPECT_EQ(settings.administrator_port, 8400);
    EXPECT_TRUE(settings.has_listen_address);
    EXPECT_STREQ(CBrixString(settings.listen_address).GetAnsi(), "127.0.0.1");
    EXPECT_STREQ(CBrixString(settings.database_folder).GetAnsi(), "/srv/db/");
    EXPECT_STREQ(CBrixString(line.ports_file).GetAnsi(), "/tmp/p");
    EXPECT_STREQ(CBrixString(line.pid_file).GetAnsi(), "/run/k.pid");
    EXPECT_TRUE(line.log_to_stderr);
    EXPECT_FALSE(line.show_help);
}

TEST(ServerCommandLineTest, NothingGivenLeavesTheConfigurationInCharge) {
    CKorvaneServerCommandLine line;
    std::string error;
    ASSERT_TRUE(ParseServerCommandLine({}, &line, &error));
    EXPECT_FALSE(line.settings.has_client_port);
    EXPECT_FALSE(line.settings.has_administrator_port);
    EXPECT_FALSE(line.settings.has_listen_address);
    EXPECT_TRUE(line.settings.database_folder.IsEmpty());
    EXPECT_TRUE(line.ports_file.IsEmpty());
    EXPECT_TRUE(line.pid_file.IsEmpty());
}

TEST(ServerCommandLineTest, RefusesWhatItCannotUse) {
    const std::vector<std::vector<std::string>> cases = {
        {"--verbose"},          {"client-port", "8307"},    {"--client-port"},
        {"--client-port", "1"}, {"--client-port", "65535"}, {"--client-port", "123456"},
        {"--admin-port", "-5"}, {"--admin-port", "80a"},    {"--admin-port="},
        {"--listen-address="},  {"--database-folder", ""},  {"--ports-file"},
        {"--log-stderr=yes"},   {"--pid-file="},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[0] + (arguments.size() > 1 ? " " + arguments[1] : ""));
        CKorvaneServerCommandLine line;
        line.log_to_stderr = true;
        std::string error;
        EXPECT_FALSE(ParseServerCommandLine(arguments, &line, &error));
        EXPECT_FALSE(error.empty());
        // A refused line leaves the caller's settings alone.
        EXPECT_TRUE(line.log_to_stderr);
    }
}

}  // namespace
