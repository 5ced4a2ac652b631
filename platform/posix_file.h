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
    // The same at a position, leaving the file position alone: one call
    // where a seek and a transfer took two.
    int ReadAt(int64_t offset, void* buffer, size_t count, size_t* got);
    int WriteAt(int64_t offset, const void* buffer, size_t count, size_t* written);
    // Several pieces written back to back from offset in one call.
    struct Piece {
        const void* bytes;
        size_t count;
    };
    int WriteAt(int64_t offset, const Piece* pieces, size_t piece_count, size_t* written);

    int Seek(int64_t offset, SeekOrigin origin, int64_t* position);
    int Size(int64_t* size);
    int Sync();      // data and metadata to the device
    int DataSync();  // data, and the metadata needed to read it back, to the device
    int Truncate(int64_t size);

    // The path the file was opened or created with; empty when closed.
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// Told the path of every file that Sync or DataSync brings to the device,
// when set: how tests see what reached the disk. Null (the default) for none.
using FileSyncObserver = void (*)(const std::string& path);
void SetFileSyncObserver(FileSyncObserver observer);

// Replaces target by source in one step (rename) and makes the change
// durable by syncing the target's folder. Both must be on one file system.
int ReplaceFile(const std::string& source, const std::string& target);

}  // namespace platform
