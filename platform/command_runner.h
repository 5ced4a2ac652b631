#pragma once

#include <string>
#include <vector>

// Running a system command with a fixed argument vector (no shell ever sees
// it) and a bound on its time, reading what it prints. The interface lets
// tests record the commands in place of running them.

namespace platform {

struct CommandResult {
    // False when the program could not be started or did not end in time
    // (it was then killed).
    bool finished = false;
    // The exit code; -1 when a signal ended it or it did not finish.
    int exit_code = -1;
    // Its standard output (standard error is dropped).
    std::string output;

    bool Succeeded() const { return finished && exit_code == 0; }
};

class CommandRunner {
public:
    virtual ~CommandRunner() = default;

    // argv[0] is the program, looked up in PATH when it has no '/'.
    virtual CommandResult Run(const std::vector<std::string>& argv, int timeout_ms) = 0;
};

// Runs the commands as child processes: standard input from /dev/null, and
// a command still running at the bound is killed (SIGKILL) and reaped.
class SystemCommandRunner : public CommandRunner {
public:
    CommandResult Run(const std::vector<std::string>& argv, int timeout_ms) override;
};

}  // namespace platform
