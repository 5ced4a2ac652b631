#pragma once

#include <cstdint>
#include <set>

#include "client/collaboration/comment_editor.h"
#include "client/shell/client_text_edit_frame.h"
#include "client_protocol/client_conversation_records.h"
#include "desktop/ui/client_native_display_control.h"

class CManageConversationsPanel;

// The comments of the open topic. Unlike an item's, they are stored at
// once: every change the user makes goes to the server as it is made. A
// change the server refuses is told to the user and stays in the list,
// unsaved, until a later save takes it or the user discards it.
class CConversationCommentsEditor : public CCommentEditor {
public:
    ~CConversationCommentsEditor() override;

    // Saves at once; a refused change is told (error icon).
    void SetModified() override;
    // Sends the changes of the list: new comments (211), the user's own
    // changed ones (213), the user's own deleted ones (215), new pictures
    // and unused ones. A deletion the server refused stays for the next
    // save. True when every request sent succeeded and one was sent.
    bool SaveComments();
    // A change the server has not taken: a new comment, a refused edit,
    // deletion or picture.
    bool HasUnsavedComments() const;
    // Forgets that the last save failed (the caller loads the comments
    // anew).
    void ForgetUnsavedComments() { unsaved_ = false; }
    // Each shown picture of the control not stored yet becomes an
    // attachment of the comment; true when one was uploaded. A refused
    // upload sets *failed.
    bool UploadEntryPictures(CTextEditControl& control, int64_t comment_id, bool* failed);
    bool UploadAllPictures(bool* failed);
    bool DeleteUnusedPictures();
    // The stored comment pictures become those the entries' layouts name.
    void CollectPictureIds();
    bool HasPendingDeletions() const { return !GetDeletedEntries().empty(); }

private:
    std::set<int64_t> stored_pictures_;
    bool saving_ = false;
    bool unsaved_ = false;  // the last save met a refusal
};

class CConversationCommentsControl : public CClientNativeDisplayControl {
public:
    void SetPanel(CManageConversationsPanel* panel) { panel_ = panel; }
    void SetMainFrame(CMainFrame* frame);
    bool Create(ui::Window* parent, int32_t id) override;

    // The topic's comments (219) in a copy of its record of this control's
    // own; false for a null record.
    virtual bool LoadComments(const CClientDataConversationDocument* record);
    virtual bool Clear();
    // The open topic's comments read anew, the unsaved changes dropped.
    bool DiscardUnsavedComments();
    virtual bool RenderToPdf(CPDFInterface* pdf, platform::PdfPage** page,
                             platform::PdfContent** content, double* y, int32_t* page_number);
    virtual bool DeleteTemporaryFiles();
    int32_t GetCommentCount() const { return editor_.GetEntryCount(); }
    bool HasDocument() const { return has_document_; }
    CConversationCommentsEditor& GetEditor() { return editor_; }

    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;

private:
    CConversationCommentsEditor editor_;
    // The comments' word list and help, and their text in a published PDF.
    CClientTextEditFrame text_frame_;
    CManageConversationsPanel* panel_ = nullptr;
    CMainFrame* frame_ = nullptr;
    CClientDataConversationDocument document_;
    bool has_document_ = false;
};
