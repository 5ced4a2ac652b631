#pragma once

#include <string>
#include <vector>

// Folders and paths on POSIX. Our paths may separate folders with '\\' or
// '/': a backslash is never part of a name, and every function here turns it
// into '/' before the system sees the path. Failures are errno values (0 is
// success) or false; nothing throws.

namespace platform {

inline bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// The path with every '\\' replaced by '/'.
std::string NativePath(const std::string& path);

// The system's words for an errno value ("No such file or directory").
std::string ErrorText(int error);

// Exists as anything (a symbolic link counts by its target).
bool PathExists(const std::string& path);
// Exists and is a folder (a link to a folder counts).
bool IsFolder(const std::string& path);

// mkdir with mode 0777 less the umask; EEXIST when something is there.
int MakeFolder(const std::string& path);
int RemoveFile(const std::string& path);    // unlink: a link itself, never its target
int RemoveFolder(const std::string& path);  // an empty folder

// Deletes the folder and everything below it. Symbolic links inside are
// removed as links and never followed, so nothing outside the folder is
// touched; a link given as the folder itself is refused (ENOTDIR).
int RemoveTree(const std::string& folder);

struct FolderEntry {
    std::string name;
    bool is_folder = false;   // a folder, or a link whose target is a folder
    bool is_symlink = false;  // the entry itself is a symbolic link
};

// The entries of a folder other than "." and "..", sorted by name.
int ListFolder(const std::string& folder, std::vector<FolderEntry>* entries);

// Adds write permission for the owner, so the file may be rewritten. A link
// is left as it is and its target untouched.
int MakeOwnerWritable(const std::string& path);

// Makes the creation, rename or removal of entries in the folder durable.
int SyncFolder(const std::string& folder);

// Wildcard match of one file name: '*' any run of characters, '?' exactly
// one; ASCII letters match without regard to case, as file searches always
// have for our callers. A pattern that ends in ".*" also matches a name with
// no extension, so "*.*" matches every name.
bool FileNameMatches(const std::string& name, const std::string& pattern);

}  // namespace platform
