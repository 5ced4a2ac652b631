/*
 * Hosts the conversation tree and stands between it and the document view. OnSelectionChanged,
 * OpenTopicDocument and ClearDocumentView first go through PromptSaveDocument, and false from them
 * means the step did not go ahead. An allowed selection change writes the selected path to the
 * options as text, from which RestoreNavigationPath later finds the place again. A group's
 * children may not be loaded yet, so code that goes to a place works from the root down, loading
 * each level before it looks for the next. SetMainFrame belongs before CreateIn, because the tool
 * bar, the options and the client all come from the frame.
 */
#include "client/collaboration/conversation_navigation_control.h"

#include <algorithm>
#include <string>

#include "client/collaboration/conversation_document_view.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "client/shell/shell_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/window_styles.h"

namespace {

constexpr char kPathSeparator = '|';

// The ids of an option 148 text, root first; parts that are not numbers
// are skipped.
std::vector<int64_t> ParsePath(const std::string& text) {
    std::vector<int64_t> ids;
    size_t start = 0;
    // The bound is inclusive so that the empty part after a trailing separator is still visited;
    // std::stoll throws on it and it is dropped. "5|x|12" gives 5 and 12. After the last part
    // start becomes size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(kPathSeparator, start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        try {
            size_t used = 0;
            // Throws for text without a leading number and for values out of range, and both are
            // skipped alike. Digits followed by other text still count: "7a" gives 7.
            const long long id = std::stoll(part, &used);
            if (used > 0) ids.push_back(id);
        } catch (const std::exception&) {
        }
        start = end + 1;
    }
    return ids;
}

}  // namespace

CConversationNavigationControl::CConversationNavigationControl() {
    tree_.SetOwner(this);
}

// The tree is a member and outlives this body, so it is detached here to keep its own teardown
// from calling back into a control that is already being destroyed.
CConversationNavigationControl::~CConversationNavigationControl() { tree_.SetOwner(nullptr); }

void CConversationNavigationControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    tree_.SetMainFrame(frame);
}

bool CConversationNavigationControl::CreateIn(ui::Window* parent, int32_t id) {
    if (!Create(parent, id)) return false;
    // The tool bar comes before the tree because the tree is placed in what GetContentRect returns
    // afterwards. Without a frame the control still works as a bare tree.
    if (frame_ != nullptr) {
        CreateToolBar(kStringConversationNavigationToolBar, kToolBarConversationNavigation,
                      kBitmapConversationNavigation, kBitmapConversationNavigationHot,
                      kBitmapConversationNavigationDisabled, 0, 20);
        for (int32_t command : {kCommandAddConversationGroup, kCommandEditConversationGroup,
                                kCommandDeleteConversationGroup, kCommandAddConversationTopic,
                                kCommandEditConversationTopic, kCommandDeleteConversationTopic}) {
            SetToolBarButtonText(command);
        }
    }
    tree_.SetMainFrame(frame_);
    tree_.SetOwner(this);
    const uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_VSCROLL | ui::WS_HSCROLL | ui::WS_TABSTOP;
    if (!tree_.CreateTree(this, GetContentRect(), style)) return false;
    AddChildControl(&tree_);
    ModifyStyle(ui::WS_BORDER, 0);
    tree_.Reload();
    ResizeTree();
    return true;
}

bool CConversationNavigationControl::IsReady() const {
    return frame_ != nullptr && frame_->GetClientInterface() != nullptr;
}

void CConversationNavigationControl::ResizeTree() {
    // A size change can arrive before CreateIn has made the tree, so both windows are checked.
    if (!IsWindow() || !tree_.IsWindow()) return;
    tree_.MoveWindow(GetContentRect());
    Invalidate();
    RepositionControlBars();
}

void CConversationNavigationControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    ResizeTree();
}

void CConversationNavigationControl::OnPaint(ui::DC&) {
    // The control draws nothing of its own here; it only has the tree repaint itself.
    if (tree_.IsWindow()) tree_.Invalidate();
}

void CConversationNavigationControl::UpdateToolBar() {
    if (ui::ToolBar* bar = GetToolBar()) bar->UpdateCommands();
}

// ---- The unsaved topic ----

bool CConversationNavigationControl::PromptSaveDocument() {
    // True means the caller may go on: nothing was edited, the edit was discarded, or it was
    // saved. Cancel and a failed save both give false and leave the edit in place.
    if (frame_ == nullptr || view_ == nullptr || !view_->HasUnsavedChanges()) return true;
    const int32_t answer = frame_->ShowMessageBox(this, ui::Resources::String(kStringCurrentTopicEdited),
                                                  ui::MB_YESNOCANCEL | ui::MB_ICONERROR);
    if (answer == ui::IDNO) {
        view_->DiscardChanges();
        return true;
    }
    if (answer != ui::IDYES) return false;
    if (view_->SaveDocument()) return true;
    // The edit is still in the editor: the user stays with it.
    CBrixString title;
    const CClientDataConversationDocument* open = tree_.GetSelectedDocument();
    // The title is taken from the selected entry only if that is the topic being edited. When the
    // selection has already moved to another topic, the message is shown with an empty title
    // rather than the wrong one.
    if (open != nullptr && open->ID == view_->GetOpenDocumentId()) title = open->Title;
    frame_->ShowMessageBox(this, FormatShellText(kStringSaveTopicFailed, title), ui::MB_ICONERROR);
    return false;
}

bool CConversationNavigationControl::OpenTopicDocument(CNavigationDisplayEntry* entry) {
    // The prompt stands last in the condition so that the user is not asked to save or discard for
    // an entry that could not be opened anyway.
    if (frame_ == nullptr || view_ == nullptr || entry == nullptr || entry->GetDocument() == nullptr ||
        !PromptSaveDocument()) {
        return false;
    }
    return view_->ShowDocument(*entry->GetDocument());
}

bool CConversationNavigationControl::ClearDocumentView(CNavigationDisplayEntry*) {
    if (frame_ == nullptr || view_ == nullptr || !PromptSaveDocument()) return false;
    return view_->ClearDocument();
}

bool CConversationNavigationControl::OnSelectionChanged() {
    const bool allowed = PromptSaveDocument();
    // A refused change must not be remembered, or the stored path would name a place the user
    // never went to. The tool bar is refreshed in both cases.
    if (allowed) SaveNavigationPath();
    UpdateToolBar();
    return allowed;
}

// Looks for the open document at the entry and then through its descendants with an explicit stack
// instead of recursion. The view is cleared directly, without PromptSaveDocument, so an unsaved
// edit is not asked about here.
void CConversationNavigationControl::ClearViewIfShownUnder(CNavigationDisplayEntry* entry) {
    if (view_ == nullptr || entry == nullptr) return;
    const int64_t open = view_->GetOpenDocumentId();
    // -1 stands for no open document, so there is nothing to search for.
    if (open == -1) return;
    bool shown = entry->GetDocument() != nullptr && entry->GetDocument()->ID == open;
    std::vector<CBaseTreeControlEntry*> pending(entry->GetChildren().begin(), entry->GetChildren().end());
    while (!shown && !pending.empty()) {
        auto* next = dynamic_cast<CNavigationDisplayEntry*>(pending.back());
        pending.pop_back();
        if (next == nullptr) continue;
        shown = next->GetDocument() != nullptr && next->GetDocument()->ID == open;
        pending.insert(pending.end(), next->GetChildren().begin(), next->GetChildren().end());
    }
    if (shown) view_->ClearDocument();
}

// ---- The selected path ----

bool CConversationNavigationControl::SaveNavigationPath() {
    CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
    if (options == nullptr) return false;
    std::string text;
    // Walks from the selection up to the root and puts each id in front, so the text ends up root
    // first. Topic 40 in group 12 under root 5 grows as "40", "12|40", "5|12|40". With no
    // selection the text is empty, which RestoreNavigationPath treats as nothing stored.
    for (const CNavigationDisplayEntry* e = tree_.GetSelectedNavigationEntry(); e != nullptr;
         e = e->GetParentEntry()) {
        const int64_t id = e->GetDocument() != nullptr ? e->GetDocument()->ID
                                                       : (e->GetGroup() != nullptr ? e->GetGroup()->ID : -1);
        text = std::to_string(id) + (text.empty() ? "" : kPathSeparator + text);
    }
    return options->SetString(kClientOptionConversationNavigationText, CBrixString(text.c_str()));
}

bool CConversationNavigationControl::RestoreNavigationPath() {
    CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
    CBrixString stored;
    if (options == nullptr || !options->GetString(kClientOptionConversationNavigationText, &stored) ||
        stored.IsEmpty()) {
        return false;
    }
    stored.MakeAnsi();
    const std::vector<int64_t> ids = ParsePath(stored.GetAnsi());
    tree_.SetRedraw(false);
    // The first pass only loads. Each group must have its children before the next id can be
    // found, so "5|12|40" loads 5, which makes 12 findable, and then 12, which brings in 40.
    for (int64_t id : ids) {
        CNavigationDisplayEntry* entry = tree_.FindEntryById(id);
        if (entry != nullptr && !entry->AreChildrenLoaded()) tree_.OnEntryExpanding(entry);
    }
    CNavigationDisplayEntry* group = nullptr;
    CNavigationDisplayEntry* topic = nullptr;
    // The second pass narrows down from the first id that has an entry. Ids that no longer exist
    // are passed over, so if topic 40 is gone the selection falls back to group 12, the deepest
    // group still found.
    for (int64_t id : ids) {
        if (group == nullptr) {
            group = tree_.FindEntryById(id);
            continue;
        }
        if (CNavigationDisplayEntry* below = group->FindGroupEntry(id)) {
            group = below;
        } else if ((topic = group->FindTopicEntry(id)) != nullptr) {
            break;
        }
    }
    CNavigationDisplayEntry* chosen = topic != nullptr ? topic : group;
    if (chosen != nullptr) {
        // The parents are expanded before the selection so that the chosen item is visible.
        // Redrawing is off since the first pass and must be turned on again on every way out from
        // there.
        chosen->ExpandParent();
        tree_.SelectItem(chosen->GetItem());
    }
    tree_.SetRedraw(true);
    tree_.Invalidate();
    return chosen != nullptr;
}

// ---- Bringing a topic into view ----

bool CConversationNavigationControl::ExpandToPath(const std::vector<int64_t>& root_first) {
    CNavigationDisplayEntry* last = nullptr;
    for (int64_t id : root_first) {
        CNavigationDisplayEntry* entry = tree_.FindEntryById(id);
        if (entry == nullptr) continue;
        tree_.OnEntryExpanding(entry);
        entry->Expand();
        last = entry;
    }
    // Ids without an entry are skipped above, so last may be a higher group than the one asked
    // for. Only a match with the final id counts: for 5, 12 with 12 missing, 5 is expanded but
    // nothing is selected and the result is false.
    const bool found = last != nullptr && !root_first.empty() && last->GetGroup()->ID == root_first.back();
    if (found) tree_.SelectEntry(last);
    return found;
}

bool CConversationNavigationControl::ShowTopic(int64_t document_id, int64_t group_id) {
    CClientInterface* client = IsReady() ? frame_->GetClientInterface() : nullptr;
    if (client == nullptr || document_id == -1 || group_id == -1) return false;
    tree_.SetRedraw(false);
    // The server lists the group first and the root last.
    CBrixOptimizedMap path;
    std::vector<int64_t> root_first;
    if (client->GetConversationGroupPath(group_id, path)) {
        for (void* v = path.GetFirst(); v != nullptr; v = path.GetNext()) {
            // Inserting at the front turns the order round: 12, 5 from the server becomes 5, 12.
            // The ids are copied out because the map's values are freed right after the loop.
            root_first.insert(root_first.begin(), *static_cast<int64_t*>(v));
        }
        path.ResetCursor();
    }
    path.RemoveAllAndFreeValues();
    for (int64_t id : root_first) {
        CNavigationDisplayEntry* entry = tree_.FindEntryById(id);
        if (entry != nullptr) {
            tree_.OnEntryExpanding(entry);
            entry->Expand();
        }
    }
    // Looked up even if the path request failed, since the group may already be loaded in the
    // tree.
    CNavigationDisplayEntry* group = tree_.FindEntryById(group_id);
    CNavigationDisplayEntry* topic = group != nullptr ? group->FindTopicEntry(document_id) : nullptr;
    if (topic != nullptr) tree_.SelectItem(topic->GetItem());
    tree_.SetRedraw(true);
    tree_.Invalidate();
    UpdateToolBar();
    // Selecting can be refused when the user cancels the save prompt, so success is read from the
    // selection itself and not assumed.
    return topic != nullptr && tree_.GetSelectedNavigationEntry() == topic;
}

bool CConversationNavigationControl::ShowTopicById(int64_t document_id) {
    CClientInterface* client = IsReady() ? frame_->GetClientInterface() : nullptr;
    CClientDataConversationDocument document;
    // The caller knows only the topic, so its record is fetched from the server to learn the
    // parent group that ShowTopic needs.
    if (client == nullptr || !client->GetConversationDocument(document_id, document)) return false;
    return ShowTopic(document_id, document.ParentGroupID) && tree_.GetSelectedDocument() != nullptr;
}
