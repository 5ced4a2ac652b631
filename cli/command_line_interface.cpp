#include "cli/command_line_interface.h"

#include <cstdio>

#include "cli/console_report.h"
#include "cli/failure_cause.h"
#include "cli/usage_text.h"
#include "foundation/files/version_info.h"

CCommandClientInterface::~CCommandClientInterface() {
    Teardown();
}

bool CCommandClientInterface::ContinueWaiting(CCommTransactionContext* context,
                                              int64_t milliseconds) {
    (void)context;
    (void)milliseconds;
    return keep_waiting;
}

CCommandLineInterface::CCommandLineInterface() : processor(this), client(this) {
    parser.SetOwner(this);
    client.keep_waiting = true;
}

CCommandLineInterface::~CCommandLineInterface() = default;

int CommandLineMain(int argc, const char* const* argv) {
    // Only as the first argument: later, "--help" is a parameter or a
    // command like any other, and a run must not end unseen before its
    // commands because a text happened to read so.
    if (argc >= 2 && IsHelpArgument(argv[1])) {
        std::fputs(CommandLineUsage().c_str(), stdout);
        return kExitUsageShown;
    }
    if (argc >= 2 && IsVersionArgument(argv[1])) {
        std::printf("%s\n", GetProgramVersionLine("KVCommandLine").c_str());
        return kExitUsageShown;
    }
    if (argc < 2) {
        std::fputs(CommandLineUsage().c_str(), stderr);
        return kExitWrongUsage;
    }
    RegisterCommandLineTexts();
    int32_t failed = 0;
    {
        CCommandLineInterface program;
        program.parser.ParseArguments(argc, argv);
        if (program.parser.GetCommandCount() == 0) {
            std::fputs(
                "KVCommandLine: no command in the arguments (a command starts with '-'); "
                "KVCommandLine --help lists them.\n",
                stderr);
            return kExitWrongUsage;
        }
        if (!program.parser.GetStrayTokens().empty()) {
            // Words meant for no command: a command missing its "-", or
            // text that lost its quotes. Nothing runs, so nothing changes.
            std::fprintf(stderr, "KVCommandLine: %s; nothing was run.\n",
                         StrayTokensCause(program.parser.GetStrayTokens()).c_str());
            return kExitWrongUsage;
        }
        program.processor.RunCommands(&program.parser);
        failed = program.processor.GetFailedCount();
        program.client.Disconnect();
    }
    // Any failure counts, not only the last command's: a script must not
    // go on as if an earlier command had done its work.
    return failed == 0 ? kExitAllSucceeded : kExitSomeFailed;
}
