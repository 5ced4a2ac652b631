#pragma once

#include <cstdint>

#include "client_protocol/client_data_base.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/owned_records.h"

// The client records that requests fill into maps and lists belong to the
// caller, who holds them in a COwnedRecords for the length of one resolution.

// Collects the ids of the records that match a name. One match is an
// answer; none or several are not: a command never picks one of several
// records that carry the same name.
class UniqueMatch {
public:
    void Add(int64_t id) {
        if (count_ == 0 || id != id_) {
            ++count_;
        }
        id_ = id;
    }
    bool IsUnique() const { return count_ == 1; }
    bool IsNone() const { return count_ == 0; }
    int64_t GetId() const { return count_ == 1 ? id_ : -1; }

private:
    int32_t count_ = 0;
    int64_t id_ = -1;
};
