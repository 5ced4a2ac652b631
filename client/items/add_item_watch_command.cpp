#include "client/items/add_item_watch_command.h"

#include <vector>

#include "client/items/add_watch_notification_dialog.h"
#include "client/items/manage_items_panel.h"
#include "client/resources/item_watch_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

namespace {

constexpr uint32_t kErrorIcon = 0x10;

// The selected rows that have a record, in display order.
std::vector<CManageItemsDisplayEntry*> SelectedItemRows(CManageItemsPanel& panel) {
    std::vector<CManageItemsDisplayEntry*> rows;
    panel.GetGrid().ForEachSelectedEntry([&](CColumnViewControlEntry* entry) {
        auto* row = dynamic_cast<CManageItemsDisplayEntry*>(entry);
        if (row != nullptr && row->item_id != -1 && panel.FindItemRecord(row->item_id) != nullptr) {
            rows.push_back(row);
        }
        return false;
    });
    return rows;
}

// Sends the dialog's watches for one item, each kind (and each step) its
// own definition; a refused one does not keep the others back. False when
// any was refused, or when a step watch came without a step.
bool AddWatches(CMainFrame& frame, CManageItemsPanel& panel, CManageItemsDisplayEntry* row,
                CClientDataItem& item, const CAddWatchNotificationDialog& dialog) {
    CClientInterface* client = frame.GetClientInterface();
    CClientDataNotificationDefinition watch;
    watch.WorkflowSchemaID = item.WorkflowSchemaID;
    watch.WorkflowID = item.WorkflowID;
    watch.ItemTypeID = item.ItemTypeID;
    watch.ItemID = item.ID;
    watch.UserID = frame.GetLoggedInUserId();
    watch.NotificationSource = 1;
    watch.NotificationType = dialog.GetNotificationType();
    watch.Email = dialog.GetEmailAddress();

    bool failed = false;
    auto send = [&](int32_t type, int64_t step_id) {
        watch.UserDefinedWatchType = type;
        watch.StepID = step_id;
        if (client->AddItemWatch(watch) != 0) {
            failed = true;
            return;
        }
        item.Watched = 1;
        panel.GetGrid().UpdateEntryFromRecord(row);
    };
    for (int32_t type : dialog.GetWatchTypes()) {
        if (type != CAddWatchNotificationDialog::kWorkflowStep) {
            send(type, -1);
            continue;
        }
        bool any_step = false;
        for (int64_t step_id : dialog.GetStepIds()) {
            if (step_id != -1) {
                any_step = true;
                send(type, step_id);
            }
        }
        failed = failed || !any_step;
    }
    return !failed;
}

}  // namespace

void OnAddItemWatch(CManageItemsPanel& panel) {
    CMainFrame* frame = panel.GetMainFrame();
    if (frame == nullptr || !frame->IsLoggedIn()) {
        return;
    }
    const std::vector<CManageItemsDisplayEntry*> rows = SelectedItemRows(panel);
    if (rows.empty()) {
        return;
    }
    const CClientDataItem* first = panel.FindItemRecord(rows.front()->item_id);
    if (first->ProductID == -1 || first->ItemTypeID == -1) {
        return;
    }
    CAddWatchNotificationDialog dialog(frame, &panel);
    dialog.SetProductId(first->ProductID);
    dialog.SetItemTypeId(first->ItemTypeID);
    if (dialog.DoModal() != ui::IDOK) {
        return;
    }

    CClientInterface* client = frame->GetClientInterface();
    const CClientDataItem* failed_item = nullptr;
    for (CManageItemsDisplayEntry* row : rows) {
        CClientDataItem* item = panel.FindItemRecord(row->item_id);
        if (item == nullptr || client->GetItem(row->item_id, *item) != 0) {
            continue;
        }
        // The chosen watches replace the user's earlier ones on the item;
        // removing none is no failure.
        client->DeleteItemWatch(frame->GetLoggedInUserId(), item->ID);
        if (!AddWatches(*frame, panel, row, *item, dialog)) {
            failed_item = item;
            break;
        }
    }
    if (failed_item != nullptr) {
        CBrixString format;
        format.LoadString(kStringAddWatchFailed);
        CBrixString text;
        // The message names the item by the low half of its number.
        text.Format(&format, static_cast<int32_t>(failed_item->ItemNumber));
        frame->ShowMessageBox(&panel, text, kErrorIcon);
    }
    if (panel.IsWindow()) {
        panel.Invalidate();
        panel.UpdateToolBarState();
    }
}
