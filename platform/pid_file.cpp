#include "platform/pid_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"
#include "platform/process.h"

namespace platform {

namespace {

struct flock WholeFileWriteLock() {
    struct flock lock;
    std::memset(&lock, 0, sizeof(lock));
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

// The process holding a lock that conflicts with a write lock on fd.
int LockHolder(int fd) {
    struct flock lock = WholeFileWriteLock();
    if (fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) {
        return 0;
    }
    return static_cast<int>(lock.l_pid);
}

bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// True when fd is still the file the path names: a releasing owner unlinks
// the file before it unlocks, so a lock won on an unlinked file is worthless.
bool IsStillNamedBy(int fd, const std::string& native_path) {
    struct stat open_status;
    struct stat path_status;
    return fstat(fd, &open_status) == 0 && stat(native_path.c_str(), &path_status) == 0 &&
           open_status.st_dev == path_status.st_dev && open_status.st_ino == path_status.st_ino;
}

}  // namespace

PidFileLock::~PidFileLock() {
    Release();
}

PidFileLockResult PidFileLock::Acquire(const std::string& path, int* holder) {
    return AcquireWithText(path, std::to_string(getpid()) + "\n", holder);
}

PidFileLockResult PidFileLock::AcquireWithText(const std::string& path, const std::string& text,
                                               int* holder) {
    if (holder != nullptr) {
        *holder = 0;
    }
    error_ = 0;
    if (IsLocked()) {
        return PidFileLockResult::kCannotOpen;
    }
    const std::string native = NativePath(path);
    // A few rounds only matter when another process releases the file while
    // we open it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd < 0) {
            error_ = errno;
            return PidFileLockResult::kCannotOpen;
        }
        struct flock lock = WholeFileWriteLock();
        if (fcntl(fd, F_SETLK, &lock) != 0) {
            const bool busy = errno == EAGAIN || errno == EACCES;
            if (busy && holder != nullptr) {
                *holder = LockHolder(fd);
            }
            error_ = busy ? 0 : errno;
            close(fd);
            return busy ? PidFileLockResult::kHeldElsewhere : PidFileLockResult::kCannotOpen;
        }
        if (!IsStillNamedBy(fd, native)) {
            close(fd);
            continue;
        }
        path_ = path;
        fd_ = fd;
        if (!Rewrite(text)) {
            fd_ = -1;
            path_.clear();
            close(fd);
            return PidFileLockResult::kCannotOpen;
        }
        return PidFileLockResult::kLocked;
    }
    // Others kept replacing the file under us.
    error_ = EBUSY;
    return PidFileLockResult::kCannotOpen;
}

bool PidFileLock::Rewrite(const std::string& text) {
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    errno = 0;
    if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0 || !WriteAll(fd_, text)) {
        // A write that took nothing leaves no errno: the device is full.
        error_ = errno != 0 ? errno : ENOSPC;
        return false;
    }
    return true;
}

void PidFileLock::Release() {
    if (fd_ < 0) {
        return;
    }
    unlink(NativePath(path_).c_str());
    close(fd_);
    fd_ = -1;
    path_.clear();
}

int PidFileHolder(const std::string& path) {
    const int fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return 0;
    }
    const int holder = LockHolder(fd);
    close(fd);
    return holder;
}

bool IsProcessAlive(int pid) {
    if (pid <= 0 || (kill(pid, 0) != 0 && errno != EPERM)) {
        return false;
    }
    // An ended process nobody has reaped yet (state Z) is not alive; where
    // the system's first process does not reap orphans such ones linger.
    return ProcessState(pid) != 'Z';
}

}  // namespace platform
