/*
 * Pairs the users a database records with the system's accounts and sends the changed pairs to the
 * server. LoadList fills two maps keyed by user id and builds one row per database user; WriteRow
 * derives a row's texts and image from those maps, so it has to run again after a row's assignment
 * changes. OnSelectUserToAssign changes a row, HasChoice decides whether there is anything to
 * send, and OnOK sends it. Server calls and modal windows may outlive this window, so its handle
 * is checked after them before work goes on.
 */
#include "admin/catalogue/user_assignments_dialog.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "admin/catalogue/select_user_dialog.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/administrator_options.h"
#include "admin/shell/ui/frame_command_runners.h"
#include "admin/shell/ui/main_frame.h"
#include "foundation/text/brix_list.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// Moves the listed users into the map by their ids.
void TakeUsers(CBrixList& list, CRecordMap<CAdminDataUser>& map) {
    // RemoveHead gives null once the list is empty, which ends the loop. The list keeps no pointer
    // to a record that the map now holds.
    for (void* value = list.RemoveHead(); value != nullptr; value = list.RemoveHead()) {
        auto* user = static_cast<CAdminDataUser*>(value);
        map.Insert(user->UserID, user);
    }
}

// Collects the rows in display order and skips entries of another type, so callers need no cast or
// null check.
std::vector<CUserAssignmentEntry*> Rows(CAdminListDisplay& list) {
    std::vector<CUserAssignmentEntry*> rows;
    for (int32_t i = 0; i < list.GetDisplayCount(); ++i) {
        if (auto* row = dynamic_cast<CUserAssignmentEntry*>(list.GetEntryAt(i))) {
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace

CManageUserAssignmentsDialog::CManageUserAssignmentsDialog(CMainFrame* frame, ui::Window* owner)
    : CSelectRecordDialog({IDD_MANAGE_USER_ASSIGNMENTS, IDC_USER_ASSIGNMENTS_LIST,
                           kAdminOptionUserAssignmentsDialogPosition, kHelpTopicUserAssignments},
                          frame, owner) {
    list_.SetMultipleSelection(true);
}

void CManageUserAssignmentsDialog::LoadList() {
    list_.RemoveAllEntries();
    system_users_.RemoveAll();
    database_users_.RemoveAll();
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    // The handle is copied because it can still be tested after the window has gone.
    const ui::WindowHandle self = GetHandle();
    CWaitCursorScope wait(this);
    CBrixList database;
    CBrixList system;
    frame->GetAdminInterface().GetUserAssignments(database);
    if (IsWindowAlive(self)) {
        frame->GetAdminInterface().GetUsers(system, true);
    }
    // Both lists are emptied into the maps before the window is checked, so the records have a
    // holder even when the method returns early.
    TakeUsers(database, database_users_);
    TakeUsers(system, system_users_);
    if (!IsWindowAlive(self)) {
        return;
    }
    database_users_.ForEach([this](CAdminDataUser& user) {
        auto* row = new CUserAssignmentEntry;
        row->SetRecordId(user.UserID);
        // Equal ids count as an assignment: database user 7 starts with account 7 if the system
        // has one, and otherwise stays at -1, unassigned.
        if (system_users_.Find(user.UserID) != nullptr) {
            row->system_user_id = user.UserID;
        }
        // The starting value is kept so that a later choice can be compared with it.
        row->loaded_system_user_id = row->system_user_id;
        WriteRow(*row);
        list_.AddEntry(row);
    });
    list_.RebuildDisplayList();
    list_.AutoSizeColumns();
    list_.RelayoutRows();
}

void CManageUserAssignmentsDialog::WriteRow(CUserAssignmentEntry& row) {
    const CAdminDataUser* database = database_users_.Find(row.GetRecordId());
    const CAdminDataUser* system =
        row.system_user_id != -1 ? system_users_.Find(row.system_user_id) : nullptr;
    row.SetColumnText(0, database != nullptr ? database->UserName : CBrixString());
    row.SetColumnText(1, database != nullptr ? database->FullName : CBrixString());
    row.SetColumnText(2, system != nullptr ? system->UserName : CBrixString());
    row.SetColumnText(3, system != nullptr ? system->FullName : CBrixString());
    // A changed row shows image 3 whatever its account is. Only unchanged rows are told apart, 1
    // without an account and 2 with one.
    row.SetImage(row.changed ? 3 : row.system_user_id == -1 ? 1 : 2);
}

// A row counts only if it was changed and has an account. This matches what OnOK sends, so a row
// set back to -1 gives it no work.
bool CManageUserAssignmentsDialog::HasChoice() {
    if (system_users_.IsEmpty() || database_users_.IsEmpty()) {
        return false;
    }
    for (const CUserAssignmentEntry* row : Rows(list_)) {
        if (row->changed && row->system_user_id != -1) {
            return true;
        }
    }
    return false;
}

void CManageUserAssignmentsDialog::OnSelectUserToAssign() {
    auto* row = dynamic_cast<CUserAssignmentEntry*>(list_.GetFirstSelectedRow());
    CMainFrame* frame = GetMainFrame();
    if (row == nullptr || frame == nullptr) {
        return;
    }
    // The id is kept instead of the row pointer, which a reload during the dialog could leave
    // dangling.
    const int64_t database_id = row->GetRecordId();
    const ui::WindowHandle self = GetHandle();
    CSelectUserDialog dialog(frame, row->system_user_id, this);
    const bool ok = dialog.DoModal() == ui::IDOK;
    const int64_t chosen = dialog.GetUserId();
    if (!IsWindowAlive(self)) {
        return;
    }
    // The row again: the list may have changed while the dialog was open.
    row = dynamic_cast<CUserAssignmentEntry*>(list_.FindRowByRecordId(database_id));
    if (ok && row != nullptr && database_users_.Find(database_id) != nullptr) {
        row->system_user_id = chosen;
        // Compared with the loaded value, not the previous one: from 7, choosing 9 marks the row
        // as changed, and choosing 7 again clears the mark.
        row->changed = chosen != row->loaded_system_user_id;
        WriteRow(*row);
        list_.RelayoutRows();
        list_.AutoSizeColumns();
    }
    UpdateControls();
}

void CManageUserAssignmentsDialog::OnOK() {
    CMainFrame* frame = GetMainFrame();
    if (frame != nullptr && HasChoice()) {
        const ui::WindowHandle self = GetHandle();
        CWaitCursorScope wait(this);
        // The controls are disabled so that the user can't change rows or press OK again while the
        // calls run.
        for (ui::Window* control :
             std::initializer_list<ui::Window*>{&ok_, &cancel_, &help_, &list_}) {
            control->EnableWindow(false);
        }
        // The pairs are copied out first, so the loop of server calls depends on neither the rows
        // nor the list.
        std::vector<std::pair<int64_t, int64_t>> sent;
        for (const CUserAssignmentEntry* row : Rows(list_)) {
            if (row->changed && row->GetRecordId() != -1 && row->system_user_id != -1) {
                sent.emplace_back(row->GetRecordId(), row->system_user_id);
            }
        }
        made_ = 0;
        for (const auto& [database_id, system_id] : sent) {
            const bool taken =
                frame->GetAdminInterface().ApplyUserAssignments(database_id, system_id);
            if (!IsWindowAlive(self)) {
                return;
            }
            // A refused pair is left out of the count but does not stop the ones after it.
            made_ += taken ? 1 : 0;
        }
        // With no pair taken nothing has changed in the database, so the analysis is skipped. The
        // message is still shown, with a count of 0.
        if (made_ > 0) {
            frame->GetAdminInterface().AnalyzeDatabaseIntegrity();
            if (!IsWindowAlive(self)) {
                return;
            }
        }
        const CBrixString format = ui::Resources::String(IDS_MADE_USER_ASSIGNMENTS);
        CBrixString text;
        text.Format(&format, made_);
        frame->ShowMessageBox(this, text, ui::MB_ICONINFORMATION);
        if (!IsWindowAlive(self)) {
            return;
        }
    }
    // Reached with or without a choice, so OK also closes a dialog in which nothing was changed.
    // The position is stored while the window still exists.
    StorePosition();
    list_.RemoveAllEntries();
    system_users_.RemoveAll();
    database_users_.RemoveAll();
    // The call names CAdminResizableDialog directly, so an OnOK in CSelectRecordDialog would not
    // run.
    CAdminResizableDialog::OnOK();
}

bool CManageUserAssignmentsDialog::OnCommand(int32_t id, int32_t code) {
    if (id == ID_SELECT_USER_TO_ASSIGN) {
        OnSelectUserToAssign();
        return true;
    }
    return CSelectRecordDialog::OnCommand(id, code);
}

void CManageUserAssignmentsDialog::OnListRowRightClicked() {
    CMainFrame* frame = GetMainFrame();
    ui::Menu menu;
    if (frame == nullptr || !menu.LoadMenu(IDR_LIST_PANEL_POPUPS)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(kPopupManageUserAssignments);
    const ui::Point cursor = ui::GetCursorPos();
    const ui::WindowHandle self = GetHandle();
    const int32_t command = frame->TrackPopupMenu(popup, cursor.x, cursor.y, this);
    // A command of 0 means the menu was closed without a choice. Posting lets this handler return
    // before the command opens another dialog.
    if (command != 0 && IsWindowAlive(self)) {
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(command, 0), 0);
    }
}

void RegisterUserAssignmentsRunner() {
    RegisterFrameCommandRunner(ID_MANAGE_USER_ASSIGNMENTS, [](CMainFrame* frame) {
        // The dialog lives on the stack, which works because DoModal does not return until it has
        // closed.
        CManageUserAssignmentsDialog dialog(frame);
        dialog.DoModal();
    });
}
