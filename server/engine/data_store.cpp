/*
 * Keeps blocks of bytes in one file behind a fixed header and, when reuse is on, a list of freed
 * ranges in a second file with the suffix "_del". Callers hold the location and size of each
 * block; the store itself does not record where live blocks lie. Locations count from the end of
 * the header. A new block goes into a freed range if one is found, else to the end of the file.
 * Public methods call one another while holding lock_, so it must allow the same thread to take it
 * again.
 */
#include "server/engine/data_store.h"

#include <algorithm>

#include "foundation/files/file_interface.h"
#include "foundation/files/folders.h"
#include "server/engine/engine_file.h"

CDataStore::CDataStore() {
    Reset();
}

CDataStore::~CDataStore() {
    Close();
}

void CDataStore::Reset() {
    CLockHold hold(lock_);
    path_.Empty();
    reuse_ = true;
}

CBrixString CDataStore::MakeSuffixedPath(const CBrixString& path, const char* suffix) {
    return ::MakeSuffixedPath(path, suffix);
}

bool CDataStore::WriteHeader() {
    uint8_t header[kHeaderSize];
    PutHeaderPrefix(header, kMagic, kVersion);
    return file_.WriteAt(0, header, kHeaderSize);
}

// Writes a file that holds just the header, replacing any file at the path, and opens it. The
// folder is made first if needed.
bool CDataStore::CreateFresh() {
    uint8_t header[kHeaderSize];
    PutHeaderPrefix(header, kMagic, kVersion);
    CFileInterface::EnsureFolderFor(path_);
    return WriteFileAtomically(path_, header, kHeaderSize, false) && file_.Open(path_);
}

bool CDataStore::Open() {
    CLockHold hold(lock_);
    // Saves the free list and header of the file open so far before its state is replaced.
    Close();
    if (path_.IsEmpty()) {
        return false;
    }
    if (reuse_) {
        deleted_.SetFileName(MakeSuffixedPath(path_, "_del"));
        deleted_.Load();
    }
    if (!FileExists(path_)) {
        return CreateFresh();
    }
    if (!file_.Open(path_)) {
        return false;
    }
    uint8_t header[kHeaderSize];
    bool ok = file_.ReadAt(0, header, kHeaderSize) && HasMagic(header, kMagic);
    // A file that is too short or lacks the magic gets version 0 and is refused below.
    int32_t version = ok ? GetHeaderVersion(header) : 0;
    if (ok && version == 1) {
        ok = ConvertFromVersion1();
    } else if (ok && version != kVersion) {
        ok = false;
    }
    // A refused file leaves the store closed and without free ranges.
    if (!ok) {
        file_.Close();
        deleted_.Clear();
    }
    return ok;
}

// Copies everything behind the version 1 header into a temporary file behind the current header.
// The old file stays as it is until the rename, so a failed copy loses nothing.
bool CDataStore::ConvertFromVersion1() {
    int64_t size = file_.GetSize();
    if (size < kVersion1HeaderSize) {
        return false;
    }
    CBrixString temporary = MakeTemporaryPath(path_);
    CFileInterface out;
    uint8_t header[kHeaderSize];
    PutHeaderPrefix(header, kMagic, kVersion);
    bool ok = out.CreateNew(temporary) && out.Write(header, kHeaderSize, nullptr);
    std::vector<uint8_t> piece;
    for (int64_t from = kVersion1HeaderSize; ok && from < size;) {
        int64_t count = std::min<int64_t>(size - from, kCopyPieceSize);
        piece.resize(static_cast<size_t>(count));
        ok = file_.ReadAt(from, piece.data(), count) &&
             out.Write(piece.data(), static_cast<int32_t>(count), nullptr);
        from += count;
    }
    file_.Close();
    // Locations count from the header's end, so they stay valid. The new
    // file replaces the old one in a single rename.
    if (!ok || !out.CommitReplace(path_)) {
        out.Close();
        DeleteFile(temporary);
        return false;
    }
    if (!file_.Open(path_)) {
        return false;
    }
    // Reads the header back through the reopened file, so Open succeeds only if the current
    // version is really in place.
    uint8_t check[kHeaderSize];
    return file_.ReadAt(0, check, kHeaderSize) && HasMagic(check, kMagic) &&
           GetHeaderVersion(check) == kVersion;
}

bool CDataStore::Close() {
    CLockHold hold(lock_);
    // Must run before the file is closed and the list cleared. Without an open file the list is
    // not saved, so a failed Open does not overwrite it.
    if (reuse_ && !deleted_.GetFileName().IsEmpty() && file_.IsOpen()) {
        deleted_.SaveIfChanged();
    }
    deleted_.Clear();
    if (!file_.IsOpen()) {
        return false;
    }
    bool ok = !file_.IsWritten() || WriteHeader();
    // The file is closed even when writing the header failed; the failure still shows in the
    // result.
    return file_.Close() && ok;
}

bool CDataStore::Flush() {
    CLockHold hold(lock_);
    if (!file_.IsOpen()) {
        return false;
    }
    // An unwritten file needs no work and counts as success. The free list is saved below even if
    // the sync failed, and does not affect the result.
    bool ok = !file_.IsWritten() || (WriteHeader() && file_.SyncWritten());
    if (reuse_) {
        deleted_.SaveIfChanged();
    }
    return ok;
}

bool CDataStore::WriteNewBlock(const void* bytes, int64_t size, int64_t* location) {
    CLockHold hold(lock_);
    if (bytes == nullptr || size <= 0 || size > INT32_MAX || location == nullptr ||
        !file_.IsOpen()) {
        return false;
    }
    int64_t where = 0;
    if (reuse_ && deleted_.TakeBlock(size, &where)) {
        if (file_.WriteAt(kHeaderSize + where, bytes, size)) {
            *location = where;
            return true;
        }
        // The range was already taken off the list, so a failed write has to give it back.
        deleted_.AddBlock(where, size);
        return false;
    }
    where = file_.GetSize() - kHeaderSize;
    // Appends: with 100 bytes behind the header the new block gets location 100. A negative value
    // means the file is shorter than its header.
    if (where < 0 || !file_.WriteAt(kHeaderSize + where, bytes, size)) {
        return false;
    }
    *location = where;
    return true;
}

// Writes in place and leaves the free list alone. The old size is not known here, so the caller
// must keep the new bytes within the block.
bool CDataStore::OverwriteBlock(const void* bytes, int64_t size, int64_t location) {
    CLockHold hold(lock_);
    return bytes != nullptr && size > 0 && size <= INT32_MAX && location >= 0 && file_.IsOpen() &&
           file_.WriteAt(kHeaderSize + location, bytes, size);
}

bool CDataStore::ReadBlock(void* buffer, int64_t size, int64_t location) {
    CLockHold hold(lock_);
    // Counts the attempt, even if the read then fails.
    blocks_read_.fetch_add(1, std::memory_order_relaxed);
    return ReadRange(buffer, size, location);
}

// Takes no lock itself; both callers already hold it.
bool CDataStore::ReadRange(void* buffer, int64_t size, int64_t location) {
    return buffer != nullptr && size > 0 && size <= INT32_MAX && location >= 0 && file_.IsOpen() &&
           file_.ReadAt(kHeaderSize + location, buffer, size);
}

// Reads many blocks in few file accesses by joining neighbours into pieces. Blocks are visited in
// order of location, not of the list; visit gets the index in the list and a pointer that is good
// only during the call. It runs under the lock, and returning false ends the whole read with
// false.
bool CDataStore::ReadBlocks(const std::vector<std::pair<int64_t, int64_t>>& blocks,
                            const std::function<bool(size_t, const uint8_t*)>& visit) {
    // Pieces of about a megabyte; a gap wider than a block's worth of
    // reading is skipped by starting a new piece.
    constexpr int64_t kPieceSize = 1 << 20;
    constexpr int64_t kLargestGap = 64 << 10;
    CLockHold hold(lock_);
    const int64_t payload = GetPayloadSize();
    std::vector<size_t> order(blocks.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const auto& [location, size] = blocks[i];
        // All blocks are checked before the first read, so one bad range means none is visited.
        // Subtracting from payload avoids an overflow in location + size.
        if (location < 0 || size <= 0 || location > payload || size > payload - location) {
            return false;
        }
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return blocks[a].first < blocks[b].first; });
    std::vector<uint8_t> piece;
    for (size_t first = 0; first < order.size();) {
        const int64_t start = blocks[order[first]].first;
        int64_t end = start + blocks[order[first]].second;
        size_t last = first + 1;
        while (last < order.size()) {
            const auto& [location, size] = blocks[order[last]];
            // For blocks (0, 100), (150, 50) and (100000, 10) the gap of 50 joins the first two,
            // with end at 200. The next gap, 99800, exceeds 65536 and starts a new piece. The
            // first block of a piece is not tested, so one larger than a piece is read whole.
            if (location - end > kLargestGap || location + size - start > kPieceSize) {
                break;
            }
            // Blocks may overlap, so a later one can end before an earlier one.
            end = std::max(end, location + size);
            ++last;
        }
        piece.resize(static_cast<size_t>(end - start));
        if (!ReadRange(piece.data(), end - start, start)) {
            return false;
        }
        blocks_read_.fetch_add(static_cast<int64_t>(last - first), std::memory_order_relaxed);
        for (size_t i = first; i < last; ++i) {
            if (!visit(order[i], piece.data() + (blocks[order[i]].first - start))) {
                return false;
            }
        }
        first = last;
    }
    return true;
}

bool CDataStore::Reload() {
    CLockHold hold(lock_);
    return file_.Reload();
}

bool CDataStore::FreeBlock(int64_t location, int64_t size) {
    CLockHold hold(lock_);
    if (!file_.IsOpen() || size <= 0 || location < 0) {
        return false;
    }
    // The bytes stay in the file; without reuse the space is simply not used again.
    if (reuse_) {
        deleted_.AddBlock(location, size);
    }
    return true;
}

void CDataStore::DiscardFreeBlocks() {
    CLockHold hold(lock_);
    deleted_.Discard();
}

bool CDataStore::Truncate() {
    CLockHold hold(lock_);
    // The listed ranges lie in the old contents and would point past the end of the fresh file.
    DiscardFreeBlocks();
    if (!file_.IsOpen()) {
        return false;
    }
    file_.Close();
    return CreateFresh();
}

void CDataStore::DeleteFiles() {
    CLockHold hold(lock_);
    // Closing can save the free list, so it has to come before that file is deleted.
    Close();
    if (!path_.IsEmpty()) {
        DeleteFile(path_);
    }
    deleted_.Clear();
    if (!deleted_.GetFileName().IsEmpty()) {
        DeleteFile(deleted_.GetFileName());
    }
}

int64_t CDataStore::GetTotalSize() {
    CLockHold hold(lock_);
    if (!file_.IsOpen()) {
        return 0;
    }
    return file_.GetSize() + deleted_.GetFileSize();
}

int64_t CDataStore::GetPayloadSize() {
    CLockHold hold(lock_);
    int64_t size = file_.IsOpen() ? file_.GetSize() - kHeaderSize : 0;
    return size > 0 ? size : 0;
}

bool CDataStore::HoldsBlock(int64_t location, int64_t size) {
    int64_t payload = GetPayloadSize();
    // Comparing size with what is left after location cannot overflow, as location + size could
    // with damaged values.
    return location >= 0 && size > 0 && location <= payload && size <= payload - location;
}

// Derives the free list from the live blocks: what they leave uncovered is free. With a payload of
// 100 and live blocks (10, 20) and (50, 10), the free ranges are (0, 10), (30, 20) and (60, 40).
// The caller must pass all live blocks, or the space of a missing one will be overwritten.
bool CDataStore::RebuildFreeBlocks(std::vector<std::pair<int64_t, int64_t>> live_blocks) {
    CLockHold hold(lock_);
    if (!file_.IsOpen()) {
        return false;
    }
    deleted_.Clear();
    if (!reuse_) {
        return true;
    }
    // The sweep below needs the blocks in order of location.
    std::sort(live_blocks.begin(), live_blocks.end());
    int64_t payload = GetPayloadSize();
    int64_t covered = 0;  // everything before this is taken by a live block
    for (const auto& block : live_blocks) {
        if (block.first > covered) {
            deleted_.AddBlock(covered, std::min(block.first, payload) - covered);
        }
        // The maximum keeps a block that lies inside an earlier one from moving the mark back.
        covered = std::max(covered, block.first + block.second);
    }
    if (payload > covered) {
        deleted_.AddBlock(covered, payload - covered);
    }
    // A failed save does not matter when there are no free ranges to lose.
    return deleted_.Save() || deleted_.GetCount() == 0;
}
