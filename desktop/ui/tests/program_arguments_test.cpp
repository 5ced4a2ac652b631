#include "desktop/ui/program_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = DesktopProgramArguments::Action;

DesktopProgramArguments Parse(std::vector<const char*> arguments, bool before_qt = false) {
    arguments.insert(arguments.begin(), "KorvaneClient");
    return ParseDesktopProgramArguments(static_cast<int>(arguments.size()), arguments.data(),
                                        before_qt, 8307);
}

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
        EXPECT_EQ(parsed.error.empty(), c.action != Action::kWrongUsage) << parsed.error;
    }
}

TEST(DesktopProgramArgumentsTest, BeforeQtOnlyVersionAndHelpCount) {
    // Qt's own options are still there: nothing else is judged yet.
    EXPECT_EQ(Parse({"-platform", "offscreen"}, true).action, Action::kRun);
    EXPECT_EQ(Parse({"-platform", "offscreen", "--version"}, true).action, Action::kShowVersion);
    EXPECT_EQ(Parse({"--help", "-platform"}, true).action, Action::kShowHelp);
}

TEST(DesktopProgramArgumentsTest, ExitCodes) {
    DesktopProgramArguments run;
    EXPECT_EQ(AnswerDesktopProgramArguments(run, "KorvaneClient", 8307), -1);
    DesktopProgramArguments wrong = Parse({"--bogus"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(AnswerDesktopProgramArguments(wrong, "KorvaneClient", 8307), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--bogus"), std::string::npos);
    testing::internal::CaptureStdout();
    EXPECT_EQ(AnswerDesktopProgramArguments(Parse({"--version"}), "KorvaneClient", 8307), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("KorvaneClient 1.", 0), 0u);
}

}  // namespace
