#pragma once

#include <string>

#include "foundation/text/brix_string.h"

// The command line of KorvaneClient and KorvaneAdministrator besides Qt's own
// options:
//   --server HOST[:PORT]  the server to log in to, kept in the program's
//                         options as Setup Network keeps it
//   --version, --help     print and end
// It is read whole before Qt starts, so that a wrong one is told without a
// display too.
struct DesktopProgramArguments {
    enum class Action { kRun, kShowVersion, kShowHelp, kWrongUsage };
    Action action = Action::kRun;
    // "host:port" of --server, the port the default one when not given;
    // empty without --server.
    CBrixString server;
    std::string error;  // what was wrong, for kWrongUsage
};

// Qt's own options (-platform offscreen, -style=fusion ...) are left for Qt.
// A port must be 2 to 65534.
DesktopProgramArguments ParseDesktopProgramArguments(int argc, const char* const* argv,
                                                     int default_port);

// Prints what the action asks for (the version and help on standard output;
// a wrong usage and the usage below it on standard error) and answers the
// exit code: 0 for version and help, 2 for wrong usage; -1 when the program
// is to run.
int AnswerDesktopProgramArguments(const DesktopProgramArguments& arguments,
                                  const char* program_name, int default_port);
