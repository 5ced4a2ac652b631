#pragma once

#include <cstdint>
#include <set>

#include "client/shell/client_text_edit_frame.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_conversation_records.h"

class CMainFrame;
class CManageConversationsPanel;

// The rich text of the topic the Collaborate panel shows. It keeps the
// topic's id and a copy of its record of its own (the tree's record may be
// deleted under it), and the ids of the topic's pictures stored on the
// server. The text reaches the server only through SaveDocument; pictures
// no longer used are deleted only after the server took the new text, so a
// failed save never leaves a stored layout naming deleted pictures.
class CConversationEditControl : public CTextEditor {
public:
    CConversationEditControl();
    ~CConversationEditControl() override;

    void SetFrame(CMainFrame* frame);
    CMainFrame* GetFrame() const { return frame_; }
    void SetPanel(CManageConversationsPanel* panel) { panel_ = panel; }

    // Fetches the topic (326) and shows it; editable only for a user who
    // may edit it. False, with the view left empty, when it cannot be read.
    bool LoadDocument(const CClientDataConversationDocument& record, bool editable);
    // Text, formatting, new pictures and layout to the server (323); then
    // the pictures the text no longer shows are deleted. False, with the
    // editor still modified, when the server refused the text.
    bool SaveDocument();
    // The source's content (fetched again) stored as the target's, with a
    // copy of each of its pictures; true when the server took the target's
    // text. Works whether or not a topic was shown before; the view is
    // empty afterwards.
    bool CopyDocumentContent(const CClientDataConversationDocument& source,
                             CClientDataConversationDocument& target);
    // Empties the view and forgets its topic; the empty view is read-only.
    bool ClearView();

    bool HasDocument() const { return has_document_; }
    // -1 without a topic.
    int64_t GetDocumentId() const { return has_document_ ? document_.ID : -1; }
    const CClientDataConversationDocument& GetDocument() const { return document_; }
    bool IsModified() { return GetEditControl().modified; }
    void SetModified(bool modified) { GetEditControl().modified = modified; }
    // An open topic, editable, with changes not saved.
    bool HasUnsavedChanges();
    const std::set<int64_t>& GetStoredPictures() const { return stored_pictures_; }

    // Unsaved changes of the open topic kept as its draft (the connection
    // closed under them); true when something was kept.
    bool KeepDraft();
    // The topic's draft offered; true when the user took it (the topic is
    // then modified). A topic opened for editing offers it once the
    // selection that opened it has been handled.
    bool OfferDraft();

private:
    // Empties the text, its pictures and their layout.
    void EmptyContent();
    // The text, pictures and formatting of the record, read-only state set.
    void ShowContent(const CClientDataConversationDocument& record, bool editable);
    // The stored pictures become those the layout names.
    void CollectPictureIds();
    // Each shown picture not stored yet becomes an attachment of the
    // topic; the pictures take their ids. True when one was uploaded.
    bool UploadNewPictures(int64_t document_id);
    // The stored pictures no longer shown are deleted (193).
    bool DeleteUnusedPictures(int64_t document_id);
    // The editor's text, formatting and picture layout into the record.
    void TakeContentInto(CClientDataConversationDocument& record);

    CMainFrame* frame_ = nullptr;
    // The word list, Auto Correct and help of the frame, for typing and PDF.
    CClientTextEditFrame text_frame_;
    CManageConversationsPanel* panel_ = nullptr;
    CClientDataConversationDocument document_;
    bool has_document_ = false;
    std::set<int64_t> stored_pictures_;
};
