#pragma once

#include <cstdio>

#include "desktop/ui/program_arguments.h"
#include "platform/ui/application.h"

// The main of a desktop program: --version and --help without a display,
// then Qt, the program's own arguments, one instance per user, and the event
// loop. Program offers SetServerToLogInTo, InitInstance and
// FoundPreviousInstance.
template <class Program>
int RunDesktopProgram(int argc, char** argv, const char* program_name, int default_port) {
    int answered = AnswerDesktopProgramArguments(
        ParseDesktopProgramArguments(argc, argv, true, default_port), program_name, default_port);
    if (answered >= 0) {
        return answered;
    }
    // Loads the fonts and sets the numeric locale back to "C".
    ui::Application application(argc, argv);
    const DesktopProgramArguments arguments =
        ParseDesktopProgramArguments(argc, argv, false, default_port);
    answered = AnswerDesktopProgramArguments(arguments, program_name, default_port);
    if (answered >= 0) {
        return answered;
    }
    Program program;
    program.SetServerToLogInTo(arguments.server);
    if (!program.InitInstance()) {
        if (!program.FoundPreviousInstance()) {
            return 1;
        }
        // Ending without a word would look like a failed start.
        CBrixString server = arguments.server;
        std::fprintf(stderr,
                     "%s: already running for this user with this data folder on this display; "
                     "its window was brought to the front instead%s%s%s\n",
                     program_name, server.IsEmpty() ? "" : " (--server ",
                     server.IsEmpty() ? "" : server.GetAnsi(), server.IsEmpty() ? "." : " was not used).");
        return 0;
    }
    return application.exec();
}
