/*
 * Carries out the commands of the security groups list: RunCommand picks a handler, which works on
 * the first selected group and leaves the exchange with the user to a dialog or to a shared group
 * command. A modal dialog dispatches messages, so the panel can be closed or its records replaced
 * meanwhile; the handlers therefore carry the window handle, and for an edit the group's id,
 * across it and check again before they touch the list. Adding and editing end in ShowGroup.
 */
#include "admin/catalogue/manage_groups_panel.h"

#include <memory>

#include "admin/catalogue/group_commands.h"
#include "admin/catalogue/group_dialogs.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "foundation/options/global_options.h"
#include "platform/ui/messages.h"

CManageGroupsPanel::CManageGroupsPanel(CMainFrame* frame)
    : CAdminListPanel(EAdminList::kGroups, frame) {}

// The row is selected after the sort, which may move it, and the tool bar follows the selection,
// because GetCommandState answers from it.
void CManageGroupsPanel::ShowGroup(int64_t id) {
    list_.RelayoutRows();
    list_.AutoSizeColumns();
    list_.ResetSort();
    list_.SelectRecordRow(id);
    UpdateToolBarState();
    Invalidate();
}

void CManageGroupsPanel::OnAddGroup() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    // Copied before the dialog opens: afterwards the panel may be gone, and then no member may be
    // read to find that out.
    const ui::WindowHandle self = GetHandle();
    CAddGroupDialog dialog(frame, nullptr, this);
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self)) {
        return;
    }
    CGlobalOptions options;
    const bool read = frame->GetAdminInterface().GetGlobalOptions(options);
    // Without the options the group is shown at the next refresh.
    if (!IsWindowAlive(self) || !read) {
        return;
    }
    auto group = std::make_unique<CAdminDataGroup>();
    group->GroupID = dialog.GetNewId();
    group->Name = dialog.GetName();
    group->Description = dialog.GetDescription();
    group->ExplicitLoginRequired = options.remember_login_forbidden;
    group->MayChangePassword = options.password_change_allowed;
    // Read before release(): as arguments of one call the two could be evaluated in either order,
    // and the pointer could already be null. With release() the list takes the group over.
    const int64_t id = group->GroupID;
    list_.AddOrReplaceRecord(id, group.release());
    ShowGroup(id);
}

void CManageGroupsPanel::OnEditGroup() {
    CMainFrame* frame = GetMainFrame();
    CAdminDataGroup* group = list_.GetFirstSelectedRecord();
    if (frame == nullptr || group == nullptr) {
        return;
    }
    const int64_t id = group->GroupID;
    const ui::WindowHandle self = GetHandle();
    CAddGroupDialog dialog(frame, group, this);
    // The pointer from before the dialog may be stale, so the record is looked up by its id; null
    // means the group left the list meanwhile.
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self) ||
        (group = list_.FindRecord(id)) == nullptr) {
        return;
    }
    list_.UpdateRow(*group);
    ShowGroup(id);
}

void CManageGroupsPanel::OnSetGroupPolicy() {
    // Only the id is passed on and no member is used after the call, so the panel may close during
    // it. OnCopyGroup does the same.
    if (CAdminDataGroup* group = list_.GetFirstSelectedRecord()) {
        SetGroupPolicy(list_, group->GroupID, this);
    }
}

void CManageGroupsPanel::OnCopyGroup() {
    if (const CAdminDataGroup* group = list_.GetFirstSelectedRecord()) {
        CopyGroup(list_, group->GroupID, this);
    }
}

void CManageGroupsPanel::OnDeleteGroup() {
    const ui::WindowHandle self = GetHandle();
    if (const CAdminDataGroup* group = list_.GetFirstSelectedRecord()) {
        DeleteGroup(list_, group->GroupID, this);
    }
    // The panel may have been closed during DeleteGroup, so the handle is asked before Invalidate
    // uses the window.
    if (IsWindowAlive(self)) {
        Invalidate();
    }
}

// True means that the command belongs to this panel, even when its handler returned without doing
// anything.
bool CManageGroupsPanel::RunCommand(int32_t command) {
    switch (command) {
        case ID_ADD_GROUP:
            OnAddGroup();
            return true;
        case ID_EDIT_GROUP:
            OnEditGroup();
            return true;
        case ID_SET_GROUP_POLICY:
            OnSetGroupPolicy();
            return true;
        case ID_COPY_GROUP:
            OnCopyGroup();
            return true;
        case ID_DELETE_GROUP:
            OnDeleteGroup();
            return true;
        default:
            return false;
    }
}

bool CManageGroupsPanel::GetCommandState(int32_t command, bool* enabled) {
    switch (command) {
        case ID_ADD_GROUP:
            *enabled = true;
            return true;
        case ID_EDIT_GROUP:
        case ID_SET_GROUP_POLICY:
        case ID_COPY_GROUP:
        case ID_DELETE_GROUP:
            *enabled = list_.GetFirstSelectedRecord() != nullptr;
            return true;
        // For a foreign command *enabled stays as the caller set it.
        default:
            return false;
    }
}

int32_t CManageGroupsPanel::GetAddCommand() const {
    return ID_ADD_GROUP;
}

int32_t CManageGroupsPanel::GetEditCommand() const {
    return ID_EDIT_GROUP;
}

int32_t CManageGroupsPanel::GetDeleteCommand() const {
    return ID_DELETE_GROUP;
}
