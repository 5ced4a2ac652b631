#pragma once

#include <cstdint>

#include "client/charts/chart_host.h"
#include "platform/ui/geometry.h"

class CBaseChartControl;
class CChartFilterRows;
class CClientDataUser;
namespace ui {
class Window;
}

// Mouse events a chart passes on to its host after handling them.
enum class ChartMouseEvent { LeftDown, LeftUp, RightDown, LeftDoubleClick, Move };

// The window a chart control lives in: its filter header, its Update Chart
// command, the main frame's caches, and the mouse events the chart passes
// on. The chart host window implements it; tests use a stand-in.
class CChartControlHost : public CChartHost {
public:
    // The parent of the chart's window; null when there is none.
    virtual ui::Window* GetHostWindow() = 0;
    // The filter header of the control (a host of several charts keeps one
    // per chart).
    virtual CChartFilterRows* GetChartFilter(CBaseChartControl* control) = 0;
    // Runs Update Chart, which rebuilds the chart.
    virtual void UpdateChart() = 0;
    // A mouse event at a point in screen coordinates.
    virtual void OnChartMouse(ChartMouseEvent event, uint32_t flags, ui::Point screen_point) = 0;
    virtual CClientDataUser* FindUser(int64_t id) = 0;
    // The main frame's workflow step cache holds a step.
    virtual bool HasWorkflowSteps() = 0;
};
