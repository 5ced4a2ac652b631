#pragma once

#include <cstdint>

#include "client_protocol/client_data_base.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/owned_records.h"

// The client records that requests fill into maps and lists belong to the
// caller, who holds them in a COwnedRecords for the length of one resolution.

// Collects the ids of the records that match a name, in the order the server
// listed them: the last match is the answer, as when two releases differ
// only in case and the later one is taken.
class LastMatch {
public:
    void Add(int64_t id) { id_ = id; }
    bool IsFound() const { return id_ != -1; }
    int64_t GetId() const { return id_; }

private:
    int64_t id_ = -1;
};
