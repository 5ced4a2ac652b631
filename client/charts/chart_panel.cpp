#include "client/charts/chart_panel.h"

#include "client/charts/chart_kinds.h"
#include "client/shell/chart_types.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

namespace {

// By chart kind index.
constexpr int32_t kChartHelpTopics[kChartKindCount] = {
    1024, 1077, 1079, 1082, 1078, 1080, 1084, 1083, 1085, 1076,
    1086, 1087, 1091, 1092, 1093, 1094, 1081, 1089, 1090, 1088,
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
    if (GetMainFrame() != nullptr && topic != 0) {
        GetMainFrame()->ShowHelpTopic(topic);
    }
    Invalidate();
}

std::unique_ptr<CTaskPanelContent> CreateChartPanel(CMainFrame* frame, int32_t command, int32_t) {
    auto panel = std::make_unique<CChartPanel>();
    panel->SetMainFrame(frame);
    panel->SetChartKind(GetChartTypeIndex(command));
    return panel;
}
