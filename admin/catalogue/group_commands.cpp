/*
 * Runs the policy, copy and delete commands for one group of a groups list. Each looks the group
 * up by id, opens a dialog or question over the owner, and then brings the list in line by
 * rewriting one row, reloading everything or removing one record. The owner's handle is taken
 * before the first wait and tested after it, before the list is touched again.
 */
#include "admin/catalogue/group_commands.h"

#include "admin/catalogue/group_dialogs.h"
#include "admin/catalogue/set_policy_dialog.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

bool SetGroupPolicy(CManageGroupsDisplay& list, int64_t group_id, ui::Window* owner) {
    CMainFrame* frame = list.GetMainFrame();
    CAdminDataGroup* group = list.FindRecord(group_id);
    if (frame == nullptr || group == nullptr) {
        return false;
    }
    const ui::WindowHandle alive = owner->GetHandle();
    CSetPolicyDialog dialog(frame, group, owner);
    // The order matters: the list may be used only once the owner is known to be alive, and the
    // group is looked up again because its record may have been replaced while the dialog ran.
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(alive) ||
        (group = list.FindRecord(group_id)) == nullptr) {
        return false;
    }
    list.UpdateRow(*group);
    list.RelayoutRows();
    return true;
}

bool CopyGroup(CManageGroupsDisplay& list, int64_t group_id, ui::Window* owner) {
    CMainFrame* frame = list.GetMainFrame();
    const CAdminDataGroup* group = list.FindRecord(group_id);
    if (frame == nullptr || group == nullptr) {
        return false;
    }
    const ui::WindowHandle alive = owner->GetHandle();
    CCopyGroupDialog dialog(frame, *group, owner);
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(alive)) {
        return false;
    }
    list.RefreshListWithWaitCursor();
    if (!IsWindowAlive(alive)) {
        return false;
    }
    list.SelectRecordRow(group_id);
    return true;
}

bool DeleteGroup(CManageGroupsDisplay& list, int64_t group_id, ui::Window* owner) {
    CMainFrame* frame = list.GetMainFrame();
    const CAdminDataGroup* group = list.FindRecord(group_id);
    if (frame == nullptr || group == nullptr) {
        return false;
    }
    // A copy of the name, since the messages below still need it when the record may be gone.
    const CBrixString name = group->Name;
    const ui::WindowHandle alive = owner->GetHandle();
    if (frame->ShowMessageBox(owner, FormatMessageById(IDS_DELETE_GROUP_QUESTION, name),
                              ui::MB_YESNO | ui::MB_ICONERROR | ui::MB_DEFBUTTON2) != ui::IDYES ||
        !IsWindowAlive(alive)) {
        return false;
    }
    const bool deleted = frame->DeleteGroup(group_id);
    if (!IsWindowAlive(alive)) {
        return false;
    }
    // The record leaves the list only after the server has deleted the group, so a refused delete
    // keeps the row.
    if (!deleted || !list.RemoveRecord(group_id)) {
        frame->ShowMessageBox(owner, FormatMessageById(IDS_DELETE_GROUP_ERROR, name),
                              ui::MB_ICONERROR);
        return false;
    }
    return true;
}
