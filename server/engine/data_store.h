#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_string.h"
#include "foundation/files/file_interface.h"
#include "server/engine/deleted_block_manager.h"
#include "server/engine/store_file.h"

// A data file of variable-size blocks back to back after a 54-byte header.
// A block's location counts from the end of the header. With reuse on, freed
// blocks go to a free-block list and new blocks are written into them.
class CDataStore {
public:
    static constexpr const char* kMagic = "Data";
    static constexpr int32_t kVersion = 2;
    static constexpr int32_t kHeaderSize = 54;
    static constexpr int32_t kVersion1HeaderSize = 62;
    static constexpr int32_t kCopyPieceSize = 10240000;

    CDataStore();
    virtual ~CDataStore();
    CDataStore(const CDataStore&) = delete;
    CDataStore& operator=(const CDataStore&) = delete;

    virtual void Reset();

    void SetFileName(const CBrixString& path) { path_ = path; }
    const CBrixString& GetFileName() const { return path_; }
    void SetReuse(bool reuse) { reuse_ = reuse; }
    bool IsReuseOn() const { return reuse_; }
    CDeletedBlockManager& GetDeletedBlocks() { return deleted_; }
    CBrixLock& GetLock() RETURN_CAPABILITY(lock_) { return lock_; }

    bool Open();
    // Writes the header and brings the file to the device.
    bool Close();
    // When the file was written since its last flush: the header, then the
    // data to the device. The free-block list is saved when it changed.
    bool Flush();
    bool IsOpen() const { return file_.IsOpen(); }
    // Sees the file as the disk holds it now (its size, no kept pages): for
    // the integrity check.
    bool Reload();
    bool WriteNewBlock(const void* bytes, int64_t size, int64_t* location);
    bool OverwriteBlock(const void* bytes, int64_t size, int64_t location);
    bool ReadBlock(void* buffer, int64_t size, int64_t location);
    // Many blocks (location, size) read in the order of their locations, a
    // large piece of the file at a time; each is handed to visit with its
    // index in the list. False, with no further visits, when a block lies
    // outside the file, a read fails or visit gives false.
    bool ReadBlocks(const std::vector<std::pair<int64_t, int64_t>>& blocks,
                    const std::function<bool(size_t, const uint8_t*)>& visit);
    // Blocks read so far: one per ReadBlock, one per block ReadBlocks hands
    // on.
    int64_t GetBlocksRead() const { return blocks_read_.load(std::memory_order_relaxed); }
    bool FreeBlock(int64_t location, int64_t size);
    void DiscardFreeBlocks();
    bool Truncate();
    void DeleteFiles();
    int64_t GetTotalSize();
    // Bytes after the header: a block must lie within them to be read.
    int64_t GetPayloadSize();
    // True when [location, location + size) lies within the payload.
    bool HoldsBlock(int64_t location, int64_t size);

    // Replaces the free-block list by the gaps the given live blocks leave in
    // the payload: what a list lost or outdated by a crash must be.
    bool RebuildFreeBlocks(std::vector<std::pair<int64_t, int64_t>> live_blocks);

    static CBrixString MakeSuffixedPath(const CBrixString& path, const char* suffix);

private:
    bool ReadRange(void* buffer, int64_t size, int64_t location) REQUIRES(lock_);
    bool WriteHeader();
    bool ConvertFromVersion1();
    bool CreateFresh();

    CBrixString path_;
    CStoreFile file_;
    // Guards file_ and its free blocks: one reader or writer of the data file at a time.
    CBrixLock lock_;
    CDeletedBlockManager deleted_;
    bool reuse_ = true;
    std::atomic<int64_t> blocks_read_{0};
};
