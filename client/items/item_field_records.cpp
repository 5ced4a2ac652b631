/*
 * Turns the raw pointers a client query leaves in a map into records owned by a vector. Both
 * fetches empty the output, ask, take over whatever came back and only then judge the result, so a
 * failed query leaves the vector empty and its records freed. Without a frame or client they
 * return false with an empty vector.
 */
#include "client/items/item_field_records.h"

#include <algorithm>

#include "client/shell/main_frame.h"
#include "foundation/text/brix_optimized_map.h"

namespace {

// Moves the map's records into the vector in the map's order.
template <class Record>
void TakeRecords(CBrixOptimizedMap& map, std::vector<std::unique_ptr<Record>>* records) {
    // The vector owns each record from here on, while the map holds the same pointers until
    // RemoveAll, which must drop them without deleting them. The cast is unchecked: Record has to
    // be the type the query stored.
    for (void* value = map.GetFirst(); value != nullptr; value = map.GetNext()) {
        records->emplace_back(static_cast<Record*>(value));
    }
    map.ResetCursor();
    map.RemoveAll();
}

}  // namespace

bool FetchProductItemTypes(CMainFrame* frame, int64_t product_id,
                           std::vector<std::unique_ptr<CClientDataItemType>>* types) {
    types->clear();
    CClientInterface* client = frame != nullptr ? frame->GetClientInterface() : nullptr;
    if (client == nullptr) {
        return false;
    }
    CBrixOptimizedMap returned;
    const bool answered = client->GetProductItemTypes(product_id, returned);
    TakeRecords(returned, types);
    if (!answered) {
        types->clear();
    }
    return answered;
}

bool FetchItemTransitions(CMainFrame* frame, int64_t item_id,
                          std::vector<std::unique_ptr<CClientDataWorkflowTransition>>* transitions) {
    transitions->clear();
    CClientInterface* client = frame != nullptr ? frame->GetClientInterface() : nullptr;
    if (client == nullptr) {
        return false;
    }
    CBrixOptimizedMap returned;
    const int32_t result = client->GetItemTransitions(item_id, returned, false);
    TakeRecords(returned, transitions);
    // With result 1 and three records returned, the three have already moved into the vector, and
    // clearing it deletes them.
    if (result != 0 && result != 2) {
        transitions->clear();
        return false;
    }
    return true;
}

template <class Record>
void SortRecordsByName(std::vector<std::unique_ptr<Record>>& records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a->Name.CompareNoCase(b->Name) < 0; });
}

// The template's body is visible only here, so sorting another record type needs its own
// instantiation line, or the link fails.
template void SortRecordsByName(std::vector<std::unique_ptr<CClientDataItemType>>&);
template void SortRecordsByName(std::vector<std::unique_ptr<CClientDataWorkflowTransition>>&);
