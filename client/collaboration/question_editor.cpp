/*
 * Shows and edits questions with their responses on top of the comment editor. Questions and
 * responses share the base class's one entry list, which owns them; a response is also linked to
 * its question, and layout and drawing follow those links, not the list order. Loading empties the
 * list, adds the questions, attaches responses to them when an item is loaded, then sorts and
 * refreshes. The add and delete commands change the list in memory, and a stored entry the user
 * deletes moves to a separate list for the owner to delete later.
 */
#include "client/collaboration/question_editor.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "client/collaboration/add_comment_dialog.h"
#include "client/collaboration/add_question_dialog.h"
#include "client/resources/comment_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/question_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_records.h"
#include "desktop/ui/delete_question.h"
#include "foundation/text/brix_optimized_map.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/tool_bar.h"

namespace {

constexpr int32_t kCommandsOnBar[] = {kCommandAddQuestion, kCommandAddResponse, kCommandEditQuestion,
                                      kCommandDeleteQuestion};

// The records of a GetItemComments answer; the map is emptied.
std::vector<std::unique_ptr<CClientDataComment>> TakeComments(CBrixOptimizedMap& map) {
    std::vector<std::unique_ptr<CClientDataComment>> records;
    for (void* value = map.GetFirst(); value != nullptr; value = map.GetNext()) {
        records.emplace_back(static_cast<CClientDataComment*>(value));
    }
    // The vector owns the records from here on, so the map is emptied with RemoveAll and not with
    // RemoveAllAndFreeValues, which would free them a second time.
    map.ResetCursor();
    map.RemoveAll();
    return records;
}

std::vector<std::unique_ptr<CClientDataComment>> ReadComments(CClientInterface& client,
                                                              int64_t item_id, int64_t document_id,
                                                              int32_t kind) {
    CBrixOptimizedMap map;
    const bool read = client.GetItemComments(item_id, document_id, map, kind) == 0;
    // Taken even when the read failed: records that reached the map before the failure then have
    // an owner, and the clear below deletes them.
    auto records = TakeComments(map);
    if (!read) {
        records.clear();
    }
    return records;
}

}  // namespace

CQuestionEditor::~CQuestionEditor() {
    // The responses' links go before the entries do.
    RemoveAllEntries();
}

// The cast holds because the add methods of this class create their entries as
// CQuestionEditorEntry. Code that puts a plain comment entry into the list would break this and
// the same casts below.
CQuestionEditorEntry* CQuestionEditor::GetQuestionEntry(int32_t index) const {
    return static_cast<CQuestionEditorEntry*>(GetEntry(index));
}

// ---- Creation ----

bool CQuestionEditor::Create(ui::Window* parent, int32_t id) {
    // The comment editor's window without its tool bar; ours instead.
    const bool without = IsWithoutCommands();
    // The flag is borrowed to keep the base from making its own tool bar. It is put back before
    // the result is checked, so a failed creation leaves the setting as it was.
    SetWithoutCommands(true);
    const bool created = CCommentEditor::Create(parent, id);
    SetWithoutCommands(without);
    if (!created) {
        return false;
    }
    if (!without) {
        CreateToolBar(kStringQuestionEditorToolBar, kToolBarQuestionEditor, kBitmapQuestionEditor,
                      kBitmapQuestionEditorHot, kBitmapQuestionEditorDisabled, 0, 20);
        for (int32_t command : kCommandsOnBar) {
            SetToolBarButtonText(command);
        }
        RepositionControlBars();
    }
    UpdateScrollRanges();
    PlaceScrollBars();
    RefreshToolBar();
    return true;
}

// ---- Entries ----

bool CQuestionEditor::AddQuestionEntryForRecord(std::unique_ptr<CClientDataComment> record) {
    return AddRecordEntry(std::move(record), std::make_unique<CQuestionEditorEntry>()) != nullptr;
}

bool CQuestionEditor::AddResponseEntryForRecord(std::unique_ptr<CClientDataComment> record,
                                                CQuestionEditorEntry* question) {
    if (question == nullptr) {
        return false;
    }
    // The list takes ownership of the new entry first; the question then gets a plain pointer to
    // it. Whoever removes a response from the list must therefore undo this link too.
    auto* response = static_cast<CQuestionEditorEntry*>(
        AddRecordEntry(std::move(record), std::make_unique<CQuestionEditorEntry>()));
    return response != nullptr && question->AddChildEntry(response);
}

bool CQuestionEditor::AddNewQuestion(CTextEditor& text_editor,
                                     const std::vector<int64_t>& target_user_ids) {
    CCommentEditorEntry* question = AddWrittenEntry(
        text_editor, std::make_unique<CQuestionEditorEntry>(), CQuestionEditorEntry::kQuestionKind);
    if (question == nullptr) {
        return false;
    }
    // The record to hold the targets is reached through the new entry, so they can be added only
    // after AddWrittenEntry has succeeded. An empty list adds none.
    for (int64_t user : target_user_ids) {
        question->GetRecord()->AddTargetUserID(user);
    }
    return true;
}

bool CQuestionEditor::UpdateQuestionEntry(CCommentEditorEntry* entry, CTextEditor& text_editor) {
    return UpdateEntry(entry, text_editor);
}

bool CQuestionEditor::AddNewResponse(CTextEditor& text_editor, CQuestionEditorEntry* question) {
    if (question == nullptr) {
        return false;
    }
    // Same two steps as for a loaded response: into the shared list, then linked to the question.
    // The difference is that the record comes from the text editor and gets the response kind.
    auto* response = static_cast<CQuestionEditorEntry*>(AddWrittenEntry(
        text_editor, std::make_unique<CQuestionEditorEntry>(), CQuestionEditorEntry::kResponseKind));
    return response != nullptr && question->AddChildEntry(response);
}

// ---- Loading ----

bool CQuestionEditor::LoadItemQuestions() {
    // Comes before the checks, so without a frame or client the editor ends up empty and does not
    // keep the entries of an earlier item.
    RemoveAllEntries();
    CClientInterface* client = GetClientInterface();
    if (GetMainFrame() == nullptr || client == nullptr) {
        return false;
    }
    const int64_t item_id = GetItemId();
    bool any = false;
    for (auto& record : ReadComments(*client, item_id, -1, CQuestionEditorEntry::kQuestionKind)) {
        // Has to precede the next line, which moves the record into its entry and leaves this
        // pointer null.
        client->GetCommentTargetUsers(record->ID, record->TargetUsers);
        any |= AddQuestionEntryForRecord(std::move(record));
    }
    auto responses = ReadComments(*client, item_id, -1, CQuestionEditorEntry::kResponseKind);
    // Maps a response's id to a pointer to its question's id: if response 12 answers question 7,
    // Lookup(12) points to 7.
    CBrixOptimizedMap parentage;
    client->GetCommentParentage(item_id, parentage);
    if (GetEntryCount() > 0 && !responses.empty() && parentage.GetCount() > 0) {
        // Counted before any response joins the same list. With 3 questions the search stays at
        // indexes 0 to 2; it relies on new entries being added behind the questions until
        // ShowLoaded sorts.
        const int32_t questions = GetEntryCount();
        for (auto& record : responses) {
            const void* parent = parentage.Lookup(record->ID);
            if (parent == nullptr) {
                // A response without a known parent gets no entry, and neither does one whose
                // question is not in the list; their records are deleted with the vector.
                continue;
            }
            const int64_t question_id = *static_cast<const int64_t*>(parent);
            for (int32_t i = 0; i < questions; ++i) {
                CQuestionEditorEntry* question = GetQuestionEntry(i);
                if (question->GetRecord()->ID == question_id) {
                    any |= AddResponseEntryForRecord(std::move(record), question);
                    // The record has been moved away, so the search must stop here: another match
                    // would pass on a null record.
                    break;
                }
            }
        }
    }
    // The values are separately allocated ids, so this map, unlike the one in TakeComments, frees
    // them. It happens after the last Lookup.
    parentage.RemoveAllAndFreeValues();
    ShowLoaded();
    return any;
}

void CQuestionEditor::ShowLoaded() {
    // Sorts with oldest_first false, and before the refresh and scroll updates, so that those work
    // on the final order.
    SortEntries(false);
    PlaceScrollBars();
    RefreshEntries();
    UpdateScrollRanges();
    UpdateScrollPositions();
    RefreshToolBar();
}

bool CQuestionEditor::LoadConversationQuestions() {
    RemoveAllEntries();
    CClientInterface* client = GetClientInterface();
    if (GetMainFrame() == nullptr || client == nullptr) {
        return false;
    }
    // Questions are kind 1 in a topic too; kind 0 would list its comments.
    bool any = false;
    // The -1 stands in the item's place and the topic's document id selects the questions;
    // LoadItemQuestions passes the pair the other way round. Target users and responses are not
    // read on this path.
    for (auto& record : ReadComments(*client, -1, GetConversationDocumentId(),
                                     CQuestionEditorEntry::kQuestionKind)) {
        any |= AddQuestionEntryForRecord(std::move(record));
    }
    ShowLoaded();
    return any;
}

// ---- Order, layout and painting ----

void CQuestionEditor::SortEntries(bool oldest_first) {
    CCommentEditor::SortEntries(oldest_first);
    std::lock_guard<CBrixLock> hold(GetLock());
    // The base has ordered the shared list, but responses are placed and drawn in the order of
    // their question's own list, so that list needs sorting as well.
    for (auto& entry : EntryList()) {
        static_cast<CQuestionEditorEntry*>(entry.get())->SortChildren(oldest_first);
    }
}

void CQuestionEditor::PlaceEntries(bool relayout) {
    std::lock_guard<CBrixLock> hold(GetLock());
    // The y position runs down through each question and then its responses. With a content top of
    // 10, a gap of 5 and a question 40 high, the question starts at 15 and ends at 55, and its
    // first response starts at 60.
    int32_t y = GetContentRect().top + kEntryGap;
    for (auto& entry : EntryList()) {
        auto* question = static_cast<CQuestionEditorEntry*>(entry.get());
        if (!question->IsQuestion()) {
            // Responses are in this list too, but they get their place below, under their
            // question; handling them here would place them twice.
            continue;
        }
        question->Layout(y, relayout, 0);
        y = question->GetEntryRect().bottom + kEntryGap;
        for (CQuestionEditorEntry* response : question->GetResponses()) {
            // A response whose Layout returns false takes no room: y stays put and the next
            // response uses the same position.
            if (response->Layout(y, relayout, kResponseShift)) {
                y = response->GetEntryRect().bottom + kEntryGap;
            }
        }
    }
}

void CQuestionEditor::LayoutEntries() { PlaceEntries(true); }

void CQuestionEditor::PositionEntries() { PlaceEntries(false); }

bool CQuestionEditor::DrawEntries() {
    bool any = false;
    for (auto& entry : EntryList()) {
        auto* question = static_cast<CQuestionEditorEntry*>(entry.get());
        // A question that does not draw keeps its responses from being drawn too, and the result
        // is true only when at least one question was drawn.
        if (!question->IsQuestion() || !question->Draw()) {
            continue;
        }
        any = true;
        for (CQuestionEditorEntry* response : question->GetResponses()) {
            response->Draw();
        }
    }
    return any;
}

// ---- Rights ----

bool CQuestionEditor::CanAddResponse() {
    if (!CanAddComment()) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    return GetSelectedQuestion() != nullptr;
}

CQuestionEditorEntry* CQuestionEditor::GetSelectedQuestion() {
    // Exactly one entry must be selected, and it must be a question. A question selected together
    // with one of its responses counts as 2 and gives null, as does a single selected response.
    if (GetSelectedCount() != 1) {
        return nullptr;
    }
    for (auto& entry : EntryList()) {
        auto* question = static_cast<CQuestionEditorEntry*>(entry.get());
        if (question->IsSelected()) {
            return question->IsQuestion() ? question : nullptr;
        }
    }
    return nullptr;
}

int32_t CQuestionEditor::GetEditTemplate(const CCommentEditorEntry& entry) const {
    return static_cast<const CQuestionEditorEntry&>(entry).IsQuestion() ? kDialogEditQuestion
                                                                        : kDialogEditResponse;
}

// ---- Commands ----

void CQuestionEditor::OnAddQuestion() {
    if (!CanAddQuestion()) {
        return;
    }
    ClearSelection();
    CAddQuestionDialog dialog(GetMainFrame());
    dialog.SetQuestionEditor(this);
    if (dialog.DoModal() == ui::IDOK &&
        AddNewQuestion(dialog.GetTextEditor(), dialog.GetChosenUsers())) {
        AfterListChange();
    }
    // Runs after a cancelled dialog as well, because the selection was already cleared and the
    // buttons depend on it.
    RefreshToolBar();
}

void CQuestionEditor::OnAddResponse() {
    CQuestionEditorEntry* question = nullptr;
    if (CanAddResponse()) {
        // Must be fetched before ClearSelection below, since afterwards GetSelectedQuestion would
        // find no selected entry.
        question = GetSelectedQuestion();
    }
    if (question == nullptr) {
        return;
    }
    ClearSelection();
    CAddCommentDialog dialog(GetMainFrame(), kDialogAddResponse);
    dialog.SetCommentEditor(this);
    if (dialog.DoModal() == ui::IDOK && AddNewResponse(dialog.GetTextEditor(), question)) {
        AfterListChange();
    }
    RefreshToolBar();
}

void CQuestionEditor::OnEditQuestion() { OnEditComment(); }

void CQuestionEditor::OnDeleteQuestion() {
    // Held from collecting the raw pointers below until their entries are erased, message box
    // included, so another thread that takes this lock cannot remove an entry in between.
    std::lock_guard<CBrixLock> hold(GetLock());
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !CanDeleteComment()) {
        RefreshToolBar();
        return;
    }
    const int64_t user = frame->GetLoggedInUserId();
    // The user's own selected entries go; a question takes its responses,
    // whoever wrote them: the server deletes stored ones with it, and new
    // ones would be stored answering nothing.
    std::set<CQuestionEditorEntry*> chosen;
    std::set<CQuestionEditorEntry*> going;
    const CQuestionEditorEntry* first = nullptr;
    for (auto& entry : EntryList()) {
        auto* e = static_cast<CQuestionEditorEntry*>(entry.get());
        // Selected entries written by others are passed over silently. If none remains, the method
        // ends without asking.
        if (e->IsSelected() && !IsReadOnly() && e->IsAuthoredBy(user)) {
            if (first == nullptr) first = e;
            chosen.insert(e);
            going.insert(e);
            if (e->IsQuestion()) {
                going.insert(e->GetResponses().begin(), e->GetResponses().end());
            }
        }
    }
    if (first == nullptr) {
        RefreshToolBar();
        return;
    }
    // The question names the one entry chosen, or counts them.
    const CBrixString question = DeleteQuestion(
        first->IsQuestion() ? kStringDeleteQuestionQuestion : kStringDeleteResponseQuestion,
        first->GetDateText(), kStringDeleteQuestionsQuestion, chosen.size());
    if (frame->ShowMessageBox(this, question, ui::MB_YESNO | ui::MB_ICONERROR) != ui::IDYES) {
        RefreshToolBar();
        return;
    }
    // Riders are the entries whose question goes as well. Say the user selects question Q and its
    // response A, both their own, and B is another's response to Q: chosen is Q and A, going is Q,
    // A and B, riders are A and B, so only Q can reach the deleted list. This must be worked out
    // before the links are cut.
    std::set<CQuestionEditorEntry*> riders;
    for (CQuestionEditorEntry* e : going) {
        if (going.count(e->GetParentQuestion()) != 0) {
            riders.insert(e);
        }
    }
    // The links are plain pointers. A response deleted alone must leave its question's list, or
    // the next layout would reach a destroyed entry.
    for (CQuestionEditorEntry* e : going) {
        e->DetachFromParent();
    }
    auto& entries = EntryList();
    bool any = false;
    // The header has no increment because erase already returns the next position; only the branch
    // that keeps an entry steps forward.
    for (auto it = entries.begin(); it != entries.end();) {
        auto* e = static_cast<CQuestionEditorEntry*>(it->get());
        if (going.count(e) == 0) {
            ++it;
            continue;
        }
        // Only a stored entry the user chose waits for the owner's delete; a
        // response going with its question is gone with it on the server.
        if (chosen.count(e) != 0 && riders.count(e) == 0 && e->GetRecord()->ID != -1) {
            DeletedList().push_back(std::move(*it));
        }
        // Drops the empty pointer left by the move above, or destroys the entry if it was not
        // moved, as with a new one whose ID is -1.
        it = entries.erase(it);
        any = true;
    }
    if (any) {
        PlaceScrollBars();
        UpdateScrollRanges();
        UpdateScrollPositions();
        SetModified();
        Invalidate();
    }
    RefreshToolBar();
}

void CQuestionEditor::ShowContextMenu(ui::Point point) {
    CMainFrame* frame = GetMainFrame();
    ui::Menu menu;
    if (frame == nullptr || IsWithoutCommands() || !menu.LoadMenu(kMenuPopups)) {
        return;
    }
    // ClientToScreen converts in place, so it works on a copy of the client point.
    ui::Point screen = point;
    ClientToScreen(screen);
    ui::Menu popup = menu.GetSubMenu(kQuestionEditControlPopupPosition);
    // The popup's items are enabled by the same tests OnUpdateCommand uses for these commands; a
    // changed rule has to reach both.
    popup.EnableMenuItem(kCommandAddQuestion, CanAddQuestion());
    popup.EnableMenuItem(kCommandAddResponse, CanAddResponse());
    popup.EnableMenuItem(kCommandEditQuestion, CanEditComment());
    popup.EnableMenuItem(kCommandDeleteQuestion, CanDeleteComment());
    const int32_t chosen = frame->TrackPopupMenu(popup, screen.x, screen.y, this);
    if (chosen != 0) {
        // A result of 0 means nothing was chosen. The command is posted, not called, so it runs
        // through OnCommand after this method has returned and its menu objects are gone.
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
    }
}

void CQuestionEditor::OnLButtonDblClk(uint32_t flags, ui::Point point) {
    // Selecting first makes the edit apply to the entry under the pointer; the Ctrl state is
    // passed along with the point.
    SelectAt(point, (flags & ui::MK_CONTROL) != 0);
    OnEditQuestion();
}

void CQuestionEditor::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    // No check of rights is needed here, because OnDeleteQuestion makes its own before it changes
    // anything.
    if (key == ui::VK_DELETE) {
        OnDeleteQuestion();
        return;
    }
    CCommentEditor::OnKeyDown(key, repeat, flags);
}

bool CQuestionEditor::OnCommand(int32_t id, int32_t code) {
    switch (id) {
        case kCommandAddQuestion:
            OnAddQuestion();
            return true;
        case kCommandAddResponse:
            OnAddResponse();
            return true;
        case kCommandEditQuestion:
            OnEditQuestion();
            return true;
        case kCommandDeleteQuestion:
            OnDeleteQuestion();
            return true;
        case ui::ID_HELP:
            if (GetMainFrame() != nullptr) {
                GetMainFrame()->ShowHelpTopic(kHelpQuestionEditor);
            }
            Invalidate();
            return true;
        default:
            return CCommentEditor::OnCommand(id, code);
    }
}

bool CQuestionEditor::OnUpdateCommand(ui::CommandState& state) {
    switch (state.id) {
        case kCommandAddQuestion:
            // OnAddQuestion and OnAddResponse repeat these tests when they run, so a command that
            // arrives while its button is disabled changes nothing.
            state.Enable(CanAddQuestion());
            return true;
        case kCommandAddResponse:
            state.Enable(CanAddResponse());
            return true;
        case kCommandEditQuestion:
            state.Enable(CanEditComment());
            return true;
        case kCommandDeleteQuestion:
            state.Enable(CanDeleteComment());
            return true;
        default:
            return CCommentEditor::OnUpdateCommand(state);
    }
}
