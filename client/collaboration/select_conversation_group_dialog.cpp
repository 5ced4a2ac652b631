/*
 * Shows the conversation groups in a tree and turns the selected entry into the group that
 * something is moved to. The tree reads the current parent through its dialog pointer and reports
 * selection changes back to the dialog. Each report runs CanChoose again, and its answer switches
 * OK. OnOK asks CanChoose once more before it stores the group, its id and the ids up to the root.
 * The inputs have to be set before OnInitDialog, because the tree is loaded and its first
 * selection made there.
 */
#include "client/collaboration/select_conversation_group_dialog.h"

#include "client/collaboration/dialog_position.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_styles.h"

// ---- CSelectConversationGroupDisplay ----

bool CSelectConversationGroupDisplay::LoadTree() {
    const CClientDataConversationGroup* parent = dialog_ != nullptr ? dialog_->GetCurrentParent() : nullptr;
    if (GetMainFrame() == nullptr || parent == nullptr) return false;
    // Drawing stays off while the rows are loaded and expanded. Nothing between here and
    // SetRedraw(true) may return early, or the tree would stop painting.
    SetRedraw(false);
    LoadSubtree(-1);
    ExpandAll();
    // The parent can be found only once the subtree is loaded. When it is not among the entries
    // the result is false, but the tree stays filled.
    CNavigationDisplayEntry* current = FindEntryById(parent->ID);
    if (current != nullptr) SelectEntry(current);
    SetRedraw(true);
    return current != nullptr;
}

bool CSelectConversationGroupDisplay::OnCommand(int32_t id, int32_t code) {
    if (id == kCommandExpandAllGroups) {
        if (GetMainFrame() != nullptr) {
            SetRedraw(false);
            LoadSubtree(-1);
            ExpandAll();
            SetRedraw(true);
            Invalidate();
        }
        return true;
    }
    if (id == kCommandCollapseAllGroups) {
        if (GetMainFrame() != nullptr) CollapseAll();
        Invalidate();
        return true;
    }
    return CNavigationDisplay::OnCommand(id, code);
}

bool CSelectConversationGroupDisplay::OnUpdateCommand(ui::CommandState& state) {
    if (state.id == kCommandExpandAllGroups || state.id == kCommandCollapseAllGroups) {
        CClientInterface* client = GetClientInterface();
        // With a single row there is nothing to expand or collapse, so both commands need at least
        // two.
        state.Enable(client != nullptr && client->IsConnected() && GetCount() > 1);
        return true;
    }
    return CNavigationDisplay::OnUpdateCommand(state);
}

// ---- CSelectConversationGroupDialog ----

CSelectConversationGroupDialog::CSelectConversationGroupDialog(CMainFrame* frame)
    : CClientResizableDialog(frame, kDialogSelectConversationGroup), frame_(frame) {
    SetFrame(frame);
    tree_.SetDialog(this);
}

bool CSelectConversationGroupDialog::OnInitDialog() {
    const bool result = CClientResizableDialog::OnInitDialog();
    const ui::Rect window = GetWindowRect();
    // The opening size becomes the smallest size. It is read before RestoreDialogPosition, which
    // could otherwise make a saved size the minimum.
    SetMinTrackSize(window.Width(), window.Height());
    if (frame_ != nullptr) frame_->ReloadUserCache();
    tree_.SetMainFrame(frame_);
    tree_.SetOwner(this);
    const uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_HSCROLL |
                           ui::WS_TABSTOP;
    // The 100 by 100 rectangle is only a start; LayoutControls gives the tree its real place
    // below.
    if (tree_.CreateTree(this, ui::Rect{kSpacing, kSpacing, kSpacing + 100, kSpacing + 100}, style)) {
        // Reload comes first because LoadTree returns without loading anything when there is no
        // current parent.
        tree_.Reload();
        tree_.LoadTree();
        tree_.UpdateNoResultsDisplay();
        tree_.Invalidate();
    }
    UpdateButtons();
    LayoutControls();
    RestoreDialogPosition(frame_, *this, kClientOptionSelectConversationGroupDialogPosition);
    UpdateButtons();
    return result;
}

bool CSelectConversationGroupDialog::LayoutControls() {
    // A size message can arrive before the tree window exists, so there may be nothing to place
    // yet.
    if (!IsWindow() || !tree_.IsWindow()) return false;
    const ui::Rect client = GetClientRect();
    int32_t right = client.right - kSpacing;
    const int32_t bottom = client.bottom - kSpacing;
    int32_t buttons_top = bottom;
    // The buttons are placed from the right edge inwards. In a client area 400 wide with buttons
    // 80 wide, Help takes 308 to 388, Cancel 216 to 296 and OK 124 to 204.
    for (int32_t id : {ui::ID_HELP, ui::IDCANCEL, ui::IDOK}) {
        ui::Window* button = GetDlgItem(id);
        if (button == nullptr) continue;
        ui::Rect rect = button->GetWindowRect();
        ScreenToClient(rect);
        button->MoveWindow(right - rect.Width(), bottom - rect.Height(), rect.Width(), rect.Height());
        right -= rect.Width() + kSpacing;
        buttons_top = bottom - rect.Height();
    }
    tree_.MoveWindow(ui::Rect{client.left + kSpacing, kSpacing, client.right - kSpacing, buttons_top - kSpacing});
    return true;
}

void CSelectConversationGroupDialog::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientResizableDialog::OnSize(type, cx, cy);
    LayoutControls();
}

bool CSelectConversationGroupDialog::CanChoose() const {
    const CNavigationDisplayEntry* entry = tree_.GetSelectedNavigationEntry();
    const CClientDataConversationGroup* group = entry != nullptr ? entry->GetGroup() : nullptr;
    if (group == nullptr) return false;
    if (current_parent_ != nullptr && current_parent_->ID == group->ID) return false;
    if (moved_group_ != nullptr) {
        if (tree_.FindEntryByName(entry, moved_group_->Name) != nullptr) return false;
        // Never into itself: the moved group is this entry or one above it.
        for (const CNavigationDisplayEntry* e = entry; e != nullptr; e = e->GetParentEntry()) {
            // Suppose group 9 lies under 5, and 5 under 1. Moving 5 with 9 selected checks 9, then
            // 5, and is refused; moving 9 with 1 selected gets past this loop.
            if (e->GetGroup() != nullptr && e->GetGroup()->ID == moved_group_->ID) return false;
        }
    }
    return true;
}

void CSelectConversationGroupDialog::UpdateButtons() {
    if (ui::Window* ok = GetDlgItem(ui::IDOK)) ok->EnableWindow(CanChoose());
}

bool CSelectConversationGroupDialog::OnSelectionChanged() {
    UpdateButtons();
    return true;
}

void CSelectConversationGroupDialog::OnContextMenu(ui::Point screen) {
    ui::Menu menu;
    if (frame_ != nullptr && menu.LoadMenu(kMenuPopups)) {
        ui::Menu popup = menu.GetSubMenu(kConversationNavigationPopupPosition);
        const int32_t chosen = popup.Track(&tree_, screen);
        // The command is posted rather than run here, so the tree handles it after the popup is
        // finished. Zero means that nothing was picked.
        if (chosen != 0) tree_.PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
    }
    UpdateButtons();
}

void CSelectConversationGroupDialog::OnOK() {
    // Besides not relying on the button's state, this check guarantees that the entry and its
    // group below are not null.
    if (!CanChoose()) return;
    const CNavigationDisplayEntry* entry = tree_.GetSelectedNavigationEntry();
    chosen_ = entry->GetGroup();
    chosen_id_ = chosen_->ID;
    id_path_.clear();
    // With 9 under 5 under 1, choosing 9 gives the path 9, 5, 1. Entries without a group add
    // nothing.
    for (const CNavigationDisplayEntry* e = entry; e != nullptr; e = e->GetParentEntry()) {
        if (e->GetGroup() != nullptr) id_path_.push_back(e->GetGroup()->ID);
    }
    SaveDialogPosition(frame_, *this, kClientOptionSelectConversationGroupDialogPosition);
    CloseWithOK();
}

void CSelectConversationGroupDialog::OnCancel() {
    SaveDialogPosition(frame_, *this, kClientOptionSelectConversationGroupDialogPosition);
    // The results return to their starting values, so a caller reading them after Cancel finds no
    // group.
    chosen_ = nullptr;
    chosen_id_ = -1;
    id_path_.clear();
    CClientResizableDialog::OnCancel();
}

void CSelectConversationGroupDialog::OnHelp() {
    if (frame_ != nullptr) frame_->ShowHelpTopic(kHelpSelectConversationGroup);
}
