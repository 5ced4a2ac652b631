#pragma once

class CMainFrame;
namespace ui {
class Window;
}

// The chart window a filter header lies across the top of: the header's
// parent, the frame whose caches, connection and user its rows read, and
// the place every change of a row is reported to. The chart host window
// implements it (its GetHostWindow is also the chart controls' one); tests
// use a stand-in.
class CChartFilterHost {
public:
    virtual ~CChartFilterHost() = default;

    // The header's parent; null when there is none.
    virtual ui::Window* GetHostWindow() = 0;
    // Null while there is no frame.
    virtual CMainFrame* GetChartMainFrame() = 0;
    // A row changed (the header's filter-changed flag is set already): the
    // host redraws and refreshes its tool bar state, which enables Update
    // Chart.
    virtual void OnChartFilterChanged() = 0;
};
