// The Manage Items panel's own commands, the rules that enable every item
// command for the selection, and the context menu.

#include <algorithm>
#include <vector>

#include "client/items/limit_view_dialog.h"
#include "client/items/manage_items_command_table.h"
#include "client/items/manage_item_filter_dialog.h"
#include "client/items/manage_items_panel.h"
#include "client/items/manage_items_preview_pane.h"
#include "client/items/select_item_filter_dialog.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/manage_items_resource_ids.h"
#include "client/shell/client_options.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "foundation/text/number_text.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

namespace {

constexpr uint32_t kAskRetrieveAll = 0x114;  // Yes and No, the stop icon, No the default
constexpr int32_t kAnswerNo = 7;

// Looks at just the first sprint, yet the iteration is still ended before returning. A null frame
// gives false, so callers that test this first may use the frame afterwards.
bool HasSprints(CMainFrame* frame) {
    if (frame == nullptr) return false;
    const bool any = frame->GetFirstSprint() != nullptr;
    frame->EndSprintIteration();
    return any;
}

}  // namespace

// ---- Apply, Requery, refresh ----

void CManageItemsPanel::OnApplyFilter() {
    // Builds the new filter in a local record and keeps it after the large-result question, so
    // answering No leaves the kept filter, the rows and the applied flag as they were.
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    grid_.SaveSortState();
    // The record the query sends; F5 sends it again as it stands.
    CClientDataItemFilter built;
    BuildItemFilter(&built);
    // BuildItemFilter leaves the negations as flags, so the sets are made explicit here, before
    // the criteria test and before the record is kept for later queries.
    InvertSetSelections(built);
    if (!built.HasCriteria()) {
        CClientInterface* client = frame->GetClientInterface();
        // Without a client interface the count is 0 and nothing is asked. The limit itself passes:
        // 25000 items are fetched at once, 25001 bring up the question.
        const int64_t count = client != nullptr ? client->GetItemCount(!active_items_only_) : 0;
        if (count > kLargeResultCount &&
            frame->ShowMessageBox(this, FormatMessageText(kStringRetrieveAllItems, FormatInt64Grouped(count)),
                                  kAskRetrieveAll) == kAnswerNo) {
            return;
        }
    }
    filter_ = built;
    // The preview may show a record of the last query, so it is emptied before QueryItems replaces
    // those records.
    if (preview_ != nullptr) {
        preview_->Clear();
    }
    QueryItems();
    // The result of QueryItems is not tested: a filter that brought no rows counts as applied too,
    // and the next Refresh repeats it through Requery.
    filter_applied_ = true;
    added_rows_shown_ = false;
    UpdateMessageDisplays();
    grid_.UpdateTotalsText();
    // The user wants the preview but its splitter is disabled, so the pane is brought back and the
    // children are laid out again to give it room.
    if (preview_shown_ && preview_ != nullptr && !splitter_.IsWindowEnabled()) {
        ShowPreview(true);
        LayoutChildren();
    }
    Invalidate();
}

void CManageItemsPanel::Refresh() {
    // Once a filter is applied, changes made in the header since then are not picked up here,
    // because Requery sends the kept record. Before that, OnApplyFilter reads the header.
    if (filter_applied_) {
        Requery();
    } else {
        OnApplyFilter();
    }
    RefreshToolBar();
}

bool CManageItemsPanel::PreTranslateKey(const ui::KeyMessage& key) {
    // Keys pressed with a modifier, such as Shift+Insert, go on to the base class.
    if (key.message == ui::WM_KEYDOWN && key.modifiers == 0) {
        // With no focus window the cast also gives null, so Insert is taken as the add command.
        // The key is consumed even when adding is not allowed at the moment.
        if (key.key == ui::VK_INSERT && dynamic_cast<CEditField*>(ui::Window::GetFocus()) == nullptr) {
            if (IsCommandEnabled(kCommandAddItem)) {
                OnAddItem();
            }
            return true;
        }
        if (key.key == ui::VK_F5 && CanRefresh()) {
            Refresh();
            return true;
        }
    }
    return CMainDisplayPanel::PreTranslateKey(key);
}

void CManageItemsPanel::Requery() {
    // Neither reads the header nor asks about a large result, and leaves the applied flag alone;
    // filter_ goes out as it was last kept.
    QueryItems();
    grid_.UpdateTotalsText();
    Invalidate();
}

void CManageItemsPanel::RefreshAll() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    // The header's settings are saved first because refilling the combos and resetting the
    // controls lose them. RestoreFilterSettings brings them back once the combos hold the new
    // entries, and OnApplyFilter then builds its record from the restored controls.
    SaveFilterSettings();
    ClearGrid();
    // The old workflows are freed before the caches are reloaded, and loaded again only after the
    // frame has its new data.
    workflow_info_.FreeWorkflowInfo();
    frame->LoadServerDataCaches();
    workflow_info_.LoadWorkflowInfo(frame);
    FillItemTypeCombo();
    FillPriorityCombo();
    FillCategoryCombo();
    ResetFilterControls();
    RestoreFilterSettings();
    OnApplyFilter();
    RefreshToolBar();
    Invalidate();
}

// ---- Filter commands ----

void CManageItemsPanel::OnClearFilter() {
    filter_changed_ = false;
    // With this flag down the next Refresh goes through OnApplyFilter and builds a new record from
    // the header instead of repeating the kept one.
    filter_applied_ = false;
    added_rows_shown_ = false;
    ResetFilterControls();
    Invalidate();
}

void CManageItemsPanel::OnActivate() {
    // The order of the two tests matters: false can mean that the panel closed during a request,
    // and then IsWindow must not be called on it.
    if (!SetSelectedItemsActive(true) || !IsWindow()) {
        return;
    }
    Invalidate();
    RefreshToolBar();
    OnApplyFilter();
}

void CManageItemsPanel::OnInactivate() {
    if (!SetSelectedItemsActive(false) || !IsWindow()) {
        return;
    }
    Invalidate();
    RefreshToolBar();
    // The items just made inactive leave the list.
    active_items_only_ = true;
    OnApplyFilter();
}

// Works through a list of ids taken beforehand. Items that are gone or that the user may not
// change are skipped without failing the call, and the result of each SetItemActive is not tested,
// so true means that the walk reached its end with the panel still open.
bool CManageItemsPanel::SetSelectedItemsActive(bool active) {
    CMainFrame* frame = GetMainFrame();
    std::vector<int64_t> ids;
    if (frame == nullptr || !CollectSelectedItemIds(&ids)) {
        return false;
    }
    // A local handle can still be asked after the panel is gone. Once it has expired, no member
    // may be touched, so the loop leaves at once.
    const ui::WindowHandle alive = GetHandle();
    for (int64_t id : ids) {
        // Looked up again for each item: the last one's requests may have
        // seen the records refreshed.
        const CClientDataItem* record = FindItemRecord(id);
        const bool allowed = record != nullptr && (active ? frame->CanActivateItem(record)
                                                          : frame->CanEditItem(record));
        if (allowed) {
            SetItemActive(id, active);
            if (alive.expired()) {
                return false;
            }
        }
    }
    return true;
}

void CManageItemsPanel::OnToggleInactive() {
    // Flipped before OnApplyFilter, which uses the flag to choose which items the large-result
    // question counts.
    active_items_only_ = !active_items_only_;
    Invalidate();
    RefreshToolBar();
    OnApplyFilter();
}

void CManageItemsPanel::OnTogglePreview() {
    // Rows in the grid count as an applied filter, even after Limit View has lowered the flag. The
    // next Refresh then repeats the kept filter.
    if (grid_.GetEntryCount() > 0) {
        filter_applied_ = true;
    }
    preview_shown_ = !preview_shown_;
    if (CClientOptions* options = GetMainFrame() != nullptr ? GetMainFrame()->GetClientOptions() : nullptr) {
        options->SetManageItemsFlag165(preview_shown_);
    }
    // The pane is shown or hidden before the layout, which has to divide the space for the new
    // state; the selected item is put into the preview last.
    ShowPreview(preview_shown_);
    if (grid_.IsWindow()) {
        LayoutChildren();
        header_.ApplyGroupVisibility();
        UpdateNegateControls();
    }
    UpdateMessageDisplays();
    UpdatePreviewFromSelection();
    Invalidate();
}

void CManageItemsPanel::OnRestoreFilter() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    CSelectItemFilterDialog dialog(frame);
    if (dialog.DoModal() != ui::IDOK) {
        return;
    }
    // The controls get the record in its saved form, where the negations are still flags that the
    // toggles can show. Only the kept copy below is inverted.
    ApplyFilterToControls(dialog.GetChosenFilter());
    // A saved filter holds its set negations as flags, which the server
    // does not read: the kept record gets them made explicit, as Apply
    // Filter would, so that F5 finds what the filter means.
    filter_ = dialog.GetChosenFilter();
    InvertSetSelections(filter_);
    UpdateMessageDisplays();
    Invalidate();
}

void CManageItemsPanel::OnManageFilters(bool save_current) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    CManageItemFilterDialog dialog(frame);
    dialog.SetItemPanel(this);
    dialog.SetSaveCurrentFilter(save_current);
    // The result is not tested, so the count is read again however the dialog was closed.
    dialog.DoModal();
    // Deleted filters count out as well as added ones count in.
    RefreshSavedFilterCount();
}

void CManageItemsPanel::OnLimitView() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || grid_.GetEntryCount() == 0) {
        return;
    }
    CLimitViewToMatchingTextDialog dialog(frame, this);
    if (dialog.DoModal() != ui::IDOK) {
        return;
    }
    // Only a real loss of rows lowers the applied flag. If 40 rows shrink to 12, the next Refresh
    // applies the header's filter anew; if all 40 match, the flag stays as it was.
    const int32_t before = grid_.GetEntryCount();
    if (grid_.LimitToMatchingText(dialog.GetText(), dialog.IsCaseSensitive(), dialog.IsSearchComments()) &&
        grid_.GetEntryCount() < before) {
        filter_applied_ = false;
        RefreshToolBar();
    }
}

// ---- Selection rules ----

bool CManageItemsPanel::IsLoggedIn() {
    return GetMainFrame() != nullptr && GetMainFrame()->IsLoggedIn();
}

bool CManageItemsPanel::CollectSelectedItemIds(std::vector<int64_t>* ids) {
    ids->clear();
    std::vector<CClientDataItem*> items;
    if (!CollectSelectedItems(&items)) {
        return false;
    }
    for (const CClientDataItem* item : items) {
        ids->push_back(item->ID);
    }
    return true;
}

// True says that the selection could be read, not that there is one: with nothing selected the
// list is empty, and callers must allow for that.
bool CManageItemsPanel::CollectSelectedItems(std::vector<CClientDataItem*>* items) {
    items->clear();
    if (!IsLoggedIn() || !grid_.IsWindow()) {
        return false;
    }
    grid_.ForEachSelectedEntry([&](CColumnViewControlEntry* entry) {
        const int64_t id = grid_.GetEntryObjectId(*entry);
        if (CClientDataItem* record = id != -1 ? grid_.FindItemRecord(id) : nullptr) {
            items->push_back(record);
        }
        // False lets the walk go on to the next selected row.
        return false;
    });
    return true;
}

bool CManageItemsPanel::AllSelectedItems(const std::function<bool(const CClientDataItem&)>& test) {
    std::vector<CClientDataItem*> items;
    // all_of is true for an empty list, so the count is tested separately. Rows without a record
    // are not tested and do not make the rule fail; if no selected row has one, the result is true
    // without a single call of the test.
    if (!CollectSelectedItems(&items) || grid_.GetSelectedCount() < 1) {
        return false;
    }
    return std::all_of(items.begin(), items.end(), [&](const CClientDataItem* item) { return test(*item); });
}

bool CManageItemsPanel::CanDeleteSelectedItems() {
    CMainFrame* frame = GetMainFrame();
    // The frame may be null when captured, but the test runs only after CollectSelectedItems has
    // found a logged-in frame. The other rules built on AllSelectedItems rely on this as well.
    return AllSelectedItems([frame](const CClientDataItem& item) { return frame->CanEditItem(&item); });
}

bool CManageItemsPanel::CanActivateSelectedItems() {
    CMainFrame* frame = GetMainFrame();
    return AllSelectedItems([frame](const CClientDataItem& item) { return frame->CanActivateItem(&item); });
}

bool CManageItemsPanel::CanInactivateSelectedItems() {
    CMainFrame* frame = GetMainFrame();
    // One item that is already inactive is enough to refuse the whole selection.
    return AllSelectedItems(
        [frame](const CClientDataItem& item) { return frame->CanEditItem(&item) && item.ItemActive != 0; });
}

bool CManageItemsPanel::CanSetDueDate() { return CanDeleteSelectedItems(); }

bool CManageItemsPanel::CanAssignTargetRelease() {
    CMainFrame* frame = GetMainFrame();
    // -2 marks that no item has been seen yet, apart from the -1 that stands for no id. The first
    // item sets the product and the rest must match it: products 5, 5, 7 fail at the third item.
    int64_t product = -2;
    return AllSelectedItems([&](const CClientDataItem& item) {
        if (product == -2) product = item.ProductID;
        return item.ProductID == product && frame->CanEditItem(&item);
    });
}

bool CManageItemsPanel::CanTransitionSelectedItems() {
    CMainFrame* frame = GetMainFrame();
    const CClientDataItem* first = nullptr;
    return AllSelectedItems([&](const CClientDataItem& item) {
        if (first == nullptr) first = &item;
        return item.ProductID == first->ProductID && item.StepID == first->StepID && frame->CanEditItem(&item);
    });
}

bool CManageItemsPanel::CanChangeItemType() {
    CMainFrame* frame = GetMainFrame();
    const CClientDataItem* first = nullptr;
    int64_t entry_step = -1;
    return AllSelectedItems([&](const CClientDataItem& item) {
        if (first == nullptr) {
            first = &item;
            // The entry step is looked up once, for the first item's product and type. Later items
            // may have another type as long as they share the product and stand in that same step.
            entry_step = workflow_info_.GetEntryStepId(item.ProductID, item.ItemTypeID);
        }
        return item.ProductID == first->ProductID && item.StepID == entry_step && frame->CanEditItem(&item);
    });
}

bool CManageItemsPanel::CanAssignProduct() {
    CMainFrame* frame = GetMainFrame();
    return AllSelectedItems([&](const CClientDataItem& item) {
        // Each item is held against the entry step of its own product and type, so the selection
        // may mix products, unlike in CanChangeItemType.
        return item.StepID == workflow_info_.GetEntryStepId(item.ProductID, item.ItemTypeID) &&
               frame->CanEditItem(&item);
    });
}

bool CManageItemsPanel::CanAddToSprint() {
    CMainFrame* frame = GetMainFrame();
    if (!HasSprints(frame)) {
        return false;
    }
    const CClientDataItem* first = nullptr;
    // A sprint belongs to one product and release, so the items must agree on both. The null test
    // covers a selection whose rows have no records, which AllSelectedItems lets pass.
    if (!AllSelectedItems([&](const CClientDataItem& item) {
            if (first == nullptr) first = &item;
            return item.ProductID == first->ProductID &&
                   item.TargetProductReleaseID == first->TargetProductReleaseID && frame->CanEditItem(&item);
        }) || first == nullptr) {
        return false;
    }
    bool found = false;
    // Stops at the first sprint that fits. For items of product 3 and target release 8, a sprint
    // for 3 and 7 is passed over and one for 3 and 8 ends the search; the iteration is ended in
    // either case.
    for (auto* sprint = frame->GetFirstSprint(); sprint != nullptr && !found; sprint = frame->GetNextSprint()) {
        found = sprint->ProductID == first->ProductID &&
                sprint->TargetReleaseID == first->TargetProductReleaseID;
    }
    frame->EndSprintIteration();
    return found;
}

bool CManageItemsPanel::CanRemoveFromSprint() {
    CMainFrame* frame = GetMainFrame();
    std::vector<CClientDataItem*> items;
    if (!HasSprints(frame) || !CollectSelectedItems(&items)) {
        return false;
    }
    // One editable item in a sprint is enough, so a mixed selection keeps the command enabled. An
    // empty selection gives false.
    return std::any_of(items.begin(), items.end(), [frame](const CClientDataItem* item) {
        return item->SprintDefID != -1 && frame->CanEditItem(item);
    });
}

bool CManageItemsPanel::CanAddItemWatch() {
    if (!IsLoggedIn()) {
        return false;
    }
    // With no row or a single one, being logged in is enough and no record is looked at. From two
    // rows on, the items must share product and type.
    if (grid_.GetSelectedCount() < 2) {
        return true;
    }
    const CClientDataItem* first = nullptr;
    return AllSelectedItems([&](const CClientDataItem& item) {
        if (first == nullptr) first = &item;
        return item.ProductID == first->ProductID && item.ItemTypeID == first->ItemTypeID;
    });
}

bool CManageItemsPanel::CanClearItemWatch() {
    std::vector<CClientDataItem*> items;
    return CollectSelectedItems(&items) &&
           std::any_of(items.begin(), items.end(), [](const CClientDataItem* item) { return item->Watched != 0; });
}

bool CManageItemsPanel::CanEditSelectedItem() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !grid_.IsWindow() || grid_.GetSelectedCount() != 1) {
        return false;
    }
    const int64_t id = GetSelectedItemId();
    const CClientDataItem* record = id != -1 ? FindItemRecord(id) : nullptr;
    // Read-only rights are enough here, whereas the rules that change items ask CanEditItem.
    return record != nullptr && frame->HasFullOrReadOnlyRightsOnItem(record);
}

bool CManageItemsPanel::CanAddItem() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    // Each lookup starts an iteration in the frame and is ended before the next begins. All three
    // run even if the first finds nothing, so none is left open. Categories are not required.
    const bool products = frame->GetFirstProduct() != nullptr;
    frame->EndProductIteration();
    const bool types = frame->GetFirstItemType() != nullptr;
    frame->EndItemTypeIteration();
    const bool priorities = frame->GetFirstItemPriority() != nullptr;
    frame->EndItemPriorityIteration();
    return products && types && priorities && frame->HasFullRightsOnAnyProduct();
}

int32_t CManageItemsPanel::GetSelectedRowCount() {
    return grid_.IsWindow() ? grid_.GetSelectedCount() : 0;
}

bool CManageItemsPanel::IsCommandEnabled(int32_t command) {
    const ManageItemsCommand* entry = FindManageItemsCommand(command);
    // A command that is not in the table has no rule here and counts as enabled.
    return entry == nullptr || entry->enabled(*this);
}

void CManageItemsPanel::ShowContextMenu(ui::Point screen) {
    ui::Menu menu;
    if (GetMainFrame() == nullptr || !menu.LoadMenu(kMenuPopups)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(kManageItemsPopupPosition);
    size_t count = 0;
    const ManageItemsCommand* commands = GetManageItemsCommands(&count);
    for (size_t i = 0; i < count; ++i) {
        popup.EnableMenuItem(commands[i].id, commands[i].enabled(*this));
    }
    const int32_t chosen = popup.Track(this, screen);
    // Zero means that the menu was closed without a choice. The command is posted, so it runs
    // after this method has returned, and OnCommand checks its rule again then.
    if (chosen != 0) {
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
    }
}

// ---- Window ----

bool CManageItemsPanel::OnCommand(int32_t id, int32_t code) {
    // Other notifications of these combos fall through to the table and then to the base class.
    if ((id == kControlItemType || id == kControlItemPriority || id == kControlItemCategory) &&
        code == ui::CBN_SELCHANGE) {
        OnFilterChanged();
        return true;
    }
    const ManageItemsCommand* command = FindManageItemsCommand(id);
    if (command != nullptr) {
        // A key or a stale button never runs a command its rule refuses.
        if (GetMainFrame() != nullptr && command->enabled(*this)) {
            command->run(*this);
        }
        return true;
    }
    if (id == ui::ID_HELP && GetMainFrame() != nullptr) {
        GetMainFrame()->ShowHelpTopic(kHelpManageItems);
        Invalidate();
        return true;
    }
    return CMainDisplayPanel::OnCommand(id, code);
}

bool CManageItemsPanel::OnUpdateCommand(ui::CommandState& state) {
    const ManageItemsCommand* command = FindManageItemsCommand(state.id);
    if (command == nullptr) {
        return CMainDisplayPanel::OnUpdateCommand(state);
    }
    // Uses the same table rule as OnCommand and the context menu, so a button's state agrees with
    // what a click will do.
    state.Enable(command->enabled(*this));
    return true;
}
