#pragma once

#include <cstdint>

#include "admin/catalogue/admin_list_display.h"
#include "admin/catalogue/record_map.h"
#include "admin/catalogue/select_record_dialog.h"
#include "admin_protocol/admin_records.h"

// A row of the assignments list: a user the database records (its id is
// the row's record id), the account assigned to it, and whether the
// administrator changed that.
class CUserAssignmentEntry : public CAdminListEntry {
public:
    int64_t system_user_id = -1;
    // The assignment as the dialog opened with it: choosing it again is no
    // change.
    int64_t loaded_system_user_id = -1;
    bool changed = false;
};

// "Manage User Assignments": every user the database records, beside the
// account it belongs to (the account of the same id, at first). The
// administrator assigns accounts with the Select User dialog (a
// double-click, or command 4041); OK sends the changed assignments, and
// when any was taken starts an integrity analysis. The window's place is
// kept in the options (32).
class CManageUserAssignmentsDialog : public CSelectRecordDialog {
public:
    explicit CManageUserAssignmentsDialog(CMainFrame* frame, ui::Window* owner = nullptr);

    CAdminListDisplay& GetSelectList() override { return list_; }
    // The assignments taken by the server on OK.
    int32_t GetMadeCount() const { return made_; }

    void OnSelectUserToAssign();
    void OnOK() override;
    bool OnCommand(int32_t id, int32_t code) override;
    void OnListRowDoubleClicked() override { OnSelectUserToAssign(); }
    void OnListRowRightClicked() override;

protected:
    void LoadList() override;
    bool HasChoice() override;
    void ClearChoice() override {}

private:
    void WriteRow(CUserAssignmentEntry& row);

    CAdminListDisplay list_{EAdminList::kUserAssignments};
    CRecordMap<CAdminDataUser> system_users_;
    CRecordMap<CAdminDataUser> database_users_;
    int32_t made_ = 0;
};

// Makes the frame's command 4042 open the dialog.
void RegisterUserAssignmentsRunner();
