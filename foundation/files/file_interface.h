#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "platform/posix_file.h"

// Owner of one open file with 64-bit positions and running byte counts. Every
// file the programs read or write whole goes through it. Operations return
// false (0 for sizes and positions) and keep the system's error number in the
// last-error field; nothing throws, nothing is shown. One object per user;
// nothing locks it.
class CFileInterface {
public:
    // Access bits for Open.
    static constexpr uint32_t kGenericRead = 0x80000000u;
    static constexpr uint32_t kGenericWrite = 0x40000000u;
    // Share bits for Open. Files here are not locked against other openers,
    // so these are accepted and not enforced.
    static constexpr uint32_t kShareRead = 0x1u;
    static constexpr uint32_t kShareWrite = 0x2u;
    // Creation dispositions for Open.
    enum Disposition : uint32_t {
        kCreateNew = 1,         // fails when the file exists
        kCreateAlways = 2,      // creates or empties
        kOpenExisting = 3,      // fails when missing
        kOpenAlways = 4,        // creates when missing
        kTruncateExisting = 5,  // empties; fails when missing
    };

    CFileInterface() = default;
    virtual ~CFileInterface();
    CFileInterface(const CFileInterface&) = delete;
    CFileInterface& operator=(const CFileInterface&) = delete;

    // Files created or emptied by later opens get mode 0600 (owner only) and
    // an existing file opened so is narrowed to it: for files that may hold
    // secrets. Off by default (0666 less the umask).
    void SetPrivate(bool owner_only) { private_ = owner_only; }

    // Closes any open file, zeroes the counts and the last error; fails at
    // once for an empty path, which then leaves the stored path as it was.
    bool Open(const CBrixString& path, uint32_t access, uint32_t share, uint32_t disposition);
    bool OpenForRead(const CBrixString& path);
    bool OpenForReadWrite(const CBrixString& path);
    // Creates the missing folders of path, then creates or empties the file.
    bool CreateNew(const CBrixString& path);
    // An existing file with neither read nor write access: for its size only.
    bool OpenForQuery(const CBrixString& path);
    // Creates a file no other process can claim first, named folder + prefix +
    // random characters + extension (which includes its dot), open for reading
    // and writing; GetPath gives the name.
    bool CreateUnique(const CBrixString& folder, const CBrixString& prefix,
                      const CBrixString& extension);

    // True when a file was open and closed cleanly; the object is reset in
    // every case.
    bool Close();
    bool IsOpen() const { return file_.IsOpen(); }

    // Reads count bytes (fewer at the end of the file). The bytes delivered
    // are added to the read count and to *bytes_read (when given) whatever
    // the result. With exact, true only when all count bytes came; without,
    // when at least one came.
    bool Read(void* buffer, int32_t count, uint32_t* bytes_read, bool exact);
    // True only when all count bytes were written.
    bool Write(const void* buffer, int32_t count, uint32_t* bytes_written);

    bool SeekToStart();
    bool SeekToEnd();
    // To offset bytes after the start (from_start) or after the end of the
    // file; false for a negative offset or a closed file.
    bool Seek(int64_t offset, bool from_start);
    bool SeekTo(int64_t offset, bool from_start) { return Seek(offset, from_start); }
    int64_t GetPosition();  // 0 when closed or on failure
    int64_t GetSize();      // 0 when closed or on failure
    // Writes the file's data through to the device.
    bool Flush();

    // For a file written in full under a temporary name: flushes it to the
    // device, closes it and renames it over target in one step, so a crash
    // leaves the old target or the new one, never a torn file. The temporary
    // file is deleted when any step fails.
    bool CommitReplace(const CBrixString& target);

    // Creates the missing folders of path's folder part; true only when a
    // folder was created.
    static bool EnsureFolderFor(const CBrixString& path);

    const CBrixString& GetPath() const { return path_; }
    uint32_t GetLastError() const { return last_error_; }
    uint64_t GetBytesRead() const { return bytes_read_; }
    uint64_t GetBytesWritten() const { return bytes_written_; }
    int GetHandle() const { return file_.descriptor(); }  // -1 when closed

private:
    bool Store(int error);

    platform::PosixFile file_;
    uint64_t bytes_read_ = 0;
    uint64_t bytes_written_ = 0;
    CBrixString path_;
    uint32_t last_error_ = 0;
    bool private_ = false;
};

// Writes a whole file so that a crash at any moment leaves either the old
// contents or the new ones: temporary file beside path, flush, rename.
// Missing folders are created; owner_only gives the file mode 0600.
bool WriteFileAtomically(const CBrixString& path, const void* data, int64_t length,
                         bool owner_only);
// The same into a folder that must exist already: 0, or the system's error
// number of the step that failed.
uint32_t WriteFileAtomicallyInFolder(const CBrixString& path, const void* data, int64_t length,
                                     bool owner_only);
