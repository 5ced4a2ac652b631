#pragma once

#include <cstdint>
#include <vector>

class CClientDataDashboardChartDef;
class CClientInterface;

// The logged-in user's dashboard on the server: its id, its chart count and
// definitions, and saving the definitions whole.

// Request 277, then 279 when the user has none; -1 when not connected or
// when both fail.
int64_t GetOrAddDashboardId(CClientInterface* client);

enum class DashboardSaveResult {
    kNotSent,  // not connected: nothing was sent
    kSaved,
    kFailed,   // a request failed after the charts were cleared
};

// Clears the user's charts (276) and adds every definition again in order:
// each gets the dashboard id and order 0, 1, ... (281), then its products,
// releases, target releases and steps as filter ids (283). A refused chart
// skips its filter ids and the rest are still written; any failure after
// the clearing gives kFailed, so that the caller can say so once and write
// the whole dashboard again at the next save. The reply of 276 itself
// says only whether something was deleted, so it is no failure.
DashboardSaveResult SaveDashboardCharts(CClientInterface* client,
                                        const std::vector<CClientDataDashboardChartDef*>& charts);
