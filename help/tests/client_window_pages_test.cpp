// The client's roadmap tab pages against the tab's tool bar: each names
// every command the tab offers.

#include <gtest/gtest.h>

#include <string>

#include "client/resources/planning_resource_ids.h"
#include "client/resources/planning_resources.h"
#include "help/tests/window_pages.h"

namespace {

TEST(ClientWindowPages, RoadmapTabPagesNameEveryCommandOfTheTab) {
    RegisterPlanningResources();
    const std::vector<std::string> captions = window_pages::ToolBarCaptions(kToolBarRoadmapItems);
    ASSERT_FALSE(captions.empty());
    for (const int32_t topic : {kHelpRoadmapTargeted, kHelpRoadmapAssigned}) {
        for (const std::string& caption : window_pages::Unnamed(KORVANE_CLIENT_HELP_FOLDER, topic, captions)) {
            ADD_FAILURE() << "page " << topic << ".html does not name \"" << caption << "\"";
        }
    }
}

}  // namespace
