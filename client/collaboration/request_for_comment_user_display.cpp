#include "client/collaboration/request_for_comment_user_display.h"

#include "client/collaboration/request_for_comment_dialog.h"

// The picker's list without its picker: no dialog owns its selection.
CRequestForCommentUserDisplay::CRequestForCommentUserDisplay() : CSelectUserDisplay(nullptr) {
    SetBorder(true);
}

void CRequestForCommentUserDisplay::Reload() {
    if (dialog_ != nullptr) dialog_->RefreshUserDisplay();
}
