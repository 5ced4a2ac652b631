/*
 * Holds the dashboard's Add Chart dialog, its tool bar and its texts as constant tables and
 * registers them in one call. The dialog and the tool bar refer to their item arrays by pointer
 * and count, so std::size keeps the counts right when a row is added. The texts include the chart
 * kind names and the commands' captions, which share their numbers with the buttons.
 */
#include "client/resources/dashboard_resources.h"

#include <iterator>

#include "client/resources/chart_panel_resource_ids.h"
#include "client/resources/dashboard_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

namespace dashboard_resources {

constexpr uint32_t kTab = ui::WS_TABSTOP;

// CBS_DROPDOWNLIST lets the user pick a chart type but not type one. In a Win32 drop-down list the
// height also covers the opened list, so 9 + 30 = 39 may reach past the top of the buttons at 37.
// The list and the Help button both end at x = 235 (58 + 177 and 185 + 50).
const DialogItem kAddChartItems[] = {
    {-1, ControlKind::Static, "Chart Type:", 10, 10, 45, 8, 0},
    {kAddDashboardChartType, ControlKind::ComboBox, "", 58, 9, 177, 30,
     kTab | ui::CBS_DROPDOWNLIST},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 75, 37, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 130, 37, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 185, 37, 50, 14, kTab},
};

const ui::DialogTemplate kDialogs[] = {
    {kDialogAddDashboardChart, "Add Dashboard Chart", 246, 62, 0, kAddChartItems,
     std::size(kAddChartItems)},
};

// Eight entries make six buttons and two separators, the zeros. kCommandPublishChart comes from
// chart_panel_resource_ids.h, the chart panel's numbers, and has no text in the kStrings below,
// unlike the five dashboard commands.
const int32_t kDashboardButtons[] = {
    kCommandAddDashboardChart, kCommandEditDashboardChart, kCommandDeleteDashboardChart, 0,
    kCommandSaveDashboardChanges, kCommandCancelDashboardEdit, 0, kCommandPublishChart,
};
const ui::ToolBarResource kToolBars[] = {
    {kToolBarDashboard, 20, 20, kDashboardButtons, std::size(kDashboardButtons)},
};

// In a command's text the part before "\n" is the short caption and the part after it the longer
// description. The two failure messages describe behavior, such as charts being saved again with
// the next change, so they must be reworded if the saving or reading code changes.
const StringTableEntry kStrings[] = {
    {kCommandAddDashboardChart, "Add Chart\nAdd a new chart to the dashboard"},
    {kCommandEditDashboardChart, "Edit Chart\nEdit the selected chart filter options"},
    {kCommandDeleteDashboardChart, "Delete Chart\nDelete the selected chart from the dashboard"},
    {kCommandSaveDashboardChanges, "Save Changes\nSave the currently edited chart"},
    {kCommandCancelDashboardEdit, "Cancel Edit\nCancel the current chart edit operation"},
    {kStringDashboardToolBar, "Dashboard Toolbar"},
    {kStringDeleteDashboardChartQuestion,
     "Are you sure you want to delete the dashboard chart '%s'?"},
    {kStringDashboardSaveFailed,
     "An error occurred saving the dashboard charts. The charts stay as shown and are saved "
     "again with the next change."},
    {kStringDashboardReadFailed,
     "An error occurred reading the dashboard charts from the server. Nothing was changed; "
     "open the dashboard again to retry."},
    {kStringChartClosedItems, "Closed Items"},
    {kStringChartNewClosedComparison, "New to Closed Comparison"},
    {kStringChartNewResolvedComparison, "New to Resolved Comparison"},
    {kStringChartResolvedClosedComparison, "Resolved to Closed Comparison"},
    {kStringChartActivityInSystem, "Activity In System"},
    {kStringChartItemsByStep, "Items by Step"},
    {kStringChartItemTransitions, "Item Transition History"},
    {kStringChartItemsInEntryStep, "Items in Entry Step"},
    {kStringChartItemsInSpecifiedStep, "Items in Specified Step"},
    {kStringChartItemsModifiedByUser, "Items Modified by User"},
    {kStringChartModifiedItems, "Modified Items"},
    {kStringChartMyActivity, "My Activity"},
    {kStringChartNewItems, "New Items"},
    {kStringChartPastDueItems, "Past Due Items"},
    {kStringChartResolvedItems, "Resolved Items"},
    {kStringChartCompleteByDate, "Percentage Complete by Date"},
    {kStringChartCompleteOverall, "Overall Percentage Complete"},
    {kStringChartSprintBurndown, "Sprint Burndown"},
    {kStringChartSprintCompletion, "Sprint Completion"},
    {kStringChartSprintVelocity, "Sprint Velocity"},
};

}  // namespace dashboard_resources

// None of the three calls uses a result of another; each passes its own table and count.
void RegisterDashboardResources() {
    using namespace dashboard_resources;
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
    RegisterStringTable(kStrings, std::size(kStrings));
}
