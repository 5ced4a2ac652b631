#pragma once

#include <cstdint>
#include <memory>

#include "client/charts/base_chart.h"

// The chart view of the main display: one of the twenty chart kinds, chosen
// by index (SetChartKind) before the panel is created.
class CChartPanel : public CBaseChart {
public:
    // The kind's control; an index outside 0-19 makes none (and leaves none).
    bool CreateChartControl() override;
    // Help (9) opens the kind's topic.
    bool OnCommand(int32_t id, int32_t code) override;
    void OnHelp();
};

// The help topic of a chart kind; 0 for an index outside 0-19.
int32_t GetChartHelpTopic(int32_t kind);

// The main display's creator of a chart command's panel: a chart panel of
// the chart type the command shows.
std::unique_ptr<CTaskPanelContent> CreateChartPanel(CMainFrame* frame, int32_t command,
                                                    int32_t flag);
