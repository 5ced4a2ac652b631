// Saving the Edit Item dialog's comments. The comment editor keeps every
// change in memory; here they reach the server, each comment before its
// pictures, whose ids its layout names only after the second update.

#include <set>

#include "client/collaboration/comment_editor.h"
#include "client/items/item_update.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_optimized_map.h"

namespace {

void NoteFailure(bool* failed) {
    if (failed != nullptr) {
        *failed = true;
    }
}

// The keys of a map AddMissingImageKeys filled; the map is emptied.
std::set<int64_t> TakeKeys(CBrixOptimizedMap& keys) {
    std::set<int64_t> found;
    for (void* value = keys.GetFirst(); value != nullptr; value = keys.GetNext()) {
        int64_t key = -1;
        if (keys.GetCurrentKey(&key)) {
            found.insert(key);
        }
    }
    keys.ResetCursor();
    keys.RemoveAllAndFreeValues();
    return found;
}

// The picture ids a comment's layout names.
std::set<int64_t> PictureKeys(CCommentEditorEntry& entry) {
    CBrixOptimizedMap keys;
    CCommentEditor::AddMissingImageKeys(entry.GetEditControl(), keys);
    return TakeKeys(keys);
}

}  // namespace

std::set<int64_t> CommentImageKeys(const ItemUpdateContext& context) {
    CBrixOptimizedMap keys;
    CollectCommentImageKeys(context, keys);
    return TakeKeys(keys);
}

bool CollectCommentImageKeys(const ItemUpdateContext& context, CBrixOptimizedMap& keys) {
    CCommentEditor* editor = context.comments;
    if (editor == nullptr) {
        return false;
    }
    bool added = false;
    for (int32_t i = 0; i < editor->GetEntryCount(); ++i) {
        added |= CCommentEditor::AddMissingImageKeys(editor->GetEntry(i)->GetEditControl(), keys);
    }
    return added;
}

bool UploadCommentPictures(ItemUpdateContext& context, std::vector<CCommentEditorEntry*>* got,
                           bool* failed) {
    CCommentEditor* editor = context.comments;
    if (editor == nullptr) {
        return false;
    }
    bool uploaded = false;
    for (int32_t i = 0; i < editor->GetEntryCount(); ++i) {
        CCommentEditorEntry* entry = editor->GetEntry(i);
        CClientDataComment* record = entry->GetRecord();
        // A comment the server refused has no id to own pictures.
        if (record == nullptr || record->ID == -1) {
            continue;
        }
        if (UploadNewEditorPictures(context, entry->GetEditControl(), record->ID, failed)) {
            record->TextIL = entry->GetEditControl().GetImageLayoutText();
            if (got != nullptr) {
                got->push_back(entry);
            }
            uploaded = true;
        }
    }
    return uploaded;
}

bool SaveComments(ItemUpdateContext& context, bool* failed) {
    CCommentEditor* editor = context.comments;
    CClientInterface* client =
        context.frame != nullptr ? context.frame->GetClientInterface() : nullptr;
    if (editor == nullptr || client == nullptr || context.item == nullptr ||
        !editor->IsModified()) {
        return false;
    }
    const int64_t user = context.frame->GetLoggedInUserId();
    editor->SortEntriesDefault();
    bool sent = false;
    std::set<const CCommentEditorEntry*> added;
    for (int32_t i = 0; i < editor->GetEntryCount(); ++i) {
        CCommentEditorEntry* entry = editor->GetEntry(i);
        CClientDataComment* record = entry->GetRecord();
        if (record == nullptr || record->ID != -1) {
            continue;
        }
        record->ItemID = context.item->ID;
        record->ConversationDocumentID = -1;
        if (client->AddItemComment(*record) != 0 || record->ID == -1) {
            record->ID = -1;
            NoteFailure(failed);
            continue;
        }
        added.insert(entry);
        sent = true;
    }
    for (int32_t i = 0; i < editor->GetEntryCount(); ++i) {
        CCommentEditorEntry* entry = editor->GetEntry(i);
        if (added.count(entry) != 0 || !entry->IsAuthoredBy(user) || entry->GetRecord()->ID == -1) {
            continue;
        }
        const bool updated = client->UpdateItemComment(*entry->GetRecord()) == 0;
        sent |= updated;
        if (!updated)
            NoteFailure(failed);
    }
    for (const auto& entry : editor->GetDeletedEntries()) {
        const CClientDataComment* record = entry->GetRecord();
        if (!entry->IsAuthoredBy(user) || record->ID == -1) {
            continue;
        }
        if (client->DeleteItemComment(context.item->ID, -1, record->ID) != 0) {
            NoteFailure(failed);
            continue;
        }
        // Its pictures went with it on the server.
        for (int64_t key : PictureKeys(*entry)) {
            context.known_attachment_ids.erase(key);
        }
        sent = true;
    }
    std::vector<CCommentEditorEntry*> got;
    UploadCommentPictures(context, &got, failed);
    for (CCommentEditorEntry* entry : got) {
        const bool updated = client->UpdateItemComment(*entry->GetRecord()) == 0;
        sent |= updated;
        if (!updated)
            NoteFailure(failed);
    }
    // The answer says whether anybody watched; nothing failed either way.
    client->NotifyItemCommentChanged(context.item->ID, -1);
    return sent;
}

bool SaveQuestions(ItemUpdateContext&) {
    return false;
}
