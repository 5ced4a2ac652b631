/*
 * Lets a group be chosen from a list, or explicitly none, while group commands run on that same
 * list. The choice lives in group_id_ and cleared_: selecting a row sets the id and drops the
 * flag, Clear does the reverse, and HasChoice reads the flag and the list to decide about OK.
 * Commands from the toolbar, the popup and the Delete key meet in OnCommand, which asks
 * OnUpdateCommand before it calls RunGroupCommand. A command or a reload may end with the window
 * gone, so the handle is saved beforehand and tested afterwards.
 */
#include "admin/catalogue/select_group_dialog.h"

#include "admin/catalogue/group_commands.h"
#include "admin/catalogue/group_dialogs.h"
#include "admin/catalogue/list_popup_menu.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/administrator_options.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace {

bool IsGroupCommand(int32_t id) {
    return id == ID_ADD_GROUP || id == ID_EDIT_GROUP || id == ID_SET_GROUP_POLICY ||
           id == ID_COPY_GROUP || id == ID_DELETE_GROUP;
}

}  // namespace

CSelectGroupDialog::CSelectGroupDialog(CMainFrame* frame, int64_t preselected_group_id,
                                       ui::Window* owner)
    : CSelectRecordDialog({IDD_SELECT_GROUP, IDC_SELECT_GROUP_LIST,
                           kAdminOptionSelectGroupDialogPosition, kHelpTopicSelectGroup},
                          frame, owner),
      group_id_(preselected_group_id) {
    BindControl(IDC_SELECT_GROUP_CLEAR, &clear_);
}

bool CSelectGroupDialog::OnInitDialog() {
    const bool result = CSelectRecordDialog::OnInitDialog();
    const ui::WindowHandle self = GetHandle();
    // The list loaded as the dialog opened may have lost the connection.
    if (IsWindowAlive(self) &&
        AddToolbar(IDS_SELECT_GROUP_TOOLBAR, IDR_TOOLBAR_GROUPS, IDB_GROUPS_TOOLBAR,
                   IDB_GROUPS_TOOLBAR_DISABLED, IDB_GROUPS_TOOLBAR_HOT, DockSide::Top,
                   kCommandBarImageSize)) {
        if (const ui::ToolBarResource* bar = ui::Resources::FindToolBar(IDR_TOOLBAR_GROUPS)) {
            for (size_t i = 0; i < bar->command_count; ++i) {
                SetToolbarButtonText(bar->commands[i]);
            }
        }
        UpdateControls();
    }
    return result;
}

void CSelectGroupDialog::LoadList() {
    list_.RefreshList();
    if (group_id_ != -1) {
        list_.SelectRecordRow(group_id_);
    }
}

// Clear counts as a choice, but an empty list offers none: with no groups OK stays disabled even
// after Clear.
bool CSelectGroupDialog::HasChoice() {
    return !list_.GetRecords().IsEmpty() && (cleared_ || list_.GetFirstSelectedRecord() != nullptr);
}

void CSelectGroupDialog::UpdateControls() {
    CSelectRecordDialog::UpdateControls();
    if (clear_.IsWindow()) {
        clear_.EnableWindow(!list_.GetRecords().IsEmpty() && !cleared_);
    }
    // The base OnInitDialog calls this before the toolbar is added, so the toolbar may not exist
    // yet; OnInitDialog calls it again once it does.
    if (GetToolBarControl().IsWindow()) {
        GetToolBarControl().UpdateCommands();
    }
}

void CSelectGroupDialog::OnListSelectionChanged() {
    // Choosing a row undoes Clear; Clear's own deselection leaves it set.
    if (const CAdminDataGroup* group = list_.GetFirstSelectedRecord()) {
        cleared_ = false;
        group_id_ = group->GroupID;
    }
    UpdateControls();
}

void CSelectGroupDialog::OnClear() {
    // Both fields are set before the deselection, so an OnListSelectionChanged raised by it finds
    // no row and already sees the cleared state.
    group_id_ = -1;
    cleared_ = true;
    list_.DeselectAll();
    list_.Invalidate();
    UpdateControls();
}

bool CSelectGroupDialog::OnCommand(int32_t id, int32_t code) {
    if (id == IDC_SELECT_GROUP_CLEAR) {
        if (clear_.IsWindowEnabled()) {
            OnClear();
        }
        return true;
    }
    if (IsGroupCommand(id)) {
        const ui::WindowHandle self = GetHandle();
        ui::CommandState state;
        state.id = id;
        // The popup and the Delete key do not pass through the toolbar's greyed buttons, so the
        // command's state is worked out afresh here and a disabled command is swallowed.
        OnUpdateCommand(state);
        if (state.enabled && RunGroupCommand(id) && IsWindowAlive(self)) {
            UpdateControls();
        }
        return true;
    }
    return CSelectRecordDialog::OnCommand(id, code);
}

bool CSelectGroupDialog::OnUpdateCommand(ui::CommandState& state) {
    if (!IsGroupCommand(state.id)) {
        return CSelectRecordDialog::OnUpdateCommand(state);
    }
    // Adding needs no chosen group; the other commands do. After Clear, with group_id_ at -1, only
    // Add stays enabled.
    state.Enable(GetMainFrame() != nullptr && (state.id == ID_ADD_GROUP || group_id_ != -1));
    return true;
}

bool CSelectGroupDialog::RunGroupCommand(int32_t id) {
    switch (id) {
        case ID_ADD_GROUP:
            AddOrEditGroup(nullptr);
            return true;
        case ID_EDIT_GROUP:
            // The id may name a group that is not listed, such as a preselected one; then there is
            // no record and nothing opens.
            if (CAdminDataGroup* group = list_.FindRecord(group_id_)) {
                AddOrEditGroup(group);
            }
            return true;
        case ID_SET_GROUP_POLICY:
            SetGroupPolicy(list_, group_id_, this);
            return true;
        case ID_COPY_GROUP:
            CopyGroup(list_, group_id_, this);
            return true;
        case ID_DELETE_GROUP:
            if (DeleteGroup(list_, group_id_, this)) {
                group_id_ = -1;
            }
            return true;
        default:
            return false;
    }
}

void CSelectGroupDialog::AddOrEditGroup(CAdminDataGroup* edited) {
    const ui::WindowHandle self = GetHandle();
    CAddGroupDialog dialog(GetMainFrame(), edited, this);
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self)) {
        return;
    }
    // The id is read out of the record before the reload starts, so nothing here depends on the
    // record outliving it.
    ReloadChoosing(edited != nullptr ? edited->GroupID : dialog.GetNewId());
}

void CSelectGroupDialog::ReloadChoosing(int64_t group_id) {
    const ui::WindowHandle self = GetHandle();
    list_.RefreshListWithWaitCursor();
    // When the group is not listed after the reload, the previous choice stays as it was.
    if (IsWindowAlive(self) && list_.SelectRecordRow(group_id)) {
        cleared_ = false;
        group_id_ = group_id;
    }
}

void CSelectGroupDialog::OnListDeleteKey() {
    OnCommand(ID_DELETE_GROUP, 0);
}

void CSelectGroupDialog::OnListRowRightClicked() {
    const ui::WindowHandle self = GetHandle();
    const int32_t command = TrackListPopupMenu(
        GetMainFrame(), FindAdminPanel(EAdminList::kGroups)->popup_index, this, ui::GetCursorPos());
    if (command != 0 && IsWindowAlive(self)) {
        // Posted rather than called, so the command runs from the message loop after this handler
        // has returned, and goes through the checks in OnCommand. A result of 0 means that no
        // command was picked.
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(command, 0), 0);
    }
}

void CSelectGroupDialog::OnOK() {
    if (!HasChoice()) {
        return;
    }
    if (!cleared_) {
        // Taken from the selected row, since group_id_ may still hold a preselected id that the
        // list never showed. This must come before the records are deleted.
        group_id_ = list_.GetFirstSelectedRecordId();
    }
    StorePosition();
    list_.DeleteAllRecords();
    CAdminResizableDialog::OnOK();
}
