#pragma once

#include <cstdint>
#include <string>

// Facts about the running process and its user. Empty texts when the system
// cannot tell.

namespace platform {

// Absolute path of the running executable.
std::string ExecutablePath();

// The variable's value; empty when it is unset or set to nothing.
std::string EnvironmentValue(const char* name);

// $HOME, or the home folder of the effective user from the user database.
std::string HomeFolder();

// Login name of the effective user, or $USER when the user database has none.
std::string UserName();

// The most memory the process has held resident at once (its high-water
// mark), in kilobytes; -1 when there is no such process or the system does
// not tell.
int64_t PeakResidentKilobytes(int pid);
// The memory the process holds resident now, in kilobytes; -1 as above.
int64_t ResidentKilobytes(int pid);
// The threads the process runs now; -1 as above.
int64_t ThreadCount(int pid);

// The id of the calling process.
int CurrentProcessId();

}  // namespace platform
