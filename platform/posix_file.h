#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One open file descriptor with 64-bit offsets. Every operation returns 0 or
// the errno value of the failing call; nothing throws. Paths may use '\\' or
// '/' between folders (see NativePath).

namespace platform {

enum class FileAccess {
    kNone,  // only to ask the size and attributes
    kRead,
    kWrite,
    kReadWrite,
};

enum class FileCreation {
    kOpenExisting,      // fails when missing
    kCreateNew,         // fails when present
    kCreateAlways,      // creates or empties
    kOpenAlways,        // creates when missing, keeps the contents
    kTruncateExisting,  // fails when missing, empties
};

enum class SeekOrigin { kStart, kCurrent, kEnd };

class PosixFile {
public:
    PosixFile() = default;
    ~PosixFile();
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    // Closes any open descriptor first. A file that this call creates gets
    // mode 0666 less the umask, or 0600 when private_file is set; an existing
    // file opened with private_file set is narrowed to 0600 as well.
    int Open(const std::string& path, FileAccess access, FileCreation creation, bool private_file);

    // Creates a new file with a name no other process can take first:
    // folder/prefix + random letters and digits + suffix, opened for reading
    // and writing, mode as for Open. The chosen path goes to *path_out.
    int CreateUnique(const std::string& folder, const std::string& prefix,
                     const std::string& suffix, bool private_file, std::string* path_out);

    bool IsOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    int Close();

    // Reads until count bytes came or the end of the file; *got receives the
    // number delivered, also when an error ends the loop.
    int Read(void* buffer, size_t count, size_t* got);
    // Writes until every byte is written or a call fails.
    int Write(const void* buffer, size_t count, size_t* written);

    int Seek(int64_t offset, SeekOrigin origin, int64_t* position);
    int Size(int64_t* size);
    int Sync();  // data and metadata to the device
    int Truncate(int64_t size);

private:
    int fd_ = -1;
};

// Replaces target by source in one step (rename) and makes the change
// durable by syncing the target's folder. Both must be on one file system.
int ReplaceFile(const std::string& source, const std::string& target);

}  // namespace platform
