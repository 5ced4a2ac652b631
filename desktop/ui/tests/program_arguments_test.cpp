/*
 * Checks how a command line becomes an action, a server address and an error text, and what the
 * process then answers. The tests hand their command lines to Parse, which puts a program name in
 * front and passes 8307 as the default port, so they list only what follows the name. The last
 * test passes results on to AnswerDesktopProgramArguments and compares its return value and
 * printed text.
 */
#include "desktop/ui/program_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = DesktopProgramArguments::Action;

DesktopProgramArguments Parse(std::vector<const char*> arguments) {
    // The list is taken by value, so this insert leaves the caller's own list as it was.
    // {"--server", "tracker"} goes on as three arguments with the name at index 0.
    arguments.insert(arguments.begin(), "KorvaneClient");
    return ParseDesktopProgramArguments(static_cast<int>(arguments.size()), arguments.data(), 8307);
}

// A host alone gets the default port, so "tracker" becomes "tracker:8307". Ports 1 and 65535 are
// refused although both fit in 16 bits, and so are trailing characters, a missing port and a
// missing host. A misspelt option is wrong usage, not something to pass over.
TEST(DesktopProgramArgumentsTest, ServerAddressesAndWrongUsage) {
    struct Case {
        std::vector<const char*> arguments;
        Action action;
        const char* server;
    } cases[] = {
        {{}, Action::kRun, ""},
        {{"--server", "tracker"}, Action::kRun, "tracker:8307"},
        {{"--server", "10.1.2.3:9000"}, Action::kRun, "10.1.2.3:9000"},
        {{"--server=tracker:8306"}, Action::kRun, "tracker:8306"},
        {{"--server", "tracker:1"}, Action::kWrongUsage, ""},
        {{"--server", "tracker:65535"}, Action::kWrongUsage, ""},
        {{"--server", "tracker:80x"}, Action::kWrongUsage, ""},
        {{"--server", "tracker:"}, Action::kWrongUsage, ""},
        {{"--server", ":8307"}, Action::kWrongUsage, ""},
        {{"--server"}, Action::kWrongUsage, ""},
        {{"--sever", "tracker"}, Action::kWrongUsage, ""},
        {{"--server", "tracker", "--version"}, Action::kShowVersion, "tracker:8307"},
        {{"--help"}, Action::kShowHelp, ""},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const char* argument : c.arguments) {
            trace += std::string(argument) + " ";
        }
        SCOPED_TRACE(trace);
        DesktopProgramArguments parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.action, c.action);
        if (c.action == Action::kRun) {
            EXPECT_EQ(std::string(parsed.server.GetAnsi()), c.server);
        }
        // Holds in both directions: wrong usage must come with an error text, and the other
        // actions must come without one.
        EXPECT_EQ(parsed.error.empty(), c.action != Action::kWrongUsage) << parsed.error;
    }
}

// The arguments are read before Qt starts, so Qt's own options, and their
// values, are passed over.
TEST(DesktopProgramArgumentsTest, QtsOwnOptionsAreLeftForQt) {
    EXPECT_EQ(Parse({"-platform", "offscreen"}).action, Action::kRun);
    EXPECT_EQ(Parse({"-platform", "offscreen", "--version"}).action, Action::kShowVersion);
    EXPECT_EQ(Parse({"--help", "-platform"}).action, Action::kShowHelp);
    // The final "--server" is the value of -name, so it is not an option lacking its host. ":3"
    // belongs to --display in the same way, while -reverse takes no value and -style carries its
    // own after the equals sign.
    const DesktopProgramArguments mixed = Parse({"-style=fusion", "--display", ":3", "--server",
                                                 "tracker", "-reverse", "-name", "--server"});
    EXPECT_EQ(mixed.action, Action::kRun) << mixed.error;
    EXPECT_EQ(std::string(CBrixString(mixed.server).GetAnsi()), "tracker:8307");
    EXPECT_EQ(Parse({"-platform", "offscreen", "--bogus"}).action, Action::kWrongUsage);
    EXPECT_EQ(Parse({"-reverse=1"}).action, Action::kWrongUsage);
}

TEST(DesktopProgramArgumentsTest, ExitCodes) {
    DesktopProgramArguments run;
    // -1 is neither of the exit codes 0 and 2 seen below, so a caller can tell "go on and run"
    // from "stop with this code".
    EXPECT_EQ(AnswerDesktopProgramArguments(run, "KorvaneClient", 8307), -1);
    DesktopProgramArguments wrong = Parse({"--bogus"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(AnswerDesktopProgramArguments(wrong, "KorvaneClient", 8307), 2);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("--bogus"), std::string::npos);
    EXPECT_NE(told.find("Usage: KorvaneClient [--server HOST[:PORT]]"), std::string::npos) << told;
    testing::internal::CaptureStdout();
    EXPECT_EQ(AnswerDesktopProgramArguments(Parse({"--version"}), "KorvaneClient", 8307), 0);
    // rfind from position 0 can match only at the very start, so this is a prefix test that leaves
    // the rest of the version open.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("KorvaneClient 1.", 0), 0u);
}

}  // namespace
