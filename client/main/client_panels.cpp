/*
 * Connects task panel commands to the functions that build their panels. Most panels share one
 * template that makes the panel and gives it the main frame, while the dashboard summary and the
 * charts bring creators of their own. Registering builds no panel; it only hands over the
 * functions.
 */
#include "client/charts/chart_panel.h"
#include "client/charts/dashboard_summary_panel.h"
#include "client/collaboration/manage_conversations_panel.h"
#include "client/items/manage_items_panel.h"
#include "client/items/manage_messages_panel.h"
#include "client/main/client_app.h"
#include "client/planning/release_panel.h"
#include "client/planning/roadmap_panel.h"
#include "client/planning/sprint_panel.h"
#include "client/planning/view_sprint_panel.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/chart_types.h"
#include "client/shell/main_display.h"

namespace {

// Panel must be default constructible, have SetMainFrame and derive from CTaskPanelContent, or the
// return does not convert. The two unnamed integers are ignored and keep the signature the same
// for every panel registered this way.
template <typename Panel>
std::unique_ptr<CTaskPanelContent> MakePanel(CMainFrame* frame, int32_t, int32_t) {
    auto panel = std::make_unique<Panel>();
    panel->SetMainFrame(frame);
    return panel;
}

}  // namespace

// The work panels of the task panel's commands, one line each as they are
// built (CMainDisplay::RegisterPanelCreator); a command without one shows
// no panel.
void RegisterClientPanels() {
    CMainDisplay::RegisterPanelCreator(kCommandProductDefinitions,
                                       MakePanel<CManageProductDefinitionPanel>);
    CMainDisplay::RegisterPanelCreator(kCommandManageSprints, MakePanel<CManageSprintsPanel>);
    CMainDisplay::RegisterPanelCreator(kCommandProductRoadmap, MakePanel<CManageProductRoadmapPanel>);
    CMainDisplay::RegisterPanelCreator(kCommandDashboardSummary, MakeDashboardSummaryPanel);
    // One creator serves every chart type: indexes 0 to kChartTypeCount - 1 each give a command,
    // so GetChartTypeCommand must cover that whole range.
    for (int32_t index = 0; index < kChartTypeCount; ++index) {
        CMainDisplay::RegisterPanelCreator(GetChartTypeCommand(index), CreateChartPanel);
    }
    CMainDisplay::RegisterPanelCreator(kCommandCreateAndViewItems, MakePanel<CManageItemsPanel>);
    CMainDisplay::RegisterPanelCreator(kCommandMessages, MakePanel<CManageMessagesPanel>);
    CMainDisplay::RegisterPanelCreator(kCommandCollaborate, MakePanel<CManageConversationsPanel>);
    CMainDisplay::RegisterPanelCreator(kCommandViewSprint, MakePanel<CViewSprintPanel>);
}
