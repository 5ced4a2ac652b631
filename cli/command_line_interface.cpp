#include "cli/command_line_interface.h"

#include <cstdio>

#include "cli/console_report.h"
#include "cli/usage_text.h"

CCommandClientInterface::~CCommandClientInterface() = default;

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
    for (int i = 1; i < argc; ++i) {
        if (IsHelpArgument(argv[i])) {
            std::fputs(CommandLineUsage().c_str(), stdout);
            return kExitUsageShown;
        }
    }
    if (argc < 2) {
        std::fputs(CommandLineUsage().c_str(), stderr);
        return kExitWrongUsage;
    }
    RegisterCommandLineTexts();
    bool succeeded = false;
    {
        CCommandLineInterface program;
        program.parser.ParseArguments(argc, argv);
        if (program.parser.GetCommandCount() == 0) {
            std::fputs("KVCommandLine: no command in the arguments (a command starts with '-'); "
                       "KVCommandLine --help lists them.\n",
                       stderr);
            return kExitWrongUsage;
        }
        succeeded = program.processor.RunCommands(&program.parser);
        program.client.Disconnect();
    }
    return succeeded ? 0 : -1;
}
