#pragma once

#include <string>

// The pid file of a program that runs once per machine: the running program
// holds a write lock on the file for its whole life and keeps its process id
// in it. The lock, not the file's existence, says whether it runs, so a file
// left behind by a killed process is harmless. Any other file that only one
// running program may write (a server's ports file) is held the same way,
// with its own text.

namespace platform {

enum class PidFileLockResult {
    kLocked,
    kHeldElsewhere,  // another process holds the lock
    kCannotOpen,     // the file cannot be created, locked or written
};

class PidFileLock {
public:
    PidFileLock() = default;
    ~PidFileLock();  // Release()
    PidFileLock(const PidFileLock&) = delete;
    PidFileLock& operator=(const PidFileLock&) = delete;

    // Creates the file when missing, locks it and writes this process's id.
    // When another process holds the lock, *holder gets its id (0 when the
    // system does not tell; holder may be null).
    PidFileLockResult Acquire(const std::string& path, int* holder);
    // As Acquire, with text in place of the process id.
    PidFileLockResult AcquireWithText(const std::string& path, const std::string& text,
                                      int* holder);
    // Replaces the text of the locked file in place; false (GetError) when
    // it could not be written or nothing is locked.
    bool Rewrite(const std::string& text);

    // Removes the file, then gives the lock up. Nothing when not locked.
    void Release();

    bool IsLocked() const { return fd_ >= 0; }
    const std::string& GetPath() const { return path_; }
    // The errno value of the last Acquire that gave kCannotOpen (0 when it
    // failed for being locked already), or of the last Rewrite that failed.
    int GetError() const { return error_; }

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

// The process holding the write lock on the file; 0 when the file is missing
// or nobody holds it. For other processes only: closing any descriptor of a
// file drops the calling process's own lock on it.
int PidFileHolder(const std::string& path);

// True when a process with this id exists (even one we may not signal) and
// has not ended.
bool IsProcessAlive(int pid);

}  // namespace platform
