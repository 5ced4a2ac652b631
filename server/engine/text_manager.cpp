/*
 * Keeps texts as blocks in the entry store and gives them back as strings or as spans of
 * characters. AddText turns a text into a prefixed record, tries to compress it and hands it to
 * AddBlock; reading goes from the dictionary entry to the block, then through DecodeBlock and
 * ReadRecord. The span that comes out points into the block, expanded_ or the decoded cache, so it
 * must be used before that memory changes. Those buffers and the cursor in strings_ are shared
 * between calls, so the methods that touch them run under lock_.
 */
#include "server/engine/text_manager.h"

#include <cstring>
#include <vector>

#include "server/engine/engine_file.h"

namespace {

// An imploded record never expands by more than this; a stored length
// beyond it is corrupt and no buffer is made for it.
constexpr int64_t kMaxExpansion = 1024;

// Room for expanded records is kept between texts up to this size; a larger
// text's goes when the read that needed it ends.
constexpr size_t kLargestKeptRecord = 64 * 1024;

}  // namespace

CTextManager::CTextManager() {
    // compress_ already starts true; the call is needed because it also turns off reuse in data_.
    EnableCompression();
}

CTextManager::~CTextManager() = default;

bool CTextManager::Open() {
    CLockHold hold(lock_);
    decoded_.Clear();
    return CEntryStore::Open();
}

bool CTextManager::Close() {
    CLockHold hold(lock_);
    decoded_.Clear();
    return CEntryStore::Close();
}

bool CTextManager::Truncate() {
    CLockHold hold(lock_);
    decoded_.Clear();
    return CEntryStore::Truncate();
}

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
    // Zero filling also sets the flag byte to 0, which DecodeBlock takes as not compressed.
    std::vector<uint8_t> block(static_cast<size_t>(kPrefixSize) + static_cast<size_t>(n), 0);
    if (!strings_.SetCursor(block.data() + kPrefixSize, block.data() + block.size()) ||
        !strings_.WriteString(text)) {
        return -1;
    }
    // This stays the length before compression, since DecodeBlock sizes its room from it. A record
    // of 100 bytes that packs to 60 gets flag 1, length 100 and a block of 70 bytes; one that does
    // not shrink is stored as it is, in 110.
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

void CTextManager::TextBytes::CopyTo(CBrixString& text) const {
    if (!text.AssignBytes(characters, bytes, wide)) {
        text.Empty();
    }
}

bool CTextManager::GetText(int64_t id, CBrixString& text) {
    CLockHold hold(lock_);
    const CDictionaryEntry* entry = dictionary_.GetEntry(id);
    // A deleted entry is still read: its block stays until compaction.
    std::vector<uint8_t> block;
    TextBytes read;
    // The entry's size is checked against the data file before a buffer is sized from it.
    bool ok = entry != nullptr && entry->size > kPrefixSize &&
              data_.HoldsBlock(entry->location, entry->size);
    if (ok) {
        block.resize(static_cast<size_t>(entry->size));
        ok = data_.ReadBlock(block.data(), entry->size, entry->location) &&
             DecodeBlock(id, block.data(), entry->size, &read);
    }
    if (ok) {
        // The copy comes before ReleaseLargeExpansion, because the characters may lie in
        // expanded_.
        read.CopyTo(text);
    } else {
        text.Empty();
    }
    ReleaseLargeExpansion();
    return ok;
}

bool CTextManager::GetTexts(const std::vector<int64_t>& ids,
                            const std::function<bool(size_t, const CBrixString&)>& visit) {
    CBrixString text;
    return GetTextBytes(ids, [&](size_t index, const TextBytes& read) {
        read.CopyTo(text);
        return visit(index, text);
    });
}

bool CTextManager::GetTextBytes(const std::vector<int64_t>& ids,
                                const std::function<bool(size_t, const TextBytes&)>& visit) {
    // Every id is looked up before the first visit, so an unknown one fails the call with nothing
    // visited. With ids 7, 8, 9 and only 8 kept expanded, index 1 is visited first and read_index
    // becomes 0, 2.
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
    // Texts kept expanded are visited at once; the others are read.
    std::vector<std::pair<int64_t, int64_t>> reads;
    std::vector<size_t> read_index;
    for (size_t i = 0; i < ids.size(); ++i) {
        const uint8_t* record = nullptr;
        size_t size = 0;
        if (decoded_.Find(ids[i], &record, &size)) {
            TextBytes read;
            if (!ReadRecord(record, static_cast<int64_t>(size), &read) || !visit(i, read)) {
                return false;
            }
        } else {
            reads.push_back(blocks[i]);
            read_index.push_back(i);
        }
    }
    // ReadBlocks calls back before it returns: the lock is still held.
    const bool ok =
        data_.ReadBlocks(reads, [&](size_t index, const uint8_t* block) REQUIRES(lock_) {
            const size_t i = read_index[index];
            TextBytes read;
            return DecodeBlock(ids[i], block, reads[index].second, &read) && visit(i, read);
        });
    ReleaseLargeExpansion();
    return ok;
}

bool CTextManager::DecodeBlock(int64_t id, const uint8_t* block, int64_t size, TextBytes* read) {
    // Both callers make sure that size is above kPrefixSize, so the prefix is there and stored is
    // at least 1.
    const int64_t length = DecodeInt64(block + 2);
    const int64_t stored = size - kPrefixSize;
    if (block[0] == 0) {
        return ReadRecord(block + kPrefixSize, stored, read);
    }
    // The length comes from the file, so it is bounded before it sizes a buffer: 20 stored bytes
    // allow at most 20480.
    if (length <= 0 || length > INT32_MAX || length > stored * kMaxExpansion) {
        return false;
    }
    // A text above the room kept between texts is let go by the caller once
    // it is used; the room is grown only here.
    if (expanded_.size() < static_cast<size_t>(length)) {
        expanded_.resize(static_cast<size_t>(length));
    }
    // expanded_ may be larger than this text and hold an earlier one's bytes past it, so the
    // record's own length is passed on, not the vector's size.
    int32_t expanded_size = static_cast<int32_t>(length);
    if (!compression_.Decompress(block + kPrefixSize, static_cast<int32_t>(stored),
                                 expanded_.data(), &expanded_size) ||
        !ReadRecord(expanded_.data(), expanded_size, read)) {
        return false;
    }
    // Added only after ReadRecord accepted it, so that an unreadable record is not kept.
    decoded_.Add(id, expanded_.data(), static_cast<size_t>(expanded_size));
    return true;
}

bool CTextManager::ReadRecord(const uint8_t* record, int64_t size, TextBytes* read) {
    if (!strings_.SetCursor(static_cast<const void*>(record), record + size)) {
        return false;
    }
    strings_.ReadStringBytes(&read->characters, &read->bytes, &read->wide);
    return !strings_.HasError();
}

void CTextManager::ReleaseLargeExpansion() {
    if (expanded_.size() > kLargestKeptRecord) {
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<uint8_t>().swap(expanded_);
    }
}

bool CTextManager::HasText(int64_t id) {
    CLockHold hold(lock_);
    const CDictionaryEntry* entry = dictionary_.GetEntry(id);
    // A deleted entry counts as absent here, although GetText can still read it.
    return entry != nullptr && entry->deleted == 0;
}
