#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// The bytes this process's own allocations hold now, as its allocator
// counts them: unlike resident memory, no socket buffer, freed page kept
// for reuse or sanitizer shadow is in it, so it is the same on every machine.
int64_t HeapBytesInUse();
// The threads the process runs now; -1 as above.
int64_t ThreadCount(int pid);
// The state letter the system shows for the process ('R' running, 'S'
// sleeping, 'T' stopped, 'Z' ended and not reaped ...), and for each of its
// threads; 0, and no letters, when there is no such process.
char ProcessState(int pid);
std::vector<char> ThreadStates(int pid);

// The processor time the process has used so far, in its own code and in
// the system's on its behalf, in milliseconds; -1 as above.
int64_t ProcessorMilliseconds(int pid);

// The id of the calling process.
int CurrentProcessId();

// The descriptors a process may hold open: its soft limit, which it may
// raise up to the hard one. False when the system does not tell.
bool OpenFileLimits(int pid, int64_t* soft, int64_t* hard);
// Raises this process's soft limit of open descriptors to its hard one; the
// soft limit now in force, or -1 when the system does not tell.
int64_t RaiseOpenFileLimit();
// Sets this process's soft limit of open descriptors (at most the hard one);
// false when refused.
bool SetOpenFileSoftLimit(int64_t soft);
// The descriptors the process holds open now; -1 as above.
int64_t OpenDescriptorCount(int pid);
// Of those, the ones open on files inside the folder or below it; -1 as
// above.
int64_t OpenDescriptorCountIn(int pid, const std::string& folder);

}  // namespace platform
