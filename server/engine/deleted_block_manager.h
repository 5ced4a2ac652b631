#pragma once

#include <cstdint>

#include "foundation/files/file_interface.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_string.h"

// The free blocks of one data file: kept in memory while the data file is
// open and in a side file between runs (present only while the list is not
// empty). Ordered mode keeps the list by ascending size and takes the best
// fit; stack mode takes the most recently freed block that fits.
class CDeletedBlockManager {
public:
    struct Node {
        int64_t location;
        int64_t size;
        Node* previous;
        Node* next;
    };

    static constexpr const char* kMagic = "DeletedBlock";
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kHeaderSize = 58;
    static constexpr int32_t kRecordSize = 16;

    CDeletedBlockManager();
    virtual ~CDeletedBlockManager();
    CDeletedBlockManager(const CDeletedBlockManager&) = delete;
    CDeletedBlockManager& operator=(const CDeletedBlockManager&) = delete;

    virtual void Reset();

    void SetFileName(const CBrixString& path) { path_ = path; }
    const CBrixString& GetFileName() const { return path_; }
    void SetStackMode(bool stack) { stack_mode_ = stack; }
    bool IsStackMode() const { return stack_mode_; }

    bool AddBlock(int64_t location, int64_t size);
    bool TakeBlock(int64_t size, int64_t* location);
    void Clear();
    bool Save();
    // Save only when the list changed since it was last loaded or saved.
    bool SaveIfChanged() { return !changed_ || Save(); }
    bool Load();
    void Discard();
    int64_t GetFileSize();

    int32_t GetCount() const {
        CLockHold hold(lock_);
        return count_;
    }
    // The first free block, for a look by tests: the list may change as soon
    // as this returns.
    const Node* GetHead() const {
        CLockHold hold(lock_);
        return head_;
    }

private:
    void Insert(Node* node) REQUIRES(lock_);
    void Unlink(Node* node) REQUIRES(lock_);

    CBrixString path_;
    CFileInterface file_;
    // Guards the free-block list (head_, tail_, count_) and its file.
    mutable CBrixLock lock_;
    Node* head_ GUARDED_BY(lock_) = nullptr;
    Node* tail_ GUARDED_BY(lock_) = nullptr;
    int32_t count_ GUARDED_BY(lock_) = 0;
    bool stack_mode_ = false;
    bool changed_ = true;
};
