// Storing the Edit Item dialog's pictures and files beside the item.
//
// A picture in a text is known by its key: a stored picture's key is its
// attachment id, a picture inserted since loading has a key of the editor's
// own numbering, which counts from -2 down and so never meets an id. The
// known attachment ids say which is which; the comments' pictures count
// among them, so that a shown comment's picture is neither uploaded again
// nor deleted.

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "client/collaboration/picture_attachment.h"
#include "client/items/attachments_control.h"
#include "client/items/item_update.h"
#include "client/shell/attachment_file_name.h"
#include "client/shell/main_frame.h"
#include "client/textedit/image_layout_manager.h"
#include "client/textedit/text_edit_control.h"
#include "client/textedit/text_edit_display_entry_image.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_records.h"
#include "foundation/images/brix_image.h"
#include "foundation/images/image_format_png.h"

namespace {

constexpr int64_t kNoComment = -1;
// The name a picture without one is stored under (it goes up as PNG).
constexpr char kPastedPictureName[] = "picture.png";

// The edit controls of the three item texts that the dialog has.
std::vector<CTextEditControl*> TextControls(const ItemUpdateContext& context) {
    std::vector<CTextEditControl*> controls;
    for (CTextEditor* editor : {context.description, context.steps, context.resolution}) {
        if (editor != nullptr) {
            controls.push_back(&editor->GetEditControl());
        }
    }
    return controls;
}

bool KeyInUse(const ItemUpdateContext& context, CTextEditControl& control, int64_t key) {
    return context.known_attachment_ids.count(key) != 0 || control.FindImageEntry(key) != nullptr;
}

// Every unstored picture that holds the key moves to a key of its
// control's numbering that nothing uses.
void FreeKey(ItemUpdateContext& context, CTextEditControl& owner_control,
             const CTextEditDisplayEntryImage* stored, int64_t key) {
    std::vector<CTextEditControl*> controls = TextControls(context);
    if (std::find(controls.begin(), controls.end(), &owner_control) == controls.end()) {
        controls.push_back(&owner_control);
    }
    for (CTextEditControl* control : controls) {
        for (CTextEditDisplayEntryImage* picture : control->GetPictureEntries()) {
            if (picture == stored || picture->layout.image_key != key) {
                continue;
            }
            int64_t fresh = control->next_picture_id--;
            while (fresh == key || KeyInUse(context, *control, fresh)) {
                fresh = control->next_picture_id--;
            }
            picture->layout.image_key = fresh;
        }
    }
}

// The control's picture layout from its shown pictures, naming only those
// that are stored: a picture whose upload failed has no place in the item.
void KeepStoredPicturesInLayout(const ItemUpdateContext& context, CTextEditControl& control) {
    control.StoreImagePositions(true);
    CImageLayoutManager& layout = control.GetPictureLayout();
    std::vector<CImageLayoutManagerEntry> stored;
    for (CImageLayoutManagerEntry* entry = layout.GetFirstEntry(); entry != nullptr;
         entry = layout.GetNextEntry()) {
        if (context.known_attachment_ids.count(entry->image_key) != 0) {
            stored.emplace_back().CopyFrom(*entry);
        }
    }
    layout.EndIteration();
    layout.Clear();
    for (const CImageLayoutManagerEntry& entry : stored) {
        layout.AddEntry(entry.image_key, entry.line_index, entry.horizontal_offset);
    }
}

CBrixString StoredLayoutText(const ItemUpdateContext& context, CTextEditControl& control) {
    KeepStoredPicturesInLayout(context, control);
    return control.GetImageLayoutText();
}

// The ids the dialog's contents use now: its shown pictures and its files.
std::set<int64_t> UsedAttachmentIds(const ItemUpdateContext& context) {
    std::set<int64_t> used;
    for (CTextEditControl* control : TextControls(context)) {
        for (const CTextEditDisplayEntryImage* picture : control->GetPictureEntries()) {
            if (picture->shown && picture->layout.image_key != -1) {
                used.insert(picture->layout.image_key);
            }
        }
    }
    if (context.attachments != nullptr) {
        std::map<int64_t, CClientDataItemExternalFileRef*> files;
        context.attachments->CollectAttachmentIds(files);
        for (const auto& [id, record] : files) {
            used.insert(id);
        }
    }
    const std::set<int64_t> comment_keys = CommentImageKeys(context);
    used.insert(comment_keys.begin(), comment_keys.end());
    used.erase(-1);
    return used;
}

void NotePictureFailure(bool* failed) {
    if (failed != nullptr) {
        *failed = true;
    }
}

}  // namespace

bool CollectUsedAttachments(ItemUpdateContext& context) {
    if (context.attachments != nullptr) {
        context.attachments->SetItem(context.item);
        context.attachments->LoadAttachments();
    }
    const std::set<int64_t> used = UsedAttachmentIds(context);
    context.known_attachment_ids.insert(used.begin(), used.end());
    return !context.known_attachment_ids.empty();
}

bool UploadNewEditorPictures(ItemUpdateContext& context, CTextEditControl& control,
                             int64_t comment_id, bool* failed) {
    CClientInterface* client = ClientOf(context);
    if (client == nullptr || context.item == nullptr) {
        return false;
    }
    control.StoreImagePositions(true);
    // Chosen before any upload: a fresh id may equal another new
    // picture's key for a moment.
    std::vector<CTextEditDisplayEntryImage*> fresh;
    for (CTextEditDisplayEntryImage* picture : control.GetPictureEntries()) {
        if (picture->shown && context.known_attachment_ids.count(picture->layout.image_key) == 0) {
            fresh.push_back(picture);
        }
    }
    bool uploaded = false;
    for (CTextEditDisplayEntryImage* picture : fresh) {
        CClientDataItemExternalFileRef record;
        record.ItemID = context.item->ID;
        record.CommentID = comment_id;
        record.DisplayType = 1;  // a picture of a text, not a file
        // A picture inserted from a file may carry its whole path; a pasted
        // one has no name, and the server stores no attachment without one.
        record.DisplayFilename = GetAttachmentSaveName(picture->name);
        if (record.DisplayFilename.IsEmpty()) {
            record.DisplayFilename = CBrixString(kPastedPictureName);
        }
        if (!EncodePictureAsAttachment(picture, record) ||
            client->AddItemAttachment(record, false) != 0 || record.ID == -1) {
            NotePictureFailure(failed);
            continue;
        }
        picture->layout.image_key = record.ID;
        context.known_attachment_ids.insert(record.ID);
        FreeKey(context, control, picture, record.ID);
        uploaded = true;
    }
    KeepStoredPicturesInLayout(context, control);
    return uploaded;
}

bool UploadNewAttachments(ItemUpdateContext& context, bool* failed) {
    CClientInterface* client = ClientOf(context);
    if (client == nullptr || context.item == nullptr || context.attachments == nullptr) {
        return false;
    }
    bool uploaded = false;
    for (const auto& record : context.attachments->GetAttachments()) {
        if (context.known_attachment_ids.count(record->ID) != 0) {
            continue;
        }
        record->ItemID = context.item->ID;
        record->CommentID = kNoComment;
        record->DisplayType = 0;
        const int64_t unsent = record->ID;
        if (client->AddItemAttachment(*record, true) != 0 || record->ID == -1) {
            record->ID = unsent;
            NotePictureFailure(failed);
            continue;
        }
        context.known_attachment_ids.insert(record->ID);
        for (CTextEditControl* control : TextControls(context)) {
            FreeKey(context, *control, nullptr, record->ID);
        }
        uploaded = true;
    }
    return uploaded;
}

bool DeleteUnusedAttachments(ItemUpdateContext& context, bool* failed) {
    CClientInterface* client = ClientOf(context);
    if (client == nullptr || context.item == nullptr || context.known_attachment_ids.empty()) {
        return false;
    }
    const std::set<int64_t> used = UsedAttachmentIds(context);
    bool deleted = false;
    for (auto it = context.known_attachment_ids.begin(); it != context.known_attachment_ids.end();) {
        if (used.count(*it) != 0) {
            ++it;
            continue;
        }
        if (client->DeleteItemAttachment(context.item->ID, kNoComment, *it) != 0) {
            NotePictureFailure(failed);
            ++it;
            continue;
        }
        deleted = true;
        it = context.known_attachment_ids.erase(it);
    }
    return deleted;
}

bool SaveAttachmentsAndPictures(ItemUpdateContext& context, bool* failed) {
    if (context.item == nullptr) {
        return false;
    }
    bool sent = false;
    for (CTextEditControl* control : TextControls(context)) {
        sent |= UploadNewEditorPictures(context, *control, kNoComment, failed);
    }
    sent |= UploadNewAttachments(context, failed);
    // A text the user left alone keeps the layout it has (perhaps someone
    // else's, taken by the merge).
    if (context.description != nullptr && context.description_changed) {
        context.item->DescriptionIL = StoredLayoutText(context, context.description->GetEditControl());
    }
    if (context.steps != nullptr && context.steps_changed) {
        context.item->StepsToReproduceIL = StoredLayoutText(context, context.steps->GetEditControl());
    }
    if (context.resolution != nullptr && context.resolution_changed) {
        context.item->ResolutionIL = StoredLayoutText(context, context.resolution->GetEditControl());
    }
    sent |= DeleteUnusedAttachments(context, failed);
    return sent;
}
