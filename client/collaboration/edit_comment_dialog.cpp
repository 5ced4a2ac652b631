/*
 * Starts the comment dialog from an existing entry's document; without an entry or its record, the
 * dialog stays as the base class set it up.
 */
#include "client/collaboration/edit_comment_dialog.h"

#include "client/collaboration/comment_editor_entry.h"

CEditCommentDialog::CEditCommentDialog(CMainFrame* frame, int32_t template_id)
    : CAddCommentDialog(frame, template_id) {}

int64_t CEditCommentDialog::GetDraftCommentId() const {
    return entry_ != nullptr && entry_->GetRecord() != nullptr ? entry_->GetRecord()->ID : -1;
}

bool CEditCommentDialog::OnInitDialog() {
    const bool result = CAddCommentDialog::OnInitDialog();
    if (entry_ != nullptr && entry_->GetRecord() != nullptr) {
        GetTextEditor().GetEditControl().CopyDocument(entry_->GetEditControl());
        // Must follow the copy, so that opening the dialog does not itself count as an edit.
        GetTextEditor().GetEditControl().modified = false;
        UpdateOKButton();
        GetTextEditor().Invalidate();
    }
    return result;
}
