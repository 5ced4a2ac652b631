#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/text/brix_string.h"

// The rows of one text column by a hash of their text with its ASCII letters
// folded to one case, so that an equality ignoring case finds its rows
// without reading every row. Held in memory only: built from the rows on
// first use and kept up to date by the table while built, it never touches
// the files. A key may also hold rows whose text merely shares the hash, or
// a row whose text has since changed: callers test every row they are given.
class CFoldedTextIndex {
public:
    CFoldedTextIndex();
    virtual ~CFoldedTextIndex();
    CFoldedTextIndex(const CFoldedTextIndex&) = delete;
    CFoldedTextIndex& operator=(const CFoldedTextIndex&) = delete;

    // Empties the index; it is unbuilt until MarkBuilt.
    virtual void Reset();

    // The key of a text: its characters up to the first zero, each an 8-bit
    // byte or a UTF-16 unit taken as a number, with A-Z folded to a-z. Two
    // texts that compare equal ignoring case at the same width share a key.
    static int64_t GetKey(const CBrixString& text);
    // The keys a stored text of either width may have when it equals the
    // text ignoring case: a UTF-16 text also meets 8-bit rows in its 8-bit
    // form, the form the comparison gives it against them.
    static std::vector<int64_t> GetSearchKeys(const CBrixString& text);

    bool IsBuilt() const { return built_; }
    void MarkBuilt() { built_ = true; }

    void Add(int64_t key, int64_t row);
    // One copy of the pair; false when it is not held.
    bool Remove(int64_t key, int64_t row);
    // Appends the rows held under the key.
    void FindRows(int64_t key, std::vector<int64_t>& rows) const;
    int64_t GetCount() const { return static_cast<int64_t>(rows_.size()); }

private:
    std::unordered_multimap<int64_t, int64_t> rows_;  // key -> row
    bool built_ = false;
};
