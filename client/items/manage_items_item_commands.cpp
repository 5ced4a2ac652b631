// The Manage Items panel's commands on the selection as a whole, delete and
// link, and the steps the item commands share.
//
// Every request waits for its reply while posted messages still arrive, and
// a full refresh (message 1224) arriving then frees and reloads every
// record of the panel. So the handlers hold item ids across requests and
// look their records up again after each, never a record pointer.

#include <memory>
#include <vector>

#include "client/items/item_names_from_caches.h"
#include "client/items/manage_items_panel.h"
#include "client/items/manage_items_preview_pane.h"
#include "client/resources/item_command_resource_ids.h"
#include "client/resources/manage_items_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace {

constexpr uint32_t kAskYesNo = 0x124;  // Yes and No, the question icon, No the default
constexpr uint32_t kShowError = 0x10;
constexpr uint32_t kShowInformation = 0x40;

// "...item %I64d for product '%s'..." filled in.
CBrixString FormatItemOfProduct(int32_t string_id, int64_t item_number, const CBrixString& product) {
    CBrixString format = ui::Resources::String(string_id);
    format.MakeAnsi();
    CBrixString name(product);
    name.MakeAnsi();
    CBrixString text;
    text.Format(&format, item_number, name.GetAnsi());
    return text;
}

}  // namespace

// ---- Shared steps ----

std::vector<int64_t> CManageItemsPanel::CollectSelectedIds() {
    std::vector<int64_t> ids;
    if (!grid_.IsWindow()) {
        return ids;
    }
    grid_.ForEachSelectedEntry([&](CColumnViewControlEntry* entry) {
        const int64_t id = grid_.GetEntryObjectId(*entry);
        if (id != -1) ids.push_back(id);
        return false;
    });
    return ids;
}

bool CManageItemsPanel::ReReadItem(int64_t item_id) {
    CMainFrame* frame = GetMainFrame();
    CClientInterface* client = frame != nullptr ? frame->GetClientInterface() : nullptr;
    CClientDataItem read;
    if (client == nullptr || client->GetItem(item_id, read) != 0) {
        return false;
    }
    CClientDataItem* record = FindItemRecord(item_id);
    if (record == nullptr) {
        return false;
    }
    *record = read;
    return true;
}

bool CManageItemsPanel::RefreshItemRow(CClientDataItem& record) {
    CMainFrame* frame = GetMainFrame();
    if (frame != nullptr) {
        ResolveItemDisplayNames(record, *frame);
    }
    if (frame == nullptr || !grid_.IsWindow() || !grid_.UpdateItemEntry(record)) {
        RequestFullRefresh();
        return false;
    }
    grid_.RebuildDisplayList();
    grid_.AutoSizeColumns();
    return true;
}

void CManageItemsPanel::RequestFullRefresh() { PostMessage(kMsgManageItemsFullRefresh, 0, 0); }

void CManageItemsPanel::ShowFilterNotApplied(bool grid_shown) {
    if (!grid_.IsWindow() || !not_applied_.IsWindow()) {
        return;
    }
    added_rows_shown_ = grid_shown;
    grid_.ShowWindow(grid_shown ? ui::SW_SHOW : ui::SW_HIDE);
    not_applied_.SetVisible(!grid_shown);
    // A grid with rows never stays under the no-results box.
    if (grid_shown && grid_.GetEntryCount() > 0 && no_results_.IsWindow()) {
        no_results_.SetVisible(false);
    }
}

// ---- Delete ----

void CManageItemsPanel::OnDeleteItem() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || GetSelectedRowCount() < 1 || !CanDeleteSelectedItems()) {
        return;
    }
    const std::vector<int64_t> ids = CollectSelectedIds();
    if (ids.empty()) {
        return;
    }
    CBrixString question;
    if (ids.size() > 1) {
        const CBrixString format = ui::Resources::String(kStringDeleteItemsQuestion);
        question.Format(&format, static_cast<int32_t>(ids.size()));
    } else {
        const CClientDataItem* record = FindItemRecord(ids[0]);
        const CClientDataProduct* product = record != nullptr ? frame->FindProduct(record->ProductID) : nullptr;
        if (product == nullptr || !frame->CanEditItem(record)) {
            return;
        }
        question = FormatItemOfProduct(kStringDeleteItemQuestion, record->ItemNumber, product->Name);
    }
    if (frame->ShowMessageBox(this, question, kAskYesNo) != ui::IDYES) {
        return;
    }
    // The pane lets go of the item before it is deleted, whichever way the
    // command came.
    if (preview_ != nullptr) {
        preview_->Clear();
    }
    CClientInterface* client = frame->GetClientInterface();
    int32_t deleted = 0;
    for (int64_t id : ids) {
        const CClientDataItem* record = FindItemRecord(id);
        const CClientDataProduct* product = record != nullptr ? frame->FindProduct(record->ProductID) : nullptr;
        if (product == nullptr || client == nullptr) {
            break;
        }
        // Copied: the wait for the reply may reload the caches and records.
        const int64_t number = record->ItemNumber;
        const CBrixString product_name = product->Name;
        const int32_t result = client->DeleteItem(id);
        if (result == 0) {
            // Already gone from the map (a refresh came meanwhile) is fine:
            // the server deleted the item.
            delete static_cast<CClientDataItem*>(items_.Lookup(id));
            items_.RemoveKey(id);
            ++deleted;
            continue;
        }
        frame->ShowMessageBox(this,
                              FormatItemOfProduct(result == 2 ? kStringDeleteItemNoRights : kStringDeleteItemFailed,
                                                  number, product_name),
                              kShowError);
        if (result == 2) {
            frame->OnRightsRefused();
        }
        break;
    }
    if (deleted > 0) {
        FillGrid();
    }
    if (IsWindow()) {
        Invalidate();
        RefreshToolBar();
    }
}

// ---- Link ----

void CManageItemsPanel::OnLinkItems() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !IsLoggedIn()) {
        return;
    }
    const std::vector<int64_t> ids = CollectSelectedIds();
    if (ids.size() < 2 ||
        frame->ShowMessageBox(this, ui::Resources::String(kStringLinkItemsQuestion), kAskYesNo) != ui::IDYES) {
        return;
    }
    CClientInterface* client = frame->GetClientInterface();
    bool any_linked = false;
    for (size_t i = 0; i < ids.size(); ++i) {
        for (size_t j = i + 1; j < ids.size(); ++j) {
            if (client == nullptr || FindItemRecord(ids[i]) == nullptr || FindItemRecord(ids[j]) == nullptr) {
                continue;
            }
            any_linked = client->LinkItems(ids[i], ids[j]) || any_linked;
        }
    }
    if (!any_linked) {
        frame->ShowMessageBox(this, ui::Resources::String(kStringLinkItemsFailed), kShowError);
        return;
    }
    CBrixString format = ui::Resources::String(kStringItemsLinked);
    format.MakeAnsi();
    CBrixString text;
    text.Format(&format, static_cast<int32_t>(ids.size()));
    frame->ShowMessageBox(this, text, kShowInformation);
}
