/*
 * Holds the chart panel's tool bar and texts as constant tables and registers them.
 * RegisterChartPanelResources passes each table with its length to the string table and the tool
 * bar registry, after which they are found by their numbers.
 */
#include "client/resources/chart_panel_resources.h"

#include <iterator>

#include "client/resources/chart_panel_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/resources.h"

namespace chart_panel_resources {

// The commands stand in the order of the bar's pictures, Update Chart first, so both have to
// change together. The 0 between them is no command and has no picture.
const int32_t kChartButtons[] = {kCommandUpdateChart, 0, kCommandPublishChart};
const ui::ToolBarResource kToolBars[] = {
    {kToolBarChart, 20, 20, kChartButtons, std::size(kChartButtons)},
};

const StringTableEntry kStrings[] = {
    // Commands: the caption, then after "\n" the tooltip.
    {kCommandUpdateChart, "Update Chart\nUpdate the chart with the filter selections"},
    {kCommandPublishChart, "Publish to PDF\nPublish the current chart to PDF"},

    {kStringChartFilterNotApplied, "The current filter selections have not yet been applied."},
    {kStringSelectUpdateChart,
     "Select Update Chart to retrieve the items from the server that match your criteria."},
    {kStringNoChartResults, "The current filter selections did not generate any results."},
    {kStringModifyChartFilter,
     "Modify the filter criteria and select Update Chart to retrieve the matching items."},
    {kStringChartToolBar, "Chart Toolbar"},
    {kStringPublishChartTitle, "Publish Chart to PDF"},
    {kStringPublishChartFailed, "The publish of the chart to '%s' failed."},
};

}  // namespace chart_panel_resources

void RegisterChartPanelResources() {
    using namespace chart_panel_resources;
    // The lengths come from the arrays, so a new row needs no change here.
    RegisterStringTable(kStrings, std::size(kStrings));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
}
