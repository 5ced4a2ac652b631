/*
 * Builds and runs the panel that lists items: a tool bar, a filter header, the item grid and a
 * preview pane below a splitter. items_ owns the records; grid and preview must let go of them
 * before they are freed, which ClearGrid sees to. QueryItems sends a copy of filter_ and fills
 * items_, then FillGrid resolves the names and builds the rows. UpdateMessageDisplays chooses
 * between the grid and the two message boxes. Create sets created_ last, and layout on resizing
 * and the saving of settings wait for it.
 */
#include "client/items/manage_items_panel.h"

#include <algorithm>

#include "client/items/item_display_names.h"
#include "client/items/item_names_from_caches.h"
#include "client/items/manage_items_preview_pane.h"
#include "client/resources/manage_items_resource_ids.h"
#include "client/shell/client_options.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/toolkit_messages.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_styles.h"

namespace {

const CAreaMessagingResources kNotAppliedResources = {
    kStringFilterNotApplied, kStringSelectApplyFilter, kBitmapManageItemsToolBar, 1,
    CAreaMessagingColours{}};
const CAreaMessagingResources kNoResultsResources = {
    kStringNoResults, kStringModifyFilter, kBitmapManageItemsToolBar, 1, CAreaMessagingColours{}};

// The tool bar buttons that show their caption (all but Help).
constexpr int32_t kCaptionedButtons[] = {
    kCommandApplyFilter,   kCommandClearFilter,   kCommandAddItem,     kCommandEditItem,
    kCommandDeleteItem,    kCommandToggleInactive, kCommandTogglePreview, kCommandSaveFilter,
    kCommandRestoreFilter, kCommandEditFilters,   24038,
};

}  // namespace

CManageItemsFilterNotAppliedDisplay::CManageItemsFilterNotAppliedDisplay()
    : CResourceMessagingDisplay(kNotAppliedResources) {}

CManageItemsNoResultsDisplay::CManageItemsNoResultsDisplay()
    : CResourceMessagingDisplay(kNoResultsResources) {}

// Header and grid learn their owner before either has a window, so their first events already have
// somewhere to go.
CManageItemsPanel::CManageItemsPanel() {
    filter_.Reset();
    header_.SetOwner(this);
    grid_.SetOwner(this);
}

CManageItemsPanel::~CManageItemsPanel() {
    // ClearGrid still calls the preview pane, so the pane is destroyed only afterwards.
    ClearGrid();
    workflow_info_.FreeWorkflowInfo();
    preview_.reset();
}

// ---- Creation and closing ----

bool CManageItemsPanel::Create(ui::Window* parent, int32_t id) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !CMainDisplayPanel::Create(parent, id)) {
        return false;
    }
    CreateToolBar(kStringManageItemsToolBar, kToolBarManageItems, kBitmapManageItemsToolBar,
                  kBitmapManageItemsToolBarHot, kBitmapManageItemsToolBarDisabled, 0, 20);
    for (int32_t command : kCaptionedButtons) {
        SetToolBarButtonText(command);
    }
    CreateHeader();
    if (!CreateFilterControls()) {
        return false;
    }
    // The caches come before any item is listed, since FillGrid takes the display names from them.
    frame->LoadServerDataCaches();

    grid_.SetMainFrame(frame);
    if (!grid_.CreateDefault(this, GetContentRect())) {
        return false;
    }
    grid_.SetDlgCtrlID(kManageItemsGridId);
    not_applied_.Create(this);
    no_results_.Create(this);

    preview_ = std::make_unique<CManageItemsPreviewPane>();
    preview_->SetMainFrame(frame);
    preview_->SetOwner(this);
    preview_->Create(this, kManageItemsPreviewId);

    splitter_.orientation = CSplitterWindow::kHorizontal;
    splitter_.has_drag_cursor = true;
    splitter_.Create(this, kManageItemsSplitterId);
    // Without client options preview_shown_ keeps the value it already had.
    if (CClientOptions* options = frame->GetClientOptions()) {
        preview_shown_ = options->GetManageItemsFlag165();
    }
    SetSplitterLimits();
    RestoreSplitterPosition();

    workflow_info_.LoadWorkflowInfo(frame);
    FillItemTypeCombo();
    FillPriorityCombo();
    FillCategoryCombo();
    RestoreFilterSettings();
    grid_.ResetSort();
    grid_.AutoSizeColumns();
    ShowPreview(preview_shown_);
    LayoutChildren();
    UpdateNegateControls();
    // The keyboard order is the header's reading order (each field, then its
    // toggle), then the grid.
    for (const FilterRow& row : GetFilterTable()) {
        AddChildControl(row.control);
        if (row.toggle != nullptr) AddChildControl(row.toggle);
    }
    AddChildControl(&grid_);

    RefreshToolBar();
    // The panel opens without a query: with no filter applied and no rows, the call below shows
    // the "not applied" box in place of the grid.
    filter_applied_ = false;
    UpdateMessageDisplays();
    RefreshSavedFilterCount();
    // Set only once everything exists. Until then OnSize does no layout, and SaveSettings cannot
    // overwrite the stored settings from a half-built panel.
    created_ = true;
    Invalidate();
    return true;
}

// Besides saving, this empties the grid and frees the records, so it belongs where the list is no
// longer needed.
void CManageItemsPanel::SaveSettings() {
    if (!created_) {
        return;
    }
    SaveFilterSettings();
    SavePaneSize();
    ClearGrid();
}

void CManageItemsPanel::OnClose() {
    // Comes before the base class closes the panel, because SavePaneSize needs a live window to
    // measure.
    SaveSettings();
    CMainDisplayPanel::OnClose();
}

// ---- The records ----

void CManageItemsPanel::FreeItems() {
    DeleteOwnedRecords<CClientDataItem>(items_);
}

void CManageItemsPanel::ClearGrid() {
    // The pane may hold on to a record of ours: it lets go before any is freed.
    if (preview_ != nullptr) {
        preview_->Clear();
    }
    if (grid_.IsWindow()) {
        // Grouping stays on only while a grouping column is chosen; a negative column means none.
        grid_.SetGroupingEnabled(grid_.GetGroupingColumn() >= 0);
        grid_.ClearItemEntries();
    }
    // Last, when neither the pane nor a grid row refers to the records any more.
    FreeItems();
}

// True only when at least one row is listed; a failed request and an empty result both give false.
// The old list is cleared first, so it is gone even if the request then fails.
bool CManageItemsPanel::QueryItems() {
    ClearGrid();
    CMainFrame* frame = GetMainFrame();
    CClientInterface* client = frame != nullptr ? frame->GetClientInterface() : nullptr;
    if (client == nullptr) {
        return false;
    }
    // The request turns the texts into their 8-bit form: it gets a copy, so
    // that the record the controls were read into stays as it was.
    CClientDataItemFilter sent;
    sent = filter_;
    if (client->QueryItems(sent, items_) != 0) {
        // A failed request may have left some records in the map; they are freed so that none
        // stays there without a row.
        FreeItems();
        return false;
    }
    FillGrid();
    return grid_.GetEntryCount() > 0;
}

// A listed item whose creator the user cache does not know (an inactive
// account) is shown as it is: listing never writes to the server.
void CManageItemsPanel::FillGrid() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    grid_.ClearItemEntries();
    bool steps_reloaded = false;
    for (void* v = items_.GetFirst(); v != nullptr; v = items_.GetNext()) {
        auto* record = static_cast<CClientDataItem*>(v);
        ResolveItemDisplayNames(*record, *frame);
        // An empty step name suggests that the step cache is out of date, so it is reloaded and
        // this record resolved again. The flag allows one reload per fill: if three items have
        // unknown steps, the first triggers it and the other two are only looked up in the
        // reloaded cache.
        if (GetStepName(*record).IsEmpty() && !steps_reloaded) {
            steps_reloaded = true;
            frame->ReloadWorkflowStepCache();
            ResolveItemDisplayNames(*record, *frame);
        }
        grid_.AddItemEntry(record, 0);
    }
    items_.ResetCursor();
    grid_.RestoreSortState();
    grid_.RebuildDisplayList();
    grid_.AutoSizeColumns();
    grid_.UpdateScrollBarsAndLayout();
    grid_.Invalidate();
}

int64_t CManageItemsPanel::GetSelectedItemId() {
    return grid_.IsWindow() ? grid_.GetFirstSelectedEntryId() : -1;
}

// The pointer is good only until the record is freed by a refresh, a query or a delete. Look it up
// again after each request instead of keeping it.
CClientDataItem* CManageItemsPanel::FindItemRecord(int64_t item_id) {
    return static_cast<CClientDataItem*>(items_.Lookup(item_id));
}

// Takes over the record. False means that the record was refused or that the grid made no row for
// it; ShowNewItemRow answers either with a full refresh.
bool CManageItemsPanel::AddItemRow(std::unique_ptr<CClientDataItem> record) {
    if (record == nullptr) {
        return false;
    }
    CClientDataItem* held = record.get();
    // An id already held is refused, so the existing record is neither replaced nor leaked.
    if (FindItemRecord(held->ID) != nullptr || !items_.SetAtPointer(held->ID, held)) {
        return false;
    }
    // Ownership passes to items_ only after the map has accepted the pointer; on the earlier
    // returns the unique_ptr frees the record. From here on the record stays in the map even if
    // the grid adds no row.
    record.release();
    return grid_.AddItemEntry(held, 0);
}

// An item_id of -1 stands for the selected item. The pane is cleared first, so it ends up empty
// when the preview is switched off.
void CManageItemsPanel::RefreshPreview(int64_t item_id) {
    if (preview_ == nullptr || !preview_->IsWindow() || !preview_->IsWindowEnabled()) {
        return;
    }
    preview_->Clear();
    if (preview_shown_) {
        preview_->ShowItem(item_id != -1 ? item_id : GetSelectedItemId());
    }
}

// Reads the item afresh from the server, changes only its active flag, writes it back, and then
// updates the panel's own record to match.
bool CManageItemsPanel::SetItemActive(int64_t item_id, bool active) {
    CMainFrame* frame = GetMainFrame();
    CClientInterface* client = frame != nullptr ? frame->GetClientInterface() : nullptr;
    // This handle does not keep the panel alive; it only tells whether it still exists. It is
    // tested after each request, before any member is used.
    const ui::WindowHandle alive = GetHandle();
    // A copy of our own: while a request waits, a refresh or a lost
    // connection may free the panel's records, or the panel itself.
    CClientDataItem item;
    if (client == nullptr || client->GetItem(item_id, item) != 0 || alive.expired()) {
        return false;
    }
    item.ItemActive = active ? 1 : 0;
    const int32_t result = client->UpdateItem(item, true);
    if (alive.expired()) {
        return false;
    }
    if (result == 0) {
        // A refresh during the wait may have removed the record. The server has made the change
        // all the same, so the result is still true.
        if (CClientDataItem* record = FindItemRecord(item_id)) {
            *record = item;
        }
        return true;
    }
    CBrixString format;
    format.LoadString(kStringActiveStatusFailed);
    CBrixString text;
    text.Format(&format, item.ItemNumber);
    frame->ShowMessageBox(this, text, 0x10);
    return false;
}

void CManageItemsPanel::RefreshSavedFilterCount() {
    CMainFrame* frame = GetMainFrame();
    CClientInterface* client = frame != nullptr ? frame->GetClientInterface() : nullptr;
    saved_filter_count_ = 0;
    if (client != nullptr && frame->IsLoggedIn()) {
        // A negative count from the client becomes 0, so -1 is stored as no saved filters. Logged
        // out, the count stays 0 as well.
        saved_filter_count_ = std::max(client->GetUserItemFilterCount(frame->GetLoggedInUserId()), 0);
    }
}

// The main frame is itself the cache object, so this is null whenever there is no main frame.
CServerDataCaches* CManageItemsPanel::GetCaches() { return GetMainFrame(); }

// ---- Layout ----

void CManageItemsPanel::SetSplitterLimits() {
    const ui::Rect content = GetContentRect();
    // The limits depend on the panel's present height, so they are set again before each restore
    // or clamp of the position.
    splitter_.minimum = content.top + kSplitterTopLimit;
    splitter_.maximum = content.bottom - kSplitterBottomLimit;
}

void CManageItemsPanel::RestoreSplitterPosition() {
    // Position 0 means "not placed yet". Any other position is kept, so repeated layouts do not
    // undo the user's dragging.
    if (splitter_.GetPosition() != 0 || !IsWindow()) {
        return;
    }
    int32_t width = 0;
    int32_t position = 0;
    CClientOptions* options = GetMainFrame() != nullptr ? GetMainFrame()->GetClientOptions() : nullptr;
    if (options == nullptr || !options->GetManageItemsPaneSize(&width, &position)) {
        // With no stored size the bar goes halfway down: a client height of 600 gives 300, which
        // the clamp below may still move to fit the limits.
        position = GetClientRect().Height() / 2;
    }
    splitter_.SetPosition(position);
    splitter_.ClampPosition();
}

void CManageItemsPanel::SavePaneSize() {
    CClientOptions* options = GetMainFrame() != nullptr ? GetMainFrame()->GetClientOptions() : nullptr;
    // A position of 0 is not stored, because it would be read back as a bar that was never placed.
    if (options == nullptr || !IsWindow() || splitter_.GetPosition() == 0) {
        return;
    }
    options->SetManageItemsPaneSize(GetClientRect().Width(), splitter_.GetPosition());
    options->Save();
}

// Switches the splitter and pane on or off but neither moves the grid nor sets preview_shown_; the
// caller does that and then calls LayoutChildren, as Create does.
void CManageItemsPanel::ShowPreview(bool shown) {
    if (preview_ == nullptr || !preview_->IsWindow() || !splitter_.IsWindow()) {
        return;
    }
    if (shown) {
        splitter_.EnableWindow(true);
        splitter_.ShowWindow(ui::SW_SHOW);
        preview_->EnableWindow(true);
        preview_->ShowWindow(ui::SW_SHOW);
        SetSplitterLimits();
        // Zero makes RestoreSplitterPosition read the stored place again instead of keeping the
        // current one.
        splitter_.SetPosition(0);
        RestoreSplitterPosition();
        return;
    }
    // Stored before hiding, so that showing the preview again brings the bar back to the same
    // place.
    if (splitter_.GetPosition() != 0) {
        SavePaneSize();
    }
    // Disabling matters as much as hiding: the layout and preview methods test the enabled state,
    // not visibility, to tell whether the pane is in use.
    splitter_.EnableWindow(false);
    splitter_.ShowWindow(ui::SW_HIDE);
    preview_->EnableWindow(false);
    preview_->ShowWindow(ui::SW_HIDE);
}

// The area the message boxes cover, which is where the grid lies. With the preview in use it ends
// at the top of the splitter: a bar at 400 gives a bottom of 400 instead of the content's bottom.
ui::Rect CManageItemsPanel::GetGridArea() {
    const ui::Rect content = GetContentRect();
    ui::Rect area{content.left, content.top + kHeaderHeight, content.right, content.bottom};
    ui::Rect bar;
    if (preview_shown_ && splitter_.IsWindowEnabled() && splitter_.GetRectInParent(&bar)) {
        area.bottom = bar.top;
    }
    return area;
}

void CManageItemsPanel::LayoutChildren() {
    if (!IsWindow() || !header_.IsWindow()) {
        return;
    }
    const ui::Rect content = GetContentRect();
    // The header reaches past the content on both sides by the overhang, so its left and right
    // edges fall outside the visible area.
    header_.MoveWindow(ui::Rect{content.left - kHeaderOverhang, content.top,
                                content.right + kHeaderOverhang, content.top + kHeaderHeight});
    header_.ApplyGroupVisibility();
    LayoutFilterControls();
    if (!grid_.IsWindow()) {
        UpdateNegateControls();
        return;
    }
    const int32_t top = content.top + kHeaderHeight;
    if (preview_shown_ && preview_ != nullptr && splitter_.IsWindowEnabled() && preview_->IsWindow()) {
        // The order counts: the limits must be current before the position is restored or clamped.
        // When the panel shrinks, the clamp pulls the bar back inside before grid and pane are
        // placed around it.
        SetSplitterLimits();
        RestoreSplitterPosition();
        splitter_.ClampPosition();
        splitter_.SetMargins(content.left, content.top, content.right, content.bottom);
        ui::Rect bar;
        splitter_.GetRectInParent(&bar);
        grid_.MoveWindow(ui::Rect{content.left, top, content.right, bar.top});
        preview_->MoveWindow(ui::Rect{content.left, bar.bottom, content.right, content.bottom});
    } else {
        grid_.MoveWindow(ui::Rect{content.left, top, content.right, content.bottom});
    }
    // Showing the groups showed every toggle of theirs.
    UpdateNegateControls();
}

void CManageItemsPanel::UpdateMessageDisplays() {
    if (!grid_.IsWindow() || !not_applied_.IsWindow() || !no_results_.IsWindow()) {
        return;
    }
    const ui::Rect area = GetGridArea();
    for (CClientAreaMessagingDisplay* display :
         std::initializer_list<CClientAreaMessagingDisplay*>{&not_applied_, &no_results_}) {
        display->SetPositionRect(area.left, area.top, area.right, area.bottom);
        display->FitToParent();
    }
    const bool has_rows = grid_.GetEntryCount() > 0;
    // Rows added by hand can be shown before any filter is applied. With added_rows_shown_ set and
    // one row present, the grid shows and both boxes stay hidden.
    const bool grid_shown = filter_applied_ || (added_rows_shown_ && has_rows);
    grid_.ShowWindow(grid_shown ? ui::SW_SHOW : ui::SW_HIDE);
    not_applied_.SetVisible(!grid_shown);
    // An applied filter that found nothing gets here with the grid shown just above; it is hidden
    // again and the "no results" box takes its place.
    if (filter_applied_ || (filter_changed_ && has_rows)) {
        grid_.ShowWindow(has_rows ? ui::SW_SHOW : ui::SW_HIDE);
        no_results_.SetVisible(!has_rows);
    } else {
        no_results_.SetVisible(false);
    }
    SetCursorShape(ui::CursorShape::Arrow);
}

ui::Rect CManageItemsPanel::GetContentRect() {
    ui::Rect content = GetClientRect();
    ui::ToolBar* bar = GetToolBar();
    if (bar != nullptr && bar->IsWindow()) {
        ui::Rect rect = bar->GetWindowRect();
        ScreenToClient(rect);
        // Only the bar's height is used: a client area from 0 to 700 with a bar 40 high leaves 40
        // to 700.
        content.top += rect.Height();
    }
    return content;
}

ui::Rect CManageItemsPanel::GetPaintRect() {
    ui::Rect rect = GetContentRect();
    rect.top += kHeaderHeight;
    return rect;
}

// ---- The grid's events ----

void CManageItemsPanel::UpdatePreviewFromSelection() {
    if (preview_ == nullptr || !preview_->IsWindow() || !preview_->IsWindowEnabled()) {
        return;
    }
    preview_->Clear();
    if (preview_shown_) {
        // With nothing selected this passes -1 to the pane, which has just been cleared.
        preview_->ShowItem(GetSelectedItemId());
    }
}

void CManageItemsPanel::RefreshToolBar() { UpdateToolBarState(); }

// The command is posted, not called, so the grid finishes handling its key before a question box
// opens and rows are removed.
void CManageItemsPanel::OnItemsDeleteKey() {
    // Delete Item itself clears the preview, for every way it is reached.
    PostMessage(ui::WM_COMMAND, kCommandDeleteItem, 0);
}

void CManageItemsPanel::OnItemsClicked() {
    UpdatePreviewFromSelection();
    RefreshToolBar();
}

void CManageItemsPanel::OnItemsCaretMoved() { OnItemsClicked(); }

void CManageItemsPanel::OnItemsSelectionChanged() { OnItemsClicked(); }

void CManageItemsPanel::OnItemsDoubleClicked() {
    RefreshToolBar();
    UpdatePreviewFromSelection();
    // Posted for the same reason as the delete key: the edit dialog opens after the grid is done
    // with the click.
    PostMessage(ui::WM_COMMAND, kCommandEditItem, 0);
}

void CManageItemsPanel::OnItemsContextMenu() {
    UpdatePreviewFromSelection();
    ShowContextMenu(ui::GetCursorPos());
    RefreshToolBar();
}

// ---- Window ----

void CManageItemsPanel::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CMainDisplayPanel::OnSize(type, cx, cy);
    // Sizes also arrive while Create is still making the children, and a height below 1 leaves
    // nothing to lay out.
    if (cy < 1 || !created_) {
        return;
    }
    LayoutChildren();
    UpdateNegateControls();
    UpdateMessageDisplays();
}

void CManageItemsPanel::OnRButtonDown(uint32_t, ui::Point point) {
    // The menu is placed in screen coordinates, as with the cursor position in OnItemsContextMenu,
    // so the client point is converted first.
    ClientToScreen(point);
    ShowContextMenu(point);
    RefreshToolBar();
}

int64_t CManageItemsPanel::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    switch (message) {
    case ui::kMsgEditFieldChanged:
        OnFilterChanged();
        return 0;
    case ui::kMsgSplitterMoved:
        // Another splitter's message is taken as handled but moves nothing here.
        if (l == kManageItemsSplitterId) {
            LayoutChildren();
            Invalidate();
        }
        return 0;
    case kMsgManageItemsFullRefresh:
        // RequestFullRefresh posts this message, so a method can ask for a refresh while it still
        // uses a record. It may also arrive while a request waits, which is why record pointers
        // are not kept across requests.
        RefreshAll();
        return 0;
    default:
        return CMainDisplayPanel::OnMessage(message, w, l);
    }
}
