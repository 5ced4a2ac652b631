#include "client/charts/chart_message_displays.h"

#include "client/resources/chart_panel_resource_ids.h"

namespace {

// The Update Chart picture (image 0 of the tool bar's strip) stands before
// the line that tells the user to update.
constexpr CAreaMessagingResources kNotApplied = {kStringChartFilterNotApplied, kStringSelectUpdateChart,
                                                 kBitmapChartToolBar, 0, CAreaMessagingColours{}};
constexpr CAreaMessagingResources kNoResults = {kStringNoChartResults, kStringModifyChartFilter,
                                                kBitmapChartToolBar, 0, CAreaMessagingColours{}};

}  // namespace

CChartFilterNotAppliedDisplay::CChartFilterNotAppliedDisplay()
    : CResourceMessagingDisplay(kNotApplied) {}

CChartNoResultsDisplay::CChartNoResultsDisplay() : CResourceMessagingDisplay(kNoResults) {}
