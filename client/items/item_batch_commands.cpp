// The batch item commands of the Manage Items panel. The six field commands
// are one walk over the selection driven by a table: each row names the
// command's dialog (what it asks), the change it makes to a re-read item and
// the request that stores it, and the message that names the item the server
// refused.

#include "client/items/item_batch_commands.h"

#include <string>
#include <vector>

#include "client/items/assign_product_dialog.h"
#include "client/items/assign_target_release_dialog.h"
#include "client/items/assign_user_to_items_dialog.h"
#include "client/items/assignment_notice.h"
#include "client/items/change_item_type_dialog.h"
#include "client/items/item_names_from_caches.h"
#include "client/items/item_sprint_picker.h"
#include "client/items/manage_items_panel.h"
#include "client/items/set_due_date_dialog.h"
#include "client/items/transition_items_dialog.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/resources/manage_items_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_planning_records.h"
#include "desktop/ui/delete_question.h"
#include "platform/ui/messages.h"

namespace {

constexpr uint32_t kBatchErrorIcon = 0x10;
constexpr uint32_t kBatchAskYesNo = 0x124;  // Yes and No, the question icon, No the default
// The store's answer when the user lacks the rights to assign.
constexpr int32_t kBatchNoRights = 3;
// A transition the server accepted without saying where the item went.
constexpr int32_t kResultNoStep = -1;
// The item already held what was chosen: nothing was sent.
constexpr int32_t kResultUnchanged = -2;

// What the user chose in a field command's dialog; the workflow and entry
// step are looked up for the commands that give items a new type.
struct FieldChange {
    int64_t due_date = 0;
    int64_t target_release = -1;
    int64_t transition = -1;
    int64_t product = -1;
    int64_t product_release = -1;
    int64_t item_type = -1;
    int64_t workflow = -1;
    int64_t entry_step = -1;
    int64_t user = -1;
    bool transitions_offered = false;
};

struct FieldCommand {
    int32_t command;
    // Runs the dialog for the first selected item (null when its row has no
    // record); true to go on with the change.
    bool (*ask)(CManageItemsPanel& panel, const CClientDataItem* first, FieldChange* change);
    // Changes the freshly read record and sends its request; the server's
    // result, 0 when stored, kResultUnchanged when the record already held
    // the change and nothing was sent.
    int32_t (*store)(CClientInterface& client, CClientDataItem& record, const FieldChange& change);
    int32_t failure_message;
    // The message for a refusal for want of rights; 0 when there is none.
    int32_t no_rights_message;
    // Goes on after the dialog without testing the log-in (Assign User); a
    // walk logged out finds every re-read failing and changes nothing.
    bool runs_logged_out;
    // The preview shows the first selected item again afterwards.
    bool refreshes_preview;
};

// A lost connection closes the panel while a request waits (the wait runs
// posted messages): the walks test this after every request and then touch
// nothing of the panel's.
bool IsGone(const ui::WindowHandle& panel) { return panel.expired(); }

int64_t FirstValue(const CClientDataItem* first, int64_t CClientDataItem::*field) {
    return first != nullptr ? first->*field : -1;
}

// The walk's order: the selected rows' item ids in display order.
std::vector<int64_t> SelectedBatchItemIds(CManageItemsPanel& panel) {
    std::vector<int64_t> ids;
    CManageItemsDisplay& grid = panel.GetGrid();
    if (!grid.IsWindow()) {
        return ids;
    }
    grid.ForEachSelectedEntry([&](CColumnViewControlEntry* entry) {
        ids.push_back(grid.GetEntryObjectId(*entry));
        return false;
    });
    return ids;
}

// The row's item as the server holds it now, read into the caller's copy
// (the panel's record may go while a request waits); false for a row without
// id or record and when the read failed.
bool ReadFresh(CManageItemsPanel& panel, CClientInterface& client, int64_t id, CClientDataItem* item) {
    return id != -1 && panel.FindItemRecord(id) != nullptr && client.GetItem(id, *item) == 0;
}

// The item as the server stored it, in place of the copy that was sent:
// the server sets the modification time and the step dates. The copy stays
// when the read fails.
void ReadBack(CClientInterface& client, CClientDataItem* item) {
    CClientDataItem stored;
    if (client.GetItem(item->ID, stored) == 0) *item = stored;
}

// The panel's record of the item, given the copy's values; null when the
// panel or the record went meanwhile.
CClientDataItem* TakeBack(CManageItemsPanel& panel, const ui::WindowHandle& alive, const CClientDataItem& item) {
    CClientDataItem* record = IsGone(alive) ? nullptr : panel.FindItemRecord(item.ID);
    if (record != nullptr) *record = item;
    return record;
}

// The row rewritten from its record, its names resolved first; false when
// the row is gone.
bool RewriteRow(CManageItemsPanel& panel, CClientDataItem& record) {
    ResolveItemDisplayNames(record, *panel.GetMainFrame());
    return panel.GetGrid().UpdateItemEntry(record);
}

void ShowItemMessage(CManageItemsPanel& panel, int32_t message, int64_t item_number) {
    CBrixString format;
    format.LoadString(message);
    CBrixString text;
    // The message prints the number's low 32 bits.
    text.Format(&format, static_cast<int32_t>(item_number));
    panel.GetMainFrame()->ShowMessageBox(&panel, text, kBatchErrorIcon);
}

// The value every selected row's item holds; -1 when they differ or a row
// has no record.
int64_t SharedValue(CManageItemsPanel& panel, int64_t CClientDataItem::*field) {
    int64_t shared = -1;
    bool first = true;
    for (int64_t id : SelectedBatchItemIds(panel)) {
        const CClientDataItem* record = id != -1 ? panel.FindItemRecord(id) : nullptr;
        if (record == nullptr || (!first && record->*field != shared)) return -1;
        shared = record->*field;
        first = false;
    }
    return shared;
}

// ---- The dialogs ----

bool AskDueDate(CManageItemsPanel& panel, const CClientDataItem*, FieldChange* change) {
    CSetDueDateDialog dialog(&panel);
    dialog.SetMainFrame(panel.GetMainFrame());
    dialog.SetCurrentDueDate(SharedValue(panel, &CClientDataItem::DueDate));
    if (dialog.DoModal() != ui::IDOK) return false;
    change->due_date = dialog.GetDueDate();
    return true;
}

bool AskTargetRelease(CManageItemsPanel& panel, const CClientDataItem* first, FieldChange* change) {
    CAssignTargetReleaseDialog dialog(&panel);
    dialog.SetMainFrame(panel.GetMainFrame());
    dialog.SetProductId(FirstValue(first, &CClientDataItem::ProductID));
    dialog.SetCurrentReleaseId(SharedValue(panel, &CClientDataItem::TargetProductReleaseID));
    if (dialog.DoModal() != ui::IDOK) return false;
    change->target_release = dialog.GetTargetReleaseId();
    return change->target_release != -1;
}

bool AskTransition(CManageItemsPanel& panel, const CClientDataItem* first, FieldChange* change) {
    CTransitionItemsDialog dialog(&panel);
    dialog.SetMainFrame(panel.GetMainFrame());
    dialog.SetItemId(FirstValue(first, &CClientDataItem::ID));
    dialog.SetCurrentStepId(FirstValue(first, &CClientDataItem::StepID));
    if (dialog.DoModal() != ui::IDOK) return false;
    change->transition = dialog.GetTransitionId();
    return change->transition != -1;
}

// Where items of the type begin in the product's workflow (-1, -1 when the
// panel knows no such workflow).
void LookUpWorkflow(CManageItemsPanel& panel, int64_t product, FieldChange* change) {
    change->workflow = panel.GetWorkflowInfo().GetWorkflowId(product, change->item_type);
    change->entry_step = panel.GetWorkflowInfo().GetEntryStepId(product, change->item_type);
}

bool AskItemType(CManageItemsPanel& panel, const CClientDataItem* first, FieldChange* change) {
    CChangeItemTypeDialog dialog(&panel);
    dialog.SetMainFrame(panel.GetMainFrame());
    dialog.SetProductId(FirstValue(first, &CClientDataItem::ProductID));
    dialog.SetCurrentItemTypeId(FirstValue(first, &CClientDataItem::ItemTypeID));
    if (dialog.DoModal() != ui::IDOK) return false;
    change->item_type = dialog.GetItemTypeId();
    if (change->item_type == -1) return false;
    LookUpWorkflow(panel, FirstValue(first, &CClientDataItem::ProductID), change);
    return true;
}

bool AskProduct(CManageItemsPanel& panel, const CClientDataItem*, FieldChange* change) {
    CAssignProductDialog dialog(&panel);
    dialog.SetMainFrame(panel.GetMainFrame());
    dialog.SetCurrentValues(SharedValue(panel, &CClientDataItem::ProductID),
                            SharedValue(panel, &CClientDataItem::ProductReleaseID),
                            SharedValue(panel, &CClientDataItem::ItemTypeID));
    if (dialog.DoModal() != ui::IDOK) return false;
    change->product = dialog.GetProductId();
    change->product_release = dialog.GetProductReleaseId();
    change->item_type = dialog.GetItemTypeId();
    if (change->product == -1 || change->product_release == -1 || change->item_type == -1) return false;
    LookUpWorkflow(panel, change->product, change);
    return true;
}

bool AskUser(CManageItemsPanel& panel, const CClientDataItem* first, FieldChange* change) {
    const int64_t first_id = FirstValue(first, &CClientDataItem::ID);
    const ui::WindowHandle alive = panel.GetHandle();
    change->transitions_offered = CanOfferAssignTransition(panel);
    if (IsGone(alive)) return false;
    CAssignUserToItemsDialog dialog(&panel);
    dialog.SetMainFrame(panel.GetMainFrame());
    dialog.SetItemId(first_id);
    dialog.SetCurrentUserId(SharedValue(panel, &CClientDataItem::AssignedUserID));
    dialog.SetOfferTransitions(change->transitions_offered);
    if (dialog.DoModal() != ui::IDOK) return false;
    change->user = dialog.GetUserId();
    change->transition = dialog.GetTransitionId();
    return true;
}

// ---- The changes ----

// An item already holding the chosen value is left as it is: items of a
// mixed selection may.
int32_t StoreDueDate(CClientInterface& client, CClientDataItem& record, const FieldChange& change) {
    if (record.DueDate == change.due_date)
        return kResultUnchanged;
    record.DueDate = change.due_date;
    return client.UpdateItem(record, true);
}

int32_t StoreTargetRelease(CClientInterface& client, CClientDataItem& record, const FieldChange& change) {
    if (record.TargetProductReleaseID == change.target_release)
        return kResultUnchanged;
    record.TargetProductReleaseID = change.target_release;
    return client.UpdateItem(record, true);
}

int32_t StoreTransition(CClientInterface& client, CClientDataItem& record, const FieldChange& change) {
    int64_t step = -1;
    const int32_t result = client.TransitionItem(record.ID, change.transition, &step);
    if (result != 0) return result;
    if (step == -1) return kResultNoStep;
    record.StepID = step;
    return 0;
}

int32_t StoreItemType(CClientInterface& client, CClientDataItem& record, const FieldChange& change) {
    if (record.ItemTypeID == change.item_type)
        return kResultUnchanged;
    record.WorkflowID = change.workflow;
    record.ItemTypeID = change.item_type;
    record.StepID = change.entry_step;
    return client.UpdateItem(record, true);
}

int32_t StoreProduct(CClientInterface& client, CClientDataItem& record, const FieldChange& change) {
    // The item's own product, release and type: it keeps its step, target
    // release and sprint.
    if (record.ProductID == change.product && record.ProductReleaseID == change.product_release &&
        record.ItemTypeID == change.item_type) {
        return kResultUnchanged;
    }
    record.ProductID = change.product;
    record.ProductReleaseID = change.product_release;
    record.ItemTypeID = change.item_type;
    record.WorkflowID = change.workflow;
    record.StepID = change.entry_step;
    record.TargetProductReleaseID = -1;
    return client.UpdateItem(record, true);
}

// The user stored, then the chosen transition tried and the new assignee
// told; a refused transition or notice leaves the assignment standing and is
// not reported.
int32_t StoreUser(CClientInterface& client, CClientDataItem& record, const FieldChange& change) {
    const int64_t previous = record.AssignedUserID;
    const bool transition = change.transitions_offered && change.transition != -1;
    // An item already assigned to the user is left as it is.
    if (previous == change.user && !transition) return kResultUnchanged;
    if (previous != change.user) {
        record.AssignedUserID = change.user;
        const int32_t result = client.UpdateItem(record, true);
        if (result != 0) {
            record.AssignedUserID = previous;
            return result;
        }
    }
    if (transition) {
        int64_t step = -1;
        if (client.TransitionItem(record.ID, change.transition, &step) == 0 && step != -1) {
            record.StepID = step;
        }
    }
    SendAssignmentNotice(client, record.ID, previous, record.AssignedUserID);
    return 0;
}

const FieldCommand kFieldCommands[] = {
    {kCommandSetDueDate, AskDueDate, StoreDueDate, kStringSetDueDateFailed, 0, false, false},
    {kCommandAssignTargetRelease, AskTargetRelease, StoreTargetRelease, kStringAssignTargetReleaseFailed, 0,
     false, false},
    {kCommandTransition, AskTransition, StoreTransition, kStringTransitionFailed, 0, false, true},
    {kCommandChangeItemType, AskItemType, StoreItemType, kStringChangeItemTypeFailed, 0, false, false},
    {kCommandAssignProduct, AskProduct, StoreProduct, kStringAssignProductFailed, 0, false, false},
    {kCommandAssignUser, AskUser, StoreUser, kStringAssignUserFailed, kStringAssignUserNoRights, true, true},
};

const FieldCommand* FindFieldCommand(int32_t command) {
    for (const FieldCommand& entry : kFieldCommands) {
        if (entry.command == command) return &entry;
    }
    return nullptr;
}

// Changes and stores every selected item in turn, up to the first one the
// server refuses, which is named in the command's message.
void WalkFieldChange(CManageItemsPanel& panel, const FieldCommand& command, const std::vector<int64_t>& ids,
                     const FieldChange& change) {
    CMainFrame* frame = panel.GetMainFrame();
    CClientInterface* client = frame->GetClientInterface();
    CManageItemsDisplay& grid = panel.GetGrid();
    const ui::WindowHandle alive = panel.GetHandle();
    panel.SetCursorShape(ui::CursorShape::Wait);
    bool full_refresh = false;
    int64_t refused_number = 0;
    int32_t refusal = 0;
    bool sent = false;
    for (int64_t id : ids) {
        CClientDataItem item;
        const bool read = ReadFresh(panel, *client, id, &item);
        if (IsGone(alive)) return;
        if (!read) continue;
        refusal = command.store(*client, item, change);
        if (refusal == kResultUnchanged) {
            refusal = 0;
            continue;
        }
        sent = true;
        if (refusal == 0) {
            ReadBack(*client, &item);
            if (IsGone(alive)) return;
        }
        CClientDataItem* record = TakeBack(panel, alive, item);
        if (IsGone(alive)) return;
        if (refusal != 0) {
            refused_number = item.ItemNumber;
            break;
        }
        if (record == nullptr || !RewriteRow(panel, *record)) full_refresh = true;
    }
    if (full_refresh) {
        panel.PostMessage(kMsgManageItemsFullRefresh, 0, 0);
    } else {
        grid.RebuildDisplayList();
        grid.AutoSizeColumns();
    }
    panel.SetCursorShape(ui::CursorShape::Arrow);
    grid.Invalidate();
    if (refusal != 0) {
        const bool no_rights = command.no_rights_message != 0 && refusal == kBatchNoRights;
        ShowItemMessage(panel, no_rights ? command.no_rights_message : command.failure_message, refused_number);
        if (IsGone(alive)) return;
        if (no_rights) frame->OnRightsRefused();
    }
    // The list shows what the filter found as long as nothing was sent.
    if (sent) panel.SetFilterApplied(false);
}

void RunFieldCommand(CManageItemsPanel& panel, const FieldCommand& command) {
    CMainFrame* frame = panel.GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    const ui::WindowHandle alive = panel.GetHandle();
    const std::vector<int64_t> ids = SelectedBatchItemIds(panel);
    if (!ids.empty()) {
        const CClientDataItem* first = ids.front() != -1 ? panel.FindItemRecord(ids.front()) : nullptr;
        FieldChange change;
        const bool go_on = command.ask(panel, first, &change);
        if (IsGone(alive)) return;
        if (go_on && (command.runs_logged_out || frame->IsLoggedIn()) && frame->GetClientInterface() != nullptr) {
            WalkFieldChange(panel, command, ids, change);
            if (IsGone(alive)) return;
        }
    }
    if (panel.IsWindow()) {
        panel.Invalidate();
        panel.UpdateToolBarState();
        if (command.refreshes_preview) panel.RefreshPreview(-1);
    }
}

// ---- Sprints and watches ----

bool FrameHasSprints(CMainFrame& frame) {
    const bool any = frame.GetFirstSprint() != nullptr;
    frame.EndSprintIteration();
    return any;
}

// The grid after rows were rewritten in place.
void RelayoutGrid(CManageItemsPanel& panel) {
    CManageItemsDisplay& grid = panel.GetGrid();
    grid.RecalcEntryLayouts();
    grid.RebuildDisplayList();
    grid.AutoSizeColumns();
    grid.UpdateScrollBarsAndLayout();
    grid.Invalidate();
    panel.SetFilterApplied(false);
}

// A frame that is logged in and a selection to work on; null otherwise.
CMainFrame* ReadyFrame(CManageItemsPanel& panel, std::vector<int64_t>* ids) {
    CMainFrame* frame = panel.GetMainFrame();
    if (frame == nullptr || !frame->IsLoggedIn() || frame->GetClientInterface() == nullptr) {
        return nullptr;
    }
    *ids = SelectedBatchItemIds(panel);
    return ids->empty() ? nullptr : frame;
}

// The question asked about a logged-in frame's selection: one item named by
// its number (one_id), several counted (several_id). The frame when the user
// answered Yes and the panel is still there.
CMainFrame* ConfirmForSelection(CManageItemsPanel& panel, int32_t one_id, int32_t several_id,
                                bool needs_sprints, std::vector<int64_t>* ids) {
    CMainFrame* frame = ReadyFrame(panel, ids);
    if (frame == nullptr || (needs_sprints && !FrameHasSprints(*frame))) {
        return nullptr;
    }
    const ui::WindowHandle alive = panel.GetHandle();
    const CClientDataItem* first = panel.FindItemRecord(ids->front());
    const CBrixString number(first != nullptr ? std::to_string(first->ItemNumber).c_str() : "");
    const CBrixString text = DeleteQuestion(one_id, number, several_id, ids->size());
    const bool yes = frame->ShowMessageBox(&panel, text, kBatchAskYesNo) == ui::IDYES;
    return yes && !IsGone(alive) ? frame : nullptr;
}

}  // namespace

// ---- The field commands ----

void RunSetDueDate(CManageItemsPanel& panel) { RunItemBatchCommand(panel, kCommandSetDueDate); }
void RunAssignTargetRelease(CManageItemsPanel& panel) { RunItemBatchCommand(panel, kCommandAssignTargetRelease); }
void RunTransitionItems(CManageItemsPanel& panel) { RunItemBatchCommand(panel, kCommandTransition); }
void RunChangeItemType(CManageItemsPanel& panel) { RunItemBatchCommand(panel, kCommandChangeItemType); }
void RunAssignProduct(CManageItemsPanel& panel) { RunItemBatchCommand(panel, kCommandAssignProduct); }
void RunAssignUser(CManageItemsPanel& panel) { RunItemBatchCommand(panel, kCommandAssignUser); }

bool CanOfferAssignTransition(CManageItemsPanel& panel) {
    CMainFrame* frame = panel.GetMainFrame();
    CClientInterface* client = frame != nullptr ? frame->GetClientInterface() : nullptr;
    const std::vector<int64_t> ids = SelectedBatchItemIds(panel);
    if (client == nullptr || ids.empty()) {
        return false;
    }
    const ui::WindowHandle alive = panel.GetHandle();
    bool compared = false;
    CClientDataItem reference;
    for (int64_t id : ids) {
        CClientDataItem item;
        const bool read = ReadFresh(panel, *client, id, &item);
        if (IsGone(alive)) return false;
        if (!read) continue;
        TakeBack(panel, alive, item);
        if (!compared) {
            reference = item;
            compared = true;
        } else if (item.ProductID != reference.ProductID || item.ItemTypeID != reference.ItemTypeID ||
                   item.StepID != reference.StepID) {
            return false;
        }
    }
    return true;
}

// ---- Sprints ----

void RunAddToSprint(CManageItemsPanel& panel) {
    std::vector<int64_t> ids;
    CMainFrame* frame = ReadyFrame(panel, &ids);
    if (frame == nullptr || !FrameHasSprints(*frame)) {
        return;
    }
    const ui::WindowHandle alive = panel.GetHandle();
    CClientInterface& client = *frame->GetClientInterface();
    CClientDataItem first;
    const bool read = ReadFresh(panel, client, ids.front(), &first);
    if (IsGone(alive) || !read) {
        return;
    }
    TakeBack(panel, alive, first);
    int64_t sprint = -1;
    const bool picked =
        PickSprintForItems(frame, &panel, first.ProductID, first.TargetProductReleaseID, &sprint);
    if (IsGone(alive) || !picked || sprint == -1) {
        return;
    }
    for (int64_t id : ids) {
        CClientDataItem item;
        if (!ReadFresh(panel, client, id, &item)) {
            if (IsGone(alive)) return;
            continue;
        }
        if (IsGone(alive)) return;
        if (!frame->CanEditItem(&item)) continue;
        // A sprint holds the items of its own target release only.
        if (item.TargetProductReleaseID == first.TargetProductReleaseID) {
            CClientDataSprintItemDefinition entry;
            entry.SprintDefID = sprint;
            entry.ItemID = item.ID;
            if (client.AddItemToSprint(entry)) {
                item.SprintDefID = sprint;
                ReadBack(client, &item);
            }
        }
        CClientDataItem* record = TakeBack(panel, alive, item);
        if (IsGone(alive)) return;
        if (record != nullptr) RewriteRow(panel, *record);
    }
    RelayoutGrid(panel);
}

void RunRemoveFromSprint(CManageItemsPanel& panel) {
    std::vector<int64_t> ids;
    CMainFrame* frame = ConfirmForSelection(panel, kStringConfirmRemoveItemFromSprint,
                                            kStringConfirmRemoveFromSprint, true, &ids);
    if (frame == nullptr) {
        return;
    }
    const ui::WindowHandle alive = panel.GetHandle();
    CClientInterface& client = *frame->GetClientInterface();
    for (int64_t id : ids) {
        CClientDataItem item;
        const bool read = ReadFresh(panel, client, id, &item);
        if (IsGone(alive)) return;
        if (!read || !frame->CanEditItem(&item)) continue;
        const bool removed = client.RemoveItemFromSprint(item.ID);
        if (IsGone(alive)) return;
        if (!removed) continue;
        item.SprintDefID = -1;
        ReadBack(client, &item);
        if (IsGone(alive)) return;
        if (CClientDataItem* record = TakeBack(panel, alive, item)) RewriteRow(panel, *record);
    }
    RelayoutGrid(panel);
}

// ---- Watches ----

void RunClearItemWatch(CManageItemsPanel& panel) {
    std::vector<int64_t> ids;
    CMainFrame* frame = ConfirmForSelection(panel, kStringConfirmClearWatch,
                                            kStringConfirmClearWatches, false, &ids);
    if (frame == nullptr) {
        return;
    }
    const ui::WindowHandle alive = panel.GetHandle();
    CClientInterface& client = *frame->GetClientInterface();
    for (int64_t id : ids) {
        CClientDataItem item;
        const bool read = ReadFresh(panel, client, id, &item);
        if (IsGone(alive)) return;
        if (!read) continue;
        // Only the logged-in user's watches go; other users keep theirs.
        const bool cleared = client.DeleteItemWatch(frame->GetLoggedInUserId(), item.ID);
        if (IsGone(alive)) return;
        if (!cleared) {
            TakeBack(panel, alive, item);
            ShowItemMessage(panel, kStringClearWatchFailed, item.ItemNumber);
            if (IsGone(alive)) return;
            break;
        }
        item.Watched = 0;
        if (CClientDataItem* record = TakeBack(panel, alive, item)) RewriteRow(panel, *record);
    }
    if (panel.IsWindow()) {
        panel.Invalidate();
        panel.UpdateToolBarState();
    }
}

bool RunItemBatchCommand(CManageItemsPanel& panel, int32_t command) {
    if (const FieldCommand* field = FindFieldCommand(command)) {
        RunFieldCommand(panel, *field);
        return true;
    }
    switch (command) {
    case kCommandAddToSprint: RunAddToSprint(panel); return true;
    case kCommandRemoveFromSprint: RunRemoveFromSprint(panel); return true;
    case kCommandClearItemWatch: RunClearItemWatch(panel); return true;
    default: return false;
    }
}
