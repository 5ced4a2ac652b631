/*
 * Turns record ids into display names by looking each one up in the client's caches. Seven of the
 * lookups pass the record found, or null, to one template that writes the name; a sprint is read
 * directly, since it also yields its product's id.
 */
#include "client/items/cache_filter_names.h"

#include "client/shell/server_data_caches.h"

namespace {

// The record's cache name into name; false when the record is not cached.
template <typename Record>
bool TakeName(const Record* record, CBrixString& name) {
    // A miss leaves name as the caller had it, so the result must be checked before the name is
    // used.
    if (record == nullptr) return false;
    name = CacheRecordName(*record);
    return true;
}

}  // namespace

bool CCacheFilterNames::GetProductName(int64_t id, CBrixString& name) {
    return TakeName(caches_.FindProduct(id), name);
}
bool CCacheFilterNames::GetReleaseName(int64_t id, CBrixString& name) {
    return TakeName(caches_.FindProductRelease(id), name);
}
bool CCacheFilterNames::GetItemTypeName(int64_t id, CBrixString& name) {
    return TakeName(caches_.FindItemType(id), name);
}
bool CCacheFilterNames::GetItemPriorityName(int64_t id, CBrixString& name) {
    return TakeName(caches_.FindItemPriority(id), name);
}
bool CCacheFilterNames::GetItemCategoryName(int64_t id, CBrixString& name) {
    return TakeName(caches_.FindItemCategory(id), name);
}
bool CCacheFilterNames::GetUserName(int64_t id, CBrixString& name) {
    return TakeName(caches_.FindUser(id), name);
}
bool CCacheFilterNames::GetStepName(int64_t id, CBrixString& name) {
    return TakeName(caches_.FindWorkflowStep(id), name);
}

bool CCacheFilterNames::GetSprint(int64_t id, CBrixString& name, int64_t& productId) {
    const CClientDataSprintDefinition* sprint = caches_.FindSprint(id);
    if (sprint == nullptr) return false;
    // Both outputs are written together on a hit and left alone on a miss.
    name = sprint->Name;
    productId = sprint->ProductID;
    return true;
}
