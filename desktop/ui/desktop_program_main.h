#pragma once

#include <cstdio>
#include <string>

#include "desktop/ui/program_arguments.h"
#include "platform/ui/application.h"
#include "platform/ui/display_check.h"

// The main of a desktop program: its arguments and the display looked at
// before Qt starts (Qt ends the process when it finds no display), then Qt,
// one instance per user, and the event loop. Program offers
// SetServerToLogInTo, InitInstance and FoundPreviousInstance.
template <class Program>
int RunDesktopProgram(int argc, char** argv, const char* program_name, int default_port) {
    const DesktopProgramArguments arguments =
        ParseDesktopProgramArguments(argc, argv, default_port);
    const int answered = AnswerDesktopProgramArguments(arguments, program_name, default_port);
    if (answered >= 0) {
        return answered;
    }
    std::string no_display;
    if (!ui::CanOpenDisplay(argc, argv, &no_display)) {
        std::fprintf(stderr, "%s: %s\n", program_name, no_display.c_str());
        return 1;
    }
    // Loads the fonts and sets the numeric locale back to "C".
    ui::Application application(argc, argv);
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
