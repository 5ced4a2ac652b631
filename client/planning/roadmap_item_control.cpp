/*
 * Joins a roadmap item grid to a tool bar, a context menu and the commands behind them. Tool bar
 * and menu take their enabled state from IsCommandEnabled, and a menu choice is posted back as a
 * command, so it too arrives in OnCommand. Loading and clearing go through the grid and end in
 * RowsChanged, which refreshes the tool bar and calls the owner's callback. The frame has to be
 * set before Create, because without it no tool bar is made.
 */
#include "client/planning/roadmap_item_control.h"

#include "client/items/item_display_names.h"
#include "client/planning/item_edit_dialog_seam.h"
#include "client/resources/client_list_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_interface.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

CManageProductRoadmapItemDisplayControl::CManageProductRoadmapItemDisplayControl() {
    SetBorder(false);
    grid_.SetOwnerControl(this);
}

void CManageProductRoadmapItemDisplayControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    grid_.SetMainFrame(frame);
}

bool CManageProductRoadmapItemDisplayControl::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    if (frame_ != nullptr) {
        CreateToolBar(kStringRoadmapItemToolBar, kToolBarRoadmapItems, kBitmapRoadmapToolBar,
                      kBitmapRoadmapToolBarHot, kBitmapRoadmapToolBarDisabled, 0, 20);
        for (int32_t command :
             {kCommandEditRoadmapItem, kCommandToggleSubcomponents, kCommandPublishRoadmapItems}) {
            SetToolBarButtonText(command);
        }
    }
    if (!grid_.CreateDefault(this, GetContentRect())) {
        return false;
    }
    grid_.SetDlgCtrlID(kGridId);
    // Sized as a loaded release sizes it, so that the titles show whole
    // before one is chosen.
    grid_.AutoSizeColumns();
    return true;
}

void CManageProductRoadmapItemDisplayControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    RepositionControlBars();
    // A size message can arrive while the base window is being created, before the grid exists.
    if (grid_.IsWindow()) {
        grid_.MoveWindow(GetContentRect());
    }
}

void CManageProductRoadmapItemDisplayControl::RowsChanged() {
    UpdateToolBar();
    if (on_rows_changed_) {
        on_rows_changed_();
    }
}

bool CManageProductRoadmapItemDisplayControl::ShowReleaseItems(
    const CClientDataProductRelease* release) {
    const bool shown = grid_.ShowReleaseItems(release);
    // Runs even when the grid showed nothing, so the buttons and totals follow an empty result
    // too.
    RowsChanged();
    return shown;
}

bool CManageProductRoadmapItemDisplayControl::ClearItems() {
    grid_.ClearItems();
    grid_.ForgetRelease();
    grid_.Invalidate();
    RowsChanged();
    return true;
}

void CManageProductRoadmapItemDisplayControl::UpdateToolBar() {
    if (ui::ToolBar* bar = GetToolBar()) {
        bar->UpdateCommands();
    }
}

bool CManageProductRoadmapItemDisplayControl::IsCommandEnabled(int32_t command) {
    switch (command) {
    case kCommandEditRoadmapItem:
        return frame_ != nullptr && grid_.GetFirstSelectedEntry() != nullptr;
    case kCommandToggleSubcomponents:
        // Toggling is off when subcomponents are included but none were found, as leaving them out
        // would change no row. While they are excluded it stays on, since the grid has not looked
        // for them.
        return frame_ != nullptr &&
               !(grid_.IsIncludingSubcomponents() && !grid_.HasSubcomponentItems());
    case kCommandPublishRoadmapItems:
        return grid_.CanPublish();
    default:
        return true;
    }
}

// Edits the first selected row's item from a fresh server copy. The grid's own record is
// overwritten only after the dialog accepts and the frame is still logged in, so a cancelled edit
// leaves record and row as they were.
void CManageProductRoadmapItemDisplayControl::OnEditItem() {
    auto* entry = static_cast<CManageItemsDisplayEntry*>(grid_.GetFirstSelectedEntry());
    CClientDataItem* record = entry != nullptr ? grid_.FindItemRecord(entry->item_id) : nullptr;
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    if (record == nullptr || client == nullptr) {
        return;
    }
    // The dialog edits the item as the server has it now.
    CClientDataItem fresh;
    if (client->GetItem(record->ID, fresh) != 0) {
        return;
    }
    CItemEditDialogRunner* dialog = GetItemEditDialogRunner();
    if (dialog != nullptr && dialog->EditItem(frame_, this, fresh) && frame_->IsLoggedIn()) {
        *record = fresh;
    } else {
        return;
    }
    bool steps_reloaded = false;
    // The names are looked up again from the IDs, which the edit may have changed, before the
    // record is handed to the row.
    grid_.FillDisplayNames(*record, &steps_reloaded);
    if (grid_.UpdateItemEntry(*record)) {
        // An edit may change ItemActive, which selects the row's image, and the texts that decide
        // the row's place and the column widths.
        grid_.ApplyRowImage(grid_.FindEntryByItemId(record->ID));
        grid_.ResetRoadmapSort();
        grid_.BuildSortArray();
        grid_.AutoSizeColumns();
        UpdateToolBar();
        grid_.Invalidate();
    }
}

void CManageProductRoadmapItemDisplayControl::OnToggleSubcomponents() {
    grid_.SetIncludingSubcomponents(!grid_.IsIncludingSubcomponents());
    // Clears here as well, because for a null release the grid's ShowReleaseItems returns before
    // doing so.
    grid_.ClearItems();
    ShowReleaseItems(grid_.GetRelease());
}

bool CManageProductRoadmapItemDisplayControl::OnPublish() {
    return grid_.PublishToPDF(kStringRoadmapPublishTitle, kStringPublishFailed);
}

void CManageProductRoadmapItemDisplayControl::ShowContextMenuAtCursor() {
    ui::Menu menu;
    if (frame_ == nullptr || !menu.LoadMenu(kMenuPopups)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(kRoadmapPopupPosition);
    for (int32_t command :
         {kCommandEditRoadmapItem, kCommandToggleSubcomponents, kCommandPublishRoadmapItems}) {
        popup.EnableMenuItem(command, IsCommandEnabled(command));
    }
    const int32_t chosen = popup.Track(this, ui::GetCursorPos());
    if (chosen != 0) {
        // The choice goes out as a posted WM_COMMAND with the id in the low word and code 0, so it
        // runs through OnCommand after this method has returned. Track gives 0 when nothing was
        // chosen.
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
    }
    UpdateToolBar();
}

bool CManageProductRoadmapItemDisplayControl::OnCommand(int32_t id, int32_t code) {
    switch (id) {
    case kCommandEditRoadmapItem:
    case kCommandToggleSubcomponents:
    case kCommandPublishRoadmapItems:
        // Checked again because the state may have changed since a menu choice was posted. A
        // disabled command still counts as handled and does not reach the base class.
        if (IsCommandEnabled(id)) {
            if (id == kCommandEditRoadmapItem) OnEditItem();
            if (id == kCommandToggleSubcomponents) OnToggleSubcomponents();
            if (id == kCommandPublishRoadmapItems) OnPublish();
        }
        return true;
    case ui::ID_HELP:
        if (frame_ != nullptr) {
            frame_->ShowHelpTopic(grid_.GetMode() == CManageProductRoadmapItemDisplay::kAssigned
                                      ? kHelpRoadmapAssigned
                                      : kHelpRoadmapTargeted);
        }
        return true;
    default:
        return CClientNativeDisplayControl::OnCommand(id, code);
    }
}

bool CManageProductRoadmapItemDisplayControl::OnUpdateCommand(ui::CommandState& state) {
    switch (state.id) {
    case kCommandEditRoadmapItem:
    case kCommandToggleSubcomponents:
    case kCommandPublishRoadmapItems:
    case ui::ID_HELP:
        state.Enable(IsCommandEnabled(state.id));
        return true;
    default:
        return CClientNativeDisplayControl::OnUpdateCommand(state);
    }
}
