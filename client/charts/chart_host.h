#pragma once

#include <cstdint>

#include "client/shell/server_data_caches.h"

class CBrixList;
class CClientInterface;
class CClientDataProduct;
class CClientDataProductRelease;
class CClientDataSprintDefinition;
class CClientDataWorkflowStep;
class CClientDataWorkflowProductItemTypeStepInfo;

// What the chart data manager reads from the chart that shows it: the main
// frame's caches, the logged-in user and the connection. The chart window
// implements it over the main frame; tests fill a stand-in from tables.
class CChartHost {
public:
    virtual ~CChartHost() = default;

    // False while there is no main frame or nobody is logged in; then nothing
    // is fetched or built.
    virtual bool HasMainFrame() = 0;
    virtual CClientInterface* GetClientInterface() = 0;
    virtual int64_t GetLoggedInUserId() = 0;

    // The frame's caches.
    virtual CClientDataProduct* FindProduct(int64_t id) = 0;
    virtual CClientDataProduct* GetFirstProduct() = 0;
    virtual CClientDataProduct* GetNextProduct() = 0;
    virtual void EndProductIteration() = 0;
    virtual CClientDataProductRelease* FindProductRelease(int64_t id) = 0;
    virtual CClientDataWorkflowStep* FindWorkflowStep(int64_t id) = 0;
    virtual CClientDataSprintDefinition* FindSprint(int64_t id) = 0;

    // Where an item stood at a date by its workflow history: in its resolve
    // (A), in-progress (B) or terminal (C) step. The frame's rules.
    virtual bool IsInStepAtDateA(CBrixList* history, int64_t date,
                                 const CClientDataWorkflowProductItemTypeStepInfo* steps) {
        return CServerDataCaches::IsInStepAtDateA(history, date, steps);
    }
    virtual bool IsInStepAtDateB(CBrixList* history, int64_t date,
                                 const CClientDataWorkflowProductItemTypeStepInfo* steps) {
        return CServerDataCaches::IsInStepAtDateB(history, date, steps);
    }
    virtual bool IsInStepAtDateC(CBrixList* history, int64_t date,
                                 const CClientDataWorkflowProductItemTypeStepInfo* steps) {
        return CServerDataCaches::IsInStepAtDateC(history, date, steps);
    }
};
