/*
 * Reads small files that must belong to the current user alone, and gives the device and inode
 * numbers by which two paths can be compared. ReadPrivateFile opens first and judges the open
 * descriptor, so the file it checks is the one it reads even if the path is replaced meanwhile.
 */
#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

namespace platform {

PrivateFileResult ReadPrivateFile(const std::string& path, size_t max_bytes,
                                  std::string* contents) {
    contents->clear();
    int fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return PrivateFileResult::kCannotRead;
    }
    PrivateFileResult result = PrivateFileResult::kOk;
    struct stat status;
    // Type and size come before privacy, so an oversized file gives kCannotRead even when others
    // may read it.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<uint64_t>(status.st_size) > max_bytes) {
        result = PrivateFileResult::kCannotRead;
    } else if ((status.st_mode & 077) != 0 || status.st_uid != geteuid()) {
        // Any permission for group or others refuses the file, so 0640 fails and 0600 passes, as
        // does a different owner.
        result = PrivateFileResult::kNotPrivate;
    } else {
        char buffer[4096];
        while (true) {
            ssize_t n = read(fd, buffer, sizeof(buffer));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // The limit is tested again because the file may have grown since fstat.
            if (n < 0 || contents->size() + static_cast<size_t>(n) > max_bytes) {
                result = PrivateFileResult::kCannotRead;
                break;
            }
            if (n == 0) {
                break;
            }
            contents->append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    if (result != PrivateFileResult::kOk) {
        // What was read of a refused file is not handed out.
        contents->assign(contents->size(), '\0');
        contents->clear();
    }
    return result;
}

bool GetFileIdentity(const std::string& path, FileIdentity* identity) {
    struct stat status;
    // stat follows symbolic links, so a link and its target give the same identity.
    if (path.empty() || stat(NativePath(path).c_str(), &status) != 0) {
        return false;
    }
    identity->device = static_cast<uint64_t>(status.st_dev);
    identity->inode = static_cast<uint64_t>(status.st_ino);
    return true;
}

}  // namespace platform
