#pragma once

#include <cstdint>

#include "client_protocol/client_data_base.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"

// The client records that requests fill into maps and lists belong to the
// caller; these hold them for the length of one resolution and delete them.

class OwnedRecordMap {
public:
    OwnedRecordMap() = default;
    ~OwnedRecordMap() { Clear(); }
    OwnedRecordMap(const OwnedRecordMap&) = delete;
    OwnedRecordMap& operator=(const OwnedRecordMap&) = delete;

    CBrixOptimizedMap& map() { return map_; }
    // Calls visit with each record in the order the reply delivered them.
    template <typename Record, typename Visit>
    void ForEach(Visit visit) {
        for (void* value = map_.GetFirst(); value != nullptr; value = map_.GetNext()) {
            visit(*static_cast<Record*>(value));
        }
    }
    int32_t GetCount() const { return map_.GetCount(); }
    void Clear() {
        for (void* value = map_.GetFirst(); value != nullptr; value = map_.GetNext()) {
            delete static_cast<CClientDataBase*>(value);
        }
        map_.RemoveAll();
    }

private:
    CBrixOptimizedMap map_;
};

class OwnedRecordList {
public:
    OwnedRecordList() = default;
    ~OwnedRecordList() { Clear(); }
    OwnedRecordList(const OwnedRecordList&) = delete;
    OwnedRecordList& operator=(const OwnedRecordList&) = delete;

    CBrixList& list() { return list_; }
    template <typename Record, typename Visit>
    void ForEach(Visit visit) {
        for (int32_t i = 0; i < list_.GetCount(); ++i) {
            visit(*static_cast<Record*>(list_.GetAt(i)));
        }
    }
    int32_t GetCount() const { return list_.GetCount(); }
    void Clear() {
        while (list_.GetCount() > 0) {
            delete static_cast<CClientDataBase*>(list_.RemoveHead());
        }
    }

private:
    CBrixList list_;
};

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
