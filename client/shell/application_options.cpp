/*
 * Turns the generic options store into typed reads with defaults, and converts between sets of
 * 64-bit ids and lists of 32-bit tuples. Reads of pane sizes and changes of tuple lists go through
 * FindOrCreateEntity and so may add an entry, while the other reads leave the store as it is.
 */
#include "client/shell/application_options.h"

bool CKorvaneApplicationOptions::GetSplitterSize(int32_t id, int32_t* first, int32_t* second) {
    // The kind is compared before the pane's fields are read, since an entry under this id could
    // be of another type.
    auto* pane = static_cast<COptionsEntityPaneSize*>(FindOrCreateEntity(id));
    if (pane != nullptr && pane->GetKind() == kOptionsKindPaneSize && pane->first != 0 &&
        pane->second != 0) {
        *first = pane->first;
        *second = pane->second;
        return true;
    }
    *first = 0;
    *second = 0;
    return false;
}

CBrixString CKorvaneApplicationOptions::GetText(int32_t id) const {
    CBrixString text;
    GetString(id, &text);
    return text;
}

bool CKorvaneApplicationOptions::GetFlag(int32_t id, bool missing) const {
    bool value = missing;
    GetBoolean(id, &value);
    return value;
}

int64_t CKorvaneApplicationOptions::GetValue(int32_t id, int64_t missing) const {
    int64_t value = missing;
    GetLargeInteger(id, &value);
    return value;
}

bool CKorvaneApplicationOptions::ClearTuples(int32_t id) {
    auto* list = static_cast<COptionsEntityIntegerTupleList*>(FindOrCreateEntity(id));
    if (list == nullptr || list->GetKind() != kOptionsKindIntegerTupleList) {
        return false;
    }
    list->RemoveAllTuples();
    return true;
}

bool CKorvaneApplicationOptions::CopyTuplesToMap(int32_t id, CBrixOptimizedMap& map) const {
    auto* list =
        static_cast<COptionsEntityIntegerTupleList*>(FindValue(id, kOptionsKindIntegerTupleList));
    if (list == nullptr) {
        return false;
    }
    for (const COptionsEntityIntegerTupleEntry& tuple : list->GetTuples()) {
        // Joins values[1] as the high and values[0] as the low half: 2 and 1 give 4294967298. The
        // uint32_t casts stop sign extension; without them a low half of -1 would overwrite the
        // high half with ones.
        int64_t key = static_cast<int64_t>(
            static_cast<uint64_t>(static_cast<uint32_t>(tuple.values[1])) << 32 |
            static_cast<uint32_t>(tuple.values[0]));
        // Only a failed insert ends the copy early, and the ids added before it stay in the map.
        if (map.Lookup(key) == nullptr && !map.SetAt64(key, key)) {
            return false;
        }
    }
    return true;
}

bool CKorvaneApplicationOptions::AddTuplesFromMap(int32_t id, CBrixOptimizedMap& map) {
    auto* list = static_cast<COptionsEntityIntegerTupleList*>(FindOrCreateEntity(id));
    if (list == nullptr || list->GetKind() != kOptionsKindIntegerTupleList) {
        return false;
    }
    // Clearing first makes this a replacement, so an empty map leaves an empty list.
    list->RemoveAllTuples();
    for (void* value = map.GetFirst(); value != nullptr; value = map.GetNext()) {
        auto bits = static_cast<uint64_t>(*static_cast<const int64_t*>(value));
        auto low = static_cast<int32_t>(static_cast<uint32_t>(bits));
        auto high = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
        // The id 4294967298 is stored as (2, 1, 2, 1); CopyTuplesToMap reads back only the first
        // pair.
        list->AddTuple(low, high, low, high);
    }
    return true;
}
