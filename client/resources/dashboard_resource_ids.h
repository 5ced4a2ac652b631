/*
 * Gives the dashboard's resources compile-time numbers, which dashboard_resources.cpp uses as keys
 * when it fills its tables. The command numbers serve twice there, as tool bar entries and as keys
 * of the commands' texts.
 */
#pragma once

#include <cstdint>

// The numbers of the dashboard: its tool bar and pop-up menu, the Add Chart
// dialog, its texts and help topics.

constexpr int32_t kToolBarDashboard = 25003;
// The plain, hot and disabled bitmaps picture the same buttons in three states, so a change to the
// button order concerns all three.
constexpr int32_t kBitmapDashboardToolBar = 21012;
constexpr int32_t kBitmapDashboardToolBarHot = 21013;
constexpr int32_t kBitmapDashboardToolBarDisabled = 21014;
// Sub-menu of kMenuPopups.
constexpr int32_t kDashboardPopupPosition = 8;

// The values follow the alphabet, not the tool bar: Cancel is 24030 but stands fifth among the
// commands in kDashboardButtons, so derive no position from a number.
constexpr int32_t kCommandAddDashboardChart = 24029;
constexpr int32_t kCommandCancelDashboardEdit = 24030;
constexpr int32_t kCommandDeleteDashboardChart = 24031;
constexpr int32_t kCommandEditDashboardChart = 24032;
constexpr int32_t kCommandSaveDashboardChanges = 24033;

constexpr int32_t kStringDashboardToolBar = 26263;
constexpr int32_t kStringDeleteDashboardChartQuestion = 26583;
constexpr int32_t kStringDashboardSaveFailed = 26637;
constexpr int32_t kStringDashboardReadFailed = 26638;

constexpr int32_t kHelpTopicDashboard = 1013;
constexpr int32_t kHelpTopicAddDashboardChart = 1014;

// The Add Dashboard Chart dialog.
constexpr int32_t kDialogAddDashboardChart = 23012;
constexpr int32_t kAddDashboardChartType = 22002;

// The chart kind names as the dialog lists them.
constexpr int32_t kStringChartClosedItems = 26120;
// The chart names fill 26120 to 26139 without a gap, twenty in all. A new kind needs a free number
// here and a text in kStrings.
constexpr int32_t kStringChartNewClosedComparison = 26121;
constexpr int32_t kStringChartNewResolvedComparison = 26122;
constexpr int32_t kStringChartResolvedClosedComparison = 26123;
constexpr int32_t kStringChartActivityInSystem = 26124;
constexpr int32_t kStringChartItemsByStep = 26125;
constexpr int32_t kStringChartItemTransitions = 26126;
constexpr int32_t kStringChartItemsInEntryStep = 26127;
constexpr int32_t kStringChartItemsInSpecifiedStep = 26128;
constexpr int32_t kStringChartItemsModifiedByUser = 26129;
constexpr int32_t kStringChartModifiedItems = 26130;
constexpr int32_t kStringChartMyActivity = 26131;
constexpr int32_t kStringChartNewItems = 26132;
constexpr int32_t kStringChartPastDueItems = 26133;
constexpr int32_t kStringChartResolvedItems = 26134;
constexpr int32_t kStringChartCompleteByDate = 26135;
constexpr int32_t kStringChartCompleteOverall = 26136;
constexpr int32_t kStringChartSprintBurndown = 26137;
constexpr int32_t kStringChartSprintCompletion = 26138;
constexpr int32_t kStringChartSprintVelocity = 26139;
