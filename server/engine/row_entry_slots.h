#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Where the live entry of each row lies in an index file, by row id. Row ids
// count up from 0, so a vector indexed by the id holds each in 4 bytes, where
// a hash node took 32; an id far beyond the others (a damaged file) goes to
// a side map, so that no id can make the vector huge. A row set again keeps
// its earlier entry behind the new one, and removing the new one brings the
// earlier back: the same row may stand in a flat index more than once.
class CRowEntrySlots {
public:
    void Clear();
    // Room for rows 0 .. count - 1 without growing.
    void Reserve(int64_t count);
    // The entry number (its position among the file's entries) of the row.
    bool Set(int64_t row, int64_t entry);
    // The row's newest entry number, or -1.
    int64_t Find(int64_t row) const;
    // Forgets the row's newest entry; false when it had none.
    bool Remove(int64_t row);

private:
    // Beyond this many ids past the vector's end an id goes to the side map.
    static constexpr int64_t kMostGrowth = 1 << 20;

    int64_t Take(int64_t row);

    std::vector<uint32_t> dense_;  // entry number + 1; 0 for none
    std::unordered_map<int64_t, int64_t> sparse_;
    std::unordered_map<int64_t, std::vector<int64_t>> earlier_;
};
