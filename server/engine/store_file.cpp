/*
 * Reads and writes one open file, with a small cache of whole pages in front of the reads and its
 * own record of the size and of unsynced writes. ReadAt lets ReadsWholePages choose between a
 * direct read and the cache, where PageAt finds or loads each page. WriteAt drops the pages it
 * overlaps before it writes. Open or Create must succeed first; Close syncs, closes and clears the
 * state for the next file.
 */
#include "server/engine/store_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/files/file_interface.h"
#include "foundation/files/path_conversion.h"

CStoreFile::CStoreFile() {
    Reset();
}

CStoreFile::~CStoreFile() {
    Close();
}

void CStoreFile::Reset() {
    size_ = 0;
    written_ = false;
    last_read_end_ = -1;
    read_in_part_.fill(-1);
    next_remembered_ = 0;
    // The use counter and the stamps in the pages are not reset: the counter only rises, so old
    // stamps stay below new ones.
    for (Page& page : pages_) {
        page.index = -1;
        std::vector<uint8_t>().swap(page.bytes);
    }
}

// Use the returned page before the next call, which may refill the same slot; ReadAt copies from
// each page before it asks for another.
const CStoreFile::Page* CStoreFile::PageAt(int64_t offset) {
    const int64_t index = offset / kPageSize;
    Page* oldest = &pages_[0];
    for (Page& page : pages_) {
        if (page.index == index) {
            page.last_use = ++uses_;
            return &page;
        }
        // The slot with the lowest stamp is replaced. Slots never used have stamp 0 and go first,
        // while a dropped page keeps its stamp and waits its turn.
        if (page.last_use < oldest->last_use) {
            oldest = &page;
        }
    }
    const int64_t start = index * kPageSize;
    // The file's last page is short: with a size of 10000, page 1 starts at 8192 and holds 1808
    // bytes.
    const int64_t length = size_ - start < kPageSize ? size_ - start : kPageSize;
    // Marked empty before the read, so that a failed or short read leaves no slot claiming bytes
    // it did not get.
    oldest->index = -1;
    oldest->bytes.resize(static_cast<size_t>(length));
    size_t got = 0;
    if (length <= 0 || file_.ReadAt(start, oldest->bytes.data(), oldest->bytes.size(), &got) != 0 ||
        got != oldest->bytes.size()) {
        return nullptr;
    }
    oldest->index = index;
    oldest->last_use = ++uses_;
    return oldest;
}

bool CStoreFile::KeepsPiece(int64_t offset, int64_t count) const {
    // The last page is that of the last byte, hence the - 1: 300 bytes at 8000 end at 8299 and
    // touch pages 0 and 1. The count must be positive.
    for (int64_t index = offset / kPageSize; index <= (offset + count - 1) / kPageSize; ++index) {
        bool kept = false;
        for (const Page& page : pages_) {
            kept = kept || page.index == index;
        }
        if (!kept) {
            return false;
        }
    }
    return true;
}

bool CStoreFile::ReadsWholePages(int64_t offset, int64_t count) {
    // A gap shorter than a page still counts as walking forward: after a read that ended at 5000,
    // offsets 5000 to 13191 qualify.
    const bool forward =
        last_read_end_ >= 0 && offset >= last_read_end_ && offset - last_read_end_ < kPageSize;
    // Noted before any return, so that a large direct read also lets the next one count as
    // forward.
    last_read_end_ = offset + count;
    // Past this check a piece touches at most two pages, so comparing the first and the last below
    // covers it.
    if (count > kPageSize) {
        return false;
    }
    if (forward || KeepsPiece(offset, count)) {
        return true;
    }
    const int64_t first = offset / kPageSize;
    const int64_t last = (offset + count - 1) / kPageSize;
    for (const int64_t page : read_in_part_) {
        if (page == first || page == last) {
            return true;
        }
    }
    // The list is a ring: once it is full, the page noted longest ago is overwritten.
    for (int64_t page = first; page <= last; ++page) {
        read_in_part_[next_remembered_] = page;
        next_remembered_ = (next_remembered_ + 1) % kPagesRemembered;
    }
    return false;
}

void CStoreFile::DropPages(int64_t offset, int64_t count) {
    const int64_t first = offset / kPageSize;
    const int64_t last = (offset + count - 1) / kPageSize;
    for (Page& page : pages_) {
        if (page.index >= first && page.index <= last) {
            page.index = -1;
        }
    }
}

bool CStoreFile::Open(const CBrixString& path) {
    // Whatever was open is closed first, so a failed Open leaves no file open rather than the old
    // one.
    Close();
    int64_t size = 0;
    if (path.IsEmpty() || file_.Open(ToPathText(path), platform::FileAccess::kReadWrite,
                                     platform::FileCreation::kOpenExisting, false) != 0) {
        return false;
    }
    // The one time the system is asked: every later change of size is ours.
    if (file_.Size(&size) != 0) {
        file_.Close();
        return false;
    }
    size_ = size;
    return true;
}

bool CStoreFile::Create(const CBrixString& path) {
    Close();
    if (path.IsEmpty()) {
        return false;
    }
    CFileInterface::EnsureFolderFor(path);
    // An emptied file must reach the device like any written one.
    written_ = file_.Open(ToPathText(path), platform::FileAccess::kReadWrite,
                          platform::FileCreation::kCreateAlways, false) == 0;
    return written_;
}

bool CStoreFile::Close() {
    if (!file_.IsOpen()) {
        return false;
    }
    // Both results are taken before they are combined, so a failed sync does not keep the file
    // open.
    const bool synced = file_.DataSync() == 0;
    const bool closed = file_.Close() == 0;
    Reset();
    return synced && closed;
}

bool CStoreFile::ReadAt(int64_t offset, void* buffer, int64_t count) {
    // Compared by subtraction, as offset + count could overflow; the test of offset before it
    // keeps the difference from going negative.
    if (!file_.IsOpen() || offset < 0 || count <= 0 || offset > size_ || count > size_ - offset) {
        return false;
    }
    // Larger reads (loads, copies) go straight to the file, so they do not
    // push the kept pages out; so do reads that show no sign of a neighbour
    // being read soon, so they take only their own bytes.
    if (!ReadsWholePages(offset, count)) {
        size_t got = 0;
        return file_.ReadAt(offset, buffer, static_cast<size_t>(count), &got) == 0 &&
               got == static_cast<size_t>(count);
    }
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const Page* page = PageAt(offset);
        if (page == nullptr) {
            return false;
        }
        const int64_t within = offset - page->index * kPageSize;
        // A read across a page edge takes several turns: 300 bytes at 8000 copy 192 from page 0,
        // then 108 from the start of page 1.
        const int64_t piece = std::min<int64_t>(count, kPageSize - within);
        std::memcpy(out, page->bytes.data() + within, static_cast<size_t>(piece));
        out += piece;
        offset += piece;
        count -= piece;
    }
    return true;
}

bool CStoreFile::WriteAt(int64_t offset, const void* bytes, int64_t count) {
    const Piece piece{bytes, static_cast<size_t>(count)};
    return count > 0 && WriteAt(offset, &piece, 1);
}

bool CStoreFile::WriteAt(int64_t offset, const Piece* pieces, size_t count) {
    if (!file_.IsOpen() || offset < 0) {
        return false;
    }
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        total += pieces[i].count;
    }
    if (total > 0) {
        // Done before the write, so that one failing part way leaves no outdated page. An append
        // at the end also drops the short last page it lengthens.
        DropPages(offset, static_cast<int64_t>(total));
    }
    size_t written = 0;
    const int error = file_.WriteAt(offset, pieces, count, &written);
    // A write that failed part way still counts for the bytes that went out, so the size and the
    // need to sync follow written, not total.
    if (written > 0) {
        written_ = true;
        const int64_t end = offset + static_cast<int64_t>(written);
        size_ = end > size_ ? end : size_;
    }
    return error == 0 && written == total;
}

bool CStoreFile::Reload() {
    int64_t size = 0;
    if (!file_.IsOpen() || file_.Size(&size) != 0) {
        return false;
    }
    size_ = size;
    DropPages(0, INT64_MAX / 2);
    return true;
}

bool CStoreFile::SyncWritten() {
    if (!file_.IsOpen()) {
        return false;
    }
    if (!written_) {
        return true;
    }
    if (file_.DataSync() != 0) {
        // The mark stays set, so the next call tries the sync again.
        return false;
    }
    written_ = false;
    return true;
}
