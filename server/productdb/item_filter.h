#pragma once

#include <cstdint>

#include "admin_protocol/catalogue_records.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"

class CClientDataItemFilter;

// The criteria of an item query; also the saved filter's and a chart's. The
// four id sets map a 64-bit id to a malloc'd copy of itself and keep
// insertion order. Requests carry the client's filter record; the server
// decodes them with the client's own layouts and converts the record here,
// so the two ends share one wire form.
class CKorvaneDataItemFilter : public CKorvaneDataBase {
public:
    // The date-range preset "from a fixed start up to the present".
    static constexpr int32_t kOpenEndedRange = 8;

    CKorvaneDataItemFilter();
    ~CKorvaneDataItemFilter() override;

    // Times now, ranges off, ids -1, texts and sets empty, inactive items shown.
    void Reset();
    // Every criterion, flag and id set of another filter; the kind stays.
    void Assign(const CKorvaneDataItemFilter& other);

    // Add an id once; -1 and ids already present give false.
    bool AddProductID(int64_t id) { return AddToSet(Products, id); }
    bool AddProductReleaseID(int64_t id) { return AddToSet(ProductReleases, id); }
    bool AddTargetProductReleaseID(int64_t id) { return AddToSet(TargetProductReleases, id); }
    bool AddStepID(int64_t id) { return AddToSet(Steps, id); }

    // Insertion-order walks; -1 at the end.
    int64_t GetFirstProductID() { return First(Products); }
    int64_t GetNextProductID() { return Next(Products); }
    void EndProductIDIteration() { Products.ResetCursor(); }
    int64_t GetFirstProductReleaseID() { return First(ProductReleases); }
    int64_t GetNextProductReleaseID() { return Next(ProductReleases); }
    void EndProductReleaseIDIteration() { ProductReleases.ResetCursor(); }
    int64_t GetFirstTargetProductReleaseID() { return First(TargetProductReleases); }
    int64_t GetNextTargetProductReleaseID() { return Next(TargetProductReleases); }
    void EndTargetProductReleaseIDIteration() { TargetProductReleases.ResetCursor(); }
    int64_t GetFirstStepID() { return First(Steps); }
    int64_t GetNextStepID() { return Next(Steps); }
    void EndStepIDIteration() { Steps.ResetCursor(); }

    // The first id of a set, or -1 when it is empty.
    int64_t GetSingleProductID() { return FirstOf(Products); }
    int64_t GetSingleProductReleaseID() { return FirstOf(ProductReleases); }
    int64_t GetSingleTargetProductReleaseID() { return FirstOf(TargetProductReleases); }
    int64_t GetSingleStepID() { return FirstOf(Steps); }

    // An active range with the open-ended preset ends now; true when one did.
    bool ResolveOpenTimeRanges();

    // The criteria of a decoded request, and back for a reply: every
    // selecting field, the two report flags and the four sets.
    void AssignFromClient(const CClientDataItemFilter& client);
    void AssignToClient(CClientDataItemFilter& client) const;

    int64_t CreationStartTime, CreationEndTime;
    int32_t CreationRangeType = 0;
    bool CreationTimeActive = false;
    int64_t ModifiedStartTime, ModifiedEndTime;
    int32_t ModifiedRangeType = 0;
    bool ModifiedTimeActive = false;
    int64_t ItemTypeID = -1, ItemPriorityID = -1, ItemCategoryID = -1;
    int64_t WorkflowID = -1;
    int64_t CreationUserID = -1, AssignedUserID = -1, ResolutionUserID = -1, SprintDefID = -1;
    // Carried with a request for its reply; the query does not read them.
    bool ReportChangeData = false, ReportLinks = false;
    bool ShowInactive = true;
    CBrixString ItemNumber, Text, Filename;
    CBrixOptimizedMap Steps, Products, ProductReleases, TargetProductReleases;
    // Carried and stored; the query reads only the five of single ids.
    bool NegateItemType = false, NegateItemPriority = false, NegateItemCategory = false;
    bool NegateProduct = false, NegateProductRelease = false, NegateTargetProductRelease = false;
    bool NegateStep = false, NegateCreationUser = false, NegateAssignedUser = false;
    bool NegateResolutionUser = false;

private:
    static bool AddToSet(CBrixOptimizedMap& set, int64_t id);
    static int64_t First(CBrixOptimizedMap& set);
    static int64_t Next(CBrixOptimizedMap& set);
    static int64_t FirstOf(CBrixOptimizedMap& set);
};
