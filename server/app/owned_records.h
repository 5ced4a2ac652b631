#pragma once

#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"

// Lists and maps of records handed over by the product database belong to
// the caller, who deletes the records.

template <class Record>
void DeleteListRecords(CBrixList& list) {
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        delete static_cast<Record*>(e->value);
        e->value = nullptr;
    }
    list.RemoveAll();
}

template <class Record>
void DeleteMapRecords(CBrixOptimizedMap& map) {
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
        delete static_cast<Record*>(v);
    }
    map.ResetCursor();
    map.RemoveAll();
}

// Deletes the records when it goes out of scope.
template <class Record>
class CListRecordsHolder {
public:
    explicit CListRecordsHolder(CBrixList& list) : list_(list) {}
    ~CListRecordsHolder() { DeleteListRecords<Record>(list_); }
    CListRecordsHolder(const CListRecordsHolder&) = delete;
    CListRecordsHolder& operator=(const CListRecordsHolder&) = delete;

private:
    CBrixList& list_;
};

template <class Record>
class CMapRecordsHolder {
public:
    explicit CMapRecordsHolder(CBrixOptimizedMap& map) : map_(map) {}
    ~CMapRecordsHolder() { DeleteMapRecords<Record>(map_); }
    CMapRecordsHolder(const CMapRecordsHolder&) = delete;
    CMapRecordsHolder& operator=(const CMapRecordsHolder&) = delete;

private:
    CBrixOptimizedMap& map_;
};
