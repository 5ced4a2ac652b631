#pragma once

#include <cstdint>

#include "client_protocol/client_catalogue_records.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"
#include "foundation/text/sort_manager.h"

// The name a cached record is sorted by.
inline const CBrixString& CacheRecordName(const CClientDataProduct& r) { return r.Name; }
inline const CBrixString& CacheRecordName(const CClientDataProductRelease& r) { return r.Version; }
inline const CBrixString& CacheRecordName(const CClientDataItemPriority& r) { return r.Name; }
inline const CBrixString& CacheRecordName(const CClientDataItemCategory& r) { return r.Name; }
inline const CBrixString& CacheRecordName(const CClientDataItemType& r) { return r.Name; }
inline const CBrixString& CacheRecordName(const CClientDataUser& r) { return r.FullName; }
inline const CBrixString& CacheRecordName(const CClientDataWorkflowStep& r) { return r.Name; }

// One cache of server records of one kind, keyed by the records' ids and
// iterated in insertion order (after Sort, by name without regard to case,
// empty names first). The cache owns its records. One cursor: an iteration
// ends with EndIteration before another begins on the same cache.
template <typename Record>
class CServerDataCache {
public:
    CServerDataCache() = default;
    ~CServerDataCache() { Clear(); }
    CServerDataCache(const CServerDataCache&) = delete;
    CServerDataCache& operator=(const CServerDataCache&) = delete;

    // False for fewer than two records (the order stays).
    bool Sort();
    Record* GetFirst() { return static_cast<Record*>(map_.GetFirst()); }
    Record* GetNext() { return static_cast<Record*>(map_.GetNext()); }
    void EndIteration() { map_.ResetCursor(); }
    Record* Find(int64_t id) const { return static_cast<Record*>(map_.Lookup(id)); }
    // Deletes every record; false when the cache was empty.
    bool Clear();

    int32_t GetCount() const { return map_.GetCount(); }
    // Where a request sender puts the records it fetches.
    CBrixOptimizedMap& GetMap() { return map_; }

private:
    CBrixOptimizedMap map_;
};

template <typename Record>
bool CServerDataCache<Record>::Clear() {
    if (map_.GetCount() == 0) {
        return false;
    }
    for (void* value = map_.GetFirst(); value != nullptr; value = map_.GetNext()) {
        delete static_cast<Record*>(value);
    }
    map_.ResetCursor();
    map_.RemoveAll();
    return true;
}

template <typename Record>
bool CServerDataCache<Record>::Sort() {
    return SortMapValues(map_, [](void* a, void* b) {
        return CacheRecordName(*static_cast<Record*>(a))
            .CompareNoCase(CacheRecordName(*static_cast<Record*>(b)));
    });
}
