/*
 * Adapts the client's caches to the name lookup that a filter uses: an override takes an id, fills
 * its output parameters and returns whether the record was found.
 */
#pragma once

#include "desktop/pdf/pdf_filter_names.h"

class CServerDataCaches;

// The names a published filter shows, from the client's caches.
class CCacheFilterNames : public CPDFFilterNameLookup {
public:
    explicit CCacheFilterNames(CServerDataCaches& caches) : caches_(caches) {}

    bool GetProductName(int64_t productId, CBrixString& name) override;
    bool GetReleaseName(int64_t releaseId, CBrixString& name) override;
    bool GetSprint(int64_t sprintId, CBrixString& name, int64_t& productId) override;
    bool GetItemTypeName(int64_t itemTypeId, CBrixString& name) override;
    bool GetItemPriorityName(int64_t priorityId, CBrixString& name) override;
    bool GetItemCategoryName(int64_t categoryId, CBrixString& name) override;
    bool GetUserName(int64_t userId, CBrixString& name) override;
    bool GetStepName(int64_t stepId, CBrixString& name) override;

private:
    // Held by reference and not owned, so the caches must outlive this object.
    CServerDataCaches& caches_;
};
