/*
 * Checks how ParseServerCommandLine turns a list of arguments into a CKorvaneServerCommandLine,
 * without starting a server. Each test fills a fresh result object and then reads its fields: the
 * run settings, the connection limits nested in them, and the process options beside them. On
 * success the result holds the given values, and options left out keep their defaults. On failure
 * the parser returns false, fills the error text and must not have changed the result.
 */
#include "server/app/server_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ServerCommandLineTest, ReadsEveryOptionInBothForms) {
    CKorvaneServerCommandLine line;
    std::string error;
    // Both spellings are mixed in one list, so the parser must take a value either from the same
    // argument, after the equals sign, or from the next one. The flag --log-stderr stands between
    // valued options to show that it does not consume the argument after it.
    ASSERT_TRUE(ParseServerCommandLine(
        {"--client-port", "0", "--admin-port=8400", "--listen-address", "127.0.0.1",
         "--database-folder=/srv/db/", "--ports-file", "/tmp/p", "--log-stderr",
         "--pid-file=/run/k.pid", "--backup-check-ms=1000", "--password-hash-iterations", "1000",
         "--address-check-ms", "250"},
        &line, &error))
        << error;
    const CKorvaneServerRunSettings& settings = line.settings;
    EXPECT_TRUE(settings.has_client_port);
    // Port 0 is a value that can be asked for, so it cannot also mean "not given"; that is why the
    // ports carry separate has_ flags.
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
    EXPECT_EQ(settings.backup_check_ms, 1000);
    EXPECT_EQ(settings.password_hash_iterations, 1000);
    EXPECT_EQ(settings.address_check_ms, 250);
}

TEST(ServerCommandLineTest, ReadsTheConnectionLimits) {
    CKorvaneServerCommandLine line;
    std::string error;
    ASSERT_TRUE(ParseServerCommandLine(
        {"--max-connections-before-log-on", "50", "--max-connections-per-address=5",
         "--log-on-deadline-ms", "1500", "--reply-queue-bytes", "8589934592",
         "--reply-queue-count=0", "--reply-stall-ms", "700", "--request-queue-bytes", "65536",
         "--request-queue-count=8", "--log-on-delay-ms", "0", "--log-on-delay-max-ms", "900",
         "--log-on-forget-ms", "60000", "--log-on-address-failures", "12",
         "--total-held-bytes", "33554432"},
        &line, &error))
        << error;
    const CKorvaneServerConnectionLimits& limits = line.settings.limits;
    EXPECT_EQ(limits.max_connections_before_log_on, 50);
    EXPECT_EQ(limits.max_connections_per_address, 5);
    EXPECT_EQ(limits.log_on_deadline_ms, 1500);
    // 8589934592 is 2 to the power of 33, so this limit must be parsed and stored in 64 bits; cut
    // to 32 bits it would become 0.
    EXPECT_EQ(limits.reply_queue_bytes, 8589934592LL);
    EXPECT_EQ(limits.reply_queue_count, 0);
    EXPECT_EQ(limits.reply_stall_ms, 700);
    EXPECT_EQ(limits.request_queue_bytes, 65536);
    EXPECT_EQ(limits.request_queue_count, 8);
    EXPECT_EQ(limits.log_on_throttle.first_delay_ms, 0);
    EXPECT_EQ(limits.log_on_throttle.max_delay_ms, 900);
    EXPECT_EQ(limits.log_on_throttle.forget_after_ms, 60000);
    EXPECT_EQ(limits.log_on_throttle.address_failures_per_minute, 12);
    EXPECT_EQ(limits.total_held_bytes, 33554432);
    // Untouched limits keep their defaults.
    CKorvaneServerCommandLine plain;
    ASSERT_TRUE(ParseServerCommandLine({}, &plain, &error));
    // Compared with a default-constructed object and not with literals, so a changed default does
    // not break the test.
    EXPECT_EQ(plain.settings.limits.max_connections_before_log_on,
              CKorvaneServerConnectionLimits().max_connections_before_log_on);
    EXPECT_EQ(plain.settings.limits.request_queue_count,
              CKorvaneServerConnectionLimits().request_queue_count);
}

TEST(ServerCommandLineTest, NothingGivenLeavesTheConfigurationInCharge) {
    CKorvaneServerCommandLine line;
    std::string error;
    ASSERT_TRUE(ParseServerCommandLine({}, &line, &error));
    // Absence is shown in two ways. Ports and the listen address have flags, while the folder and
    // the file names are simply empty, which stays unambiguous only as long as the parser refuses
    // empty values such as "--pid-file=".
    EXPECT_FALSE(line.settings.has_client_port);
    EXPECT_FALSE(line.settings.has_administrator_port);
    EXPECT_FALSE(line.settings.has_listen_address);
    EXPECT_TRUE(line.settings.database_folder.IsEmpty());
    EXPECT_TRUE(line.ports_file.IsEmpty());
    EXPECT_TRUE(line.pid_file.IsEmpty());
    EXPECT_EQ(line.settings.backup_check_ms, 60 * 1000);
    EXPECT_EQ(line.settings.password_hash_iterations, CPasswordHasher::kDefaultIterations);
    EXPECT_EQ(line.settings.address_check_ms, 15000);
}

TEST(ServerCommandLineTest, RefusesWhatItCannotUse) {
    // The numbers sit at the edges of what is accepted: ports 1 and 65535 are refused although 0
    // and 8400 pass, and 2147483648 is one more than a signed 32-bit integer holds.
    // "--max-connections" is only the beginning of real option names, so abbreviations must not
    // match, and "--log-stderr=yes" gives a value to a flag that takes none.
    const std::vector<std::vector<std::string>> cases = {
        {"--verbose"},
        {"client-port", "8307"},
        {"--client-port"},
        {"--client-port", "1"},
        {"--client-port", "65535"},
        {"--client-port", "123456"},
        {"--admin-port", "-5"},
        {"--admin-port", "80a"},
        {"--admin-port="},
        {"--listen-address="},
        {"--database-folder", ""},
        {"--ports-file"},
        {"--log-stderr=yes"},
        {"--max-connections-before-log-on", "-1"},
        {"--max-connections", "1000"},
        {"--log-on-delay-ms", "1e3"},
        {"--reply-stall-ms", "2147483648"},
        {"--max-connections-per-address"},
        {"--pid-file="},
        {"--backup-check-ms", "0"},
        {"--backup-check-ms", "2147483648"},
        {"--password-hash-iterations", "0"},
        {"--password-hash-iterations", "-100"},
        {"--password-hash-iterations"},
        {"--address-check-ms", "0"},
    };
    for (const auto& arguments : cases) {
        // The size test keeps one-word cases from reading a second argument that does not exist.
        SCOPED_TRACE(arguments[0] + (arguments.size() > 1 ? " " + arguments[1] : ""));
        CKorvaneServerCommandLine line;
        // Marker set before the call; the check after the refusal looks for the same value.
        line.log_to_stderr = true;
        std::string error;
        EXPECT_FALSE(ParseServerCommandLine(arguments, &line, &error));
        EXPECT_FALSE(error.empty());
        // A refused line leaves the caller's settings alone.
        EXPECT_TRUE(line.log_to_stderr);
    }
}

}  // namespace
