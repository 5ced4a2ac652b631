/*
 * Replaces a negated id set by walking the cached records and adding each id that was not chosen.
 * The functions share one order: test flag and choice, clear the set, walk, end the walk, clear
 * the flag. The result depends on what the caches hold at that moment, so they need to be filled
 * first. With the flag cleared, a second call changes nothing and returns false.
 */
#include "client/items/item_filter_inversion.h"

#include <algorithm>

#include "client/shell/server_data_caches.h"
#include "client_protocol/client_item_filter.h"

namespace {

bool Contains(const std::vector<int64_t>& ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

bool InvertStepIds(CClientDataItemFilter& filter, const std::vector<int64_t>& chosen,
                   CServerDataCaches& caches) {
    if (filter.NegateStep == 0 || chosen.empty()) {
        return false;
    }
    // The chosen ids must not be the filter's own list, which this would empty before the walk
    // reads it. With steps 1, 2 and 3 cached and 2 chosen, the set becomes 1 and 3.
    filter.ClearStepIDs();
    for (auto* step = caches.GetFirstWorkflowStep(); step != nullptr; step = caches.GetNextWorkflowStep()) {
        if (!Contains(chosen, step->ID)) filter.AddStepID(step->ID);
    }
    caches.EndWorkflowStepIteration();
    filter.NegateStep = 0;
    return true;
}

bool InvertProductIds(CClientDataItemFilter& filter, const std::vector<int64_t>& chosen,
                      CServerDataCaches& caches) {
    if (filter.NegateProduct == 0 || chosen.empty()) {
        return false;
    }
    filter.ClearProductIDs();
    for (auto* product = caches.GetFirstProduct(); product != nullptr; product = caches.GetNextProduct()) {
        if (!Contains(chosen, product->ID)) filter.AddProductID(product->ID);
    }
    caches.EndProductIteration();
    filter.NegateProduct = 0;
    return true;
}

bool InvertReleaseIds(CClientDataItemFilter& filter, bool target, const std::vector<int64_t>& chosen,
                      const std::vector<int64_t>& products, CServerDataCaches& caches) {
    // A reference, so that the one assignment at the end clears whichever flag was tested.
    uint8_t& negated = target ? filter.NegateTargetProductRelease : filter.NegateProductRelease;
    if (negated == 0 || chosen.empty()) {
        return false;
    }
    if (target) {
        filter.ClearTargetReleaseIDs();
    } else {
        filter.ClearReleaseIDs();
    }
    for (auto* release = caches.GetFirstProductRelease(); release != nullptr;
         release = caches.GetNextProductRelease()) {
        // Say releases 5 and 6 belong to product 10 and 7 to product 20, with 5 chosen: products
        // {10} gives only 6, an empty product list gives 6 and 7.
        const bool in_scope = products.empty() || Contains(products, release->ProductID);
        if (!in_scope || Contains(chosen, release->ID)) continue;
        if (target) {
            filter.AddTargetReleaseID(release->ID);
        } else {
            filter.AddReleaseID(release->ID);
        }
    }
    caches.EndProductReleaseIteration();
    negated = 0;
    return true;
}
