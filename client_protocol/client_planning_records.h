#pragma once

#include <cstdint>

#include "client_protocol/client_data_base.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"

// Records of a user's dashboard and of sprints.

class CClientDataDashboardDef : public CClientDataBase {
public:
    CClientDataDashboardDef() : CClientDataBase(kClientDataDashboardDef) {}

    int64_t UserID = -1;
};

// One id of a chart's multi-valued criteria as the server stores it.
// `FilterEntityType`: 0 product, 1 release, 2 target release, 3 workflow step.
class CClientDataDashboardChartFilterID : public CClientDataBase {
public:
    CClientDataDashboardChartFilterID() : CClientDataBase(kClientDataDashboardChartFilterID) {}

    int64_t DashboardDefID = -1;
    int64_t DashboardChartDefID = -1;
    int32_t FilterEntityType = 0;
    int64_t FilterEntityID = -1;
};

// Where a chart goes when a dashboard is saved: its place among the shown
// charts, from 0. A chart added with no place yet (kNotPlaced) is not shown.
struct CDashboardChartPlace {
    static constexpr int32_t kNotPlaced = -1;
    int64_t chart_id = -1;
    int32_t order = 0;
};

class CClientDataSprintItemDefinition : public CClientDataBase {
public:
    CClientDataSprintItemDefinition() : CClientDataBase(kClientDataSprintItemDefinition) {}

    int64_t SprintDefID = -1;
    int64_t ItemID = -1;
    int32_t DisplayOrder = 0;
};

// A named time box of a product's target release, with its users and its
// items (owned, by item id).
class CClientDataSprintDefinition : public CClientDataBase {
public:
    CClientDataSprintDefinition();
    ~CClientDataSprintDefinition() override;

    // Copies the texts, times and ids and the user list; the items become new
    // entries of this sprint (its id, the other's item ids, display order 0).
    // Kind, id and tag stay.
    CClientDataSprintDefinition& operator=(const CClientDataSprintDefinition& other);

    // Takes ownership of the item under its `ItemID`; false for null.
    bool AddItem(CClientDataSprintItemDefinition* item);
    CClientDataSprintItemDefinition* FindItem(int64_t item_id) const;
    // Deletes every item; false when there was none.
    bool DeleteItems();
    // True when `EndTime` is later than now.
    bool HasNotEnded() const;

    CBrixString Name;
    CBrixString Description;
    int64_t StartTime = 0;
    int64_t EndTime = 0;
    int64_t ProductID = -1;
    int64_t TargetReleaseID = -1;
    int64_t CreationUserID = -1;
    int64_t RecordCreationTimestamp = 0;
    CBrixList Users;          // 64-bit keys
    CBrixOptimizedMap Items;  // item id -> owned CClientDataSprintItemDefinition
};
