#include "platform/folder_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace platform {

namespace {

// A write lock on the whole file, held by the open file description (not the
// process), so that two opens in one process exclude each other and closing
// another descriptor of the file drops nothing.
bool LockWholeFile(int fd) {
    struct flock lock;
    std::memset(&lock, 0, sizeof(lock));
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The process id the holder wrote at the start of the file; 0 when there is
// none (a holder may be between emptying the file and writing it).
int ReadHolder(int fd) {
    char text[24];
    const ssize_t n = pread(fd, text, sizeof(text) - 1, 0);
    if (n <= 0) {
        return 0;
    }
    long pid = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        pid = pid * 10 + (text[i] - '0');
        if (pid > 0x7fffffff) {
            return 0;
        }
    }
    return static_cast<int>(pid);
}

void WriteHolder(int fd) {
    const std::string text = std::to_string(getpid()) + "\n";
    // Only a help to whoever is refused: a failure leaves the holder unknown.
    if (ftruncate(fd, 0) == 0) {
        const ssize_t ignored = pwrite(fd, text.data(), text.size(), 0);
        (void)ignored;
    }
}

}  // namespace

FolderLock::~FolderLock() {
    Release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(other.fd_) {
    other.folder_.clear();
    other.fd_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        folder_ = std::move(other.folder_);
        fd_ = other.fd_;
        other.folder_.clear();
        other.fd_ = -1;
    }
    return *this;
}

FolderLockResult FolderLock::Acquire(const std::string& folder, const std::string& file_name,
                                     int* holder) {
    if (holder != nullptr) {
        *holder = 0;
    }
    Release();
    std::string path = NativePath(folder);
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += file_name;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        return FolderLockResult::kCannotOpen;
    }
    if (!LockWholeFile(fd)) {
        const bool busy = errno == EAGAIN || errno == EACCES;
        if (busy && holder != nullptr) {
            *holder = ReadHolder(fd);
        }
        close(fd);
        return busy ? FolderLockResult::kHeldElsewhere : FolderLockResult::kCannotOpen;
    }
    WriteHolder(fd);
    folder_ = folder;
    fd_ = fd;
    return FolderLockResult::kLocked;
}

void FolderLock::Release() {
    if (fd_ < 0) {
        return;
    }
    // The file stays: removing it could let a second claimer lock a file
    // that a third has already replaced.
    close(fd_);
    fd_ = -1;
    folder_.clear();
}

}  // namespace platform
