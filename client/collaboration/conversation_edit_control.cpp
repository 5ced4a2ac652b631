/*
 * Moves a topic's rich text between the server and the editor, together with its pictures, which
 * are stored separately as attachments. Loading fetches the record, shows it and notes the ids of
 * its pictures. Saving uploads new pictures first, so that the layout can name their ids, then
 * sends the text, and deletes unused pictures last. The set of stored ids links these steps: it
 * tells which pictures still need an upload and which can go. Copying a topic uses the same editor
 * as its workspace and leaves it empty.
 */
#include "client/collaboration/conversation_edit_control.h"

#include "client/collaboration/picture_attachment.h"
#include "client/shell/main_frame.h"
#include "client/shell/rich_text_parts.h"
#include "client/textedit/image_layout_manager.h"
#include "client/textedit/text_edit_display_entry_image.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_interface.h"
#include "platform/ui/modal_loops.h"

namespace {

constexpr int32_t kEditorFontHeight = -14;
// The name a pasted picture, which has none, is stored under.
constexpr char kPastedPictureName[] = "picture.png";

// The last part of a path: a picture inserted from a file carries it whole.
CBrixString FileNameOf(const CBrixString& path) {
    // Searched in a wide copy, so that the index counts UTF-16 units. For "pics/a.png" the last
    // separator is at 4, start becomes 5 and the name is "a.png". A path that ends in a separator
    // leaves nothing and takes the default name.
    CBrixString wide(path);
    wide.MakeWide();
    const char16_t* text = wide.GetWide();
    int32_t start = 0;
    for (int32_t i = 0; i < wide.GetLength(); ++i) {
        if (text[i] == u'/' || text[i] == u'\\') {
            start = i + 1;
        }
    }
    const CBrixString name = wide.Mid(start);
    return name.IsEmpty() ? CBrixString(kPastedPictureName) : name;
}

}  // namespace

// No topic is open yet, so there is nothing to type into.
CConversationEditControl::CConversationEditControl() { SetReadOnly(true); }

CConversationEditControl::~CConversationEditControl() { stored_pictures_.clear(); }

void CConversationEditControl::SetFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    text_frame_.SetFrame(frame);
    // The editor works through the text frame and not the main frame itself. Without a main frame
    // it gets null instead of a text frame that has nothing behind it.
    SetMainFrame(frame != nullptr ? &text_frame_ : nullptr);
}

bool CConversationEditControl::HasUnsavedChanges() {
    return has_document_ && !IsReadOnly() && IsModified();
}

// Leaves has_document_ and document_ alone; each caller sets them as its own outcome requires. The
// modified flag is cleared last, so that emptying the text does not count as an edit.
void CConversationEditControl::EmptyContent() {
    stored_pictures_.clear();
    CTextEditControl& control = GetEditControl();
    control.ClearDocument();
    control.StoreImagePositions(true);
    control.modified = false;
}

// The text goes in before the pictures and formatting that apply to it. The flag is cleared at the
// end because filling the editor is no change by the user.
void CConversationEditControl::ShowContent(const CClientDataConversationDocument& record, bool editable) {
    SetReadOnly(!editable);
    CTextEditControl& control = GetEditControl();
    SetText(record.Text);
    control.LoadImages(-1, record.ID, record.TextIL);
    control.SetFormattingString(record.TextTL);
    control.modified = false;
}

void CConversationEditControl::CollectPictureIds() {
    stored_pictures_.clear();
    CImageLayoutManager& layout = GetEditControl().GetPictureLayout();
    for (CImageLayoutManagerEntry* entry = layout.GetFirstEntry(); entry != nullptr;
         entry = layout.GetNextEntry()) {
        // A negative key belongs to a picture without a stored attachment.
        if (entry->image_key >= 0) {
            stored_pictures_.insert(entry->image_key);
        }
    }
    layout.EndIteration();
}

bool CConversationEditControl::LoadDocument(const CClientDataConversationDocument& record, bool editable) {
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    // Either right is enough for editing. A refusal here comes before EmptyContent, so the view
    // stays as it was.
    if (client == nullptr || (editable && record.MayChange == 0 && record.MayWrite == 0)) {
        return false;
    }
    if (!editable) {
        SetCursorShape(ui::CursorShape::Wait);
    }
    EmptyContent();
    GetEditControl().SetFontHeight(OnGetFont(), kEditorFontHeight);
    // The request fills a copy, so the caller's record is not changed and document_ is replaced
    // only after a successful read.
    CClientDataConversationDocument fetched;
    fetched = record;
    const bool read = client->GetConversationDocument(record.ID, fetched);
    if (read) {
        document_ = fetched;
        has_document_ = true;
        ShowContent(fetched, editable);
        CollectPictureIds();
        if (editable) {
            // After the rest of the opening (the comments, the selection's
            // own handling), which must not take the offered text for an
            // edit of the user's.
            const ui::WindowHandle self = GetHandle();
            const int64_t id = fetched.ID;
            ui::RunAfterHandlers([this, self, id] {
                // By the time this runs the window may be gone, another topic open or the editor
                // read-only. The handle is tested first because the other two tests use this
                // object.
                if (!self.expired() && GetDocumentId() == id && !IsReadOnly()) {
                    OfferDraft();
                }
            });
            SetFocusToEditControl();
        }
    } else {
        // document_ still holds the earlier record, but GetDocumentId now gives -1, so that record
        // no longer counts as open.
        has_document_ = false;
        SetReadOnly(true);
    }
    UpdateScrollRanges();
    UpdateScrollPositions();
    GetEditControl().RedrawControl();
    if (!editable) {
        SetCursorShape(ui::CursorShape::Arrow);
    }
    return read;
}

// The draft is filed under the topic's id, which is how OfferDraft finds it when the topic is
// opened again.
bool CConversationEditControl::KeepDraft() {
    if (frame_ == nullptr || !HasUnsavedChanges()) {
        return false;
    }
    return frame_->GetDrafts().Save(CTextDrafts::Key{CTextDrafts::Key::Kind::kTopic, document_.ID},
                                    RichTextDraftTexts(TakeRichTextParts(*this)));
}

bool CConversationEditControl::OfferDraft() {
    std::vector<CBrixString> texts;
    RichTextParts parts;
    // The tests run in order: the user is asked only when a topic is open, and the view is touched
    // only once the accepted texts have been turned back into rich text.
    if (frame_ == nullptr || !has_document_ ||
        !frame_->OfferDraft(this, CTextDrafts::Key{CTextDrafts::Key::Kind::kTopic, document_.ID}, &texts) ||
        !RichTextFromDraftTexts(texts, &parts)) {
        return false;
    }
    ShowRichTextParts(*this, parts, -1, document_.ID);
    // The draft is not on the server yet. Marking it as modified after it is shown makes it count
    // as an unsaved change.
    SetModified(true);
    return true;
}

// One picture's failure does not stop the others, and the result does not report it: true says
// that at least one was uploaded.
bool CConversationEditControl::UploadNewPictures(int64_t document_id) {
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    if (client == nullptr) {
        return false;
    }
    CTextEditControl& control = GetEditControl();
    control.StoreImagePositions(true);
    bool uploaded = false;
    for (CTextEditDisplayEntryImage* picture : control.GetPictureEntries()) {
        // A picture the user deleted stays hidden in the chain until the
        // text is reloaded: it is not part of the topic.
        if (!picture->shown || stored_pictures_.count(picture->layout.image_key) != 0) {
            continue;
        }
        CClientDataItemExternalFileRef attachment;
        attachment.ItemID = -1;
        attachment.ConversationDocumentID = document_id;
        attachment.CommentID = -1;
        attachment.DisplayType = 1;
        attachment.DisplayFilename = FileNameOf(picture->name);
        // A request that reports success but leaves the id at -1 counts as failed too, since the
        // layout would have no id to name.
        if (!EncodePictureAsAttachment(picture, attachment) ||
            client->AddItemAttachment(attachment, false) != 0 || attachment.ID == -1) {
            continue;  // tried again at the next save
        }
        picture->layout.image_key = attachment.ID;
        // Stored now, whatever becomes of the text: never uploaded twice.
        stored_pictures_.insert(attachment.ID);
        uploaded = true;
    }
    // Stored a second time so that the layout text TakeContentInto reads next carries the ids just
    // assigned.
    control.StoreImagePositions(true);
    return uploaded;
}

// Deletes what is in the stored set but not shown: with 4, 7 and 9 stored and 4 and 9 shown, only
// 7 goes. Call it after the server has taken the new text, because until then the stored layout
// may still name these pictures.
bool CConversationEditControl::DeleteUnusedPictures(int64_t document_id) {
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    if (client == nullptr) {
        return false;
    }
    std::set<int64_t> shown;
    for (CTextEditDisplayEntryImage* picture : GetEditControl().GetPictureEntries()) {
        if (picture->shown) {
            shown.insert(picture->layout.image_key);
        }
    }
    bool deleted = false;
    for (auto it = stored_pictures_.begin(); it != stored_pictures_.end();) {
        if (shown.count(*it) != 0) {
            ++it;
            continue;
        }
        if (client->DeleteItemAttachment(-1, document_id, *it) == 0) {
            // Erasing invalidates the iterator, so the walk goes on from the one that erase
            // returns.
            it = stored_pictures_.erase(it);
            deleted = true;
        } else {
            ++it;  // still the topic's: tried again at the next save
        }
    }
    return deleted;
}

// The record must already have its id from the server, as new pictures are attached to it during
// this call. They are uploaded before the layout is read, which has to name them.
void CConversationEditControl::TakeContentInto(CClientDataConversationDocument& record) {
    CTextEditControl& control = GetEditControl();
    record.SetText(GetText());
    record.SetFormatting(control.GetFormattingString());
    UploadNewPictures(record.ID);
    // Pictures whose upload failed have no id to name.
    record.SetImageLayoutText(control.GetStoredImageLayoutText());
}

bool CConversationEditControl::SaveDocument() {
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    if (!has_document_ || client == nullptr) {
        return false;
    }
    CClientDataConversationDocument record;
    // The changes go into a copy. If the server refuses the text, document_ still matches what is
    // stored and the editor stays modified, while pictures already uploaded remain in
    // stored_pictures_ for the next save.
    record = document_;
    TakeContentInto(record);
    if (!client->SetConversationTopicText(record)) {
        return false;
    }
    document_ = record;
    DeleteUnusedPictures(record.ID);
    SetModified(false);
    RefreshToolBar();
    return true;
}

// Whatever the editor showed is dropped without a question once a client is found, so unsaved
// changes must be dealt with before the call.
bool CConversationEditControl::CopyDocumentContent(const CClientDataConversationDocument& source,
                                                   CClientDataConversationDocument& target) {
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    if (client == nullptr) {
        return false;
    }
    EmptyContent();
    // From here on no topic is open, so the content passing through is not taken for unsaved
    // changes of the earlier one.
    has_document_ = false;
    CClientDataConversationDocument fetched;
    fetched = source;
    if (!client->GetConversationDocument(source.ID, fetched)) {
        SetReadOnly(true);
        return false;
    }
    ShowContent(fetched, false);
    // The source's pictures are copies here, to be stored as the target's.
    stored_pictures_.clear();
    // With the stored set empty, every shown picture counts as new and is uploaded under the
    // target's id, so the two topics do not share attachments.
    TakeContentInto(target);
    const bool stored = client->SetConversationTopicText(target);
    // Also forgets the uploaded ids, which belong to the target and not to a topic open here.
    EmptyContent();
    SetReadOnly(true);
    GetEditControl().RedrawControl();
    return stored;
}

bool CConversationEditControl::ClearView() {
    EmptyContent();
    has_document_ = false;
    // Unlike a failed load, clearing also drops the old record, so GetDocument no longer returns
    // it.
    document_ = CClientDataConversationDocument();
    SetReadOnly(true);
    UpdateScrollRanges();
    UpdateScrollPositions();
    GetEditControl().RedrawControl();
    return true;
}
