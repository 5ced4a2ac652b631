/*
 * Hashes text with its ASCII capitals folded and maps each hash to the rows that carry it. Rows
 * are added and removed under the key from GetKey, and a search passes each key from GetSearchKeys
 * to FindRows. Pairs are not checked for duplicates: one added twice takes two removals.
 */
#include "server/engine/folded_text_index.h"

namespace {

constexpr uint64_t kHashStart = 14695981039346656037ull;
constexpr uint64_t kHashFactor = 1099511628211ull;

// 'A' (65) becomes 97 and is mixed in as the bytes 97 and 0, whether it came from a byte or a
// UTF-16 unit.
uint64_t FoldUnit(uint64_t hash, uint32_t unit) {
    if (unit >= 'A' && unit <= 'Z') {
        unit += 'a' - 'A';
    }
    // Both bytes of every unit, so 8-bit and UTF-16 forms of one text agree.
    hash = (hash ^ (unit & 0xFF)) * kHashFactor;
    return (hash ^ (unit >> 8)) * kHashFactor;
}

}  // namespace

CFoldedTextIndex::CFoldedTextIndex() {
    Reset();
}

CFoldedTextIndex::~CFoldedTextIndex() = default;

void CFoldedTextIndex::Reset() {
    rows_.clear();
    built_ = false;
}

int64_t CFoldedTextIndex::GetKey(const CBrixString& text) {
    uint64_t hash = kHashStart;
    const int32_t length = text.GetLength();
    if (length > 0 && text.GetBuffer() != nullptr) {
        if (text.IsWide()) {
            const auto* units = static_cast<const char16_t*>(text.GetBuffer());
            for (int32_t i = 0; i < length && units[i] != 0; ++i) {
                hash = FoldUnit(hash, units[i]);
            }
        } else {
            // Unsigned, so byte 0xE9 is taken as 233 and not as a negative number.
            const auto* bytes = static_cast<const unsigned char*>(text.GetBuffer());
            for (int32_t i = 0; i < length && bytes[i] != 0; ++i) {
                hash = FoldUnit(hash, bytes[i]);
            }
        }
    }
    return static_cast<int64_t>(hash);
}

std::vector<int64_t> CFoldedTextIndex::GetSearchKeys(const CBrixString& text) {
    std::vector<int64_t> keys{GetKey(text)};
    if (text.IsWide()) {
        CBrixString narrow(text);
        narrow.MakeAnsi(true);
        // If the text stays wide, its own key is the only one. For plain ASCII both forms hash
        // alike, and the repeated key is dropped so that its rows are not gathered twice.
        if (!narrow.IsWide()) {
            const int64_t key = GetKey(narrow);
            if (key != keys[0]) {
                keys.push_back(key);
            }
        }
    }
    return keys;
}

void CFoldedTextIndex::Add(int64_t key, int64_t row) {
    rows_.emplace(key, row);
}

bool CFoldedTextIndex::Remove(int64_t key, int64_t row) {
    auto [first, last] = rows_.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second == row) {
            rows_.erase(it);
            return true;
        }
    }
    return false;
}

void CFoldedTextIndex::FindRows(int64_t key, std::vector<int64_t>& rows) const {
    auto [first, last] = rows_.equal_range(key);
    for (auto it = first; it != last; ++it) {
        rows.push_back(it->second);
    }
}
