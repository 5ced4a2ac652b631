#include "client/items/add_item_watch_command.h"

#include <vector>

#include "client/items/add_watch_notification_dialog.h"
#include "client/items/manage_items_panel.h"
#include "client/resources/item_watch_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

namespace {

constexpr uint32_t kWatchErrorIcon = 0x10;

// The ids of the selected rows that have a record, in display order: the
// walk below holds ids, since a request's wait may see a refresh or a lost
// connection free the rows and records.
std::vector<int64_t> SelectedItemIds(CManageItemsPanel& panel) {
    std::vector<int64_t> ids;
    panel.GetGrid().ForEachSelectedEntry([&](CColumnViewControlEntry* entry) {
        auto* row = dynamic_cast<CManageItemsDisplayEntry*>(entry);
        if (row != nullptr && row->item_id != -1 && panel.FindItemRecord(row->item_id) != nullptr) {
            ids.push_back(row->item_id);
        }
        return false;
    });
    return ids;
}

// Sends the dialog's watches for one item (the caller's copy), each kind
// (and each step) its own definition; a refused one does not keep the
// others back. False when any was refused, or when a step watch came
// without a step.
bool AddWatches(CMainFrame& frame, CClientDataItem& item, const CAddWatchNotificationDialog& dialog) {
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

// The panel's record and row take the item's watched state.
void TakeWatchedState(CManageItemsPanel& panel, const CClientDataItem& item) {
    CClientDataItem* record = panel.FindItemRecord(item.ID);
    if (record == nullptr) {
        return;
    }
    record->Watched = item.Watched;
    panel.GetGrid().UpdateEntryFromRecord(panel.GetGrid().FindEntryByItemId(item.ID));
}

}  // namespace

void OnAddItemWatch(CManageItemsPanel& panel) {
    CMainFrame* frame = panel.GetMainFrame();
    if (frame == nullptr || !frame->IsLoggedIn()) {
        return;
    }
    const std::vector<int64_t> ids = SelectedItemIds(panel);
    if (ids.empty()) {
        return;
    }
    const CClientDataItem* first = panel.FindItemRecord(ids.front());
    if (first->ProductID == -1 || first->ItemTypeID == -1) {
        return;
    }
    const ui::WindowHandle alive = panel.GetHandle();
    CAddWatchNotificationDialog dialog(frame, &panel);
    dialog.SetProductId(first->ProductID);
    dialog.SetItemTypeId(first->ItemTypeID);
    if (dialog.DoModal() != ui::IDOK || alive.expired()) {
        return;
    }

    CClientInterface* client = frame->GetClientInterface();
    int64_t failed_number = -1;
    for (int64_t id : ids) {
        if (panel.FindItemRecord(id) == nullptr) {
            continue;
        }
        CClientDataItem item;
        const bool read = client->GetItem(id, item) == 0;
        if (alive.expired()) {
            return;
        }
        if (!read) {
            continue;
        }
        // The chosen watches replace the user's earlier ones on the item;
        // removing none is no failure.
        client->DeleteItemWatch(frame->GetLoggedInUserId(), item.ID);
        const bool added = AddWatches(*frame, item, dialog);
        if (alive.expired()) {
            return;
        }
        TakeWatchedState(panel, item);
        if (!added) {
            failed_number = item.ItemNumber;
            break;
        }
    }
    if (failed_number != -1) {
        CBrixString format;
        format.LoadString(kStringAddWatchFailed);
        CBrixString text;
        // The message names the item by the low half of its number.
        text.Format(&format, static_cast<int32_t>(failed_number));
        frame->ShowMessageBox(&panel, text, kWatchErrorIcon);
        if (alive.expired()) {
            return;
        }
    }
    if (panel.IsWindow()) {
        panel.Invalidate();
        panel.UpdateToolBarState();
    }
}
