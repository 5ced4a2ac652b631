#pragma once

#include <cstdint>

#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "admin_protocol/admin_records.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

// "Add User" and "Edit User": user name, full name, password and its
// confirmation. OK is enabled while the name and the full name hold more
// than blanks and the two password fields are equal, letter case
// included, and in an edit while a name differs from the record's or a
// password is typed; a lone blank typed into a name field is emptied. On
// OK the dialog sends its own request and closes only when the server took
// it.
//
// The lists carry no passwords: the edit dialog opens with both password
// fields empty, and an edit that leaves them empty keeps the password. An
// edit reads the user again first and merges another administrator's
// change of the names (stored_record_merge.h).
class CAddUserDialog : public CAdminNonResizableDialog {
public:
    // Add mode without a record; edit mode for the record, which takes the
    // new names when the server stored them.
    CAddUserDialog(CMainFrame* frame, CAdminDataUser* edited, ui::Window* owner = nullptr);

    // The texts as sent: typed names trimmed (untouched ones as the record
    // holds them), the password as typed.
    const CBrixString& GetUserName() const { return user_name_; }
    const CBrixString& GetFullName() const { return full_name_; }
    // The id the server gave an added user; -1 otherwise.
    int64_t GetNewId() const { return new_id_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

private:
    void ApplyFieldRules();
    // The names OK would send into user_name_ and full_name_; whether OK
    // would change anything.
    bool TakeTexts();
    void ShowFailure(int32_t message_id);
    // The edit's OK: reads the user again, merges and sends; the message to
    // show (0 for none) when it was not stored.
    int32_t UpdateMerged(const CBrixString& password, bool* stay);

    CAdminDataUser* edited_;
    bool initialised_ = false;
    ui::Edit name_edit_;
    ui::Edit full_name_edit_;
    ui::Edit password_edit_;
    ui::Edit confirm_edit_;
    ui::Button ok_;
    CBrixString user_name_;
    CBrixString full_name_;
    // The names as the edit began (or as last loaded from the server).
    CBrixString loaded_name_;
    CBrixString loaded_full_name_;
    // What the edits showed for them.
    CBrixString shown_name_;
    CBrixString shown_full_name_;
    int64_t new_id_ = -1;
};
