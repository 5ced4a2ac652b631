#include "admin/catalogue/select_group_dialog.h"

#include "admin/resources/user_resource_ids.h"
#include "admin/shell/administrator_options.h"
#include "platform/ui/messages.h"

CSelectGroupDialog::CSelectGroupDialog(CMainFrame* frame, int64_t preselected_group_id,
                                       ui::Window* owner)
    : CSelectRecordDialog({IDD_SELECT_GROUP, IDC_SELECT_GROUP_LIST,
                           kAdminOptionSelectGroupDialogPosition, kHelpTopicSelectGroup},
                          frame, owner),
      group_id_(preselected_group_id) {
    BindControl(IDC_SELECT_GROUP_CLEAR, &clear_);
}

void CSelectGroupDialog::LoadList() {
    list_.RefreshList();
    if (group_id_ != -1) {
        list_.SelectRecordRow(group_id_);
    }
}

bool CSelectGroupDialog::HasChoice() {
    return !list_.GetRecords().IsEmpty() && (cleared_ || list_.GetFirstSelectedRecord() != nullptr);
}

void CSelectGroupDialog::UpdateControls() {
    CSelectRecordDialog::UpdateControls();
    if (clear_.IsWindow()) {
        clear_.EnableWindow(!list_.GetRecords().IsEmpty() && !cleared_);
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
    return CSelectRecordDialog::OnCommand(id, code);
}

void CSelectGroupDialog::OnOK() {
    if (!HasChoice()) {
        return;
    }
    if (!cleared_) {
        group_id_ = list_.GetFirstSelectedRecordId();
    }
    StorePosition();
    list_.DeleteAllRecords();
    CAdminResizableDialog::OnOK();
}
