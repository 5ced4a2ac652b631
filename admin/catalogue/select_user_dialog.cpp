/*
 * Picks one user account and keeps its id and names for the caller. The preselected id only marks
 * a row when the list loads; the result fields are filled by OnOK alone, so a cancelled dialog
 * reports -1 even if a row was preselected.
 */
#include "admin/catalogue/select_user_dialog.h"

#include "admin/resources/user_resource_ids.h"
#include "admin/shell/administrator_options.h"

CSelectUserDialog::CSelectUserDialog(CMainFrame* frame, int64_t preselected_user_id,
                                     ui::Window* owner)
    : CSelectRecordDialog({IDD_SELECT_USER, IDC_SELECT_USER_LIST,
                           kAdminOptionSelectUserDialogPosition, kHelpTopicSelectUser},
                          frame, owner),
      preselected_user_id_(preselected_user_id) {
    // The list keeps using this map, which is declared before it and therefore destroyed after it.
    list_.SetGroups(&groups_);
}

void CSelectUserDialog::LoadList() {
    list_.RefreshList();
    if (preselected_user_id_ != -1) {
        list_.SelectRecordRow(preselected_user_id_);
    }
}

bool CSelectUserDialog::HasChoice() {
    return !list_.GetRecords().IsEmpty() && list_.GetFirstSelectedRecord() != nullptr;
}

void CSelectUserDialog::ClearChoice() {
    user_id_ = -1;
    user_name_.Empty();
    full_name_.Empty();
}

void CSelectUserDialog::OnOK() {
    const CAdminDataUser* user = list_.GetFirstSelectedRecord();
    if (user == nullptr) {
        return;
    }
    // Copied before DeleteAllRecords, because the record belongs to the list.
    user_id_ = user->UserID;
    user_name_ = user->UserName;
    full_name_ = user->FullName;
    StorePosition();
    list_.DeleteAllRecords();
    CAdminResizableDialog::OnOK();
}
