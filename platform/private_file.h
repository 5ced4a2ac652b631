#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Files that hold secrets and must be private to their owner, and the
// identity of a file, which outlives the different paths that name it.

namespace platform {

enum class PrivateFileResult {
    kOk,
    kCannotRead,  // missing, not a regular file, unreadable or too large
    kNotPrivate,  // group or others have any access, or another user owns it
};

// Reads a whole regular file of at most max_bytes bytes that belongs to the
// effective user and grants group and others no access at all. The check
// is made on the open descriptor, so a file swapped in after the check is
// never read.
PrivateFileResult ReadPrivateFile(const std::string& path, size_t max_bytes, std::string* contents);

// Device and inode of what a path names (a symbolic link counts by its
// target); two paths with equal identities name one file.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

bool GetFileIdentity(const std::string& path, FileIdentity* identity);

}  // namespace platform
