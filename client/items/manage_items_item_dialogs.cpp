// The Manage Items panel's commands that open an item dialog: Add Item,
// Edit Item and Copy Item.
//
// The panel's records may be reloaded while a dialog is open or a request
// waits (a full refresh arriving then), so a record is looked up again by
// its id after each.

#include <memory>

#include "client/items/add_item_dialog.h"
#include "client/items/edit_item_dialog.h"
#include "client/items/item_names_from_caches.h"
#include "client/items/manage_items_panel.h"
#include "client/resources/item_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

void CManageItemsPanel::ShowNewItemRow(std::unique_ptr<CClientDataItem> record) {
    const int64_t id = record->ID;
    ResolveItemDisplayNames(*record, *GetMainFrame());
    if (!AddItemRow(std::move(record))) {
        RequestFullRefresh();
        return;
    }
    grid_.RebuildDisplayList();
    grid_.AutoSizeColumns();
    grid_.UpdateScrollBarsAndLayout();
    grid_.SelectEntryWithId(id);
    grid_.UpdateTotalsText();
    ShowFilterNotApplied(true);
    RefreshToolBar();
    Invalidate();
}

// ---- Add, Edit, Copy ----

void CManageItemsPanel::OnAddItem() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    CAddItemDialog dialog(frame, kDialogAddItem);
    dialog.SetFontSourceWindow(this);
    grid_.DeselectAll();
    if (dialog.DoModal() != ui::IDOK || !IsLoggedIn()) {
        return;
    }
    auto record = std::make_unique<CClientDataItem>();
    *record = dialog.GetItem();
    ShowNewItemRow(std::move(record));
    filter_applied_ = false;
}

bool CManageItemsPanel::ReadSelectedItem(CClientDataItem* item) {
    const int64_t id = GetSelectedItemId();
    if (GetMainFrame() == nullptr || id == -1 || FindItemRecord(id) == nullptr || !ReReadItem(id)) {
        return false;
    }
    *item = *FindItemRecord(id);
    return true;
}

void CManageItemsPanel::OnEditItem() {
    CMainFrame* frame = GetMainFrame();
    CClientDataItem edited;
    if (!ReadSelectedItem(&edited)) {
        return;
    }
    const int64_t id = edited.ID;
    const bool saved = RunEditItemDialog(frame, edited, true) && IsLoggedIn();
    CClientDataItem* record = FindItemRecord(id);
    if (record == nullptr) {
        // The records were reloaded meanwhile; a refresh shows the item as
        // it is now.
        RequestFullRefresh();
        return;
    }
    if (saved) {
        *record = edited;
    }
    // Cancelled too: the re-read may have brought newer data.
    if (RefreshItemRow(*record)) {
        RefreshToolBar();
        RefreshPreview(-1);
        Invalidate();
    }
    filter_applied_ = false;
}

void CManageItemsPanel::OnCopyItem() {
    CMainFrame* frame = GetMainFrame();
    CClientDataItem source;
    if (!ReadSelectedItem(&source)) {
        return;
    }
    CAddItemDialog dialog(frame, kDialogAddItem);
    dialog.SetFontSourceWindow(this);
    grid_.DeselectAll();
    dialog.SetCopySource(&source);
    if (dialog.DoModal() != ui::IDOK || !IsLoggedIn()) {
        return;
    }
    auto record = std::make_unique<CClientDataItem>();
    *record = dialog.GetItem();
    // The copy names its source among its links; a failed link leaves the
    // copy as it is.
    frame->GetClientInterface()->LinkItems(source.ID, record->ID);
    ShowNewItemRow(std::move(record));
}
