#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "client_protocol/client_interface.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"
#include "foundation/text/owned_records.h"
#include "server/main/tests/raw_request.h"

// Helpers of the end-to-end handler tests: containers that own the client
// records a request fills in, and bodies of requests written by hand
// (raw_request.h sends them).

inline CBrixString Text(const std::string& text) {
    return CBrixString(text.c_str());
}

// A map of client records by id, deleted with it.
template <class Record>
class OwnedClientMap {
public:
    OwnedClientMap() = default;
    ~OwnedClientMap() { Clear(); }
    OwnedClientMap(const OwnedClientMap&) = delete;
    OwnedClientMap& operator=(const OwnedClientMap&) = delete;

    CBrixOptimizedMap& map() { return map_; }
    Record* Find(int64_t id) const { return static_cast<Record*>(map_.Lookup(id)); }
    int32_t Count() const { return map_.GetCount(); }
    void Clear() { DeleteOwnedRecords<Record>(map_); }

private:
    CBrixOptimizedMap map_;
};

// A list of client records, deleted with it.
template <class Record>
class OwnedClientList {
public:
    OwnedClientList() = default;
    ~OwnedClientList() { Clear(); }
    OwnedClientList(const OwnedClientList&) = delete;
    OwnedClientList& operator=(const OwnedClientList&) = delete;

    CBrixList& list() { return list_; }
    int32_t Count() const { return list_.GetCount(); }
    Record& At(int32_t i) { return *static_cast<Record*>(list_.GetAt(i)); }
    std::vector<Record*> All() {
        std::vector<Record*> records;
        for (CBrixListElement* e = list_.GetHead(); e != nullptr; e = e->next) {
            records.push_back(static_cast<Record*>(e->value));
        }
        return records;
    }
    void Clear() { DeleteOwnedRecords<Record>(list_); }

private:
    CBrixList list_;
};

// A body of 64-bit values, one behind the other.
inline std::vector<uint8_t> IdsBody(std::initializer_list<int64_t> ids) {
    std::vector<uint8_t> body(ids.size() * 8);
    size_t at = 0;
    for (int64_t id : ids) {
        std::memcpy(body.data() + at, &id, 8);
        at += 8;
    }
    return body;
}
