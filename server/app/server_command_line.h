#pragma once

#include <string>
#include <vector>

#include "foundation/text/brix_string.h"
#include "server/app/server_interface.h"

// What KorvaneServer's command line asks for.
struct CKorvaneServerCommandLine {
    CKorvaneServerRunSettings settings;
    // Once both listeners are open their ports are written here; a clean
    // stop removes the file.
    CBrixString ports_file;
    // Locked with this process's id in it while the server runs; empty: none.
    CBrixString pid_file;
    // Log entries are copied to standard error as well.
    bool log_to_stderr = false;
    bool show_help = false;
    bool show_version = false;
};

// arguments excludes the program's name. Options take their value as the
// next argument or after '='. False with *error set for an unknown option, a
// missing value or a port that is neither 0 nor 2 to 65534.
bool ParseServerCommandLine(const std::vector<std::string>& arguments,
                            CKorvaneServerCommandLine* command_line, std::string* error);

const char* GetServerUsageText();
