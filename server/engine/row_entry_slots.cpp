/*
 * Keeps the entry number of each row in one of two stores, tried in the same order throughout: the
 * vector first, then the side map. Set and Remove both start with Take, which empties the row's
 * slot, so a row's newest entry sits in one store at a time. Older entries wait in a stack per row
 * that Set pushes to and Remove pops from.
 */
#include "server/engine/row_entry_slots.h"

#include <cstddef>

void CRowEntrySlots::Clear() {
    // Swapping with a temporary gives the memory back; clear() alone would keep the capacity.
    std::vector<uint32_t>().swap(dense_);
    sparse_.clear();
    earlier_.clear();
}

void CRowEntrySlots::Reserve(int64_t count) {
    // A count above 64 * 2^20 = 67108864 is ignored; Set still grows the vector as rows arrive.
    if (count > 0 && count <= kMostGrowth * 64 && static_cast<size_t>(count) > dense_.size()) {
        dense_.resize(static_cast<size_t>(count), 0);
    }
}

// Removes and returns the row's newest entry number, -1 when it has none.
int64_t CRowEntrySlots::Take(int64_t row) {
    if (row >= 0 && static_cast<uint64_t>(row) < dense_.size() &&
        dense_[static_cast<size_t>(row)] != 0) {
        const int64_t entry = static_cast<int64_t>(dense_[static_cast<size_t>(row)]) - 1;
        dense_[static_cast<size_t>(row)] = 0;
        return entry;
    }
    if (sparse_.empty()) {
        return -1;
    }
    const auto found = sparse_.find(row);
    if (found == sparse_.end()) {
        return -1;
    }
    const int64_t entry = found->second;
    sparse_.erase(found);
    return entry;
}

bool CRowEntrySlots::Set(int64_t row, int64_t entry) {
    if (entry < 0) {
        return false;
    }
    const int64_t before = Take(row);
    if (before != -1) {
        earlier_[row].push_back(before);
    }
    // A slot holds entry + 1 in 32 bits, so 4294967294 is the largest entry that fits. With an
    // empty vector, row 1048575 still goes there and row 1048576 to the side map.
    const bool dense_row =
        row >= 0 && entry < UINT32_MAX && row < static_cast<int64_t>(dense_.size()) + kMostGrowth;
    if (!dense_row) {
        sparse_[row] = entry;
        return true;
    }
    if (static_cast<uint64_t>(row) >= dense_.size()) {
        const size_t wanted = static_cast<size_t>(row) + 1;
        // Growing by at least half spares rising ids a resize each: at size 1000, row 1000 needs
        // 1001 slots and gets 1500.
        dense_.resize(
            wanted > dense_.size() + dense_.size() / 2 ? wanted : dense_.size() + dense_.size() / 2,
            0);
    }
    dense_[static_cast<size_t>(row)] = static_cast<uint32_t>(entry + 1);
    return true;
}

int64_t CRowEntrySlots::Find(int64_t row) const {
    if (row >= 0 && static_cast<uint64_t>(row) < dense_.size() &&
        dense_[static_cast<size_t>(row)] != 0) {
        return static_cast<int64_t>(dense_[static_cast<size_t>(row)]) - 1;
    }
    if (sparse_.empty()) {
        return -1;
    }
    const auto found = sparse_.find(row);
    return found != sparse_.end() ? found->second : -1;
}

bool CRowEntrySlots::Remove(int64_t row) {
    if (Take(row) == -1) {
        return false;
    }
    const auto earlier = earlier_.empty() ? earlier_.end() : earlier_.find(row);
    if (earlier != earlier_.end()) {
        const int64_t entry = earlier->second.back();
        earlier->second.pop_back();
        if (earlier->second.empty()) {
            earlier_.erase(earlier);
        }
        // Take has emptied the slot, so this Set pushes nothing back. After entries 5 and 9,
        // Remove drops 9 and Find gives 5.
        Set(row, entry);
    }
    return true;
}
