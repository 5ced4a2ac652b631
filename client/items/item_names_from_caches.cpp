/*
 * Looks up an item's step and its two releases by id in the caches and writes their texts into the
 * record.
 */
#include "client/items/item_names_from_caches.h"

#include "client/items/item_display_names.h"
#include "client/shell/server_data_caches.h"

namespace {

CBrixString ReleaseVersion(const CServerDataCaches& caches, int64_t release_id) {
    const CClientDataProductRelease* release = caches.FindProductRelease(release_id);
    return release != nullptr ? release->Version : CBrixString();
}

}  // namespace

void ResolveItemDisplayNames(CClientDataItem& item, const CServerDataCaches& caches) {
    const CClientDataWorkflowStep* step = caches.FindWorkflowStep(item.StepID);
    // Set even when the step is unknown, so that the name of an earlier step does not stay behind.
    SetStepName(item, step != nullptr ? step->Name : CBrixString());
    SetReleaseName(item, ReleaseVersion(caches, item.ProductReleaseID));
    SetTargetReleaseName(item, ReleaseVersion(caches, item.TargetProductReleaseID));
}
