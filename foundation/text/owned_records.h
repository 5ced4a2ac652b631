#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <utility>

#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"

// Deletes the records a list or a map holds, as Record, and empties it: for
// containers that a record or a manager keeps as a member.
template <class Record>
void DeleteOwnedRecords(CBrixList& list) {
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        delete static_cast<Record*>(e->value);
        e->value = nullptr;
    }
    list.RemoveAll();
}

template <class Record>
void DeleteOwnedRecords(CBrixOptimizedMap& map) {
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
        delete static_cast<Record*>(v);
    }
    map.ResetCursor();
    map.RemoveAll();
}

// The records that an untyped CBrixList or CBrixOptimizedMap holds as void*,
// owned: they are deleted as Record when the holder is cleared or destroyed,
// whatever way the code that filled it leaves. The database and the request
// layers hand such containers to their callers; pass list() or map() to them
// and hold the result here. Movable (the moved-from holder is empty and
// usable), not copyable.
//
//   COwnedRecords<CKorvaneDataItemType> types;
//   db.GetItemTypes(types.list());
//   types.ForEach([&](CKorvaneDataItemType& type) { ... });
template <class Record, class Container = CBrixList>
requires std::same_as<Container, CBrixList> || std::same_as<Container, CBrixOptimizedMap>
class COwnedRecords {
    static constexpr bool kIsMap = std::same_as<Container, CBrixOptimizedMap>;

public:
    COwnedRecords() : container_(std::make_unique<Container>()) {}
    ~COwnedRecords() { Clear(); }
    COwnedRecords(const COwnedRecords&) = delete;
    COwnedRecords& operator=(const COwnedRecords&) = delete;
    COwnedRecords(COwnedRecords&& other)
        : container_(std::exchange(other.container_, std::make_unique<Container>())) {}
    COwnedRecords& operator=(COwnedRecords&& other) {
        if (this != &other) {
            Clear();
            container_.swap(other.container_);
        }
        return *this;
    }

    CBrixList& list() requires(!kIsMap) { return *container_; }
    CBrixOptimizedMap& map() requires kIsMap { return *container_; }
    int32_t GetCount() const { return container_->GetCount(); }
    bool IsEmpty() const { return container_->GetCount() == 0; }

    // The record of a key; null when the map holds none.
    Record* Lookup(int64_t key) const requires kIsMap {
        return static_cast<Record*>(container_->Lookup(key));
    }
    // The first record of the list; null when it is empty.
    Record* First() const requires(!kIsMap) {
        CBrixListElement* head = container_->GetHead();
        return head != nullptr ? static_cast<Record*>(head->value) : nullptr;
    }

    // Calls visit(Record&) for each record, in list or insertion order.
    template <class Visit>
    void ForEach(Visit visit) const {
        if constexpr (kIsMap) {
            for (void* v = container_->GetFirst(); v != nullptr; v = container_->GetNext()) {
                visit(*static_cast<Record*>(v));
            }
            container_->ResetCursor();
        } else {
            for (CBrixListElement* e = container_->GetHead(); e != nullptr; e = e->next) {
                if (e->value != nullptr) {
                    visit(*static_cast<Record*>(e->value));
                }
            }
        }
    }

    // Deletes every record and empties the container.
    void Clear() { DeleteOwnedRecords<Record>(*container_); }

    // Keeps only the records keep(Record&) accepts, in their order.
    template <class Keep>
    void Filter(Keep keep) requires(!kIsMap) {
        CBrixList kept;
        for (void* value = container_->RemoveHead(); value != nullptr;
             value = container_->RemoveHead()) {
            auto* record = static_cast<Record*>(value);
            if (!keep(*record) || !kept.AddTail(record)) {
                delete record;
            }
        }
        for (void* value = kept.RemoveHead(); value != nullptr; value = kept.RemoveHead()) {
            if (!container_->AddTail(value)) {
                delete static_cast<Record*>(value);
            }
        }
    }

    // Appends the records of another list, which is left empty. False when
    // one could not be added (that one is deleted).
    bool TakeFrom(CBrixList& from) requires(!kIsMap) {
        bool all = true;
        for (void* value = from.RemoveHead(); value != nullptr; value = from.RemoveHead()) {
            if (!container_->AddTail(value)) {
                delete static_cast<Record*>(value);
                all = false;
            }
        }
        return all;
    }
    // Appends the records a map holds, in the map's order; the map is left
    // empty.
    void TakeFrom(CBrixOptimizedMap& from) requires(!kIsMap) {
        for (void* value = from.GetFirst(); value != nullptr; value = from.GetNext()) {
            if (!container_->AddTail(value)) {
                delete static_cast<Record*>(value);
            }
        }
        from.RemoveAll();
    }

private:
    // Held through a pointer so that the holder can move; never null.
    std::unique_ptr<Container> container_;
};

template <class Record>
using COwnedRecordMap = COwnedRecords<Record, CBrixOptimizedMap>;
