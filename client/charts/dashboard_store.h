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
    kFailed,   // the stored dashboard is the one before the save
};

// Stores the definitions as the user's dashboard, in order: each is added
// unplaced (281) with its products, releases, target releases and steps as
// filter ids (283), then one request places them at 0, 1, ... and removes
// every other chart of the dashboard (276 with the places). Until that last
// request the stored dashboard is the old one, so any failure, a refused
// chart included, gives kFailed with the old charts kept; the caller says so
// once and writes the whole dashboard again at the next save.
DashboardSaveResult SaveDashboardCharts(CClientInterface* client,
                                        const std::vector<CClientDataDashboardChartDef*>& charts);
