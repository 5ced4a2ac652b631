/*
 * Turns a row of the list table and a subclass's list into a working panel. The command bar, the
 * popup menu, the keys and the double-click all lead to OnCommand, which lets the subclass's
 * RunCommand act and then updates the command bar. A command or a menu may close the panel, so the
 * handle is taken beforehand and tested before the panel is touched again. Both ways of closing
 * drop the records before the base class closes.
 */
#include "admin/catalogue/admin_list_panel.h"

#include "admin/catalogue/list_popup_menu.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace {

constexpr int32_t kListId = 1;

}  // namespace

// The list must have a panel row in the table, because the result is dereferenced at once. panel_
// refers to that row and does not copy it.
CAdminListPanel::CAdminListPanel(EAdminList list, CMainFrame* frame)
    : panel_(*FindAdminPanel(list)) {
    SetMainFrame(frame);
}

CAdminListPanel::~CAdminListPanel() = default;

bool CAdminListPanel::Create(ui::Window* parent, int32_t id) {
    if (!CAdminTaskPanelControlBase::Create(parent, id) || GetMainFrame() == nullptr) {
        return false;
    }
    // A command bar that cannot be made does not stop the panel, which goes on with its list
    // alone.
    if (CreateToolBar(panel_.title_string, panel_.tool_bar, panel_.normal_bitmap,
                      panel_.hot_bitmap, panel_.disabled_bitmap, 0, kCommandBarImageSize)) {
        if (const ui::ToolBarResource* bar = ui::Resources::FindToolBar(panel_.tool_bar)) {
            for (size_t i = 0; i < bar->command_count; ++i) {
                // A zero entry names no command, so it gets no text.
                if (bar->commands[i] != 0) {
                    SetToolBarButtonText(bar->commands[i]);
                }
            }
        }
    }
    CAdminListDisplay& list = GetListDisplay();
    // The frame and the owner are set before the list's window is made, so both are in place for
    // whatever its creation calls.
    list.SetMainFrame(GetMainFrame());
    list.SetListOwner(this);
    if (!list.CreateDefault(this, GetContentRect())) {
        return false;
    }
    list.SetDlgCtrlID(kListId);
    LoadRecords();
    LayoutChildren();
    UpdateToolBarState();
    Invalidate();
    return true;
}

bool CAdminListPanel::Redraw() {
    if (!IsWindow()) {
        return false;
    }
    Invalidate();
    return true;
}

void CAdminListPanel::LayoutChildren() {
    CAdminListDisplay& list = GetListDisplay();
    // A size change that comes before the list has its window is ignored; Create lays the panel
    // out itself at the end.
    if (!IsWindow() || !list.IsWindow()) {
        return;
    }
    RepositionControlBars();
    list.MoveWindow(GetContentRect());
}

void CAdminListPanel::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CAdminTaskPanelControlBase::OnSize(type, cx, cy);
    LayoutChildren();
}

bool CAdminListPanel::OnCommand(int32_t id, int32_t code) {
    if (GetMainFrame() == nullptr) {
        return false;
    }
    if (id == ui::ID_HELP) {
        GetMainFrame()->ShowHelpTopic(panel_.help_topic);
        return true;
    }
    const ui::WindowHandle self = GetHandle();
    if (RunCommand(id)) {
        if (IsWindowAlive(self)) {
            UpdateToolBarState();
        }
        return true;
    }
    return CAdminTaskPanelControlBase::OnCommand(id, code);
}

bool CAdminListPanel::OnUpdateCommand(ui::CommandState& state) {
    bool enabled = false;
    if (!GetCommandState(state.id, &enabled)) {
        return CAdminTaskPanelControlBase::OnUpdateCommand(state);
    }
    state.Enable(enabled && GetMainFrame() != nullptr);
    return true;
}

void CAdminListPanel::ShowContextMenu(ui::Point client_point) {
    ui::Point screen = client_point;
    ClientToScreen(screen);
    const ui::WindowHandle self = GetHandle();
    const int32_t command =
        TrackListPopupMenu(GetMainFrame(), panel_.popup_index, this, screen);
    if (command != 0 && IsWindowAlive(self)) {
        // Posted and not run here, so that the handler that opened the menu returns before the
        // command starts. A command of 0 means that nothing was chosen.
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(command, 0), 0);
    }
}

void CAdminListPanel::ShowContextMenuAtCursor() {
    ui::Point point = ui::GetCursorPos();
    ScreenToClient(point);
    ShowContextMenu(point);
}

void CAdminListPanel::OnRButtonDown(uint32_t flags, ui::Point point) {
    CAdminTaskPanelControlBase::OnRButtonDown(flags, point);
    const ui::WindowHandle self = GetHandle();
    ShowContextMenu(point);
    if (IsWindowAlive(self)) {
        Invalidate();
    }
}

void CAdminListPanel::OnListSelectionChanged() {
    if (IsWindow()) {
        UpdateToolBarState();
    }
}

// Unlike Insert, Delete and the double-click do not ask GetCommandState first, so a subclass's
// RunCommand must cope with them when no row is selected.
void CAdminListPanel::OnListDeleteKey() { OnCommand(GetDeleteCommand(), 0); }

void CAdminListPanel::OnListInsertKey() {
    bool enabled = false;
    if (GetCommandState(GetAddCommand(), &enabled) && enabled) {
        OnCommand(GetAddCommand(), 0);
    }
}

void CAdminListPanel::OnListRowDoubleClicked() { OnCommand(GetEditCommand(), 0); }

void CAdminListPanel::OnListRowRightClicked() { ShowContextMenuAtCursor(); }

// ClosePanel releases the records too, so an override of ReleaseRecords should bear being called
// twice.
void CAdminListPanel::OnClose() {
    ReleaseRecords();
    CAdminTaskPanelControlBase::OnClose();
}

void CAdminListPanel::ClosePanel() {
    ReleaseRecords();
    CAdminTaskPanelControlBase::ClosePanel();
}
