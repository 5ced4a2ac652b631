#pragma once

#include "client/shell/select_user_dialog.h"

class CRequestForCommentDialog;

// The users a request for comment goes to, below the dialog's message: the
// user picker's list with a border, every row marked as a known user.
class CRequestForCommentUserDisplay : public CSelectUserDisplay {
public:
    CRequestForCommentUserDisplay();

    void SetDialog(CRequestForCommentDialog* dialog) { dialog_ = dialog; }
    // F5: the rows shown again from the dialog's chosen users.
    void Reload() override;

private:
    CRequestForCommentDialog* dialog_ = nullptr;
};
