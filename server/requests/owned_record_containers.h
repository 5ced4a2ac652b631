#pragma once

#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "server/requests/owned_records.h"

// The product database hands record lists and maps to its caller, who owns
// the records. These hold such a container for one handler and delete its
// records when the handler ends, whatever way it leaves.

template <class Record>
class COwnedRecordList {
public:
    COwnedRecordList() = default;
    ~COwnedRecordList() { Clear(); }
    COwnedRecordList(const COwnedRecordList&) = delete;
    COwnedRecordList& operator=(const COwnedRecordList&) = delete;

    CBrixList& list() { return list_; }
    int32_t GetCount() const { return list_.GetCount(); }
    // Calls visit(Record&) for each record, in list order.
    template <class Visit>
    void ForEach(Visit visit) {
        for (CBrixListElement* e = list_.GetHead(); e != nullptr; e = e->next) {
            if (e->value != nullptr) {
                visit(*static_cast<Record*>(e->value));
            }
        }
    }
    void Clear() { DeleteListRecords<Record>(list_); }
    // Keeps only the records keep(Record&) accepts, in their order.
    template <class Keep>
    void Filter(Keep keep) {
        CBrixList kept;
        for (void* value = list_.RemoveHead(); value != nullptr; value = list_.RemoveHead()) {
            auto* record = static_cast<Record*>(value);
            if (!keep(*record) || !kept.AddTail(record)) {
                delete record;
            }
        }
        for (void* value = kept.RemoveHead(); value != nullptr; value = kept.RemoveHead()) {
            if (!list_.AddTail(value)) {
                delete static_cast<Record*>(value);
            }
        }
    }
    // Takes over the records a map holds, in the map's order; the map is
    // left empty.
    void TakeFromMap(CBrixOptimizedMap& map) {
        for (void* value = map.GetFirst(); value != nullptr; value = map.GetNext()) {
            if (!list_.AddTail(value)) {
                delete static_cast<Record*>(value);
            }
        }
        map.RemoveAll();
    }

private:
    CBrixList list_;
};

template <class Record>
class COwnedRecordMap {
public:
    COwnedRecordMap() = default;
    ~COwnedRecordMap() { Clear(); }
    COwnedRecordMap(const COwnedRecordMap&) = delete;
    COwnedRecordMap& operator=(const COwnedRecordMap&) = delete;

    CBrixOptimizedMap& map() { return map_; }
    int32_t GetCount() const { return map_.GetCount(); }
    Record* Lookup(int64_t key) const { return static_cast<Record*>(map_.Lookup(key)); }
    // Calls visit(Record&) for each record, in insertion order.
    template <class Visit>
    void ForEach(Visit visit) {
        for (void* v = map_.GetFirst(); v != nullptr; v = map_.GetNext()) {
            visit(*static_cast<Record*>(v));
        }
        map_.ResetCursor();
    }
    void Clear() { DeleteMapRecords<Record>(map_); }

private:
    CBrixOptimizedMap map_;
};
