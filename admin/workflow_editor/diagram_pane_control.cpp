/*
 * Puts a pane's commands on a tool bar and in a popup menu, with IsCommandEnabled of the derived
 * pane as the single gate for both. An id the pane does not know goes on to the base class; a
 * known one is checked again at the moment it should run. CreateCommandToolBar keeps the bar's id,
 * TrackCommandMenu builds its menu from that same bar, and the chosen entry goes back through
 * OnCommand.
 */
#include "admin/workflow_editor/diagram_pane_control.h"

#include "admin/catalogue/admin_list_display.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/menu.h"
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
    // A disabled command counts as handled too, so the base class does not get to act on it.
    return true;
}

bool CDiagramPaneControl::CreateCommandToolBar(int32_t title_id, int32_t tool_bar_id,
                                               int32_t normal_id, int32_t hot_id,
                                               int32_t disabled_id) {
    if (!CreateToolBar(title_id, tool_bar_id, normal_id, hot_id, disabled_id, 0, kButtonSize)) {
        return false;
    }
    // Stored only once the bar exists: after a failure the id stays 0 and TrackCommandMenu opens
    // nothing.
    tool_bar_id_ = tool_bar_id;
    if (const ui::ToolBarResource* bar = ui::Resources::FindToolBar(tool_bar_id)) {
        for (size_t i = 0; i < bar->command_count; ++i) {
            if (bar->commands[i] != 0) {
                SetToolBarButtonText(bar->commands[i]);
            }
        }
    }
    return true;
}

void CDiagramPaneControl::TrackCommandMenu(ui::Point screen) {
    CMainFrame* frame = GetMainFrame();
    const ui::ToolBarResource* bar =
        tool_bar_id_ != 0 ? ui::Resources::FindToolBar(tool_bar_id_) : nullptr;
    if (frame == nullptr || bar == nullptr) {
        return;
    }
    // The bar spaces every button apart: the menu lists them plainly, each
    // under its caption.
    ui::Menu menu;
    for (size_t i = 0; i < bar->command_count; ++i) {
        const int32_t command = bar->commands[i];
        const CBrixString caption =
            command != 0 ? ui::Resources::StringPart(command, 0) : CBrixString();
        bool enabled = false;
        // Bar entries of 0 arrive here with an empty caption and drop out, as do commands that are
        // not the pane's.
        if (!caption.IsEmpty() && IsCommandEnabled(command, &enabled)) {
            menu.AppendItem(command, caption);
            menu.EnableMenuItem(command, enabled);
        }
    }
    // The pane may be destroyed while the menu is open, so its handle is taken beforehand and
    // tested before any member is used again.
    const ui::WindowHandle self = GetHandle();
    const int32_t chosen = frame->TrackPopupMenu(menu, screen.x, screen.y, this);
    if (chosen != 0 && IsWindowAlive(self)) {
        // OnCommand asks IsCommandEnabled once more, as the state may have changed while the menu
        // was open.
        OnCommand(chosen, 0);
    }
}

void CDiagramPaneControl::ShowHelp(int32_t topic) {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(topic);
    }
    Invalidate();
}
