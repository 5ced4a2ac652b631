#pragma once

#include <cstdint>

#include "foundation/text/brix_map.h"

// Records of one kind by their 64-bit id, owned: a record put in is deleted
// when it is replaced, removed, or the map is emptied or destroyed. The
// records keep the order they came in.
template <class Record>
class CRecordMap {
public:
    CRecordMap() = default;
    ~CRecordMap() { RemoveAll(); }
    CRecordMap(const CRecordMap&) = delete;
    CRecordMap& operator=(const CRecordMap&) = delete;

    // Takes the record; an earlier record of the id is deleted. False (and
    // the record deleted) when it could not be kept.
    bool Insert(int64_t id, Record* record) {
        Remove(id);
        if (!map_.SetAt64(id, record)) {
            delete record;
            return false;
        }
        return true;
    }
    Record* Find(int64_t id) { return static_cast<Record*>(map_.Lookup64(id)); }
    // Deletes the record of the id; false when there is none.
    bool Remove(int64_t id) {
        Record* record = Find(id);
        if (record == nullptr) {
            return false;
        }
        map_.RemoveKey64(id);
        delete record;
        return true;
    }
    void RemoveAll() {
        for (CBrixListElement* e = map_.GetHead(); e != nullptr; e = e->next) {
            delete static_cast<Record*>(e->value);
            e->value = nullptr;
        }
        map_.RemoveAll();
    }
    int32_t GetCount() const { return map_.GetCount(); }
    bool IsEmpty() const { return map_.GetCount() == 0; }

    // Calls visit(Record&) for each record in the order they came in.
    template <class Visit>
    void ForEach(Visit visit) {
        for (CBrixListElement* e = map_.GetHead(); e != nullptr; e = e->next) {
            if (e->value != nullptr) {
                visit(*static_cast<Record*>(e->value));
            }
        }
    }
    // The first record; null when empty.
    Record* First() {
        CBrixListElement* head = map_.GetHead();
        return head != nullptr ? static_cast<Record*>(head->value) : nullptr;
    }

private:
    CBrixMap map_;
};
