#pragma once

#include <cstdint>

#include "client_protocol/client_data_base.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"

// The criteria of an item query, as the client edits and sends them and as
// the server queries, stores and lists them (saved filters, dashboard charts,
// the history logs). The four id sets are maps of 64-bit ids (key and value
// the id, the value a malloc'd copy) kept in insertion order.
class CClientDataItemFilter : public CClientDataBase {
public:
    // The date-range preset "from a fixed start up to the present".
    static constexpr int32_t kOpenEndedRange = 8;

    CClientDataItemFilter();
    ~CClientDataItemFilter() override;
    void Reset();

    // Copies the kind, id, tag and every field; each id set is refilled.
    CClientDataItemFilter& operator=(const CClientDataItemFilter& other);
    // As assignment, but the kind and the two further values stay.
    void CopyCriteria(const CClientDataItemFilter& other);

    // Insert an id not yet in the set; -1 is ignored. True when inserted.
    bool AddProductID(int64_t id) { return AddID(ProductIDs, id); }
    bool AddReleaseID(int64_t id) { return AddID(ReleaseIDs, id); }
    bool AddTargetReleaseID(int64_t id) { return AddID(TargetReleaseIDs, id); }
    bool AddStepID(int64_t id) { return AddID(StepIDs, id); }
    // The same for every id of another set; true when one was inserted.
    bool AddProductIDs(CBrixOptimizedMap& ids) { return AddIDs(ProductIDs, ids); }
    bool AddReleaseIDs(CBrixOptimizedMap& ids) { return AddIDs(ReleaseIDs, ids); }
    bool AddTargetReleaseIDs(CBrixOptimizedMap& ids) { return AddIDs(TargetReleaseIDs, ids); }
    bool AddStepIDs(CBrixOptimizedMap& ids) { return AddIDs(StepIDs, ids); }
    void ClearProductIDs() { ProductIDs.RemoveAllAndFreeValues(); }
    void ClearReleaseIDs() { ReleaseIDs.RemoveAllAndFreeValues(); }
    void ClearTargetReleaseIDs() { TargetReleaseIDs.RemoveAllAndFreeValues(); }
    void ClearStepIDs() { StepIDs.RemoveAllAndFreeValues(); }

    // Insertion-order walks yielding pointers to the ids (null at the end).
    int64_t* GetFirstProductID() { return static_cast<int64_t*>(ProductIDs.GetFirst()); }
    int64_t* GetNextProductID() { return static_cast<int64_t*>(ProductIDs.GetNext()); }
    void EndProductIDs() { ProductIDs.ResetCursor(); }
    int64_t* GetFirstReleaseID() { return static_cast<int64_t*>(ReleaseIDs.GetFirst()); }
    int64_t* GetNextReleaseID() { return static_cast<int64_t*>(ReleaseIDs.GetNext()); }
    void EndReleaseIDs() { ReleaseIDs.ResetCursor(); }
    int64_t* GetFirstTargetReleaseID() {
        return static_cast<int64_t*>(TargetReleaseIDs.GetFirst());
    }
    int64_t* GetNextTargetReleaseID() { return static_cast<int64_t*>(TargetReleaseIDs.GetNext()); }
    void EndTargetReleaseIDs() { TargetReleaseIDs.ResetCursor(); }
    int64_t* GetFirstStepID() { return static_cast<int64_t*>(StepIDs.GetFirst()); }
    int64_t* GetNextStepID() { return static_cast<int64_t*>(StepIDs.GetNext()); }
    void EndStepIDs() { StepIDs.ResetCursor(); }

    // The first id of a set, or -1 when it is empty.
    int64_t GetProductID() { return FirstID(ProductIDs); }
    int64_t GetReleaseID() { return FirstID(ReleaseIDs); }
    int64_t GetTargetReleaseID() { return FirstID(TargetReleaseIDs); }
    int64_t GetStepID() { return FirstID(StepIDs); }

    // Recomputes each active range from its preset relative to now.
    void ResolveDateRanges();
    // An active range with the open-ended preset ends now, its start stays;
    // true when one did. The server does this before it reads or stores by
    // a filter.
    bool ResolveOpenTimeRanges();
    // The filter differs from a fresh one in something that selects items.
    bool HasCriteria() const;
    // Selects as other does: the same criteria, flags and texts, id sets
    // equal as sets, and ranges on or off alike, an active one with the same
    // preset and the times the preset keeps. Kind, id, tag and the further
    // values are not compared.
    bool HasSameSelection(const CClientDataItemFilter& other) const;
    // The two id sets hold the same ids, in any order.
    static bool HaveSameIDs(const CBrixOptimizedMap& a, const CBrixOptimizedMap& b);

    int64_t CreationStartTime = 0;
    int64_t CreationEndTime = 0;
    int32_t CreationRangeType = 0;
    uint8_t CreationTimeActive = 0;
    int64_t ModifiedStartTime = 0;
    int64_t ModifiedEndTime = 0;
    int32_t ModifiedRangeType = 0;
    uint8_t ModifiedTimeActive = 0;
    int64_t ItemTypeID = -1;
    int64_t ItemPriorityID = -1;
    int64_t ItemCategoryID = -1;
    int64_t WorkflowID = -1;  // history and chart queries only; not saved
    int64_t CreationUserID = -1;
    int64_t AssignedUserID = -1;
    int64_t ResolutionUserID = -1;
    int64_t SprintDefID = -1;
    // Kept and copied, never sent, no effect on any comparison.
    int64_t ExtraTime = 0;
    double ExtraValue = 0.0;
    uint8_t ShowInactive = 0;
    CBrixString ItemNumber;
    CBrixString Text;
    CBrixString Filename;
    CBrixOptimizedMap ProductIDs;
    CBrixOptimizedMap ReleaseIDs;
    CBrixOptimizedMap TargetReleaseIDs;
    CBrixOptimizedMap StepIDs;
    uint8_t ReportChangeData = 0;
    uint8_t ReportLinks = 0;
    uint8_t NegateItemType = 0;
    uint8_t NegateItemPriority = 0;
    uint8_t NegateItemCategory = 0;
    uint8_t NegateProduct = 0;
    uint8_t NegateProductRelease = 0;
    uint8_t NegateTargetProductRelease = 0;
    uint8_t NegateStep = 0;
    uint8_t NegateCreationUser = 0;
    uint8_t NegateAssignedUser = 0;
    uint8_t NegateResolutionUser = 0;

protected:
    explicit CClientDataItemFilter(int32_t kind);

    static bool AddID(CBrixOptimizedMap& ids, int64_t id);
    static bool AddIDs(CBrixOptimizedMap& ids, CBrixOptimizedMap& more);
    static int64_t FirstID(CBrixOptimizedMap& ids);
    // Empties `ids` and refills it from `source` (a const source's cursor is
    // used and left reset).
    static void CopyIDs(CBrixOptimizedMap& ids, const CBrixOptimizedMap& source);
    // Copies the selecting fields: the ranges, ids, texts, sets and negations.
    void CopySelection(const CClientDataItemFilter& other);
};

// A filter a user saved under a name.
class CClientDataUserItemFilter : public CClientDataBase {
public:
    CClientDataUserItemFilter();

    // Copies the kind, id, tag, user, texts, creation time and criteria.
    CClientDataUserItemFilter& operator=(const CClientDataUserItemFilter& other);

    void SetDescription(CBrixString description) { Description = description; }

    int64_t UserID = -1;
    CBrixString Name;
    CBrixString Description;
    int64_t RecordCreationTimestamp = 0;
    CClientDataItemFilter Criteria;
};

// A dashboard chart: item criteria plus how the chart shows them.
class CClientDataDashboardChartDef : public CClientDataItemFilter {
public:
    CClientDataDashboardChartDef();
    ~CClientDataDashboardChartDef() override;

    // Empties the chart's own release sets and takes the selecting criteria
    // of the filter (with its id and tag); the chart settings, the kind, the
    // further values and the report flags stay.
    void AssignFilterCriteria(const CClientDataItemFilter& filter);

    int64_t DashboardDefID = -1;
    int32_t DisplayOrder = 0;
    uint8_t TrendLine = 0;
    int32_t ChartType = 0;
    int32_t DisplayInterval = 1;
    // The releases and target releases the chart covers (filter entity types
    // 1 and 2), 64-bit ids.
    CBrixOptimizedMap ChartReleaseIDs;
    CBrixOptimizedMap ChartTargetReleaseIDs;
};
