#include "cli/command_line_interface.h"

#include "cli/console_report.h"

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
    RegisterCommandLineTexts();
    bool succeeded = false;
    {
        CCommandLineInterface program;
        if (program.parser.ParseArguments(argc, argv)) {
            succeeded = program.processor.RunCommands(&program.parser);
        }
        program.client.Disconnect();
    }
    return succeeded ? 0 : -1;
}
