/*
 * Lists the administrator accounts and runs the add, edit and delete commands on them. RefreshList
 * fetches the accounts and builds a row for each, while RunCommand and GetCommandState lead
 * command numbers to the handlers and their enabling rules. The lock is acquired before the
 * records load, asked again before a change, and released when the records go. Handlers copy what
 * they need from the selected account and test the window again after a dialog or request, since
 * the panel can be closed meanwhile. A successful change reloads the whole list.
 */
#include "admin/catalogue/manage_administrators_panel.h"

#include "admin/catalogue/add_administrator_dialog.h"
#include "admin/catalogue/administrator_order.h"
#include "admin/catalogue/list_row_text.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/stored_record_merge.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

bool CManageAdminDisplay::RefreshList() {
    // Painting is held back until the rows are complete. The early return below leaves it off,
    // because the window no longer exists there.
    SetRedraw(false);
    RemoveAllEntries();
    CMainFrame* frame = GetMainFrame();
    bool loaded = false;
    if (frame != nullptr && frame->IsLoggedIn()) {
        const ui::WindowHandle self = GetHandle();
        CWaitCursorScope wait(this);
        CBrixList list;
        loaded = frame->GetAdminInterface().GetAdministrators(list);
        if (!IsWindowAlive(self)) {
            // These accounts have no row yet, so they are deleted here or they would leak.
            DeleteOwnedRecords<CAdminDataAdministrator>(list);
            return false;
        }
        // Sorted before the rows are made, since rows are added in the order of this list.
        SortAdministrators(list);
        // Each account leaves the list as it is handed to its row; an empty list ends the loop
        // with null.
        for (void* value = list.RemoveHead(); value != nullptr; value = list.RemoveHead()) {
            auto* account = static_cast<CAdminDataAdministrator*>(value);
            auto* row = new CAdministratorEntry(account);
            row->SetColumnText(0, account->UserName);
            row->SetColumnText(1, RowDateText(account->RecordCreationTimestamp));
            // Image 2 marks an account that is logged on, 1 one that is not.
            row->SetImage(account->LoggedOn ? 2 : 1);
            AddEntry(row);
        }
    }
    RebuildDisplayList();
    AutoSizeColumns();
    ResetSort();
    DeselectAll();
    RelayoutRows();
    SetRedraw(true);
    // Without a login the list ends up empty and the answer is false; otherwise it is the answer
    // of the request.
    return loaded;
}

CAdminDataAdministrator* CManageAdminDisplay::GetFirstSelectedAccount() {
    // Null stands for no selection as well as for a row of another class. The account is reached
    // through its row, so the pointer must not be kept across a refresh.
    auto* row = dynamic_cast<CAdministratorEntry*>(GetFirstSelectedRow());
    return row != nullptr ? &row->GetAccount() : nullptr;
}

CManageAdministratorsPanel::CManageAdministratorsPanel(CMainFrame* frame)
    : CAdminListPanel(EAdminList::kAdministrators, frame) {}

void CManageAdministratorsPanel::LoadRecords() {
    // Records are loaded only under the lock; when it is not obtained the list is not filled.
    if (lock_.Acquire(GetMainFrame(), this)) {
        list_.RefreshList();
    }
}

void CManageAdministratorsPanel::ReleaseRecords() {
    lock_.Release(GetMainFrame());
    list_.RemoveAllEntries();
}

// Answers for the administrator logged in here, not for the selected account, and false without a
// frame.
bool CManageAdministratorsPanel::MayEditAdministrators() {
    CMainFrame* frame = GetMainFrame();
    return frame != nullptr && frame->GetAdminInterface().MayEditAdministrators();
}

bool CManageAdministratorsPanel::CanEditSelected() {
    return list_.GetFirstSelectedAccount() != nullptr && MayEditAdministrators();
}

void CManageAdministratorsPanel::OnAddAdministrator() {
    CMainFrame* frame = GetMainFrame();
    // The lock is asked last: the tests stop at the first that fails, so it is not consulted for a
    // command that is refused anyway.
    if (frame == nullptr || !frame->IsLoggedIn() || !MayEditAdministrators() ||
        !lock_.MayChangeAccounts(frame, this)) {
        return;
    }
    const ui::WindowHandle self = GetHandle();
    CAddAdministratorDialog dialog(frame, CAddAdministratorDialog::Account{}, false, this);
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self) || dialog.GetUserName().IsEmpty()) {
        return;
    }
    const bool added = frame->GetAdminInterface().AddAdministrator(
        dialog.GetUserName(), dialog.GetPassword(), dialog.GetMayEditAdministrators());
    if (!IsWindowAlive(self)) {
        return;
    }
    if (added) {
        list_.RefreshListWithWaitCursor();
    } else {
        frame->ShowMessageBox(this,
                              FormatMessageById(IDS_ADD_ADMINISTRATOR_ERROR, dialog.GetUserName()),
                              ui::MB_ICONERROR);
    }
}

void CManageAdministratorsPanel::OnEditAdministrator() {
    CMainFrame* frame = GetMainFrame();
    const CAdminDataAdministrator* selected = list_.GetFirstSelectedAccount();
    // The selection is read again after MayChangeAccounts, because the list may have changed
    // during that call and left the first pointer stale.
    if (frame == nullptr || selected == nullptr || !CanEditSelected() ||
        !lock_.MayChangeAccounts(frame, this) ||
        (selected = list_.GetFirstSelectedAccount()) == nullptr) {
        return;
    }
    CAdministratorInterface& server = frame->GetAdminInterface();
    CAddAdministratorDialog::Account account;
    account.user_name = selected->UserName;
    // Both tests have to hold. The result decides after the update whether this session's user
    // name must follow a rename.
    account.own_account = selected->LoggedOn && selected->UserName == server.GetUserName();
    // The account's own right: showing (and sending back) the right of the
    // administrator logged in here would grant or take away another
    // logged-on account's right unseen.
    account.may_edit_administrators = selected->MayEditAdministrators;
    // Copied before the dialog opens, since the selected record may not survive it. These values
    // are also the base for telling what was changed here and what was changed elsewhere.
    const CBrixString old_name = selected->UserName;
    const bool loaded_may_edit = selected->MayEditAdministrators;
    const ui::WindowHandle self = GetHandle();
    CAddAdministratorDialog dialog(frame, account, true, this);
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self) || dialog.GetUserName().IsEmpty()) {
        return;
    }
    // The account is sent whole: another administrator's change of its
    // right since the list was read is kept, never overwritten unseen.
    bool may_edit = dialog.GetMayEditAdministrators();
    // An edit that changes nothing sends nothing.
    if (dialog.GetUserName() == old_name && dialog.GetPassword().IsEmpty() &&
        may_edit == loaded_may_edit) {
        return;
    }
    COwnedRecords<CAdminDataAdministrator> accounts;
    server.GetAdministrators(accounts.list());
    if (!IsWindowAlive(self)) {
        return;
    }
    const CAdminDataAdministrator* stored = nullptr;
    accounts.ForEach([&](CAdminDataAdministrator& each) {
        if (each.UserName == old_name) {
            stored = &each;
        }
    });
    // An account is known by its name: one renamed or deleted meanwhile is
    // no longer there under it.
    CStoredRecordMerge merge;
    if (stored != nullptr) {
        // With a loaded right of false, a stored right of true and the dialog left at false, the
        // stored true is what gets sent.
        merge.Field(loaded_may_edit, stored->MayEditAdministrators, &may_edit);
    }
    if (stored == nullptr || merge.HasConflict()) {
        // Nothing is sent on this path: the edit is dropped and the user may reload the list to
        // see what is stored now.
        if (frame->AskToLoadStoredRecord(this, old_name) && IsWindowAlive(self)) {
            list_.RefreshListWithWaitCursor();
        }
        return;
    }
    // The old name tells the server which account is meant, and the new one goes along in the same
    // request.
    const bool updated =
        server.UpdateAdministrator(old_name, dialog.GetUserName(), dialog.GetPassword(), may_edit);
    if (!IsWindowAlive(self)) {
        return;
    }
    if (!updated) {
        frame->ShowMessageBox(this, FormatMessageById(IDS_CHANGE_ADMINISTRATOR_ERROR, old_name),
                              ui::MB_ICONERROR);
        return;
    }
    // After a rename of the own account the session has to carry the new name, or the own_account
    // test of the next edit would compare with the old one.
    if (account.own_account) {
        server.SetUserName(dialog.GetUserName());
        frame->UpdateStatusBar();
    }
    list_.RefreshListWithWaitCursor();
}

void CManageAdministratorsPanel::OnDeleteAdministrator(bool from_key) {
    CMainFrame* frame = GetMainFrame();
    const CAdminDataAdministrator* selected = list_.GetFirstSelectedAccount();
    // A missing selection or an account that is logged on ends the command without a question or
    // message.
    if (frame == nullptr || selected == nullptr || selected->LoggedOn ||
        (!from_key && !MayEditAdministrators()) || !lock_.MayChangeAccounts(frame, this) ||
        (selected = list_.GetFirstSelectedAccount()) == nullptr) {
        return;
    }
    // A copy, because the request and the error message need the name after the question, when the
    // record may be gone.
    const CBrixString name = selected->UserName;
    const ui::WindowHandle self = GetHandle();
    if (frame->ShowMessageBox(this, FormatMessageById(IDS_DELETE_ADMINISTRATOR_QUESTION, name),
                              ui::MB_YESNO | ui::MB_ICONERROR) != ui::IDYES ||
        !IsWindowAlive(self)) {
        return;
    }
    const bool deleted = frame->GetAdminInterface().DeleteAdministrator(name);
    if (!IsWindowAlive(self)) {
        return;
    }
    if (deleted) {
        list_.RefreshListWithWaitCursor();
    } else {
        frame->ShowMessageBox(this, FormatMessageById(IDS_DELETE_ADMINISTRATOR_ERROR, name),
                              ui::MB_ICONERROR);
    }
}

// True means that the command belongs to this panel, even when its handler refused to act; false
// leaves it to the caller.
bool CManageAdministratorsPanel::RunCommand(int32_t command) {
    switch (command) {
        case ID_ADD_ADMINISTRATOR:
            OnAddAdministrator();
            return true;
        case ID_EDIT_ADMINISTRATOR:
            OnEditAdministrator();
            return true;
        case ID_DELETE_ADMINISTRATOR:
            OnDeleteAdministrator(false);
            return true;
        default:
            return false;
    }
}

// The flag is written for these three commands alone and stays untouched when the answer is false.
// Handlers test the selection again themselves, as it can change between this answer and the
// command.
bool CManageAdministratorsPanel::GetCommandState(int32_t command, bool* enabled) {
    const CAdminDataAdministrator* selected = list_.GetFirstSelectedAccount();
    switch (command) {
        case ID_ADD_ADMINISTRATOR:
            *enabled = MayEditAdministrators();
            return true;
        case ID_EDIT_ADMINISTRATOR:
            *enabled = CanEditSelected();
            return true;
        case ID_DELETE_ADMINISTRATOR:
            *enabled = selected != nullptr && !selected->LoggedOn && MayEditAdministrators();
            return true;
        default:
            return false;
    }
}

// This id and the two below have to be ones that RunCommand and GetCommandState handle.
int32_t CManageAdministratorsPanel::GetAddCommand() const {
    return ID_ADD_ADMINISTRATOR;
}

int32_t CManageAdministratorsPanel::GetEditCommand() const {
    return ID_EDIT_ADMINISTRATOR;
}

int32_t CManageAdministratorsPanel::GetDeleteCommand() const {
    return ID_DELETE_ADMINISTRATOR;
}
