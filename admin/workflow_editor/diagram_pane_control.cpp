#include "admin/workflow_editor/diagram_pane_control.h"

#include "admin/shell/ui/main_frame.h"
#include "platform/ui/resources.h"

namespace {

constexpr int32_t kButtonSize = 20;

}  // namespace

bool CDiagramPaneControl::OnUpdateCommand(ui::CommandState& state) {
    bool enabled = false;
    if (!IsCommandEnabled(state.id, &enabled)) {
        return CAdminNativeDisplayControl::OnUpdateCommand(state);
    }
    state.Enable(enabled);
    return true;
}

bool CDiagramPaneControl::OnCommand(int32_t id, int32_t code) {
    bool enabled = false;
    if (!IsCommandEnabled(id, &enabled)) {
        return CAdminNativeDisplayControl::OnCommand(id, code);
    }
    if (enabled) {
        RunCommand(id);
    }
    return true;
}

bool CDiagramPaneControl::CreateCommandToolBar(int32_t title_id, int32_t tool_bar_id,
                                               int32_t normal_id, int32_t hot_id,
                                               int32_t disabled_id) {
    if (!CreateToolBar(title_id, tool_bar_id, normal_id, hot_id, disabled_id, 0, kButtonSize)) {
        return false;
    }
    if (const ui::ToolBarResource* bar = ui::Resources::FindToolBar(tool_bar_id)) {
        for (size_t i = 0; i < bar->command_count; ++i) {
            if (bar->commands[i] != 0) {
                SetToolBarButtonText(bar->commands[i]);
            }
        }
    }
    return true;
}

void CDiagramPaneControl::ShowHelp(int32_t topic) {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(topic);
    }
    Invalidate();
}
