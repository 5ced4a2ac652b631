/*
 * Wraps POSIX file and folder calls so that paths may use either separator and failures come back
 * as errno values or false. Paths go through NativePath before the system sees them, and ErrorOf
 * turns a call's result into the code returned. Removing a tree and listing a folder open the
 * folder once and look up its entries relative to that descriptor. Name matching works on strings
 * alone and never touches the disk.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

// errno means something only after a failure, since a successful call may leave an old value in
// it. Wrap the system call directly, before anything else can change errno.
int ErrorOf(int result) {
    return result == 0 ? 0 : errno;
}

// Folds ASCII letters only and ignores the locale, so the bytes of a UTF-8 sequence compare
// exactly.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Iterative match with one backtracking point per '*': linear in practice
// and never recursive, whatever the pattern.
bool WildcardMatch(const std::string& name, const std::string& pattern, size_t pattern_length) {
    const size_t kNone = std::string::npos;
    size_t i = 0;
    size_t j = 0;
    // star is the position of the last '*' met, and resume is where in the name the text it covers
    // currently ends.
    size_t star = kNone;
    size_t resume = 0;
    while (i < name.size()) {
        // Tested before the literal comparison, because a '*' in the name would otherwise use up
        // the pattern's '*' as a plain character.
        if (j < pattern_length && pattern[j] == '*') {
            star = j++;
            resume = i;
        } else if (j < pattern_length &&
                   (pattern[j] == '?' || FoldCase(pattern[j]) == FoldCase(name[i]))) {
            ++i;
            ++j;
        } else if (star != kNone) {
            // After a mismatch the last star takes one more character. For "aab" against "*ab",
            // the first 'a' matches, 'b' fails on the second 'a', resume becomes 1 and "ab" then
            // matches.
            j = star + 1;
            i = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may match nothing, can remain in the pattern.
    while (j < pattern_length && pattern[j] == '*') {
        ++j;
    }
    return j == pattern_length;
}

int OpenFolderAt(int parent, const char* name) {
    return openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Empties the folder open as fd (which this call closes), working only through
// descriptors so that a link or a rename cannot lead the walk elsewhere.
int EmptyFolder(int fd) {
    // On success the stream owns fd and closedir releases it. On failure fd is closed here, after
    // errno is saved, because close may change it.
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        int error = errno;
        close(fd);
        return error;
    }
    // A failed entry does not stop the walk: the rest is still removed and the first error is
    // reported.
    int first_error = 0;
    while (true) {
        // readdir returns null both at the end and on failure; clearing errno first tells the two
        // apart.
        errno = 0;
        dirent* entry = readdir(dir);
        if (entry == nullptr) {
            if (errno != 0 && first_error == 0) {
                first_error = errno;
            }
            break;
        }
        const char* name = entry->d_name;
        if (std::string_view(name) == "." || std::string_view(name) == "..") {
            continue;
        }
        struct stat info;
        if (fstatat(dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (first_error == 0) {
                first_error = errno;
            }
            continue;
        }
        int error = 0;
        if (S_ISDIR(info.st_mode)) {
            // EmptyFolder closes child. The folder itself is removed only when emptying it gave no
            // error.
            int child = OpenFolderAt(dirfd(dir), name);
            error = child < 0 ? errno : EmptyFolder(child);
            if (error == 0 && unlinkat(dirfd(dir), name, AT_REMOVEDIR) != 0) {
                error = errno;
            }
        } else if (unlinkat(dirfd(dir), name, 0) != 0) {
            error = errno;
        }
        if (error != 0 && first_error == 0) {
            first_error = error;
        }
    }
    closedir(dir);
    return first_error;
}

}  // namespace

std::string ErrorText(int error) {
    return std::strerror(error);
}

std::string NativePath(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool PathExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(NativePath(path).c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int MakeFolder(const std::string& path) {
    return ErrorOf(mkdir(NativePath(path).c_str(), 0777));
}

int RemoveFile(const std::string& path) {
    return ErrorOf(unlink(NativePath(path).c_str()));
}

int RemoveFolder(const std::string& path) {
    return ErrorOf(rmdir(NativePath(path).c_str()));
}

int RemoveTree(const std::string& folder) {
    std::string native = NativePath(folder);
    // With a trailing slash the system would follow a link despite O_NOFOLLOW, so "link/" becomes
    // "link". The size test keeps "/" whole.
    while (native.size() > 1 && native.back() == '/') {
        native.pop_back();
    }
    int fd = OpenFolderAt(AT_FDCWD, native.c_str());
    if (fd < 0) {
        // O_NOFOLLOW on a link reports ELOOP; say what it is.
        return errno == ELOOP ? ENOTDIR : errno;
    }
    int error = EmptyFolder(fd);
    if (error == 0) {
        error = ErrorOf(rmdir(native.c_str()));
    }
    return error;
}

int ListFolder(const std::string& folder, std::vector<FolderEntry>* entries) {
    entries->clear();
    int fd = open(NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        int error = errno;
        close(fd);
        return error;
    }
    int error = 0;
    while (true) {
        errno = 0;
        dirent* entry = readdir(dir);
        if (entry == nullptr) {
            // Zero at the normal end. After a read error, the entries found so far are still
            // sorted and kept.
            error = errno;
            break;
        }
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        FolderEntry item;
        item.name = entry->d_name;
        struct stat info;
        // An entry that cannot be examined is still listed, with both flags false.
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            item.is_symlink = S_ISLNK(info.st_mode);
            item.is_folder = S_ISDIR(info.st_mode);
            // The second look follows the link. A link whose target is missing keeps is_folder
            // false.
            if (item.is_symlink && fstatat(dirfd(dir), entry->d_name, &info, 0) == 0) {
                item.is_folder = S_ISDIR(info.st_mode);
            }
        }
        entries->push_back(std::move(item));
    }
    closedir(dir);
    // Names compare by byte value, so "Z" sorts before "a".
    std::sort(entries->begin(), entries->end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return error;
}

int MakeOwnerWritable(const std::string& path) {
    std::string native = NativePath(path);
    struct stat info;
    if (lstat(native.c_str(), &info) != 0) {
        return errno;
    }
    // A link has no permissions of its own; its target is not ours to change.
    if (S_ISLNK(info.st_mode) || (info.st_mode & S_IWUSR) != 0) {
        return 0;
    }
    // The mask drops the file type and keeps the permission bits: 0100444 becomes 0444, and then
    // 0644.
    return ErrorOf(
        fchmodat(AT_FDCWD, native.c_str(), (info.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW));
}

int SyncFolder(const std::string& folder) {
    int fd = open(NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = ErrorOf(fsync(fd));
    close(fd);
    return error;
}

bool FileNameMatches(const std::string& name, const std::string& pattern) {
    if (WildcardMatch(name, pattern, pattern.size())) {
        return true;
    }
    // The second try drops the final ".*": "readme" fails against "readme.*" for want of a dot,
    // then matches "readme".
    size_t n = pattern.size();
    return n >= 2 && pattern[n - 2] == '.' && pattern[n - 1] == '*' &&
           WildcardMatch(name, pattern, n - 2);
}

}  // namespace platform
