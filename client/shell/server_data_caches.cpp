/*
 * Fills eight caches of server records over one connection and answers questions about rights and
 * workflow history. Seven catalogues are each emptied, fetched and sorted by one shared routine,
 * while the sprints take a path of their own because their users and items come from separate
 * requests. Rights questions come down to the access level of a cached product, so the answers are
 * as old as the last product fetch. The questions about one item's history fetch its entries on
 * each call, hand them to the step queries and delete them afterwards.
 */
#include "client/shell/server_data_caches.h"

#include "client/shell/workflow_step_queries.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_interface.h"
#include "foundation/text/brix_list.h"

namespace {

// The access levels a product record carries. The checks below compare for equality, so a level
// outside 0 to 3 grants nothing.
constexpr int32_t kFullControl = 0;
constexpr int32_t kReadOnly = 1;
constexpr int32_t kCommentOnly = 2;
constexpr int32_t kNoRights = 3;

// The list holds untyped pointers and the cast is unchecked, so each entry must be a
// CClientDataWorkflowHistory made with new.
void DeleteHistory(CBrixList& history) {
    for (void* value = history.BeginIteration(); value != nullptr; value = history.NextInIteration()) {
        delete static_cast<CClientDataWorkflowHistory*>(value);
    }
    history.EndIteration();
    history.RemoveAll();
}

}  // namespace

CServerDataCaches::~CServerDataCaches() { ClearServerDataCaches(); }

// Pointers to the old records end at the first Clear, even when the fetch then fails, so no caller
// may hold a record across a reload. The fetch is called only with a connection, which is why the
// lambdas passed in use connection_ unchecked.
template <typename Record, typename Fetch>
bool CServerDataCaches::Reload(CServerDataCache<Record>& cache, Fetch fetch) {
    cache.Clear();
    if (connection_ == nullptr || !fetch(cache.GetMap())) {
        // A fetch that failed midway leaves nothing half-filled behind.
        cache.Clear();
        return false;
    }
    // Sort answers false for fewer than two records, which is no failure, so its result does not
    // count.
    cache.Sort();
    return true;
}

// Frees the product records that open dialogs may hold; RereadProductRights renews the levels
// without doing so.
bool CServerDataCaches::ReloadProductCache() {
    return Reload(products_, [this](CBrixOptimizedMap& map) { return connection_->GetProducts(map, true); });
}

// Fetches into a cache of its own, so that a failure leaves the held records alone, then merges by
// id. With products 1 and 2 held and 2 and 3 fetched, 1 drops to kNoRights, 2 takes its new level
// and 3 is added.
bool CServerDataCaches::RereadProductRights() {
    CServerDataCache<CClientDataProduct> fresh;
    if (connection_ == nullptr || !connection_->GetProducts(fresh.GetMap(), true)) {
        return false;
    }
    for (CClientDataProduct* held = products_.GetFirst(); held != nullptr; held = products_.GetNext()) {
        const CClientDataProduct* now = fresh.Find(held->ID);
        // Only the level is taken over; a name changed on the server stays old until the product
        // cache is reloaded.
        held->AccessLevel = now != nullptr ? now->AccessLevel : kNoRights;
    }
    products_.EndIteration();
    bool added = false;
    for (CClientDataProduct* now = fresh.GetFirst(); now != nullptr; now = fresh.GetNext()) {
        if (products_.Find(now->ID) == nullptr) {
            // The local cache deletes its records on return, so a new product goes in as a copy
            // that products_ owns.
            auto* copy = new CClientDataProduct();
            *copy = *now;
            products_.GetMap().SetAtPointer(copy->ID, copy);
            added = true;
        }
    }
    fresh.EndIteration();
    // An added product sits at the end of the insertion order until the names are sorted again;
    // new levels alone do not affect the order.
    if (added) {
        products_.Sort();
    }
    return true;
}

bool CServerDataCaches::ReloadProductReleaseCache() {
    return Reload(releases_, [this](CBrixOptimizedMap& map) { return connection_->GetProductReleases(map); });
}

bool CServerDataCaches::ReloadWorkflowStepCache() {
    return Reload(steps_, [this](CBrixOptimizedMap& map) { return connection_->GetClientWorkflowSteps(map); });
}

bool CServerDataCaches::ReloadUserCache() {
    return Reload(users_, [this](CBrixOptimizedMap& map) { return connection_->GetClientUsers(map); });
}

// The |= runs each load whatever the earlier ones returned; with || the first success would skip
// the rest.
bool CServerDataCaches::LoadServerDataCaches() {
    bool any = ReloadProductCache();
    any |= ReloadProductReleaseCache();
    any |= Reload(types_, [this](CBrixOptimizedMap& map) { return connection_->GetItemTypes(map); });
    any |= Reload(priorities_, [this](CBrixOptimizedMap& map) { return connection_->GetItemPriorities(map); });
    any |= Reload(categories_, [this](CBrixOptimizedMap& map) { return connection_->GetItemCategories(map); });
    any |= ReloadUserCache();
    any |= ReloadWorkflowStepCache();
    any |= LoadSprintCache();
    return any;
}

// Sprints must be cached before the items arrive, since each entry finds its sprint by id. The
// results of the user and item requests are not looked at: true says only that sprints came.
bool CServerDataCaches::LoadSprintCache() {
    ClearSprintCache();
    if (connection_ == nullptr || !connection_->GetSprints(sprints_.GetMap()) || sprints_.GetCount() == 0) {
        return false;
    }
    for (CClientDataSprintDefinition* sprint = GetFirstSprint(); sprint != nullptr; sprint = GetNextSprint()) {
        connection_->GetSprintUsers(sprint->ID, sprint->Users);
    }
    EndSprintIteration();

    CBrixList entries;
    connection_->GetSprintItems(entries);
    for (void* value = entries.BeginIteration(); value != nullptr; value = entries.NextInIteration()) {
        auto* entry = static_cast<CClientDataSprintItemDefinition*>(value);
        CClientDataSprintDefinition* sprint = FindSprint(entry->SprintDefID);
        // An entry that AddItem accepts belongs to the sprint from here on; one without a sprint,
        // or refused, has no other owner and is deleted.
        if (sprint == nullptr || !sprint->AddItem(entry)) {
            delete entry;
        }
    }
    entries.EndIteration();
    entries.RemoveAll();
    return true;
}

// No pointer obtained from a Find or iteration method may be used after this, since the records
// are deleted.
void CServerDataCaches::ClearServerDataCaches() {
    products_.Clear();
    releases_.Clear();
    priorities_.Clear();
    categories_.Clear();
    types_.Clear();
    users_.Clear();
    steps_.Clear();
    sprints_.Clear();
}

// One pass in the server's order. If sprint 1 has ended, 2 is open but empty and 3 is open with
// four items, the result is 3; were 3 empty too, it would be 2.
CClientDataSprintDefinition* CServerDataCaches::FindCurrentSprint() {
    CClientDataSprintDefinition* first_running = nullptr;
    CClientDataSprintDefinition* found = nullptr;
    for (CClientDataSprintDefinition* sprint = GetFirstSprint(); sprint != nullptr; sprint = GetNextSprint()) {
        if (!sprint->HasNotEnded()) {
            continue;
        }
        if (sprint->Items.GetCount() > 0) {
            found = sprint;
            break;
        }
        if (first_running == nullptr) {
            first_running = sprint;
        }
    }
    // The break leaves the cursor midway, so the iteration is ended here. It is the cache's only
    // cursor, so this method must not be called inside another sprint iteration.
    EndSprintIteration();
    return found != nullptr ? found : first_running;
}

bool CServerDataCaches::HasFullRightsOnProduct(int64_t product_id) const {
    const CClientDataProduct* product = FindProduct(product_id);
    return product != nullptr && product->AccessLevel == kFullControl;
}

// Moves the product cache's one cursor, so it must not be called inside a product iteration.
bool CServerDataCaches::HasFullRightsOnAnyProduct() {
    bool found = false;
    for (CClientDataProduct* product = GetFirstProduct(); product != nullptr && !found;
         product = GetNextProduct()) {
        found = product->AccessLevel == kFullControl;
    }
    EndProductIteration();
    return found;
}

// A cached product without rights and one that is not cached give the same level, so callers
// cannot tell them apart.
int32_t CServerDataCaches::GetItemProductRights(const CClientDataItem* item) const {
    const CClientDataProduct* product = item != nullptr ? FindProduct(item->ProductID) : nullptr;
    return product != nullptr ? product->AccessLevel : kNoRights;
}

// ItemActive divides full rights between this and CanActivateItem: an item with 0 can only be
// activated, one with another value only edited.
bool CServerDataCaches::CanEditItem(const CClientDataItem* item) const {
    return item != nullptr && item->ItemActive != 0 && GetItemProductRights(item) == kFullControl;
}

bool CServerDataCaches::CanActivateItem(const CClientDataItem* item) const {
    return item != nullptr && item->ItemActive == 0 && GetItemProductRights(item) == kFullControl;
}

bool CServerDataCaches::HasFullOrReadOnlyRightsOnItem(const CClientDataItem* item) const {
    const int32_t rights = GetItemProductRights(item);
    return rights == kFullControl || rights == kReadOnly;
}

bool CServerDataCaches::HasCommentOnlyRightsOnItem(const CClientDataItem* item) const {
    return GetItemProductRights(item) == kCommentOnly;
}

// GetItemWorkflowHistory reports success as 0, unlike the bool fetches above. Entries that came
// before a failure are deleted here, so after false the caller has nothing to free.
bool CServerDataCaches::FetchItemHistory(const CClientDataItem& item, CBrixList& history) {
    if (connection_ == nullptr || connection_->GetItemWorkflowHistory(item.ID, history) != 0) {
        DeleteHistory(history);
        return false;
    }
    return true;
}

// False also covers a null argument and a failed request, so it does not prove that the item was
// never in the step.
bool CServerDataCaches::ItemWasInStep(const CClientDataItem* item,
                                      const CClientDataWorkflowProductItemTypeStepInfo* record) {
    CBrixList history;
    if (item == nullptr || record == nullptr || !FetchItemHistory(*item, history)) {
        return false;
    }
    const bool was_in_step = HistoryShowsItemWasInStep(history, *item, *record);
    DeleteHistory(history);
    return was_in_step;
}

// Sends its own request, so asking this and ItemWasInStep about one item fetches the history
// twice.
bool CServerDataCaches::ItemIsInLastStep(const CClientDataItem* item,
                                         const CClientDataWorkflowProductItemTypeStepInfo* record) {
    CBrixList history;
    if (item == nullptr || record == nullptr || !FetchItemHistory(*item, history)) {
        return false;
    }
    const bool in_last_step = HistoryShowsItemInLastStep(history, *item, *record);
    DeleteHistory(history);
    return in_last_step;
}

// Takes the history from the caller instead of fetching it, so one list can serve many dates. The
// A, B and C forms differ only in the rule they pass on.
bool CServerDataCaches::IsInStepAtDateA(CBrixList* history, int64_t date,
                                        const CClientDataWorkflowProductItemTypeStepInfo* record) {
    return IsInStepAtDate(history, date, record, kStepAtDateRuleA);
}

bool CServerDataCaches::IsInStepAtDateB(CBrixList* history, int64_t date,
                                        const CClientDataWorkflowProductItemTypeStepInfo* record) {
    return IsInStepAtDate(history, date, record, kStepAtDateRuleB);
}

bool CServerDataCaches::IsInStepAtDateC(CBrixList* history, int64_t date,
                                        const CClientDataWorkflowProductItemTypeStepInfo* record) {
    return IsInStepAtDate(history, date, record, kStepAtDateRuleC);
}
