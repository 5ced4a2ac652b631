/*
 * Fills a list with users from the frame's cache and turns the picked rows into one id or a set of
 * ids. Opening loads the limits first; then the base class creates the list and calls Fill, which
 * runs again on a filter change and on F5. In multiple mode a working set carries the choice
 * across refills: the rows' state is merged into it before they are removed, and the new rows are
 * selected from it. OK merges a last time and writes the set to the caller's vector.
 */
#include "client/shell/select_user_dialog.h"

#include <QString>

#include "client/resources/client_list_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_interface.h"
#include "foundation/text/brix_optimized_map.h"
#include "platform/ui/messages.h"
#include "platform/ui/text.h"

namespace {

const SelectionDialogResources kUserDialog = {kDialogSelectUser, kSelectUserClear,
                                              kClientOptionSelectUserDialogPosition,
                                              kHelpSelectUser};

// Window rectangles come in screen coordinates, while MoveWindow and the layout sums need them
// relative to the parent's client area.
ui::Rect ChildRect(const ui::Window& parent, ui::Window* child) {
    ui::Rect rect = child->GetWindowRect();
    parent.ScreenToClient(rect);
    return rect;
}

}  // namespace

// ---- The list ----

CSelectUserDisplay::CSelectUserDisplay(CSelectUserDialog* dialog)
    : CSelectionList(kClientOptionQuestionUserColumnLayout), dialog_(dialog) {
    SetOwner(dialog);
}

bool CSelectUserDisplay::CreateColumns() {
    return AddColumnByStringId(kStringUserName, CColumnViewControlColumnEntry::kText);
}

bool CSelectUserDisplay::LoadImages() { return LoadRowImages(kBitmapSelectUser); }

// F5 lists the cached users again; neither the cache nor the topic and product limits are loaded
// anew.
void CSelectUserDisplay::Reload() { dialog_->Fill(); }

bool CSelectUserDisplay::AddRecord(const CClientDataUser& user) {
    auto* entry = new CSelectionListEntry(user.ID);
    entry->SetColumnText(0, user.FullName);
    entry->SetImage(1);
    return AddEntry(entry);
}

// ---- The dialog ----

CSelectUserDialog::CSelectUserDialog(CMainFrame* frame)
    : CSelectionDialog(frame, kUserDialog), list_(this) {}

// Call this before the dialog opens: LoadRestrictions looks at the mode to decide whether the
// caller's ids go into the working set.
void CSelectUserDialog::SetMultipleSelection(bool on) {
    list_.SetMultipleSelection(on);
    list_.SetCheckBoxMode(on);
}

bool CSelectUserDialog::OnInitDialog() {
    // Has to come before the base call, which runs the first Fill and so already reads the working
    // set, the topic's users and the rights.
    LoadRestrictions();
    return CSelectionDialog::OnInitDialog();
}

void CSelectUserDialog::LoadRestrictions() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    frame->ReloadUserCache();
    if (list_.IsMultipleSelection() && user_ids_ != nullptr) {
        // The list has no rows at the first Fill, so the merge there leaves these ids as they are.
        working_.insert(user_ids_->begin(), user_ids_->end());
    }
    CClientInterface* connection = frame->GetClientInterface();
    if (connection == nullptr) {
        return;
    }
    // A failed request leaves its map empty: with a topic nobody is listed,
    // with a product everybody is.
    if (topic_ != nullptr) {
        CBrixOptimizedMap users;
        connection->GetConversationTopicUsers(topic_->ID, users);
        // The topic's user ids are the map's keys; the values serve just to drive the loop and are
        // freed after it.
        for (void* value = users.GetFirst(); value != nullptr; value = users.GetNext()) {
            int64_t id = -1;
            if (users.GetCurrentKey(&id)) {
                topic_users_.insert(id);
            }
        }
        users.ResetCursor();
        users.RemoveAllAndFreeValues();
    }
    if (product_id_ != -1) {
        ReadProductRights(*connection, product_id_, &rights_);
    }
}

// Copies the levels out as plain numbers, so the map's values can be freed before returning. The
// loop runs whatever the request returned.
bool CSelectUserDialog::ReadProductRights(CClientInterface& connection, int64_t product_id,
                                          std::map<int64_t, int32_t>* rights) {
    CBrixOptimizedMap access;
    const bool read = connection.GetProductUserAccessList(product_id, access);
    for (void* value = access.GetFirst(); value != nullptr; value = access.GetNext()) {
        int64_t id = -1;
        if (access.GetCurrentKey(&id)) {
            (*rights)[id] = *static_cast<const int32_t*>(value);
        }
    }
    access.ResetCursor();
    access.RemoveAllAndFreeValues();
    return read;
}

bool CSelectUserDialog::IsListed(const CClientDataUser& user, const CBrixString& filter,
                                 int64_t current_user) {
    if (!include_current_user_ && user.ID == current_user) {
        return false;
    }
    if (!filter.IsEmpty() &&
        !ui::ToQString(user.FullName).contains(ui::ToQString(filter), Qt::CaseInsensitive)) {
        return false;
    }
    if (product_id_ != -1) {
        // A user without an entry in the rights stays listed; an entry with level 3 is what leaves
        // one out.
        const auto level = rights_.find(user.ID);
        if (level != rights_.end() && level->second == kNoAccessLevel) {
            return false;
        }
    }
    return topic_ == nullptr || topic_users_.count(user.ID) > 0;
}

// Touches just the rows on show, so ids hidden by the name filter keep their state. With 4 and 9
// in the set and rows 4 and 7 listed, unchecking 4 and checking 7 gives 7 and 9.
void CSelectUserDialog::MergeListState() {
    for (int32_t row = 0; row < list_.GetDisplayCount(); ++row) {
        auto* entry = static_cast<CSelectionListEntry*>(list_.GetEntryAt(row));
        if (entry->IsSelected()) {
            working_.insert(entry->GetObjectId());
        } else {
            working_.erase(entry->GetObjectId());
        }
    }
}

void CSelectUserDialog::Fill() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !list_.IsWindow()) {
        return;
    }
    frame->SetCursorShape(ui::CursorShape::Wait);
    if (list_.IsMultipleSelection()) {
        // Must come before the rows are removed, or checks made since the last fill would be lost.
        MergeListState();
    }
    list_.SetRedraw(false);
    list_.Lock();
    list_.RemoveAllEntries();
    const CBrixString filter = GetDlgItemText(kSelectUserNameFilter);
    const int64_t current_user = frame->GetLoggedInUserId();
    for (CClientDataUser* user = frame->GetFirstUser(); user != nullptr; user = frame->GetNextUser()) {
        if (IsListed(*user, filter, current_user)) {
            list_.AddRecord(*user);
        }
    }
    frame->EndUserIteration();
    // The rows are put in order before the loop below, which works by display row and hands that
    // row number to the caret.
    list_.BuildSortArray();
    list_.AutoSizeColumns();
    for (int32_t row = 0; row < list_.GetDisplayCount(); ++row) {
        auto* entry = static_cast<CSelectionListEntry*>(list_.GetEntryAt(row));
        const int64_t id = entry->GetObjectId();
        // An id of -1 stands for no choice in single mode, so it never selects a row.
        const bool chosen = list_.IsMultipleSelection() ? working_.count(id) > 0
                                                        : id != -1 && id == selected_user_id_;
        if (chosen) {
            // Selection goes by the list's own entry id, which is not the user id the entry
            // carries.
            list_.SelectEntryById(entry->GetId());
            // The keyboard starts at the first chosen user.
            if (list_.GetSelectedCount() == 1) {
                list_.SetCaretRow(row);
            }
        }
    }
    list_.Unlock();
    list_.SetRedraw(true);
    list_.UpdateScrollBarsAndLayout();
    list_.Invalidate();
    frame->SetCursorShape(ui::CursorShape::Arrow);
    UpdateButtons();
}

// The list starts one spacing below the name filter: a filter ending at 40 puts it at 52.
int32_t CSelectUserDialog::GetListTop() {
    ui::Window* filter = GetDlgItem(kSelectUserNameFilter);
    return filter != nullptr ? ChildRect(*this, filter).bottom + kSpacing : kSpacing;
}

// Stretches the filter to the right margin, keeping its left, top and height, then lets the base
// place the buttons and the list.
bool CSelectUserDialog::LayoutControls() {
    if (ui::Window* filter = GetDlgItem(kSelectUserNameFilter)) {
        ui::Rect rect = ChildRect(*this, filter);
        rect.right = GetClientRect().right - kSpacing;
        filter->MoveWindow(rect);
    }
    return CSelectionDialog::LayoutControls();
}

bool CSelectUserDialog::OnCommand(int32_t id, int32_t code) {
    if (id == kSelectUserNameFilter && code == ui::EN_CHANGE) {
        Fill();
        return true;
    }
    return CSelectionDialog::OnCommand(id, code);
}

// Both buttons depend on there being rows, not on a row being selected, so OK can be pressed with
// nothing chosen.
void CSelectUserDialog::UpdateButtons() {
    const bool listed = list_.GetDisplayCount() > 0;
    for (int32_t id : {static_cast<int32_t>(ui::IDOK), kSelectUserClear}) {
        if (ui::Window* button = GetButton(id)) {
            button->EnableWindow(listed);
        }
    }
}

// The working set is not changed here; the next merge takes the listed rows out of it.
void CSelectUserDialog::OnClear() {
    selected_user_id_ = -1;
    list_.DeselectAll();
    list_.Invalidate();
    UpdateButtons();
}

void CSelectUserDialog::TakeResults() {
    if (list_.IsMultipleSelection()) {
        MergeListState();
        if (user_ids_ != nullptr) {
            // The set hands the ids back in ascending order and without duplicates: a caller's 9,
            // 4, 9 left unchanged comes back as 4, 9.
            user_ids_->assign(working_.begin(), working_.end());
        }
        return;
    }
    const std::vector<int64_t> selected = SelectedObjectIds(list_);
    selected_user_id_ = selected.empty() ? -1 : selected.front();
}

// The caller's id vector needs no reset on Cancel, since TakeResults is the one place that writes
// it.
void CSelectUserDialog::SetNoneResults() { selected_user_id_ = -1; }
