#pragma once

#include <cstdint>

#include "client/resources/comment_resource_ids.h"
#include "client/shell/text_drafts.h"
#include "client/textedit/text_editor.h"
#include "desktop/ui/client_resizable_dialog.h"

class CAddCommentDialog;
class CCommentEditor;
class CMainFrame;

// The rich text editor of the comment dialogs: every change of its document
// tells the dialog, which enables OK.
class CAddCommentTextEditor : public CTextEditor {
public:
    ~CAddCommentTextEditor() override;

    void SetOwnerDialog(CAddCommentDialog* dialog) { dialog_ = dialog; }
    void OnModified() override;
    // The dialog places it.
    bool LayoutInParent() override { return false; }

private:
    CAddCommentDialog* dialog_ = nullptr;
};

// Add Comment (23001), and with its own template Add Response (23017): one
// rich text editor above OK, Cancel and Help. It sends nothing: after IDOK
// the comment editor that opened it takes the document from
// GetTextEditor(). Cancel, Escape, the close box and a lost connection all
// end it as Cancel, asking first when something was written.
class CAddCommentDialog : public CClientResizableDialog {
public:
    explicit CAddCommentDialog(CMainFrame* frame, int32_t template_id = kDialogAddComment);
    ~CAddCommentDialog() override;

    void SetCommentEditor(CCommentEditor* editor) { comment_editor_ = editor; }
    CCommentEditor* GetCommentEditor() const { return comment_editor_; }
    CAddCommentTextEditor& GetTextEditor() { return text_; }
    CMainFrame* GetMainFrame() const { return frame_; }
    bool IsChanged() const { return changed_; }
    // Whether the user wrote in the text since it was opened (or took a
    // draft): an Edit Comment left as it was is no change of the comment.
    bool IsWritten();

    virtual void SetChanged();
    // OK is enabled exactly while HasContent.
    virtual void UpdateOKButton();
    // A character that is not blank, or a shown picture: a comment that
    // was written and erased again has neither.
    virtual bool HasContent();

    // A lost connection closes the dialog as Cancel and keeps what was
    // written as a draft, offered when this dialog next opens for the same
    // comment of the same item or topic.
    bool OnConnectionLost() override;
    CTextDrafts::Key GetDraftKey() const;
    // True when something was written and is now kept.
    bool KeepDraft();
    // Offers a draft kept for the dialog; true when the user took it.
    bool OfferDraft();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool SavePlacement() override;
    bool RestorePlacement() override;
    bool LayoutChildren() override;
    // Tab reaches the text instead of moving between the buttons.
    bool HandlesTab() override { return false; }
    // Enter in the text starts a new line.
    bool HandleDialogKeys(const ui::KeyMessage& key) override;
    void OnPaint(ui::DC& dc) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;
    bool OnCommand(int32_t id, int32_t code) override;

protected:
    // The question before Cancel throws the text away.
    virtual int32_t GetDiscardQuestion() const { return kStringDiscardNewComment; }
    // The text editor's child id.
    virtual int32_t GetTextEditorId() const { return kCommentTextEditorId; }
    // The stored comment the dialog changes; -1 for a new one.
    virtual int64_t GetDraftCommentId() const { return -1; }

private:
    CMainFrame* frame_;
    CAddCommentTextEditor text_;
    CCommentEditor* comment_editor_ = nullptr;
    bool changed_ = false;
};
