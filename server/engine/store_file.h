#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/posix_file.h"

// One open file of a store. Reads and writes name their position (one
// system call each, no seek), the size is kept here instead of being asked
// of the system at every append, and the file remembers whether it was
// written since its data last reached the device, so that a flush syncs the
// files it wrote and no others. A read that walks forward from the last one
// (a scan of rows, or of their texts, in file order), or that comes back to
// a page read a little earlier, reads whole pages, and the last few are
// kept, so one read of a page serves the blocks it holds; any other read (a
// row found by an index) takes only its own bytes, as the rest of its page
// is seldom asked for. A write drops the pages it touches. Nothing locks it:
// its store does.
class CStoreFile {
public:
    using Piece = platform::PosixFile::Piece;

    CStoreFile();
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

    // Asks the system for the size again and drops the kept pages: for a
    // check that must see the file as the disk holds it, even when something
    // else changed it.
    bool Reload();

    // Written since the data last reached the device.
    bool IsWritten() const { return written_; }
    // Brings the data written since the last sync to the device (fdatasync);
    // true at once when nothing was written.
    bool SyncWritten();

    static constexpr int64_t kPageSize = 8192;
    static constexpr size_t kPagesKept = 8;
    // Pages last read in part, without keeping them: a read that comes back
    // to one of them reads and keeps the whole page.
    static constexpr size_t kPagesRemembered = 16;

private:
    struct Page {
        int64_t index = -1;  // -1: holds nothing
        uint64_t last_use = 0;
        std::vector<uint8_t> bytes;
    };

    void Reset();
    // The page that holds byte offset, read when not kept; null on failure.
    const Page* PageAt(int64_t offset);
    // True when every page the piece touches is kept.
    bool KeepsPiece(int64_t offset, int64_t count) const;
    // Whether a read of the piece goes through the kept pages; notes where
    // it ends, and the pages it reads in part when it does not.
    bool ReadsWholePages(int64_t offset, int64_t count);
    void DropPages(int64_t offset, int64_t count);

    platform::PosixFile file_;
    int64_t size_ = 0;
    bool written_ = false;
    std::array<Page, kPagesKept> pages_;
    uint64_t uses_ = 0;
    int64_t last_read_end_ = -1;  // where the last read ended; -1 before any
    std::array<int64_t, kPagesRemembered> read_in_part_;
    size_t next_remembered_ = 0;
};
