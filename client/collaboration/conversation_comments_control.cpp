/*
 * Keeps the comments of one conversation document in step with the server and hosts their editor
 * in a panel. A change reported through SetModified runs SaveComments at once, which adds, updates
 * and deletes comments, then uploads and removes pictures. stored_pictures_ holds the picture ids
 * known to be on the server; it is rebuilt after each load and save and decides which pictures are
 * new or unused. unsaved_ records whether the last save failed. The control owns the document
 * record that the editor points to, so loading and clearing follow a fixed order.
 */
#include "client/collaboration/conversation_comments_control.h"

#include <set>
#include <vector>

#include "client/collaboration/picture_attachment.h"
#include "client/resources/conversation_panel_resource_ids.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/shell_text.h"
#include "client/textedit/text_edit_display_entry_image.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_interface.h"
#include "foundation/text/brix_optimized_map.h"
#include "platform/ui/services.h"

namespace {

// The picture ids a comment's layout names.
std::set<int64_t> PictureKeys(CTextEditControl& control) {
    CBrixOptimizedMap keys;
    CCommentEditor::AddMissingImageKeys(control, keys);
    std::set<int64_t> found;
    for (void* value = keys.GetFirst(); value != nullptr; value = keys.GetNext()) {
        int64_t key = -1;
        // Negative keys are left out: they name no stored picture.
        if (keys.GetCurrentKey(&key) && key >= 0) {
            found.insert(key);
        }
    }
    keys.ResetCursor();
    // Frees the values the map was filled with; the returned set holds only copies of the keys.
    keys.RemoveAllAndFreeValues();
    return found;
}

}  // namespace

// ---- The editor ----

CConversationCommentsEditor::~CConversationCommentsEditor() { stored_pictures_.clear(); }

void CConversationCommentsEditor::SetModified() {
    // Loading entries marks nothing; a save's own re-sorting must not
    // start another save.
    if (saving_) {
        return;
    }
    SaveComments();
    CMainFrame* frame = GetMainFrame();
    // SaveComments also returns false when there was nothing to send, so unsaved_, not its result,
    // decides whether to report a failure.
    if (unsaved_ && frame != nullptr && GetConversationDocument() != nullptr) {
        frame->ShowMessageBox(this,
                              FormatShellText(kStringSaveCommentsFailed, GetConversationDocument()->Title),
                              ui::MB_ICONERROR);
    }
}

bool CConversationCommentsEditor::HasUnsavedComments() const {
    // Deleted entries stay in their list until the server has accepted the deletion, so a list
    // that is not empty means work is pending.
    if (unsaved_ || !GetDeletedEntries().empty()) {
        return true;
    }
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        const CClientDataComment* record = GetEntry(i)->GetRecord();
        // An ID of -1 marks a comment that the server has not yet accepted.
        if (record != nullptr && record->ID == -1) {
            return true;
        }
    }
    return false;
}

void CConversationCommentsEditor::CollectPictureIds() {
    stored_pictures_.clear();
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        const std::set<int64_t> keys = PictureKeys(GetEntry(i)->GetEditControl());
        stored_pictures_.insert(keys.begin(), keys.end());
    }
}

bool CConversationCommentsEditor::UploadEntryPictures(CTextEditControl& control, int64_t comment_id,
                                                      bool* failed) {
    CClientInterface* client = GetClientInterface();
    // An attachment needs the id of its comment, so the comment itself has to be on the server
    // first.
    if (client == nullptr || comment_id == -1) {
        return false;
    }
    control.StoreImagePositions(true);
    // Chosen before any upload: the walk must not meet a picture twice.
    std::vector<CTextEditDisplayEntryImage*> fresh;
    for (CTextEditDisplayEntryImage* picture : control.GetPictureEntries()) {
        if (picture->shown && stored_pictures_.count(picture->layout.image_key) == 0) {
            fresh.push_back(picture);
        }
    }
    bool uploaded = false;
    for (CTextEditDisplayEntryImage* picture : fresh) {
        CClientDataItemExternalFileRef attachment;
        attachment.ItemID = -1;
        attachment.ConversationDocumentID = GetConversationDocumentId();
        attachment.CommentID = comment_id;
        attachment.DisplayType = 1;
        attachment.DisplayFilename = picture->name.IsEmpty() ? CBrixString("picture.png") : picture->name;
        // A failed picture does not stop the others; the flag it sets reaches unsaved_ at the end
        // of SaveComments.
        if (!EncodePictureAsAttachment(picture, attachment) ||
            client->AddItemAttachment(attachment, false) != 0 || attachment.ID == -1) {
            *failed = true;
            continue;
        }
        // The layout now names the server's id, and adding that id to stored_pictures_ keeps the
        // picture from being uploaded again.
        picture->layout.image_key = attachment.ID;
        stored_pictures_.insert(attachment.ID);
        uploaded = true;
    }
    // Repeated because the loop changed the keys, and UploadAllPictures reads the stored layout
    // text right afterwards.
    control.StoreImagePositions(true);
    return uploaded;
}

bool CConversationCommentsEditor::UploadAllPictures(bool* failed) {
    CClientInterface* client = GetClientInterface();
    if (client == nullptr) {
        return false;
    }
    bool uploaded = false;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        CCommentEditorEntry* entry = GetEntry(i);
        CClientDataComment* record = entry->GetRecord();
        if (record == nullptr || !UploadEntryPictures(entry->GetEditControl(), record->ID, failed)) {
            continue;
        }
        // The comment was sent before its pictures had ids, so it is updated once more with a
        // layout that names them.
        record->TextIL = entry->GetEditControl().GetStoredImageLayoutText();
        *failed |= client->UpdateItemComment(*record) != 0;
        uploaded = true;
    }
    return uploaded;
}

bool CConversationCommentsEditor::DeleteUnusedPictures() {
    CClientInterface* client = GetClientInterface();
    if (client == nullptr) {
        return false;
    }
    std::set<int64_t> used;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        const std::set<int64_t> keys = PictureKeys(GetEntry(i)->GetEditControl());
        used.insert(keys.begin(), keys.end());
    }
    // A comment whose deletion failed still owns its pictures.
    for (const auto& entry : GetDeletedEntries()) {
        const std::set<int64_t> keys = PictureKeys(entry->GetEditControl());
        used.insert(keys.begin(), keys.end());
    }
    bool deleted = false;
    for (int64_t id : stored_pictures_) {
        // With 4, 7 and 9 stored and 4 and 9 still in use, only 7 is deleted.
        if (used.count(id) == 0) {
            deleted |= client->DeleteItemAttachment(-1, GetConversationDocumentId(), id) == 0;
        }
    }
    return deleted;
}

bool CConversationCommentsEditor::SaveComments() {
    CClientInterface* client = GetClientInterface();
    if (GetMainFrame() == nullptr || client == nullptr || GetConversationDocument() == nullptr) {
        return false;
    }
    // Set before the sorting below, so that SetModified ignores whatever the save itself changes.
    // The early return above leaves both saving_ and unsaved_ as they were.
    saving_ = true;
    const int64_t user = GetMainFrame()->GetLoggedInUserId();
    const int64_t document_id = GetConversationDocumentId();
    SortEntriesDefault();
    bool sent = false;
    bool failed = false;
    // Entries added in this save already went out complete, so the update loop passes over them.
    std::set<const CCommentEditorEntry*> added;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        CCommentEditorEntry* entry = GetEntry(i);
        CClientDataComment* record = entry->GetRecord();
        if (record == nullptr || record->ID != -1) {
            continue;
        }
        record->ItemID = -1;
        record->ConversationDocumentID = document_id;
        sent = true;
        if (client->AddItemComment(*record) != 0 || record->ID == -1) {
            // Puts the id back to -1 after a failure, so the next save treats the comment as new
            // again.
            record->ID = -1;
            failed = true;
            continue;
        }
        added.insert(entry);
    }
    // Updates each of the user's own comments already on the server, changed or not; comments by
    // other authors are not sent.
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        CCommentEditorEntry* entry = GetEntry(i);
        if (added.count(entry) != 0 || entry->GetRecord() == nullptr || entry->GetRecord()->ID == -1 ||
            !entry->IsAuthoredBy(user)) {
            continue;
        }
        sent = true;
        failed |= client->UpdateItemComment(*entry->GetRecord()) != 0;
    }
    // Collects the deleted entries that can be dropped. One whose deletion the server refused is
    // not included, so it stays in the list for the next save.
    std::set<const CCommentEditorEntry*> gone;
    for (const auto& entry : GetDeletedEntries()) {
        const CClientDataComment* record = entry->GetRecord();
        if (record == nullptr || record->ID == -1 || !entry->IsAuthoredBy(user)) {
            gone.insert(entry.get());  // nothing of it on the server to delete
            continue;
        }
        sent = true;
        if (client->DeleteItemComment(-1, document_id, record->ID) != 0) {
            failed = true;
            continue;
        }
        gone.insert(entry.get());
    }
    // Pictures follow the comments because new comments have received their ids by now.
    const bool uploaded = UploadAllPictures(&failed);
    // Has to run before CollectPictureIds, which rebuilds the set from the remaining entries and
    // would lose the very ids that are no longer used.
    DeleteUnusedPictures();
    CollectPictureIds();
    ForgetDeletedEntries([&](const CCommentEditorEntry& entry) { return gone.count(&entry) != 0; });
    SortEntries(false);
    Invalidate();
    saving_ = false;
    unsaved_ = failed;
    return (sent || uploaded) && !failed;
}

// ---- The control ----

void CConversationCommentsControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    editor_.SetMainFrame(frame);
    text_frame_.SetFrame(frame);
    // The editor gets a pointer to the member text_frame_, which already has its frame by then, or
    // null when there is no frame.
    editor_.SetTextEditFrame(frame != nullptr ? &text_frame_ : nullptr);
}

bool CConversationCommentsControl::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    editor_.SetMainFrame(frame_);
    // There is no document to comment on yet; LoadComments lifts the restriction and Clear
    // restores it.
    editor_.SetReadOnly(true);
    if (!editor_.Create(this, kConversationCommentsEditorId)) {
        return false;
    }
    AddChildControl(&editor_);
    editor_.MoveWindow(GetContentRect());
    return true;
}

bool CConversationCommentsControl::LoadComments(const CClientDataConversationDocument* record) {
    if (record == nullptr) {
        return false;
    }
    editor_.ForgetUnsavedComments();
    // The record is copied and the editor is pointed at the copy, so the caller's record need not
    // outlive this call.
    document_ = *record;
    has_document_ = true;
    editor_.SetConversationDocument(&document_);
    editor_.SetReadOnly(false);
    const bool loaded = editor_.LoadConversationComments();
    // Taken right after loading, so the pictures that came with the comments count as stored and
    // are not uploaded again.
    editor_.CollectPictureIds();
    editor_.Invalidate();
    return loaded;
}

bool CConversationCommentsControl::DiscardUnsavedComments() {
    editor_.ForgetUnsavedComments();
    if (!has_document_) {
        return false;
    }
    // LoadComments assigns its argument to document_, so it gets a separate copy instead of a
    // pointer to document_ itself.
    CClientDataConversationDocument open;
    open = document_;
    return LoadComments(&open);
}

bool CConversationCommentsControl::Clear() {
    editor_.ForgetUnsavedComments();
    editor_.RemoveAllEntries();
    // With no entries left this empties the set, so no picture id carries over to the next
    // document.
    editor_.CollectPictureIds();
    // The editor lets go of document_ before it is reset below, so it does not go on working with
    // an empty record.
    editor_.SetConversationDocument(nullptr);
    editor_.SetReadOnly(true);
    has_document_ = false;
    document_ = CClientDataConversationDocument();
    editor_.Invalidate();
    return true;
}

bool CConversationCommentsControl::RenderToPdf(CPDFInterface* pdf, platform::PdfPage** page,
                                               platform::PdfContent** content, double* y,
                                               int32_t* page_number) {
    if (frame_ == nullptr || pdf == nullptr || page == nullptr || content == nullptr || y == nullptr ||
        page_number == nullptr || GetCommentCount() == 0) {
        return false;
    }
    // The pointers are passed on as references, so the caller sees the page, position and page
    // number where the output ended.
    return editor_.RenderToPdf(*pdf, *page, *content, *y, *page_number);
}

bool CConversationCommentsControl::DeleteTemporaryFiles() {
    editor_.DeleteTemporaryFiles();
    return true;
}

void CConversationCommentsControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    // A size message can arrive before Create has made the editor's window, and then there is
    // nothing to move.
    if (editor_.IsWindow()) {
        editor_.MoveWindow(GetContentRect());
        editor_.Invalidate();
    }
}

// Placed by the panel: painting leaves it where it is.
void CConversationCommentsControl::OnPaint(ui::DC& dc) { dc.FillSolidRect(GetClientRect(), GetBackgroundColour()); }
