#pragma once

#include <string>

// An exclusive claim on a folder for as long as its owner uses it: a lock
// on a file inside the folder, which keeps this process's id for whoever is
// refused. The lock belongs to one open of the file, so a second claim fails
// also within the same process; the system drops it when the process ends,
// however it ends, so a file left behind claims nothing. The file stays in
// the folder.

namespace platform {

enum class FolderLockResult {
    kLocked,
    kHeldElsewhere,  // another claim holds the folder
    kCannotOpen,     // the file cannot be created or locked
};

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();  // Release()
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Claims the folder (which must exist) through its file `file_name`,
    // created when missing. When another claim holds it, *holder gets the
    // process id its holder wrote (0 when unknown; holder may be null). Any
    // claim held before is given up first.
    FolderLockResult Acquire(const std::string& folder, const std::string& file_name, int* holder);
    void Release();

    bool IsLocked() const { return fd_ >= 0; }
    // The folder as given to Acquire; empty when not locked.
    const std::string& GetFolder() const { return folder_; }

private:
    std::string folder_;
    int fd_ = -1;
};

}  // namespace platform
