/*
 * Hands out free space from a doubly linked list that lives in memory and that Save writes to a
 * side file. AddBlock and TakeBlock edit the list through Insert and Unlink, which need lock_ held
 * and leave count_ and changed_ to their callers. Load replaces the list with the records of the
 * file, so the file name has to be set before it. Load calls Clear while it holds lock_, so the
 * lock has to be re-entrant.
 */
#include "server/engine/deleted_block_manager.h"

#include <new>
#include <vector>

#include "foundation/files/folders.h"
#include "server/engine/engine_file.h"

CDeletedBlockManager::CDeletedBlockManager() {
    Reset();
}

CDeletedBlockManager::~CDeletedBlockManager() {
    Clear();
}

void CDeletedBlockManager::Reset() {
    CLockHold hold(lock_);
    path_.Empty();
    head_ = nullptr;
    tail_ = nullptr;
    count_ = 0;
    stack_mode_ = false;
}

// Neighbouring blocks are not merged and overlaps are not looked for, so a caller must free a
// range once and not again before it is taken.
bool CDeletedBlockManager::AddBlock(int64_t location, int64_t size) {
    CLockHold hold(lock_);
    if (location < 0 || size <= 0) {
        return false;
    }
    Node* node = new (std::nothrow) Node{location, size, nullptr, nullptr};
    if (node == nullptr) {
        return false;
    }
    Insert(node);
    ++count_;
    changed_ = true;
    return true;
}

void CDeletedBlockManager::Insert(Node* node) {
    Node* before = nullptr;  // insert in front of this node; null: at the tail
    if (stack_mode_) {
        before = head_;
    } else {
        // The walk stops at the first block that is not smaller, so adding 30 to 10, 30, 50 puts
        // the new 30 in front of the old one. TakeBlock relies on this ascending order to stop at
        // its first fit and to judge the whole list by its tail.
        for (before = head_; before != nullptr && before->size < node->size;) {
            before = before->next;
        }
    }
    node->next = before;
    // With nothing behind it the node follows the old tail. In an empty list that is null as well,
    // so the node becomes both head_ and tail_.
    node->previous = before != nullptr ? before->previous : tail_;
    if (node->previous != nullptr) {
        node->previous->next = node;
    } else {
        head_ = node;
    }
    if (before != nullptr) {
        before->previous = node;
    } else {
        tail_ = node;
    }
}

void CDeletedBlockManager::Unlink(Node* node) {
    if (node->previous != nullptr) {
        node->previous->next = node->next;
    } else {
        head_ = node->next;
    }
    if (node->next != nullptr) {
        node->next->previous = node->previous;
    } else {
        tail_ = node->previous;
    }
    node->previous = nullptr;
    node->next = nullptr;
}

bool CDeletedBlockManager::TakeBlock(int64_t size, int64_t* location) {
    CLockHold hold(lock_);
    if (size <= 0 || head_ == nullptr || location == nullptr) {
        return false;
    }
    // In ordered mode the tail is the largest block.
    if (!stack_mode_ && tail_->size < size) {
        return false;
    }
    Node* node = head_;
    while (node != nullptr && node->size < size) {
        node = node->next;
    }
    if (node == nullptr) {
        return false;
    }
    *location = node->location;
    changed_ = true;
    Unlink(node);
    // The caller gets the front of the block: taking 20 from location 100, size 50 returns 100 and
    // puts back location 120, size 30. The node is unlinked before its size changes because the
    // smaller size may belong elsewhere in the order. The count stays the same unless the fit is
    // exact.
    if (node->size > size) {
        node->location += size;
        node->size -= size;
        Insert(node);
    } else {
        delete node;
        --count_;
    }
    return true;
}

void CDeletedBlockManager::Clear() {
    CLockHold hold(lock_);
    Node* node = head_;
    while (node != nullptr) {
        // Read before the delete, as the link is gone with the node.
        Node* next = node->next;
        delete node;
        node = next;
    }
    head_ = nullptr;
    tail_ = nullptr;
    count_ = 0;
    changed_ = true;
}

bool CDeletedBlockManager::Save() {
    CLockHold hold(lock_);
    if (path_.IsEmpty()) {
        return false;
    }
    // An empty list is stored as no file at all, so false here can also mean that there was no
    // file to delete.
    if (count_ == 0) {
        changed_ = false;
        return FileExists(path_) && DeleteFile(path_);
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(kHeaderSize) +
                               static_cast<size_t>(count_) * kRecordSize);
    PutHeaderPrefix(bytes.data(), kMagic, kVersion);
    EncodeInt32(bytes.data() + kHeaderPrefixSize, count_);
    uint8_t* record = bytes.data() + kHeaderSize;
    for (Node* node = head_; node != nullptr; node = node->next, record += kRecordSize) {
        EncodeInt64(record, node->location);
        EncodeInt64(record + 8, node->size);
    }
    // The list is rewritten whole: never leave a torn copy behind.
    bool saved =
        WriteFileAtomically(path_, bytes.data(), static_cast<int64_t>(bytes.size()), false);
    // After a failed write the list still counts as changed, so SaveIfChanged tries again.
    changed_ = !saved;
    return saved;
}

bool CDeletedBlockManager::Load() {
    CLockHold hold(lock_);
    Clear();
    if (path_.IsEmpty() || !FileExists(path_) || !file_.OpenForReadWrite(path_)) {
        return false;
    }
    uint8_t header[kHeaderSize];
    int64_t file_size = file_.GetSize();
    bool ok = ReadAt(file_, 0, header, kHeaderSize) && HasMagic(header, kMagic) &&
              GetHeaderVersion(header) < 2;
    if (ok) {
        int32_t count = DecodeInt32(header + kHeaderPrefixSize);
        // The count is believed only as far as the file holds records.
        int64_t room = (file_size - kHeaderSize) / kRecordSize;
        // A file of 106 bytes has room for (106 - 58) / 16 = 3 records, so a count of 4 is
        // refused. The limit also keeps a wrong count from driving the allocation below.
        int64_t wanted = count < 0 ? 0 : (count < room ? count : room);
        ok = count >= 0 && count <= room;
        std::vector<uint8_t> records(static_cast<size_t>(wanted) * kRecordSize);
        if (ok && wanted > 0 &&
            ReadAt(file_, kHeaderSize, records.data(), static_cast<int32_t>(records.size()))) {
            bool stack = stack_mode_;
            stack_mode_ = false;
            for (int64_t i = 0; i < wanted; ++i) {
                const uint8_t* record = records.data() + i * kRecordSize;
                int64_t location = DecodeInt64(record);
                int64_t size = DecodeInt64(record + 8);
                if (location < 0 || size <= 0) {
                    continue;
                }
                // Appended at the tail in file order: the saved order is kept.
                Node* node = new (std::nothrow) Node{location, size, tail_, nullptr};
                if (node == nullptr) {
                    break;
                }
                if (tail_ != nullptr) {
                    tail_->next = node;
                } else {
                    head_ = node;
                }
                tail_ = node;
                ++count_;
            }
            stack_mode_ = stack;
        }
    }
    file_.Close();
    changed_ = !ok;  // a refused file is replaced at the next save
    return ok;
}

void CDeletedBlockManager::Discard() {
    Clear();
    // The list is empty by now, so this deletes the side file.
    Save();
}

int64_t CDeletedBlockManager::GetFileSize() {
    if (path_.IsEmpty() || !FileExists(path_)) {
        return 0;
    }
    CFileInterface query;
    if (!query.OpenForQuery(path_)) {
        return 0;
    }
    int64_t size = query.GetSize();
    query.Close();
    return size;
}
