#pragma once

#include <cstdint>

#include "admin/catalogue/record_map.h"
#include "admin/catalogue/select_record_dialog.h"
#include "admin/catalogue/users_display.h"
#include "foundation/text/brix_string.h"

// "Select User": picks one user account, the given one selected when the
// dialog opens. OK is enabled while the list holds users and one is
// selected; a double-click confirms. The window's place is kept in the
// options (33) by OK and Cancel alike.
class CSelectUserDialog : public CSelectRecordDialog {
public:
    // preselected_user_id: the user selected at first; -1 for none.
    explicit CSelectUserDialog(CMainFrame* frame, int64_t preselected_user_id = -1,
                               ui::Window* owner = nullptr);

    // The chosen user; -1 and empty unless the dialog ended with OK.
    int64_t GetUserId() const { return user_id_; }
    const CBrixString& GetUserName() const { return user_name_; }
    const CBrixString& GetFullName() const { return full_name_; }
    CSelectUserDisplay& GetList() { return list_; }
    CAdminListDisplay& GetSelectList() override { return list_; }

    void OnOK() override;

protected:
    void LoadList() override;
    bool HasChoice() override;
    void ClearChoice() override;

private:
    // Groups by id, reloaded with the users, for the Group column.
    CRecordMap<CAdminDataGroup> groups_;
    CSelectUserDisplay list_;
    int64_t preselected_user_id_;
    int64_t user_id_ = -1;
    CBrixString user_name_;
    CBrixString full_name_;
};
