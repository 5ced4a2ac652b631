// Saving the Edit Item dialog's comments and questions. Their editors keep
// every change in memory; here they reach the server, each entry before its
// pictures, whose ids its layout names only after the second update.

#include <functional>
#include <set>

#include "client/collaboration/comment_editor.h"
#include "client/collaboration/question_editor.h"
#include "client/items/item_update.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_optimized_map.h"

namespace {

// The flag is only raised here and never cleared, so one bool can gather the failures of several
// steps in a row. Null means the caller does not ask.
void NoteFailure(bool* failed) {
    if (failed != nullptr) {
        *failed = true;
    }
}

// The keys of a map AddMissingImageKeys filled; the map is emptied.
std::set<int64_t> TakeKeys(CBrixOptimizedMap& keys) {
    // The ids come from GetCurrentKey; a value only shows that the cursor stands on an entry. They
    // are copied out before the values are freed.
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

// A dialog without this editor simply adds no keys, which lets the callers pass the context's
// pointer unchecked.
bool CollectEditorImageKeys(CCommentEditor* editor, CBrixOptimizedMap& keys) {
    if (editor == nullptr) {
        return false;
    }
    bool added = false;
    for (int32_t i = 0; i < editor->GetEntryCount(); ++i) {
        // The |= still calls the right side once added is true, so the keys of later entries are
        // collected too.
        added |= CCommentEditor::AddMissingImageKeys(editor->GetEntry(i)->GetEditControl(), keys);
    }
    return added;
}

// Entries in got still belong to the editor. Their records have changed only in memory, so the
// caller has to send each one again.
bool UploadEditorPictures(ItemUpdateContext& context, CCommentEditor* editor,
                          std::vector<CCommentEditorEntry*>* got, bool* failed) {
    if (editor == nullptr) {
        return false;
    }
    bool uploaded = false;
    for (int32_t i = 0; i < editor->GetEntryCount(); ++i) {
        CCommentEditorEntry* entry = editor->GetEntry(i);
        CClientDataComment* record = entry->GetRecord();
        // An entry the server refused has no id to own pictures.
        if (record == nullptr || record->ID == -1) {
            continue;
        }
        if (UploadNewEditorPictures(context, entry->GetEditControl(), record->ID, failed)) {
            // Taken after the upload, when the layout names the pictures by the ids the server
            // gave them; read earlier it would still hold the temporary ones.
            record->TextIL = entry->GetEditControl().GetImageLayoutText();
            if (got != nullptr) {
                got->push_back(entry);
            }
            uploaded = true;
        }
    }
    return uploaded;
}

// What the comments and the questions share: oldest first, new entries
// added (211, then after_add), the user's other stored ones updated (213),
// the user's deleted ones deleted (215), new pictures uploaded and their
// entries updated again (191, 213). The entries just added join *added.
bool StoreEntries(ItemUpdateContext& context, CCommentEditor& editor,
                  const std::function<void(CCommentEditorEntry&)>& after_add,
                  std::set<const CCommentEditorEntry*>* added, bool* failed) {
    // Both callers pass CanSave first. ClientOf answers null without a frame, so the frame, the
    // client and the item can be used here unchecked.
    CClientInterface* client = ClientOf(context);
    const int64_t user = context.frame->GetLoggedInUserId();
    // Entries are added in list order, so the sort has to come before the first request.
    editor.SortEntriesDefault();
    bool sent = false;
    for (int32_t i = 0; i < editor.GetEntryCount(); ++i) {
        CCommentEditorEntry* entry = editor.GetEntry(i);
        CClientDataComment* record = entry->GetRecord();
        // An ID of -1 marks an entry the server does not have yet; stored ones wait for the second
        // pass.
        if (record == nullptr || record->ID != -1) {
            continue;
        }
        record->ItemID = context.item->ID;
        record->ConversationDocumentID = -1;
        // An add counts only when the call answers 0 and the record received an id. Otherwise the
        // ID goes back to -1, which makes the update pass, the picture upload and the response
        // lists below pass over the entry.
        if (client->AddItemComment(*record) != 0 || record->ID == -1) {
            record->ID = -1;
            NoteFailure(failed);
            continue;
        }
        added->insert(entry);
        // Runs once the record has its server id, which the question's target users are stored
        // under. SaveComments passes nullptr, which makes the function empty.
        if (after_add) {
            after_add(*entry);
        }
        sent = true;
    }
    // Sends each stored entry of the user, whether or not its text changed. Entries from the first
    // pass are left out because the server just received them, and other people's are not the
    // user's to update.
    for (int32_t i = 0; i < editor.GetEntryCount(); ++i) {
        CCommentEditorEntry* entry = editor.GetEntry(i);
        if (added->count(entry) != 0 || !entry->IsAuthoredBy(user) ||
            entry->GetRecord()->ID == -1) {
            continue;
        }
        const bool updated = client->UpdateItemComment(*entry->GetRecord()) == 0;
        sent |= updated;
        if (!updated)
            NoteFailure(failed);
    }
    for (const auto& entry : editor.GetDeletedEntries()) {
        const CClientDataComment* record = entry->GetRecord();
        // An entry written and deleted in the same session still has ID -1: the server never saw
        // it, so there is nothing to ask for.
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
    // A new comment with a picture therefore costs three requests: the add, the upload under the
    // comment's id, and this update, which carries the layout with the picture's stored id.
    std::vector<CCommentEditorEntry*> got;
    UploadEditorPictures(context, &editor, &got, failed);
    for (CCommentEditorEntry* entry : got) {
        const bool updated = client->UpdateItemComment(*entry->GetRecord()) == 0;
        sent |= updated;
        if (!updated)
            NoteFailure(failed);
    }
    return sent;
}

// The null tests come before IsModified and guard the whole save. An editor without changes sends
// nothing, not even the closing notice.
bool CanSave(const ItemUpdateContext& context, CCommentEditor* editor) {
    return editor != nullptr && ClientOf(context) != nullptr && context.item != nullptr &&
           editor->IsModified();
}

}  // namespace

// Both editors fill the same map, and an id named in a comment and in a question comes out once.
std::set<int64_t> CommentImageKeys(const ItemUpdateContext& context) {
    CBrixOptimizedMap keys;
    CollectCommentImageKeys(context, keys);
    CollectQuestionImageKeys(context, keys);
    return TakeKeys(keys);
}

bool CollectCommentImageKeys(const ItemUpdateContext& context, CBrixOptimizedMap& keys) {
    return CollectEditorImageKeys(context.comments, keys);
}

bool CollectQuestionImageKeys(const ItemUpdateContext& context, CBrixOptimizedMap& keys) {
    return CollectEditorImageKeys(context.questions, keys);
}

bool UploadCommentPictures(ItemUpdateContext& context, std::vector<CCommentEditorEntry*>* got,
                           bool* failed) {
    return UploadEditorPictures(context, context.comments, got, failed);
}

bool UploadQuestionPictures(ItemUpdateContext& context, std::vector<CCommentEditorEntry*>* got,
                            bool* failed) {
    return UploadEditorPictures(context, context.questions, got, failed);
}

bool SaveComments(ItemUpdateContext& context, bool* failed) {
    if (!CanSave(context, context.comments)) {
        return false;
    }
    std::set<const CCommentEditorEntry*> added;
    // The set of added entries matters only inside StoreEntries here; SaveQuestions goes on to use
    // its own. A false result does not hold back the notice below.
    const bool sent = StoreEntries(context, *context.comments, nullptr, &added, failed);
    // The answer says whether anybody watched; nothing failed either way.
    ClientOf(context)->NotifyItemCommentChanged(context.item->ID, -1);
    return sent;
}

bool SaveQuestions(ItemUpdateContext& context, bool* failed) {
    CQuestionEditor* editor = context.questions;
    if (!CanSave(context, editor)) {
        return false;
    }
    CClientInterface* client = ClientOf(context);
    // StoreEntries calls this for each newly added entry. AddCommentTargetUser answers true on
    // success, unlike the comment requests, where 0 is success. One refused user is noted and the
    // rest are still sent.
    const auto add_targets = [&](CCommentEditorEntry& entry) {
        const CBrixList& targets = entry.GetRecord()->TargetUsers;
        for (const CBrixListElement* e = targets.GetHead(); e != nullptr; e = e->next) {
            if (!client->AddCommentTargetUser(entry.GetRecord()->ID,
                                              *static_cast<const int64_t*>(e->value))) {
                NoteFailure(failed);
            }
        }
    };
    std::set<const CCommentEditorEntry*> added;
    // Has to finish before the response lists are written: a list pairs the ids of a question and
    // its responses, and new entries get theirs here.
    bool sent = StoreEntries(context, *editor, add_targets, &added, failed);

    // Which response answers which question lives apart from the records:
    // each question's list is written again, in display order.
    const int64_t item_id = context.item->ID;
    std::vector<const CQuestionEditorEntry*> asked;
    std::vector<const CQuestionEditorEntry*> answered;
    for (int32_t i = 0; i < editor->GetEntryCount(); ++i) {
        const CQuestionEditorEntry* question = editor->GetQuestionEntry(i);
        const int64_t question_id = question->GetRecord()->ID;
        // Responses stand in the same entry list and are reached through their question instead. A
        // question the server refused has no id to hang responses on.
        if (!question->IsQuestion() || question_id == -1) {
            continue;
        }
        // The answer only says whether there was a list to delete.
        client->DeleteCommentParentage(question_id);
        bool new_response = false;
        for (const CQuestionEditorEntry* response : question->GetResponses()) {
            const int64_t response_id = response->GetRecord()->ID;
            // A refused response is left out of the list. If question 40 has responses 41, -1 and
            // 43, the server gets the pairs 40/41 and 40/43, in that order.
            if (response_id == -1) {
                continue;
            }
            if (!client->AddCommentParentage(question_id, response_id)) {
                NoteFailure(failed);
                continue;
            }
            // Only a response added in this run and successfully tied to its question counts as an
            // answer to tell about; rewriting the pairs of older responses raises no notice.
            new_response |= added.count(response) != 0;
        }
        // A question added together with its first response joins both lists and gets both
        // notices. They are sent after the loop, when the response lists of all questions have
        // been written.
        if (added.count(question) != 0) {
            asked.push_back(question);
        }
        if (new_response) {
            answered.push_back(question);
        }
    }
    // The notices' answers say whether anybody was told; nothing failed.
    for (const CQuestionEditorEntry* question : asked) {
        // The notice carries the first target user's id, or -1 when the question names nobody.
        const CBrixListElement* first = question->GetRecord()->TargetUsers.GetHead();
        const int64_t target = first != nullptr ? *static_cast<const int64_t*>(first->value) : -1;
        client->NotifyItemQuestionAdded(item_id, question->GetRecord()->ID, target);
        sent = true;
    }
    for (const CQuestionEditorEntry* question : answered) {
        client->NotifyItemQuestionAnswered(item_id, question->GetRecord()->ID,
                                           context.frame->GetLoggedInUserId());
        sent = true;
    }
    // Sent last and whatever the results above were, so it does not count towards sent.
    client->NotifyItemQuestionChanged(item_id, -1);
    return sent;
}
