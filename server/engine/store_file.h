#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/brix_string.h"
#include "platform/posix_file.h"

// One open file of a store. Reads and writes name their position (one
// system call each, no seek), the size is kept here instead of being asked
// of the system at every append, and the file remembers whether it was
// written since its data last reached the device, so that a flush syncs the
// files it wrote and no others. Nothing locks it: its store does.
class CStoreFile {
public:
    using Piece = platform::PosixFile::Piece;

    CStoreFile() = default;
    ~CStoreFile();
    CStoreFile(const CStoreFile&) = delete;
    CStoreFile& operator=(const CStoreFile&) = delete;

    // An existing file, for reading and writing.
    bool Open(const CBrixString& path);
    // Creates the file, or empties it, with any missing folders.
    bool Create(const CBrixString& path);
    // Brings the file to the device and closes it: a store closed cleanly
    // is on the disk whatever it was written with. True when it was open
    // and both steps succeeded; the file is closed in every case.
    bool Close();
    bool IsOpen() const { return file_.IsOpen(); }

    // Whole transfers: false when fewer bytes came or went. A read past the
    // end is refused without asking the system.
    bool ReadAt(int64_t offset, void* buffer, int64_t count);
    bool WriteAt(int64_t offset, const void* bytes, int64_t count);
    // Pieces written back to back from offset, in one call.
    bool WriteAt(int64_t offset, const Piece* pieces, size_t count);
    int64_t GetSize() const { return size_; }

    // Written since the data last reached the device.
    bool IsWritten() const { return written_; }
    // Brings the data written since the last sync to the device (fdatasync);
    // true at once when nothing was written.
    bool SyncWritten();

private:
    void Reset();

    platform::PosixFile file_;
    int64_t size_ = 0;
    bool written_ = false;
};
