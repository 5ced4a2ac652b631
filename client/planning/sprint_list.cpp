/*
 * Fills a column list with the main frame's cached sprints and answers the list's selection,
 * activation and delete events. The rows hold only sprint ids; the control keeps a map from id to
 * the frame's own record, and the list goes back to that map through its owner whenever it sorts
 * or picks a row image. LoadSprints drives it: it empties rows and map, refreshes the cache, fills
 * the map through the filter and has RebuildList make and sort the rows. The frame has to be set
 * before CreateIn for the list to be made and loaded.
 */
#include "client/planning/sprint_list.h"

#include "client/planning/release_list_display.h"
#include "client/planning/single_line_text.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/display_fitting.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/task_panel_control_base.h"
#include "foundation/time/date_text.h"
#include "platform/ui/window_styles.h"

// ---- The list ----

CManageSprintsDisplay::CManageSprintsDisplay() : CSelectionList(kClientOptionSprintsColumnLayout) {
    SetBorder(false);
    SetMultipleSelection(true);
    // The lambda holds this, so the list must stay at its address for as long as the sort manager
    // may compare.
    GetSortManager().SetComparisonFunction([this](void* a, void* b) { return CompareRows(a, b); });
}

// Takes the column's own result first and overrides it only when exactly one of the two sprints
// has ended. If the column puts an ended sprint before a running one with -1, first_ended is true
// and second_ended false, so 1 is returned and the running one goes first.
int CManageSprintsDisplay::CompareRows(void* a, void* b) {
    const int result = GetSortManager().Compare(a, b);
    // The void pointers are turned back into the base entry type before the downcast; a row of
    // another class then gives null and keeps the plain column order.
    auto* x = dynamic_cast<CManageSprintsDisplayEntry*>(static_cast<CColumnViewControlEntry*>(a));
    auto* y = dynamic_cast<CManageSprintsDisplayEntry*>(static_cast<CColumnViewControlEntry*>(b));
    if (x == nullptr || y == nullptr || owner_control_ == nullptr) {
        return result;
    }
    const CClientDataSprintDefinition* first = owner_control_->FindRecordById(x->GetSprintId());
    const CClientDataSprintDefinition* second = owner_control_->FindRecordById(y->GetSprintId());
    if (first == nullptr || second == nullptr) {
        return result;
    }
    // Running sprints before ended ones, whatever the column says.
    const bool first_ended = !first->HasNotEnded();
    const bool second_ended = !second->HasNotEnded();
    if (first_ended != second_ended) {
        return first_ended ? 1 : -1;
    }
    return result;
}

bool CManageSprintsDisplay::CreateColumns() {
    using Column = CColumnViewControlColumnEntry;
    // The order of these calls fixes the column indexes 0 to 6 that AddSprintRow writes to. Each
    // call stands left of "&& ok", so a failed column does not stop the later ones from being
    // added.
    bool ok = AddColumnByStringId(kStringSprintName, Column::kText);
    // Sorted by its digits, but a text all the same.
    ok = AddColumnByStringId(kStringSprintDescription, Column::kNumber) && ok;
    SetColumnRightAligned(GetColumnCount() - 1, false);
    ok = AddColumnByStringId(kStringSprintProduct, Column::kText) && ok;
    ok = AddColumnByStringId(kStringSprintRelease, Column::kText) && ok;
    ok = AddColumnByStringId(kStringSprintStart, Column::kDate) && ok;
    ok = AddColumnByStringId(kStringSprintEnd, Column::kDate) && ok;
    return AddColumnByStringId(kStringSprintItems, Column::kNumber) && ok;
}

bool CManageSprintsDisplay::LoadImages() { return LoadRowImages(kBitmapSprintRows); }

bool CManageSprintsDisplay::AddSprintRow(const CClientDataSprintDefinition* record) {
    CMainFrame* frame = GetMainFrame();
    if (record == nullptr || frame == nullptr) {
        return false;
    }
    // Each return below this point needs its own Unlock.
    Lock();
    auto* entry = new CManageSprintsDisplayEntry(record->ID);
    // Finds the record through the owner's map, not the parameter, so the sprint must be in that
    // map already or the row keeps its initial image.
    UpdateEntryImage(entry);
    if (!AddEntry(entry)) {
        Unlock();
        return false;
    }
    // A product or release the frame does not find leaves its cell empty; the row is still shown.
    const CClientDataProduct* product = frame->FindProduct(record->ProductID);
    const CClientDataProductRelease* release = frame->FindProductRelease(record->TargetReleaseID);
    CBrixString items;
    items.Format("%ld", static_cast<long>(record->Items.GetCount()));
    entry->SetColumnText(0, MakeSingleLineText(record->Name));
    entry->SetColumnText(1, MakeSingleLineText(record->Description));
    entry->SetColumnText(2, product != nullptr ? product->Name : CBrixString());
    entry->SetColumnText(3, release != nullptr ? release->Version : CBrixString());
    entry->SetColumnText(4, FormatDateText(record->StartTime, false, false));
    entry->SetColumnText(5, FormatDateText(record->EndTime, false, false));
    entry->SetColumnText(6, items);
    Unlock();
    return true;
}

// Returns true even when the id has no record; the image is then left as it was.
bool CManageSprintsDisplay::UpdateEntryImage(CManageSprintsDisplayEntry* entry) {
    if (entry == nullptr || owner_control_ == nullptr) {
        return false;
    }
    if (const CClientDataSprintDefinition* record = owner_control_->FindRecordById(entry->GetSprintId())) {
        entry->SetImage(record->HasNotEnded() ? 1 : 2);
    }
    return true;
}

bool CManageSprintsDisplay::SelectEntryById(int64_t sprint_id) {
    return SelectObjectRow(*this, sprint_id);
}

void CManageSprintsDisplay::Reload() {
    if (owner_control_ != nullptr) {
        SetCursorShape(ui::CursorShape::Wait);
        owner_control_->LoadSprints();
        SetCursorShape(ui::CursorShape::Arrow);
    }
}

void CManageSprintsDisplay::OnSelectionChanged() {
    if (owner_control_ != nullptr) {
        owner_control_->OnSprintSelectionChanged();
    }
}

void CManageSprintsDisplay::OnEntryActivated() {
    if (owner_control_ != nullptr) {
        owner_control_->OnSprintActivated();
    }
}

void CManageSprintsDisplay::OnDeleteKey() {
    if (owner_control_ != nullptr) {
        owner_control_->DeleteSelectedSprints();
    }
}

void CManageSprintsDisplay::OnContextMenuRequested() {
    if (owner_control_ != nullptr) {
        owner_control_->OnSprintRightClicked();
    }
}

// ---- The control ----

CManageSprintsControl::CManageSprintsControl() { list_.SetOwnerControl(this); }

CManageSprintsControl::~CManageSprintsControl() { ClearAll(); }

void CManageSprintsControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    list_.SetMainFrame(frame);
}

// Rows go before records, so a lookup made while rows are removed still finds its sprint. The map
// holds plain pointers, and clearing it frees no sprint.
void CManageSprintsControl::ClearAll() {
    list_.RemoveAllEntries();
    records_.clear();
}

bool CManageSprintsControl::LoadSprints() {
    // The records point at the frame's sprints, so they are dropped before the cache is loaded
    // again; without a log-in the list simply stays empty.
    ClearAll();
    if (frame_ == nullptr || !frame_->IsLoggedIn()) {
        return false;
    }
    frame_->SetCursorShape(ui::CursorShape::Wait);
    frame_->LoadSprintCache();
    // One id alone does not filter: with product 7 and release -1 every sprint is listed.
    const bool filtered = product_filter_ != -1 && release_filter_ != -1;
    for (CClientDataSprintDefinition* sprint = frame_->GetFirstSprint(); sprint != nullptr;
         sprint = frame_->GetNextSprint()) {
        if (!filtered ||
            (sprint->ProductID == product_filter_ && sprint->TargetReleaseID == release_filter_)) {
            records_[sprint->ID] = sprint;
        }
    }
    frame_->EndSprintIteration();
    frame_->SetCursorShape(ui::CursorShape::Arrow);
    // With no records RebuildList is skipped, as ClearAll has already removed the rows.
    return !records_.empty() && RebuildList();
}

bool CManageSprintsControl::RebuildList() {
    list_.Lock();
    list_.RemoveAllEntries();
    bool added = false;
    for (const auto& [id, record] : records_) {
        // The call must stand before "|| added"; the other way round, the first row added would
        // keep all later ones from being tried.
        added = list_.AddSprintRow(record) || added;
    }
    list_.AutoSizeColumns();
    list_.BuildSortArray();
    list_.Unlock();
    // Rows can be built before the list has a window, and then there is nothing to lay out or
    // repaint.
    if (list_.IsWindow()) {
        list_.UpdateScrollBarsAndLayout();
        list_.Invalidate();
    }
    return added;
}

CClientDataSprintDefinition* CManageSprintsControl::FindRecordById(int64_t sprint_id) const {
    const auto found = records_.find(sprint_id);
    return found != records_.end() ? found->second : nullptr;
}

int64_t CManageSprintsControl::GetSelectedSprintId() {
    const std::vector<int64_t> ids = SelectedObjectIds(list_);
    return ids.empty() ? -1 : ids.front();
}

void CManageSprintsControl::OnSprintSelectionChanged() {
    if (owner_panel_ != nullptr) {
        owner_panel_->UpdateToolBarState();
    }
    if (ui::ToolBar* bar = GetToolBar()) {
        bar->UpdateCommands();
    }
}

bool CManageSprintsControl::CreateIn(ui::Window* parent, int32_t id) {
    if (!Create(parent, id)) {
        return false;
    }
    // The list inside takes the keyboard; the control is no stop.
    ModifyStyle(ui::WS_TABSTOP, 0);
    if (frame_ == nullptr) {
        return true;
    }
    // Only a control with an owner panel gets a tool bar. It is made before the list, whose
    // rectangle is read from the content area afterwards.
    if (owner_panel_ != nullptr) {
        CreateToolBar(kStringSprintsToolBar, kToolBarSprints, kBitmapSprintToolBar,
                      kBitmapSprintToolBarHot, kBitmapSprintToolBarDisabled, 0, 20);
        for (int32_t command :
             {kCommandAddSprint, kCommandEditSprint, kCommandCopySprint, kCommandDeleteSprints}) {
            SetToolBarButtonText(command);
        }
    }
    list_.SetMainFrame(frame_);
    if (!list_.CreateDefault(this, GetContentRect())) {
        return false;
    }
    list_.SetSortDescending(false);
    list_.SetRedraw(false);
    // The result is ignored because an empty list is no failure; drawing stays off until the rows
    // are in and the list is fitted.
    LoadSprints();
    ResizeDisplay(*this, list_);
    list_.SetRedraw(true);
    Redraw();
    return true;
}

void CManageSprintsControl::OnSetFocus(ui::Window* old_focus) {
    CClientNativeDisplayControl::OnSetFocus(old_focus);
    if (list_.IsWindow() && list_.IsWindowVisible()) list_.SetFocus();
}

void CManageSprintsControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    // The bars are placed first, then the list is fitted.
    RepositionControlBars();
    ResizeDisplay(*this, list_);
}

void CManageSprintsControl::OnClose() {
    ClearAll();
    CClientNativeDisplayControl::OnClose();
}
