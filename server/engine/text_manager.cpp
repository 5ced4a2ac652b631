#include "server/engine/text_manager.h"

#include <cstring>
#include <vector>

#include "server/engine/engine_file.h"

namespace {

// An imploded record never expands by more than this; a stored length
// beyond it is corrupt and no buffer is made for it.
constexpr int64_t kMaxExpansion = 1024;

// Room for expanded records is kept between texts up to this size; a larger
// text's goes after it is read.
constexpr size_t kLargestKeptRecord = 64 * 1024;

}  // namespace

CTextManager::CTextManager() {
    EnableCompression();
}

CTextManager::~CTextManager() = default;

void CTextManager::EnableCompression() {
    CLockHold hold(lock_);
    compress_ = true;
    data_.SetReuse(false);
}

int64_t CTextManager::AddText(const CBrixString& text) {
    CLockHold hold(lock_);
    int32_t n = CVLStringManager::GetRecordSize(text);
    if (n <= 0) {
        return -1;
    }
    std::vector<uint8_t> block(static_cast<size_t>(kPrefixSize) + static_cast<size_t>(n), 0);
    if (!strings_.SetCursor(block.data() + kPrefixSize, block.data() + block.size()) ||
        !strings_.WriteString(text)) {
        return -1;
    }
    EncodeInt64(block.data() + 2, n);
    int64_t stored = n;
    if (compress_ && n > kCompressAbove) {
        std::vector<uint8_t> packed(static_cast<size_t>(n));
        int32_t packed_size = n;
        if (compression_.Compress(block.data() + kPrefixSize, n, packed.data(), &packed_size, 2) &&
            packed_size > 0 && packed_size < n) {
            block[0] = 1;
            std::memcpy(block.data() + kPrefixSize, packed.data(),
                        static_cast<size_t>(packed_size));
            stored = packed_size;
        }
    }
    return AddBlock(block.data(), kPrefixSize + stored);
}

bool CTextManager::GetText(int64_t id, CBrixString& text) {
    CLockHold hold(lock_);
    const CDictionaryEntry* entry = dictionary_.GetEntry(id);
    // A deleted entry is still read: its block stays until compaction.
    if (entry == nullptr || entry->size <= kPrefixSize ||
        !data_.HoldsBlock(entry->location, entry->size)) {
        text.Empty();
        return false;
    }
    std::vector<uint8_t> block(static_cast<size_t>(entry->size));
    if (!data_.ReadBlock(block.data(), entry->size, entry->location)) {
        text.Empty();
        return false;
    }
    return DecodeBlock(block.data(), entry->size, text);
}

bool CTextManager::GetTexts(const std::vector<int64_t>& ids,
                            const std::function<bool(size_t, CBrixString&)>& visit) {
    CLockHold hold(lock_);
    std::vector<std::pair<int64_t, int64_t>> blocks;
    blocks.reserve(ids.size());
    for (int64_t id : ids) {
        const CDictionaryEntry* entry = dictionary_.GetEntry(id);
        if (entry == nullptr || entry->size <= kPrefixSize) {
            return false;
        }
        blocks.emplace_back(entry->location, entry->size);
    }
    CBrixString text;
    // ReadBlocks calls back before it returns: the lock is still held.
    return data_.ReadBlocks(blocks, [&](size_t index, const uint8_t* block) REQUIRES(lock_) {
        return DecodeBlock(block, blocks[index].second, text) && visit(index, text);
    });
}

bool CTextManager::DecodeBlock(const uint8_t* block, int64_t size, CBrixString& text) {
    // The text is replaced only once the record is read, so that its buffer
    // can serve again; a failure leaves it empty.
    const int64_t length = DecodeInt64(block + 2);
    const int64_t stored = size - kPrefixSize;
    if (block[0] == 0) {
        return ReadRecord(block + kPrefixSize, stored, text);
    }
    if (length <= 0 || length > INT32_MAX || length > stored * kMaxExpansion) {
        text.Empty();
        return false;
    }
    if (expanded_.size() < static_cast<size_t>(length)) {
        expanded_.resize(static_cast<size_t>(length));
    }
    int32_t expanded_size = static_cast<int32_t>(length);
    const bool read = compression_.Decompress(block + kPrefixSize, static_cast<int32_t>(stored),
                                              expanded_.data(), &expanded_size) &&
                      ReadRecord(expanded_.data(), expanded_size, text);
    if (expanded_.size() > kLargestKeptRecord) {
        std::vector<uint8_t>().swap(expanded_);
    }
    if (!read) {
        text.Empty();
    }
    return read;
}

bool CTextManager::ReadRecord(const uint8_t* record, int64_t size, CBrixString& text) {
    if (!strings_.SetCursor(static_cast<const void*>(record), record + size)) {
        text.Empty();
        return false;
    }
    strings_.ReadString(text);
    return !strings_.HasError();
}

bool CTextManager::HasText(int64_t id) {
    CLockHold hold(lock_);
    const CDictionaryEntry* entry = dictionary_.GetEntry(id);
    return entry != nullptr && entry->deleted == 0;
}
