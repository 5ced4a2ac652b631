#pragma once

#include <cstdint>

#include "client/collaboration/add_comment_dialog.h"

class CCommentEditorEntry;

// Edit Comment (23032), and with their templates Edit Question (23035) and
// Edit Response (23036): the comment dialog opened on a copy of the
// entry's text, formatting and pictures.
class CEditCommentDialog : public CAddCommentDialog {
public:
    explicit CEditCommentDialog(CMainFrame* frame, int32_t template_id = kDialogEditComment);

    void SetEntry(CCommentEditorEntry* entry) { entry_ = entry; }
    CCommentEditorEntry* GetEntry() const { return entry_; }

    bool OnInitDialog() override;

protected:
    int32_t GetDiscardQuestion() const override { return kStringDiscardCommentChanges; }
    int64_t GetDraftCommentId() const override;

private:
    CCommentEditorEntry* entry_ = nullptr;
};
