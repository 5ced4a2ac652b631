// The navigation control's thirteen commands, when each is enabled, and
// the context menu that offers them.

#include <functional>
#include <memory>

#include "client/collaboration/conversation_document_view.h"
#include "client/collaboration/conversation_group_dialog.h"
#include "client/collaboration/conversation_navigation_control.h"
#include "client/collaboration/conversation_properties_dialog.h"
#include "client/collaboration/conversation_topic_dialog.h"
#include "client/collaboration/select_conversation_group_dialog.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/shell_text.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

constexpr int32_t kPrivateGroupType = 1;
constexpr int32_t kTopicKind = 0;

// The commands of the popup, which the menu greys by their rules.
constexpr int32_t kPopupCommands[] = {
    kCommandAddConversationGroup,    kCommandEditConversationGroup,  kCommandDeleteConversationGroup,
    kCommandAddConversationTopic,    kCommandEditConversationTopic,  kCommandCopyConversationTopic,
    kCommandDeleteConversationTopic, kCommandRequestForComment,      kCommandMoveConversationGroup,
    kCommandMoveConversationTopic,   kCommandConversationProperties,
};

// False for no entry and for a topic entry, which has no group, so a true result also means that
// GetGroup() can be used.
bool MayEdit(const CNavigationDisplayEntry* entry) {
    return entry != nullptr && entry->GetGroup() != nullptr && entry->GetGroup()->MayChange != 0;
}

}  // namespace

// ---- When each command is enabled ----

bool CConversationNavigationControl::IsSelectedTopicEdited() const {
    // True only when the document open in the view is the selected topic itself. Unsaved changes
    // in another open document do not count.
    const CClientDataConversationDocument* topic = tree_.GetSelectedDocument();
    return topic != nullptr && view_ != nullptr && view_->GetOpenDocumentId() == topic->ID &&
           view_->HasUnsavedChanges();
}

// The single rule for each command, shared by the popup menu, the tool bar states and OnCommand.
// Without a connected client everything is disabled, and so is an unknown command id.
bool CConversationNavigationControl::IsCommandEnabled(int32_t command) const {
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    if (client == nullptr || !client->IsConnected()) return false;
    const CNavigationDisplayEntry* selected = tree_.GetSelectedNavigationEntry();
    const CClientDataConversationDocument* topic = selected != nullptr ? selected->GetDocument() : nullptr;
    // The right to edit, copy, move or delete a topic comes from the group that holds it, not from
    // the topic's own flag. If that group is not in the tree, topic_group is null and MayEdit
    // refuses.
    const CNavigationDisplayEntry* topic_group = topic != nullptr ? tree_.FindEntryById(topic->ParentGroupID) : nullptr;
    const bool edited = IsSelectedTopicEdited();
    switch (command) {
    case kCommandAddConversationGroup:
        // With nothing selected the new group goes to the root, so there is no parent whose rights
        // need checking.
        if (selected == nullptr) return true;
        // Here a topic answers with its own MayChange flag, while a group answers through MayEdit.
        return (topic != nullptr ? topic->MayChange != 0 : MayEdit(selected)) && !edited;
    case kCommandEditConversationGroup:
    case kCommandDeleteConversationGroup:
    case kCommandAddConversationTopic:
        return MayEdit(selected) && !edited;
    case kCommandEditConversationTopic:
    case kCommandCopyConversationTopic:
    case kCommandMoveConversationTopic:
        return topic != nullptr && MayEdit(topic_group) && !edited;
    case kCommandDeleteConversationTopic:
        return topic != nullptr && MayEdit(topic_group) && !edited && view_ != nullptr;
    case kCommandMoveConversationGroup:
        // Moving takes a child away from its parent, so the parent must be editable too. A root
        // group has no parent and needs only its own right.
        return MayEdit(selected) && (selected->GetParentEntry() == nullptr || MayEdit(selected->GetParentEntry()));
    case kCommandRequestForComment:
        // MayEdit comes before IsPrivate because it also rules out a null topic_group.
        return topic != nullptr && MayEdit(topic_group) && !topic_group->IsPrivate() && !edited;
    case kCommandConversationProperties:
        return tree_.GetCount() > 0 && selected != nullptr;
    case kCommandExpandAllGroups:
    case kCommandCollapseAllGroups:
        return tree_.GetRootEntryCount() > 0;
    default:
        return false;
    }
}

// ---- Groups ----

void CConversationNavigationControl::OnAddGroup() {
    // The record is built locally, sent to the server, and put into the tree only after the server
    // accepts it. Every earlier exit leaves the tree as it was.
    if (!IsReady()) return;
    CNavigationDisplayEntry* selected = tree_.GetSelectedNavigationEntry();
    const CClientDataConversationGroup* selected_group = selected != nullptr ? selected->GetGroup() : nullptr;
    CAddConversationGroupDialog dialog(frame_, kStringAddGroupCaption, this);
    // Below an entry that already has a product, or below a private group, the product cannot be
    // chosen freely. The dialog then opens its product list only for a group added at the root.
    dialog.SetProductSelectable(
        !(selected != nullptr && selected->HasProductAssociation()) &&
        !(selected_group != nullptr && selected->IsPrivate()));
    // With an entry selected, the private box becomes available only once Add at root is ticked.
    dialog.SetPrivacySelectable(selected == nullptr);
    if (dialog.DoModal() != ui::IDOK || dialog.GetName().IsEmpty()) return;
    if (selected != nullptr && tree_.FindEntryByName(selected, dialog.GetName()) != nullptr) {
        frame_->ShowMessageBox(this, FormatShellText(kStringGroupExists, dialog.GetName()), ui::MB_ICONERROR);
        return;
    }
    auto group = std::make_unique<CClientDataConversationGroup>();
    group->Name = dialog.GetName();
    group->Description = dialog.GetDescription();
    group->ProductID = dialog.GetProductId();
    group->MayChange = 1;
    group->Type = dialog.IsPrivate() ? kPrivateGroupType : 0;
    // With a topic selected the server makes a root group: the entry goes
    // there too.
    const bool at_root = dialog.IsAddAtRoot() || selected_group == nullptr;
    // A subgroup of a private group is private whatever the dialog returned: with the box unticked
    // Type starts as 0, and a private parent turns it into 1.
    if (!at_root) {
        group->ParentGroupID = selected_group->ID;
        if (selected->IsPrivate()) group->Type = kPrivateGroupType;
    }
    group->CreationUserID = frame_->GetLoggedInUserId();
    // On refusal the unique_ptr frees the record, and nothing has been shown yet.
    if (!frame_->GetClientInterface()->AddConversationGroup(*group)) return;
    // Ownership of the record passes to the tree here, so group must not be used below this line.
    // A null parent stands for the root level.
    CNavigationDisplayEntry* entry = tree_.InsertRecordEntry(group.release(), at_root ? nullptr : selected);
    tree_.UpdateNoResultsDisplay();
    if (entry == nullptr) return;
    entry->ExpandParent();
    tree_.SelectEntry(entry);
    // selected is non-null here, because at_root is true whenever no group is selected.
    if (!at_root) selected->SortChildren();
    if (at_root) tree_.SortRootEntries();
    tree_.Invalidate();
}

// Walks depth first through the subgroups present in the tree and sets the product on their
// records. Topic entries are skipped. It sends nothing: the caller has already had the server make
// the same change.
void CConversationNavigationControl::ApplyProductToSubgroups(CNavigationDisplayEntry* entry, int64_t product_id) {
    for (CBaseTreeControlEntry* child : entry->GetChildren()) {
        auto* below = dynamic_cast<CNavigationDisplayEntry*>(child);
        if (below == nullptr || below->GetGroup() == nullptr) continue;
        below->GetGroup()->ProductID = product_id;
        ApplyProductToSubgroups(below, product_id);
    }
}

// Collects the edits in a separate record, so a refused update leaves the shown group untouched.
// The server's acceptance is followed by copying the three editable values back and renaming the
// entry.
void CConversationNavigationControl::OnEditGroupCommand() {
    CNavigationDisplayEntry* entry = tree_.GetSelectedNavigationEntry();
    if (!IsReady() || entry == nullptr || entry->GetGroup() == nullptr) return;
    CClientDataConversationGroup* group = entry->GetGroup();
    CAddConversationGroupDialog dialog(frame_, kStringEditGroupCaption, this);
    dialog.SetAddMode(false);
    dialog.SetGroup(group);
    // A product set on an ancestor governs this group as well, so the list is locked in that case.
    dialog.SetProductSelectable(!entry->HasAncestorProduct());
    if (dialog.DoModal() != ui::IDOK || dialog.GetName().IsEmpty()) return;
    CNavigationDisplayEntry* parent = entry->GetParentEntry();
    CNavigationDisplayEntry* same = parent != nullptr ? tree_.FindEntryByName(parent, dialog.GetName()) : nullptr;
    // The search under the parent can find the group itself, for example when only the description
    // was edited. Only a different entry with that name is a conflict.
    if (same != nullptr && same != entry) {
        frame_->ShowMessageBox(this, FormatShellText(kStringRenameGroupExists, dialog.GetName()),
                               ui::MB_ICONERROR);
        return;
    }
    // The record changes only once the server took the change.
    CClientDataConversationGroup changed;
    // The dialog does not edit these four values, so they are carried over from the existing
    // record for the update to be complete.
    changed.ID = group->ID;
    changed.ParentGroupID = group->ParentGroupID;
    changed.CreationUserID = group->CreationUserID;
    changed.Type = group->Type;
    changed.Name = dialog.GetName();
    changed.Description = dialog.GetDescription();
    changed.ProductID = dialog.GetProductId();
    // OK after a look sends nothing.
    if (changed.Name == group->Name && changed.Description == group->Description &&
        changed.ProductID == group->ProductID) {
        return;
    }
    CClientInterface* client = frame_->GetClientInterface();
    if (!client->UpdateConversationGroup(changed)) return;
    group->Name = changed.Name;
    group->Description = changed.Description;
    group->ProductID = changed.ProductID;
    tree_.RenameGroupEntry(group, entry);
    // A second request passes the product on to the subgroups, and the local records follow only
    // if it succeeds. With product 42 every subgroup in the tree gets 42; with -1 the subgroups
    // keep what they have.
    if (group->ProductID != -1 && client->UpdateConversationGroupParent(*group)) {
        ApplyProductToSubgroups(entry, group->ProductID);
    }
    tree_.Invalidate();
}

void CConversationNavigationControl::OnDeleteGroupCommand() {
    CNavigationDisplayEntry* entry = tree_.GetSelectedNavigationEntry();
    if (!IsReady() || !MayEdit(entry)) return;
    // The || chain sends the delete only after Yes, and either a No or a refusal by the server
    // leaves everything in place. MB_DEFBUTTON2 makes No the default, so a stray Enter deletes
    // nothing.
    if (frame_->ShowMessageBox(this, FormatShellText(kStringDeleteGroupQuestion, entry->GetGroup()->Name),
                               ui::MB_YESNO | ui::MB_ICONERROR | ui::MB_DEFBUTTON2) != ui::IDYES ||
        !frame_->GetClientInterface()->DeleteConversationGroup(entry->GetGroup()->ID)) {
        return;
    }
    // This needs the entry, so it must run before DeleteEntry. The selection is dropped first as
    // well, so that the tree does not keep a deleted entry selected.
    ClearViewIfShownUnder(entry);
    tree_.SetSelectedEntry(nullptr);
    tree_.DeleteEntry(entry);
    tree_.UpdateNoResultsDisplay();
    tree_.Invalidate();
}

void CConversationNavigationControl::OnMoveGroup() {
    CNavigationDisplayEntry* entry = tree_.GetSelectedNavigationEntry();
    // The enabled rule also proves that an entry is selected and that it has a group, which the
    // lines below use without checking.
    if (!IsReady() || !IsCommandEnabled(kCommandMoveConversationGroup)) return;
    CNavigationDisplayEntry* parent = entry->GetParentEntry();
    CSelectConversationGroupDialog dialog(frame_);
    dialog.SetCurrentParent(parent != nullptr ? parent->GetGroup() : nullptr);
    dialog.SetMovedGroup(entry->GetGroup());
    const int64_t group_id = entry->GetGroup()->ID;
    // MoveEntry calls this before it deletes the entry and only with a chosen group, so both entry
    // and GetChosenGroup() are still valid in the failure message.
    MoveEntry(entry, dialog, [&](int64_t target_id) {
        if (frame_->GetClientInterface()->MoveConversationGroup(group_id, target_id)) return true;
        frame_->ShowMessageBox(this, FormatShellText(kStringMoveGroupFailed, entry->GetGroup()->Name,
                                                     dialog.GetChosenGroup()->Name),
                               ui::MB_ICONERROR);
        return false;
    });
}

// Shared by group and topic moves; send makes the server call that differs between them. The old
// entry is deleted and the record placed again under the target, so the caller's entry pointer is
// dead after a successful send. Returns the entry at its new place, or null when the dialog was
// cancelled, the send failed, or the target or the moved entry could not be placed in the tree.
CNavigationDisplayEntry* CConversationNavigationControl::MoveEntry(
    CNavigationDisplayEntry* entry, CSelectConversationGroupDialog& dialog,
    const std::function<bool(int64_t)>& send) {
    if (dialog.DoModal() != ui::IDOK || dialog.GetChosenGroup() == nullptr) return nullptr;
    const int64_t target_id = dialog.GetChosenGroupId();
    // Reverses the dialog's order for ExpandToPath: ids 9, 4, 1 become 1, 4, 9.
    const std::vector<int64_t> path(dialog.GetIdPath().rbegin(), dialog.GetIdPath().rend());
    if (!send(target_id)) return nullptr;
    ClearViewIfShownUnder(entry);
    tree_.SetRedraw(false);
    // The record is taken out of the entry first, so that it outlives DeleteEntry. A group entry
    // fills the first pointer and a topic entry the second; whatever is not handed back to the
    // tree below is freed on return.
    std::unique_ptr<CClientDataConversationGroup> group(entry->DetachGroup());
    std::unique_ptr<CClientDataConversationDocument> topic(entry->DetachDocument());
    tree_.SetSelectedEntry(nullptr);
    tree_.DeleteEntry(entry);
    // The path's levels load here: the moved record may come with them.
    ExpandToPath(path);
    CNavigationDisplayEntry* target = tree_.FindEntryById(target_id);
    CNavigationDisplayEntry* moved = nullptr;
    if (target != nullptr) {
        // The target may have had no children until now, so it is marked as having some.
        target->GetGroup()->HasChildren = 1;
        if (group != nullptr) {
            group->ParentGroupID = target_id;
            // Expanding the path may already have loaded the record from the server at its new
            // place. Looking it up by id first avoids a second entry for the same group; the
            // detached copy is then simply freed.
            moved = tree_.FindEntryById(group->ID);
            if (moved == nullptr) moved = tree_.InsertRecordEntry(group.release(), target);
        } else {
            topic->ParentGroupID = target_id;
            // The same check for topics, made only within the target group.
            moved = target->FindTopicEntry(topic->ID);
            if (moved == nullptr) moved = tree_.InsertTopicEntry(topic.release(), target);
        }
        target->SortChildren();
    }
    if (moved != nullptr) {
        moved->ExpandParent();
        tree_.SelectEntry(moved);
    }
    // Reached whether or not the target was found, so that redrawing is always switched on again.
    tree_.SetRedraw(true);
    tree_.Invalidate();
    return moved;
}

// ---- Topics ----

void CConversationNavigationControl::OnAddTopic() {
    // Only a group can take a topic, so a selected topic or an empty selection ends here.
    CNavigationDisplayEntry* group_entry = tree_.GetSelectedNavigationEntry();
    if (!IsReady() || group_entry == nullptr || group_entry->GetGroup() == nullptr) return;
    CAddConversationTopicDialog dialog(frame_, kStringAddTopicCaption, this);
    dialog.SetTemplateChoice(true);
    if (dialog.DoModal() != ui::IDOK || dialog.GetTitle().IsEmpty()) return;
    // Titles must be unique within the group. This is checked before anything is sent.
    if (group_entry->FindTopicEntryByTitle(dialog.GetTitle()) != nullptr) {
        frame_->ShowMessageBox(this, FormatShellText(kStringTopicExists, dialog.GetTitle()), ui::MB_ICONERROR);
        return;
    }
    auto topic = std::make_unique<CClientDataConversationDocument>();
    topic->Type = kTopicKind;
    topic->Title = dialog.GetTitle();
    topic->ParentGroupID = group_entry->GetGroup()->ID;
    topic->UserID = frame_->GetLoggedInUserId();
    topic->MayChange = 1;
    CClientInterface* client = frame_->GetClientInterface();
    if (!client->AddConversationTopic(*topic)) return;
    // A template id of -1 means that no template was chosen. The topic already exists on the
    // server by now, so a failed read or copy does not stop it from being added to the tree; only
    // loading it into the view is skipped.
    if (dialog.GetTemplateId() != -1 && view_ != nullptr) {
        CClientDataConversationDocument source;
        if (client->GetConversationDocument(dialog.GetTemplateId(), source) &&
            view_->CopyDocumentContent(source, *topic)) {
            view_->LoadDocument(*topic);
        }
    }
    // Hands the record to the tree, so the copying and loading that use *topic have to come before
    // it.
    CNavigationDisplayEntry* entry = tree_.InsertTopicEntry(topic.release(), group_entry);
    if (entry == nullptr) return;
    entry->ExpandParent();
    tree_.SelectEntry(entry);
    group_entry->SortChildren();
    tree_.Invalidate();
}

// Works on the record in place, unlike the group edit: the new title is written first and put back
// if the server refuses. The parent entry is needed for the duplicate check and the sorting, so a
// topic without one is ignored.
void CConversationNavigationControl::OnEditTopicTitleCommand() {
    CNavigationDisplayEntry* entry = tree_.GetSelectedNavigationEntry();
    CNavigationDisplayEntry* parent = entry != nullptr ? entry->GetParentEntry() : nullptr;
    if (!IsReady() || parent == nullptr || entry->GetDocument() == nullptr) return;
    CClientDataConversationDocument* topic = entry->GetDocument();
    CAddConversationTopicDialog dialog(frame_, kStringEditTopicCaption, this);
    dialog.SetAddMode(false);
    dialog.SetTopic(topic);
    if (dialog.DoModal() != ui::IDOK || dialog.GetTitle().IsEmpty()) return;
    CNavigationDisplayEntry* same = parent->FindTopicEntryByTitle(dialog.GetTitle());
    // The topic's own entry does not count as a conflict, so confirming the same title is not an
    // error and reaches the unchanged check below.
    if (same != nullptr && same != entry) {
        frame_->ShowMessageBox(this, FormatShellText(kStringRenameTopicExists, dialog.GetTitle()),
                               ui::MB_ICONERROR);
        return;
    }
    const CBrixString previous = topic->Title;
    if (dialog.GetTitle() == previous) {
        return;  // the title as it was: nothing to send
    }
    topic->Title = dialog.GetTitle();
    if (!frame_->GetClientInterface()->UpdateConversationTopic(*topic)) {
        topic->Title = previous;
        return;
    }
    // The new title can change the topic's place among its siblings, so they are sorted again
    // before the entry is selected.
    tree_.RenameTopicEntry(topic, entry);
    parent->SortChildren();
    tree_.SelectEntry(entry);
    tree_.Invalidate();
}

// Creates a new topic in the source's group and then copies the content through the view, which is
// why a view is required.
void CConversationNavigationControl::OnCopyTopic() {
    CNavigationDisplayEntry* entry = tree_.GetSelectedNavigationEntry();
    // PromptSaveDocument comes before any copying, and a false result abandons the command.
    if (!IsReady() || view_ == nullptr || !PromptSaveDocument() || entry == nullptr ||
        entry->GetDocument() == nullptr) {
        return;
    }
    const CClientDataConversationDocument& source = *entry->GetDocument();
    CNavigationDisplayEntry* group_entry = tree_.FindEntryById(source.ParentGroupID);
    if (group_entry == nullptr) return;
    CCopyConversationTopicDialog dialog(frame_, this);
    dialog.SetSourceDocument(&source);
    if (dialog.DoModal() != ui::IDOK || dialog.GetTitle().IsEmpty()) return;
    if (group_entry->FindTopicEntryByTitle(dialog.GetTitle()) != nullptr) {
        frame_->ShowMessageBox(this, FormatShellText(kStringCopyTopicExists, dialog.GetTitle()), ui::MB_ICONERROR);
        return;
    }
    SetCursorShape(ui::CursorShape::Wait);
    auto topic = std::make_unique<CClientDataConversationDocument>();
    topic->Type = kTopicKind;
    topic->Title = dialog.GetTitle();
    topic->ParentGroupID = source.ParentGroupID;
    topic->UserID = frame_->GetLoggedInUserId();
    topic->MayChange = 1;
    bool copied = false;
    // Kept as a copy so that the failure message does not depend on the source record after the
    // tree has changed.
    const CBrixString source_title = source.Title;
    if (frame_->GetClientInterface()->AddConversationTopic(*topic)) {
        // copied stays false both when the server refuses the topic and when only the content
        // fails, so one message serves both. In the second case the new topic still appears in the
        // tree.
        copied = view_->CopyDocumentContent(source, *topic);
        if (copied) view_->LoadDocument(*topic);
        if (CNavigationDisplayEntry* added = tree_.InsertTopicEntry(topic.release(), group_entry)) {
            tree_.SelectEntry(added);
            group_entry->SortChildren();
        }
        tree_.Invalidate();
    }
    // Restored before the message box, so that the user does not answer it under a wait cursor.
    SetCursorShape(ui::CursorShape::Arrow);
    if (!copied) {
        frame_->ShowMessageBox(this, FormatShellText(kStringCopyTopicFailed, source_title), ui::MB_ICONERROR);
    }
}

// Follows the same order as deleting a group: ask, delete on the server, clear the view, drop the
// selection, then remove the entry. The right checked is that of the parent entry.
void CConversationNavigationControl::OnDeleteTopicCommand() {
    CNavigationDisplayEntry* entry = tree_.GetSelectedNavigationEntry();
    if (!IsReady() || entry == nullptr || entry->GetDocument() == nullptr || !MayEdit(entry->GetParentEntry())) {
        return;
    }
    if (frame_->ShowMessageBox(this, FormatShellText(kStringDeleteTopicQuestion, entry->GetDocument()->Title),
                               ui::MB_YESNO | ui::MB_ICONERROR | ui::MB_DEFBUTTON2) != ui::IDYES ||
        !frame_->GetClientInterface()->DeleteConversationTopic(entry->GetDocument()->ID)) {
        return;
    }
    ClearViewIfShownUnder(entry);
    tree_.SetSelectedEntry(nullptr);
    tree_.DeleteEntry(entry);
    tree_.Invalidate();
}

void CConversationNavigationControl::OnMoveTopic() {
    CNavigationDisplayEntry* entry = tree_.GetSelectedNavigationEntry();
    // The enabled rule covers the selection, its document and the group that holds it, so
    // old_group cannot be null below.
    if (!IsReady() || !IsCommandEnabled(kCommandMoveConversationTopic)) return;
    CNavigationDisplayEntry* old_group = tree_.FindEntryById(entry->GetDocument()->ParentGroupID);
    CSelectConversationGroupDialog dialog(frame_);
    dialog.SetCurrentParent(old_group->GetGroup());
    dialog.SetMovedTopic(entry->GetDocument());
    const int64_t document_id = entry->GetDocument()->ID;
    MoveEntry(entry, dialog, [&](int64_t target_id) {
        if (frame_->GetClientInterface()->MoveConversationTopic(document_id, target_id)) return true;
        frame_->ShowMessageBox(this, FormatShellText(kStringMoveTopicFailed, entry->GetDocument()->Title,
                                                     dialog.GetChosenGroup()->Name),
                               ui::MB_ICONERROR);
        return false;
    });
}

// Only passes the selected topic on; the view carries out the request.
void CConversationNavigationControl::OnRequestForComment() {
    const CClientDataConversationDocument* topic = tree_.GetSelectedDocument();
    if (IsReady() && view_ != nullptr && topic != nullptr) view_->RequestForComment(*topic);
}

// ---- The whole tree ----

void CConversationNavigationControl::OnExpandAll() {
    // The subtree is loaded before expanding, since ExpandAll can open only what the tree holds.
    // Redrawing is off meanwhile, so the many changes appear in one repaint.
    if (!IsReady()) return;
    tree_.SetRedraw(false);
    tree_.LoadSubtree(-1);
    tree_.ExpandAll();
    tree_.SetRedraw(true);
    tree_.Invalidate();
}

void CConversationNavigationControl::OnCollapseAll() {
    if (!IsReady()) return;
    tree_.SetRedraw(false);
    tree_.CollapseAll();
    tree_.SetRedraw(true);
    tree_.Invalidate();
}

void CConversationNavigationControl::OnProperties() {
    CNavigationDisplayEntry* entry = tree_.GetSelectedNavigationEntry();
    if (!IsReady() || entry == nullptr) return;
    // Loads the group's children before the dialog opens, as the dialog is given the tree along
    // with the entry.
    if (entry->GetGroup() != nullptr) tree_.LoadChildren(entry->GetGroup()->ID, true);
    // The topic lists leave out whether the user may comment: the topic
    // itself says.
    if (CClientDataConversationDocument* topic = entry->GetDocument()) {
        // Read into a separate record so that only the two permission flags are taken over. If the
        // read fails, the topic keeps its old flags and the dialog opens all the same.
        CClientDataConversationDocument read;
        if (frame_->GetClientInterface()->GetConversationDocument(topic->ID, read)) {
            topic->MayChange = read.MayChange;
            topic->MayWrite = read.MayWrite;
        }
    }
    CConversationPropertiesDialog dialog(frame_, &tree_, entry, this);
    dialog.DoModal();
}

// ---- Menu and routing ----

void CConversationNavigationControl::OnContextMenu(ui::Point screen) {
    // The tool bar is brought up to date after the menu closes, whether or not a command was
    // chosen.
    ShowContextMenu(screen);
    UpdateToolBar();
}

void CConversationNavigationControl::ShowContextMenu(ui::Point screen) {
    ui::Menu menu;
    if (frame_ == nullptr || !menu.LoadMenu(kMenuPopups)) return;
    ui::Menu popup = menu.GetSubMenu(kConversationNavigationPopupPosition);
    // Expand and collapse are not in kPopupCommands, so this loop leaves their state alone.
    for (int32_t command : kPopupCommands) popup.EnableMenuItem(command, IsCommandEnabled(command));
    const int32_t chosen = popup.Track(this, screen);
    // The choice is posted, not run here, so the command starts after the menu is gone and goes
    // through OnCommand, which checks its rule again. Zero means that nothing was chosen.
    if (chosen != 0) PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
}

bool CConversationNavigationControl::OnCommand(int32_t id, int32_t code) {
    // Every command keeps to its rule, whether it comes from the menu, the
    // tool bar, a double click or the Delete key: an edited topic is never
    // changed or deleted under the editor.
    using Handler = void (CConversationNavigationControl::*)();
    // Pairs each command id with its handler. A new command needs an entry here, a case in
    // IsCommandEnabled, which otherwise reports it as disabled, and a place in OnUpdateCommand.
    static constexpr struct {
        int32_t id;
        Handler handler;
    } kHandlers[] = {
        {kCommandAddConversationGroup, &CConversationNavigationControl::OnAddGroup},
        {kCommandEditConversationGroup, &CConversationNavigationControl::OnEditGroupCommand},
        {kCommandDeleteConversationGroup, &CConversationNavigationControl::OnDeleteGroupCommand},
        {kCommandAddConversationTopic, &CConversationNavigationControl::OnAddTopic},
        {kCommandEditConversationTopic, &CConversationNavigationControl::OnEditTopicTitleCommand},
        {kCommandCopyConversationTopic, &CConversationNavigationControl::OnCopyTopic},
        {kCommandDeleteConversationTopic, &CConversationNavigationControl::OnDeleteTopicCommand},
        {kCommandRequestForComment, &CConversationNavigationControl::OnRequestForComment},
        {kCommandMoveConversationGroup, &CConversationNavigationControl::OnMoveGroup},
        {kCommandMoveConversationTopic, &CConversationNavigationControl::OnMoveTopic},
        {kCommandExpandAllGroups, &CConversationNavigationControl::OnExpandAll},
        {kCommandCollapseAllGroups, &CConversationNavigationControl::OnCollapseAll},
        {kCommandConversationProperties, &CConversationNavigationControl::OnProperties},
    };
    for (const auto& entry : kHandlers) {
        if (entry.id != id) continue;
        // A disabled command is still reported as handled, so it does not travel on to the base
        // class. The handler may have changed the selection or the rights, so the tool bar is
        // updated afterwards.
        if (IsCommandEnabled(id)) (this->*entry.handler)();
        UpdateToolBar();
        return true;
    }
    return CClientNativeDisplayControl::OnCommand(id, code);
}

// Uses the same rule as OnCommand, so a button is enabled exactly when its command would run.
// Expand and collapse are tested separately because kPopupCommands leaves them out; other ids go
// to the base class.
bool CConversationNavigationControl::OnUpdateCommand(ui::CommandState& state) {
    for (int32_t command : kPopupCommands) {
        if (state.id == command) {
            state.Enable(IsCommandEnabled(command));
            return true;
        }
    }
    if (state.id == kCommandExpandAllGroups || state.id == kCommandCollapseAllGroups) {
        state.Enable(IsCommandEnabled(state.id));
        return true;
    }
    return CClientNativeDisplayControl::OnUpdateCommand(state);
}
