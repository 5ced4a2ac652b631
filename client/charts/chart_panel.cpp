/*
 * Ties a chart kind's index to the panel that shows it: the same index picks the control to build
 * and the help topic to open. The help table is read by position, so its order has to follow the
 * kind indexes in chart_kinds.h. CreateChartPanel turns a command into the index and stores it in
 * the panel, where CreateChartControl and OnHelp read it back.
 */
#include "client/charts/chart_panel.h"

#include "client/charts/chart_kinds.h"
#include "client/resources/chart_panel_resource_ids.h"
#include "client/shell/chart_types.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

namespace {

// By chart kind index.
constexpr int32_t kChartHelpTopics[kChartKindCount] = {
    kHelpChartNewItems,
    kHelpChartItemsInEntryStep,
    kHelpChartClosedItems,
    kHelpChartResolvedItems,
    kHelpChartItemsInSpecifiedStep,
    kHelpChartModifiedItems,
    kHelpChartNewToResolved,
    kHelpChartNewToClosed,
    kHelpChartResolvedToClosed,
    kHelpChartItemsByStep,
    kHelpChartPercentageCompleteByDate,
    kHelpChartOverallPercentageComplete,
    kHelpChartMyActivity,
    kHelpChartItemTransitionHistory,
    kHelpChartItemsModifiedByUser,
    kHelpChartActivityInSystem,
    kHelpChartPastDueItems,
    kHelpChartSprintCompletion,
    kHelpChartSprintVelocity,
    kHelpChartSprintBurndown,
};

}  // namespace

int32_t GetChartHelpTopic(int32_t kind) {
    return kind >= 0 && kind < kChartKindCount ? kChartHelpTopics[kind] : 0;
}

bool CChartPanel::CreateChartControl() {
    return AdoptChartControl(CreateChartKind(GetChartKind()));
}

bool CChartPanel::OnCommand(int32_t id, int32_t code) {
    if (id == ui::ID_HELP) {
        OnHelp();
        return true;
    }
    return CBaseChart::OnCommand(id, code);
}

void CChartPanel::OnHelp() {
    const int32_t topic = GetChartHelpTopic(GetChartKind());
    // Topic 0 means the index lies outside the table, so no help is opened then.
    if (GetMainFrame() != nullptr && topic != 0) {
        GetMainFrame()->ShowHelpTopic(topic);
    }
    Invalidate();
}

std::unique_ptr<CTaskPanelContent> CreateChartPanel(CMainFrame* frame, int32_t command, int32_t) {
    auto panel = std::make_unique<CChartPanel>();
    panel->SetMainFrame(frame);
    // Must come before CreateChartControl runs, since that builds whatever kind is stored.
    panel->SetChartKind(GetChartTypeIndex(command));
    return panel;
}
