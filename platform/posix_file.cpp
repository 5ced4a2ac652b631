/*
 * Wraps POSIX file calls so that callers get an errno value as the result and transfers cut short
 * are carried on. A PosixFile owns one descriptor: Open or CreateUnique sets it together with the
 * path, the transfer methods use it, and Close or the destructor gives it up. Sync and DataSync
 * report the stored path to a process-wide observer once the device has the data. ReplaceFile
 * works on paths alone and is meant for a source whose contents are already complete.
 */
#include "platform/posix_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/file_system.h"

namespace platform {

namespace {

// O_PATH gives a descriptor that can be asked for its attributes but neither read nor written.
int AccessFlags(FileAccess access) {
    switch (access) {
        case FileAccess::kNone:
            return O_PATH;
        case FileAccess::kRead:
            return O_RDONLY;
        case FileAccess::kWrite:
            return O_WRONLY;
        case FileAccess::kReadWrite:
            return O_RDWR;
    }
    return O_RDONLY;
}

int CreationFlags(FileCreation creation) {
    switch (creation) {
        case FileCreation::kOpenExisting:
            return 0;
        case FileCreation::kCreateNew:
            return O_CREAT | O_EXCL;
        case FileCreation::kCreateAlways:
            return O_CREAT | O_TRUNC;
        case FileCreation::kOpenAlways:
            return O_CREAT;
        case FileCreation::kTruncateExisting:
            return O_TRUNC;
    }
    return 0;
}

// Cuts the last component off: "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives "." for the
// current folder.
std::string FolderOf(const std::string& native_path) {
    size_t slash = native_path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : native_path.substr(0, slash);
}

// Eight letters and digits from the kernel's random source; should that fail,
// from the clock, the process id and a counter, which still differ per call.
std::string RandomName() {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<uint64_t> counter{0};
    uint64_t bits = 0;
    // GRND_NONBLOCK makes the call fail instead of waiting when the random source is not ready,
    // and the fallback takes over.
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        bits = (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
               (static_cast<uint64_t>(getpid()) << 40) ^ (++counter * 0x9E3779B97F4A7C15ull);
    }
    std::string name;
    for (int i = 0; i < 8; ++i) {
        // Takes base-62 digits, lowest first. A value of 63 gives 1, then 1, then zeros, so the
        // name is "BBAAAAAA".
        name += kAlphabet[bits % 62];
        bits /= 62;
    }
    return name;
}

std::atomic<FileSyncObserver> sync_observer{nullptr};

void TellSynced(const std::string& path) {
    // The pointer is loaded once, so the one tested is the one called even if another thread
    // changes the observer in between.
    if (FileSyncObserver observer = sync_observer.load()) {
        observer(path);
    }
}

}  // namespace

void SetFileSyncObserver(FileSyncObserver observer) {
    sync_observer.store(observer);
}

PosixFile::~PosixFile() {
    Close();
}

// The new descriptor stays in a local until every check has passed. After a failure the object is
// therefore closed, and the file it held before is gone too.
int PosixFile::Open(const std::string& path, FileAccess access, FileCreation creation,
                    bool private_file) {
    Close();
    if (access == FileAccess::kNone && creation != FileCreation::kOpenExisting) {
        return EINVAL;  // a descriptor without access cannot create or empty a file
    }
    // O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
    int flags = AccessFlags(access) | CreationFlags(creation) | O_CLOEXEC;
    mode_t mode = private_file ? 0600 : 0666;
    int fd;
    do {
        fd = open(NativePath(path).c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return errno;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        // Saved first, because close may overwrite errno.
        int error = errno;
        close(fd);
        return error;
    }
    // A folder is not a file, whatever the system would let us do with it.
    if (S_ISDIR(info.st_mode)) {
        close(fd);
        return EISDIR;
    }
    // The mode given to open counts just for a file it creates, so an existing one is narrowed
    // here: 0644 has the bits 044 set for others and becomes 0600. Descriptors without access are
    // left out because fchmod does not work on O_PATH.
    if (private_file && access != FileAccess::kNone && (info.st_mode & 077) != 0 &&
        fchmod(fd, 0600) != 0) {
        int error = errno;
        close(fd);
        return error;
    }
    fd_ = fd;
    path_ = path;
    return 0;
}

int PosixFile::CreateUnique(const std::string& folder, const std::string& prefix,
                            const std::string& suffix, bool private_file, std::string* path_out) {
    Close();
    std::string base = NativePath(folder);
    // An empty folder stays empty, which puts the file in the current folder instead of the root.
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    base += prefix;
    // O_EXCL makes the name ours or fails; a taken name only costs a retry.
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string path = base + RandomName() + suffix;
        int fd =
            open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, private_file ? 0600 : 0666);
        if (fd >= 0) {
            fd_ = fd;
            path_ = path;
            if (path_out != nullptr) {
                *path_out = path;
            }
            return 0;
        }
        // A taken name or an interrupted call is worth another attempt. Other errors, such as a
        // missing folder, would come back with each new name.
        if (errno != EEXIST && errno != EINTR) {
            return errno;
        }
    }
    return EEXIST;
}

int PosixFile::Close() {
    // Closing a file that is not open gives EBADF and changes nothing. Open, CreateUnique and the
    // destructor rely on this and ignore the result.
    if (fd_ < 0) {
        return EBADF;
    }
    int result = close(fd_);
    fd_ = -1;
    path_.clear();
    // The descriptor is released even when close reports an error.
    return result == 0 ? 0 : errno;
}

// The end of the file is not an error: asking for 100 bytes where 60 are left returns 0 with *got
// at 60, so callers must compare the count.
int PosixFile::Read(void* buffer, size_t count, size_t* got) {
    size_t total = 0;
    int error = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (total < count) {
        ssize_t n = read(fd_, bytes + total, count - total);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        total += static_cast<size_t>(n);
    }
    *got = total;
    return error;
}

int PosixFile::Write(const void* buffer, size_t count, size_t* written) {
    size_t total = 0;
    int error = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (total < count) {
        ssize_t n = write(fd_, bytes + total, count - total);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        // No progress without an error would repeat forever, so it is reported as EIO.
        if (n == 0) {
            error = EIO;
            break;
        }
        total += static_cast<size_t>(n);
    }
    *written = total;
    return error;
}

// pread takes the position as an argument, so each round must add what has already arrived to
// offset.
int PosixFile::ReadAt(int64_t offset, void* buffer, size_t count, size_t* got) {
    size_t total = 0;
    int error = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (total < count) {
        ssize_t n = pread(fd_, bytes + total, count - total, static_cast<off_t>(offset + total));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        total += static_cast<size_t>(n);
    }
    *got = total;
    return error;
}

int PosixFile::WriteAt(int64_t offset, const void* buffer, size_t count, size_t* written) {
    const Piece piece{buffer, count};
    return WriteAt(offset, &piece, 1, written);
}

// Gathers up to 64 pieces per system call and moves next and done_in forward by what was accepted.
// With pieces of 10 and 20 bytes and 15 accepted, the first is finished and done_in becomes 5, so
// the next call starts 5 bytes into the second piece at offset + 15. On failure *written still
// tells how much went out.
int PosixFile::WriteAt(int64_t offset, const Piece* pieces, size_t piece_count, size_t* written) {
    // The pieces still to write; a short write resumes inside the piece it
    // stopped in.
    constexpr size_t kMostPieces = 64;
    iovec vectors[kMostPieces];
    size_t total = 0;
    int error = 0;
    size_t next = 0;     // the first piece not yet handed to the system
    size_t done_in = 0;  // bytes of pieces[next] already written
    while (next < piece_count && error == 0) {
        int used = 0;
        for (size_t i = next; i < piece_count && used < static_cast<int>(kMostPieces); ++i) {
            // Just the first piece of a round can be partly written; those after it start at their
            // beginning.
            const size_t skip = i == next ? done_in : 0;
            vectors[used].iov_base =
                const_cast<char*>(static_cast<const char*>(pieces[i].bytes)) + skip;
            vectors[used].iov_len = pieces[i].count - skip;
            ++used;
        }
        ssize_t n = pwritev(fd_, vectors, used, static_cast<off_t>(offset + total));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        if (n == 0) {
            error = EIO;
            break;
        }
        total += static_cast<size_t>(n);
        size_t left = static_cast<size_t>(n);
        // Passes over each piece the call completed, counting for the first one just the bytes
        // that were still due.
        while (next < piece_count && left >= pieces[next].count - done_in) {
            left -= pieces[next].count - done_in;
            done_in = 0;
            ++next;
        }
        // Added, not assigned, since one piece may be cut short more than once: 5 bytes and then 7
        // more leave 12 done.
        done_in += left;
    }
    *written = total;
    return error;
}

int PosixFile::Seek(int64_t offset, SeekOrigin origin, int64_t* position) {
    int whence = origin == SeekOrigin::kStart ? SEEK_SET
                 : origin == SeekOrigin::kEnd ? SEEK_END
                                              : SEEK_CUR;
    off_t result = lseek(fd_, static_cast<off_t>(offset), whence);
    if (result < 0) {
        return errno;
    }
    // A caller that does not need the resulting position may pass null.
    if (position != nullptr) {
        *position = static_cast<int64_t>(result);
    }
    return 0;
}

int PosixFile::Size(int64_t* size) {
    struct stat info;
    if (fstat(fd_, &info) != 0) {
        return errno;
    }
    *size = static_cast<int64_t>(info.st_size);
    return 0;
}

int PosixFile::Sync() {
    if (fsync(fd_) != 0) {
        return errno;
    }
    // Told after success only, so the observer does not hear of a file whose sync failed.
    TellSynced(path_);
    return 0;
}

int PosixFile::DataSync() {
    if (fdatasync(fd_) != 0) {
        return errno;
    }
    TellSynced(path_);
    return 0;
}

int PosixFile::Truncate(int64_t size) {
    return ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

// An error from the rename leaves the target as it was. An error from the folder sync comes after
// the replacement, so a nonzero result does not prove that the old target is still there.
int ReplaceFile(const std::string& source, const std::string& target) {
    std::string native_target = NativePath(target);
    if (rename(NativePath(source).c_str(), native_target.c_str()) != 0) {
        return errno;
    }
    int error = SyncFolder(FolderOf(native_target));
    // Some file systems cannot sync a folder; the rename itself stands.
    return error == EINVAL ? 0 : error;
}

}  // namespace platform
