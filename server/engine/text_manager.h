#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/storage/compression_manager.h"
#include "foundation/text/brix_string.h"
#include "foundation/text/vl_string_manager.h"
#include "server/engine/decoded_text_cache.h"
#include "server/engine/entry_store.h"

// The text values of one table. A stored block is a 10-byte prefix (flag 1
// when compressed, a reserved byte, the string record's length as signed
// 64-bit) and the string record, imploded when that makes records above 32
// bytes smaller. Freed blocks are not reused; compaction gives space back.
// The texts expanded last are kept expanded, up to a budget per store.
class CTextManager : public CEntryStore {
public:
    static constexpr int32_t kPrefixSize = 10;
    static constexpr int32_t kCompressAbove = 32;
    // Each table's text store keeps at most this much expanded.
    static constexpr size_t kDecodedBudget = 2 << 20;

    CTextManager();
    ~CTextManager() override;

    // A store opened, closed or emptied forgets the texts it kept expanded:
    // their ids may come to name other texts.
    bool Open() override;
    bool Close() override;
    bool Truncate() override;

    // A text as it lies in its record: its characters without the
    // terminator, and its width. An empty record gives 0 bytes.
    struct TextBytes {
        const uint8_t* characters = nullptr;
        int32_t bytes = 0;
        bool wide = false;
        // The text as a string; an empty 8-bit one when it cannot be made.
        void CopyTo(CBrixString& text) const;
    };

    int64_t AddText(const CBrixString& text);
    bool GetText(int64_t id, CBrixString& text);
    // Many texts read in the order they lie in the file; visit gets each
    // with its index in ids. False, with no further visits, when one cannot
    // be read or visit gives false.
    bool GetTexts(const std::vector<int64_t>& ids,
                  const std::function<bool(size_t, const CBrixString&)>& visit);
    // The same without making strings: visit sees each text where it was
    // read, valid until visit returns.
    bool GetTextBytes(const std::vector<int64_t>& ids,
                      const std::function<bool(size_t, const TextBytes&)>& visit);
    bool HasText(int64_t id);
    void EnableCompression();

private:
    // The text of a stored block; it may lie in the block or in expanded_.
    bool DecodeBlock(int64_t id, const uint8_t* block, int64_t size, TextBytes* read)
        REQUIRES(lock_);
    bool ReadRecord(const uint8_t* record, int64_t size, TextBytes* read) REQUIRES(lock_);
    void ReleaseLargeExpansion() REQUIRES(lock_);

    CVLStringManager strings_ GUARDED_BY(lock_);
    CCompressionManager compression_ GUARDED_BY(lock_);
    // The last expanded record: kept for its room, one text after another.
    std::vector<uint8_t> expanded_ GUARDED_BY(lock_);
    CDecodedTextCache decoded_ GUARDED_BY(lock_){kDecodedBudget};
    bool compress_ = true;
};
