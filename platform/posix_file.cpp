#include "platform/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/file_system.h"

namespace platform {

namespace {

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

std::string FolderOf(const std::string& native_path) {
    size_t slash = native_path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : native_path.substr(0, slash);
}

}  // namespace

PosixFile::~PosixFile() {
    Close();
}

int PosixFile::Open(const std::string& path, FileAccess access, FileCreation creation,
                    bool private_file) {
    Close();
    if (access == FileAccess::kNone && creation != FileCreation::kOpenExisting) {
        return EINVAL;  // a descriptor without access cannot create or empty a file
    }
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
        int error = errno;
        close(fd);
        return error;
    }
    // A folder is not a file, whatever the system would let us do with it.
    if (S_ISDIR(info.st_mode)) {
        close(fd);
        return EISDIR;
    }
    if (private_file && access != FileAccess::kNone && (info.st_mode & 077) != 0 &&
        fchmod(fd, 0600) != 0) {
        int error = errno;
        close(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

int PosixFile::CreateUnique(const std::string& folder, const std::string& prefix,
                            const std::string& suffix, std::string* path_out) {
    Close();
    std::string name = NativePath(folder);
    if (!name.empty() && name.back() != '/') {
        name += '/';
    }
    name += prefix + "XXXXXX" + suffix;
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkostemps(buffer.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    fd_ = fd;
    if (path_out != nullptr) {
        *path_out = buffer.data();
    }
    return 0;
}

int PosixFile::Close() {
    if (fd_ < 0) {
        return EBADF;
    }
    int result = close(fd_);
    fd_ = -1;
    // The descriptor is released even when close reports an error.
    return result == 0 ? 0 : errno;
}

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
        if (n == 0) {
            error = EIO;
            break;
        }
        total += static_cast<size_t>(n);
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
    return fsync(fd_) == 0 ? 0 : errno;
}

int PosixFile::Truncate(int64_t size) {
    return ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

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
