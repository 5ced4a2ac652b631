/*
 * Keeps the items linked to one item in a grid and lets the user edit or unlink them. The records
 * live in linked_, keyed by item id, and the rows reach them through FindItemRecord, so a row has
 * to go before its record does. LoadLinks fills map and grid together; unlinking moves a record
 * from linked_ to removed_ and marks the editor modified. The menu, the tool bar, a double click
 * and the Delete key end in the same two handlers, which check for themselves whether the command
 * is allowed.
 */
#include "client/items/item_link_editor.h"

#include <string>
#include <vector>

#include "client/items/item_names_from_caches.h"
#include "client/items/linked_item_editor.h"
#include "client/items/list_host_painting.h"
#include "client/resources/item_detail_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/display_fitting.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_item_records.h"
#include "desktop/ui/delete_question.h"
#include "foundation/text/brix_optimized_map.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/tool_bar.h"

// ---- The list ----

bool CItemLinkEditorDisplay::GetStoredColumnWidths(CBrixString* text) {
    // Emptied first, so that the caller is not left with old text when there are no options to
    // read from.
    text->Empty();
    return GetListOptions() != nullptr && GetListOptions()->GetString(kClientOptionItemLinkColumnLayout, text);
}

bool CItemLinkEditorDisplay::StoreColumnWidths(const CBrixString& text) {
    return GetListOptions() != nullptr && GetListOptions()->SetString(kClientOptionItemLinkColumnLayout, text);
}

// ---- The editor ----

CItemLinkEditor::CItemLinkEditor() {
    SetBorder(false);
    list_.SetOwner(this);
}

CItemLinkEditor::~CItemLinkEditor() {
    // The rows find their records through the maps: they go first.
    list_.ClearItemEntries();
    list_.SetOwner(nullptr);
}

void CItemLinkEditor::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    list_.SetMainFrame(frame);
}

CClientDataItem* CItemLinkEditor::FindItemRecord(int64_t item_id) {
    const auto found = linked_.find(item_id);
    return found != linked_.end() ? found->second.get() : nullptr;
}

void CItemLinkEditor::Clear() {
    // The rows go first, since they look their records up in linked_. The removals and the
    // modified flag are dropped as well, so a host that still needs GetRemovedLinks has to read it
    // before a clear or a reload.
    list_.ClearItemEntries();
    linked_.clear();
    removed_.clear();
    modified_ = false;
}

void CItemLinkEditor::ResortRows() {
    list_.ResetSort();
    list_.AutoSizeColumns();
    list_.RebuildDisplayList();
    // Links can be loaded before the window exists; the rows are ready all the same and only
    // scrolling and painting wait.
    if (list_.IsWindow()) {
        list_.UpdateScrollBarsAndLayout();
        list_.Invalidate();
    }
    RepositionControlBars();
}

bool CItemLinkEditor::LoadLinks() {
    // Clearing comes before the check, so that without a frame or an item the grid is empty rather
    // than showing the links of the item before.
    Clear();
    list_.AutoSizeColumns();
    if (frame_ == nullptr || item_ == nullptr) {
        return false;
    }
    CClientInterface* client = frame_->GetClientInterface();
    CBrixOptimizedMap ids;
    bool added = false;
    if (client->GetItemLinks(item_->ID, ids)) {
        std::vector<int64_t> linked_ids;
        for (void* value = ids.GetFirst(); value != nullptr; value = ids.GetNext()) {
            // The ids are copied out because RemoveAllAndFreeValues destroys the values the map
            // points at; the requests below work on the copies.
            linked_ids.push_back(*static_cast<const int64_t*>(value));
        }
        ids.ResetCursor();
        ids.RemoveAllAndFreeValues();
        for (int64_t id : linked_ids) {
            auto record = std::make_unique<CClientDataItem>();
            if (client->GetItem(id, *record) != 0) {
                continue;  // deleted or out of reach: left out
            }
            // The names are filled in before the row is added, so that they are there when the row
            // is made.
            ResolveItemDisplayNames(*record, *frame_);
            // The move into the map empties record, so the address is kept here. The record itself
            // does not move, and held stays valid when the map takes it. For an id that comes
            // twice the map refuses the second record, no second row is added and held is not
            // used.
            CClientDataItem* held = record.get();
            if (linked_.emplace(id, std::move(record)).second) {
                added = list_.AddItemEntry(held, 0) || added;
            }
        }
    }
    ResortRows();
    return added;
}

bool CItemLinkEditor::IsCommandEnabled(int32_t command) {
    // Editing takes exactly one row, unlinking one or more: with three rows selected only Unlink
    // Item is enabled, with none neither is. Other ids, Help among them, stay enabled even when
    // the editor is read only.
    const int32_t selected = list_.GetSelectedCount();
    switch (command) {
    case kCommandEditLinkedItem:
        return frame_ != nullptr && !read_only_ && selected == 1;
    case kCommandUnlinkItems:
        return frame_ != nullptr && !read_only_ && selected >= 1;
    default:
        return true;
    }
}

void CItemLinkEditor::OnEditItem() {
    if (item_ == nullptr || !IsCommandEnabled(kCommandEditLinkedItem)) {
        return;
    }
    CClientDataItem* linked = FindItemRecord(list_.GetFirstSelectedEntryId());
    if (linked == nullptr) {
        return;
    }
    // The dialog works on a copy, so a cancelled edit leaves the held record as it was. An
    // accepted one is assigned into the same object, so linked_ keeps its pointer and the row
    // still finds its record.
    CClientDataItem copy;
    copy = *linked;
    if (EditLinkedItem(frame_, this, &copy)) {
        *linked = copy;
        // The edit may have changed the step or a release, so the names are looked up again before
        // the row is refreshed.
        ResolveItemDisplayNames(*linked, *frame_);
        if (list_.UpdateItemEntry(*linked)) {
            ResortRows();
        }
    }
    RefreshToolBar();
}

void CItemLinkEditor::OnUnlinkItems() {
    if (item_ == nullptr || !IsCommandEnabled(kCommandUnlinkItems)) {
        return;
    }
    // The rows are noted before anything is removed: the question needs their count, and removing
    // during the walk would change the selection being walked. Both ids are kept because the grid
    // removes by entry id and the maps are keyed by item id.
    std::vector<std::pair<int32_t, int64_t>> rows;  // entry id, item id
    list_.ForEachSelectedEntry([&rows](CColumnViewControlEntry* entry) {
        if (auto* row = dynamic_cast<CManageItemsDisplayEntry*>(entry)) {
            rows.emplace_back(row->GetId(), row->item_id);
        }
        return false;
    });
    if (rows.empty()) {
        return;
    }
    // One link is named by its item's number.
    const CClientDataItem* first = FindItemRecord(rows.front().second);
    const CBrixString number(
        first != nullptr ? std::to_string(first->ItemNumber).c_str() : "");
    const CBrixString question =
        DeleteQuestion(kStringUnlinkItemQuestion, number, kStringUnlinkItemsQuestion, rows.size());
    // No is the default button, and any answer but Yes leaves rows and maps untouched.
    if (frame_->ShowMessageBox(this, question,
                               ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2) != ui::IDYES) {
        return;
    }
    for (const auto& [entry_id, item_id] : rows) {
        list_.RemoveEntry(entry_id, false);
        const auto found = linked_.find(item_id);
        if (found != linked_.end()) {
            // The record is moved, not freed, which leaves a null in linked_ until the erase on
            // the next line. With items 5 and 9 linked and 9 unlinked, linked_ keeps 5 and
            // removed_ holds 9.
            removed_[item_id] = std::move(found->second);
            linked_.erase(found);
            MarkModified();
        }
    }
    ResortRows();
    RefreshToolBar();
}

void CItemLinkEditor::ShowContextMenu() {
    ui::Menu menu;
    if (frame_ == nullptr || no_tool_bar_ || !menu.LoadMenu(kMenuPopups)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(kItemLinksPopupPosition);
    for (int32_t command : {kCommandEditLinkedItem, kCommandUnlinkItems}) {
        popup.EnableMenuItem(command, IsCommandEnabled(command));
    }
    const ui::Point at = ui::GetCursorPos();
    const int32_t chosen = frame_->TrackPopupMenu(popup, at.x, at.y, this);
    // 0 means the menu was closed without a choice. A chosen command is posted, not run here, so
    // it reaches OnCommand after this handler has returned.
    if (chosen != 0) {
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
    }
}

bool CItemLinkEditor::FocusList() {
    if (!list_.IsWindow()) {
        return false;
    }
    list_.SetFocus();
    RefreshToolBar();
    return true;
}

void CItemLinkEditor::RefreshToolBar() {
    // There may be no bar, as after SetNoToolBar, so callers can refresh without checking.
    if (ui::ToolBar* bar = GetToolBar()) {
        bar->UpdateCommands();
    }
}

// ---- The window ----

bool CItemLinkEditor::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    // The tool bar is made before the list, so that the content rectangle the list gets is taken
    // with the bar in place.
    if (!no_tool_bar_) {
        CreateToolBar(kStringItemLinksToolBar, kToolBarItemLinks, kBitmapItemLinksToolBar,
                      kBitmapItemLinksToolBarHot, kBitmapItemLinksToolBarDisabled, 0, 20);
        SetToolBarButtonText(kCommandEditLinkedItem);
        SetToolBarButtonText(kCommandUnlinkItems);
    }
    list_.SetMainFrame(frame_);
    if (!list_.CreateDefault(this, GetContentRect())) {
        return false;
    }
    RefreshToolBar();
    return true;
}

void CItemLinkEditor::OnPaint(ui::DC& dc) { PaintAroundList(*this, list_, dc); }

void CItemLinkEditor::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    // The bars are placed for the new size before the list is fitted.
    RepositionControlBars();
    ResizeDisplay(*this, list_);
    Invalidate();
    RefreshToolBar();
}

bool CItemLinkEditor::OnCommand(int32_t id, int32_t code) {
    switch (id) {
    case kCommandEditLinkedItem:
        OnEditItem();
        return true;
    case kCommandUnlinkItems:
        OnUnlinkItems();
        return true;
    case ui::ID_HELP:
        if (frame_ != nullptr) frame_->ShowHelpTopic(kHelpItemLinks);
        return true;
    default:
        return CClientNativeDisplayControl::OnCommand(id, code);
    }
}

bool CItemLinkEditor::OnUpdateCommand(ui::CommandState& state) {
    switch (state.id) {
    case kCommandEditLinkedItem:
    case kCommandUnlinkItems:
    case ui::ID_HELP:
        // This is the check the handlers make too, so a button's state and what its command does
        // cannot drift apart.
        state.Enable(IsCommandEnabled(state.id));
        return true;
    default:
        return CClientNativeDisplayControl::OnUpdateCommand(state);
    }
}
