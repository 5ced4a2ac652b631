#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Expanded string records of compressed texts, by text id, so that the rows
// read again and again (a list that several clients refresh, the item one
// has open) are not expanded every time. A text id's text never changes, so
// an entry is never stale while the ids stay those of one file.
//
// The records lie one after another in a ring of the budget's size, the
// oldest overwritten first, and a table of slots finds a record by its id
// (a new id takes its slot from whatever held it). Keeping a record is a
// copy and a slot write, cheap enough to do for every record expanded
// whether or not it is asked for again. Not thread-safe: the text store
// locks.
class CDecodedTextCache {
public:
    explicit CDecodedTextCache(size_t budget_bytes);
    CDecodedTextCache(const CDecodedTextCache&) = delete;
    CDecodedTextCache& operator=(const CDecodedTextCache&) = delete;

    // The record of the text, valid until the next Add or Clear; false when
    // it is not kept.
    bool Find(int64_t id, const uint8_t** record, size_t* size) const;
    // Keeps a copy of the record; one larger than an eighth of the budget is
    // not kept. The ring starts small when the first record comes and grows
    // to the budget as records come.
    void Add(int64_t id, const uint8_t* record, size_t size);
    // For when ids may come to name other texts (a store emptied or another
    // file opened).
    void Clear();

private:
    struct Slot {
        int64_t id = -1;
        uint64_t position = 0;  // of the record, counted over every byte ever added
        uint32_t size = 0;
    };
    const Slot& SlotOf(int64_t id) const;

    size_t budget_;
    std::vector<uint8_t> ring_;
    std::vector<Slot> slots_;
    uint64_t written_ = 0;  // bytes ever added, the start of the next record
};
