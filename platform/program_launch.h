#pragma once

#include <string>
#include <utility>
#include <vector>

// Starting another program of the system as a process of its own (the
// end-to-end tests start the real server this way), stopping it and waiting
// for it with a bound.

namespace platform {

struct ProgramLaunch {
    std::string path;
    // After the program's own name, which is added from path.
    std::vector<std::string> arguments;
    // Set (or replaced) in the child's copy of this process's environment.
    std::vector<std::pair<std::string, std::string>> environment;
    // Standard output and standard error go to this file (created or
    // truncated); standard input reads nothing. Empty: both are inherited.
    std::string output_path;
    // With an output path, LaunchProgram sends standard error to this file
    // instead (created or truncated).
    std::string error_path;
    // The child starts with SIGTERM, SIGINT and SIGHUP blocked, so that such
    // a signal sent at once stays pending until the child looks for it.
    bool block_stop_signals = false;
};

// The child's process id, or -1 when it could not be started.
int LaunchProgram(const ProgramLaunch& launch);

// Starts the program detached from this process: in a session of its own,
// with "/" as its folder, standard input from /dev/null, no descriptor of
// ours, and never a child of ours to reap (it outlives us like a service).
// Its process id, or -1 when it could not be started.
int LaunchDetachedProgram(const ProgramLaunch& launch);

// Sends SIGTERM (a service manager's stop), SIGINT (Ctrl+C in a terminal)
// or SIGHUP (its terminal closed); false when that failed.
bool SendStopSignal(int pid);
bool SendInterruptSignal(int pid);
bool SendHangUpSignal(int pid);
// Holds the process still (SIGSTOP) and lets it go on (SIGCONT): a server
// that does not answer for a while. PauseProcess returns once every thread
// of the process is held; false when that did not happen within 30 s.
bool PauseProcess(int pid);
bool ResumeProcess(int pid);

// Waits at most timeout_ms for the child to end. True when it ended (then
// *killed tells whether a signal ended it and *code holds its exit code or
// the signal's number; either may be null); false when it still runs or
// cannot be waited for.
bool WaitForProcessWithin(int pid, int timeout_ms, bool* killed, int* code);

}  // namespace platform
