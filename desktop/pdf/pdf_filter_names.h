#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// The names the filter summary block shows for ids, from the main frame's
// caches. Each answers true with the name when the cache knows the id.
class CPDFFilterNameLookup {
public:
    virtual ~CPDFFilterNameLookup() = default;

    virtual bool GetProductName(int64_t productId, CBrixString& name) = 0;
    // A release's version text.
    virtual bool GetReleaseName(int64_t releaseId, CBrixString& name) = 0;
    // A sprint's name and the product it belongs to.
    virtual bool GetSprint(int64_t sprintId, CBrixString& name, int64_t& productId) = 0;
    virtual bool GetItemTypeName(int64_t itemTypeId, CBrixString& name) = 0;
    virtual bool GetItemPriorityName(int64_t priorityId, CBrixString& name) = 0;
    virtual bool GetItemCategoryName(int64_t categoryId, CBrixString& name) = 0;
    virtual bool GetUserName(int64_t userId, CBrixString& name) = 0;
    virtual bool GetStepName(int64_t stepId, CBrixString& name) = 0;
};
