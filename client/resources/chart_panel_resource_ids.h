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

// Help topics, one a chart kind.
constexpr int32_t kHelpChartNewItems = 1024;
constexpr int32_t kHelpChartItemsByStep = 1076;
constexpr int32_t kHelpChartItemsInEntryStep = 1077;
constexpr int32_t kHelpChartItemsInSpecifiedStep = 1078;
constexpr int32_t kHelpChartClosedItems = 1079;
constexpr int32_t kHelpChartModifiedItems = 1080;
constexpr int32_t kHelpChartPastDueItems = 1081;
constexpr int32_t kHelpChartResolvedItems = 1082;
constexpr int32_t kHelpChartNewToClosed = 1083;
constexpr int32_t kHelpChartNewToResolved = 1084;
constexpr int32_t kHelpChartResolvedToClosed = 1085;
constexpr int32_t kHelpChartPercentageCompleteByDate = 1086;
constexpr int32_t kHelpChartOverallPercentageComplete = 1087;
constexpr int32_t kHelpChartSprintBurndown = 1088;
constexpr int32_t kHelpChartSprintCompletion = 1089;
constexpr int32_t kHelpChartSprintVelocity = 1090;
constexpr int32_t kHelpChartMyActivity = 1091;
constexpr int32_t kHelpChartItemTransitionHistory = 1092;
constexpr int32_t kHelpChartItemsModifiedByUser = 1093;
constexpr int32_t kHelpChartActivityInSystem = 1094;

// Texts.
constexpr int32_t kStringChartFilterNotApplied = 26073;
constexpr int32_t kStringSelectUpdateChart = 26074;
constexpr int32_t kStringNoChartResults = 26081;
constexpr int32_t kStringModifyChartFilter = 26082;
constexpr int32_t kStringChartToolBar = 26083;
constexpr int32_t kStringPublishChartTitle = 26152;
constexpr int32_t kStringPublishChartFailed = 26153;
