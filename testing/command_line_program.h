#pragma once

#include <string>
#include <utility>
#include <vector>

// Runs the real KVCommandLine program (at the path `program`, normally
// KVCommandLineBinary()) and reads its report.
struct ProgramOutcome {
    bool started = false;
    std::vector<std::string> lines;   // the report lines without their time stamps
    int unstamped = 0;                // lines of standard output that carry no stamp
    std::vector<std::string> errors;  // the lines of standard error
    int exit_code = -1;               // as the shell sees it: 0 to 255
    std::string output;
};

// Standard output goes to output_path, standard error to output_path with
// ".errors" added; a variable set to an empty value counts as unset for the
// program.
// The KVCommandLine of this build.
std::string KVCommandLineBinary();

ProgramOutcome RunCommandLineProgram(
    const std::string& program, const std::vector<std::string>& arguments,
    const std::vector<std::pair<std::string, std::string>>& environment,
    const std::string& output_path);
