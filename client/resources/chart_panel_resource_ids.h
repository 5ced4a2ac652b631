#pragma once

#include <cstdint>

// The numbers of the chart panel: its commands, tool bar, pictures, texts
// and the position of its context menu in menu 25016.

// Commands.
constexpr int32_t kCommandUpdateChart = 24025;
constexpr int32_t kCommandPublishChart = 24018;

// Tool bar, its pictures (20 pixels: Update Chart, Publish to PDF) and the
// popup "ChartPanelPopup".
constexpr int32_t kToolBarChart = 25001;
constexpr int32_t kBitmapChartToolBar = 21005;
constexpr int32_t kBitmapChartToolBarHot = 21006;
constexpr int32_t kBitmapChartToolBarDisabled = 21007;
constexpr int32_t kChartPopupPosition = 9;

// Texts.
constexpr int32_t kStringFilterNotApplied = 26073;
constexpr int32_t kStringSelectUpdateChart = 26074;
constexpr int32_t kStringNoChartResults = 26081;
constexpr int32_t kStringModifyChartFilter = 26082;
constexpr int32_t kStringChartToolBar = 26083;
constexpr int32_t kStringPublishChartTitle = 26152;
constexpr int32_t kStringPublishChartFailed = 26153;
