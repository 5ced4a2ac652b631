#pragma once

// Child processes for tests that must stop a process at an arbitrary moment
// (crash tests): end at once, kill without warning, wait.

namespace platform {

// Ends the calling process at once with the code, running no destructors or
// exit handlers (a test's child process that is done with its part).
[[noreturn]] void ExitProcessNow(int code);

// Sends SIGKILL to the process; false when that failed.
bool KillProcess(int pid);

// Waits for the child to end. *killed tells whether a signal ended it;
// *code holds its exit code otherwise. False when waiting failed.
bool WaitForProcess(int pid, bool* killed, int* code);

// Sleeps the calling thread for the given microseconds.
void SleepMicroseconds(long microseconds);

// From now on no file of the calling process may grow past `bytes`: a write
// that would is refused (a failed write, not a signal). For a child process
// that must meet a failed write part way through an operation.
bool LimitFileSize(long long bytes);

}  // namespace platform
