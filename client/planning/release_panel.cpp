/*
 * Lets the user list, add, edit, copy, delete, activate and inactivate product releases, and shows
 * the selected one in an editor pane. The control owns the records by id in records_; the rows
 * carry only ids, while the editor is handed a pointer to a record. Commands arrive in OnCommand,
 * which asks IsCommandEnabled first; the Delete key and F5 come straight from the list through the
 * owner interface. A change goes to the server first and reaches records and rows only once it was
 * accepted. The panel joins control and editor and must give the control its frame before creating
 * it.
 */
#include "client/planning/release_panel.h"

#include <algorithm>
#include <vector>

#include "client/planning/message_text.h"
#include "client/planning/release_dialogs.h"
#include "client/planning/release_records.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/client_options.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/toolkit_messages.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

// Child window ids: the list's inside the control, and the control's inside the panel.
constexpr int32_t kReleaseListId = 100;
constexpr int32_t kReleaseControlId = 101;

}  // namespace

// ---- The list control ----

CManageProductDefinitionControl::CManageProductDefinitionControl()
    : list_(kClientOptionProductDefColumnLayout) {
    // Set before any row exists, since the list takes each row's image from FindRelease; without
    // an owner all rows would get image 1.
    list_.SetOwnerControl(this);
}

CManageProductDefinitionControl::~CManageProductDefinitionControl() {
    // The panel's editor is gone by now.
    panel_ = nullptr;
    // With panel_ null, ClearShownRelease does nothing here, and only the rows and records go.
    DeleteAllRecords();
}

void CManageProductDefinitionControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    list_.SetMainFrame(frame);
}

// Needs SetMainFrame first: without a frame no toolbar is made, and the load below has no frame to
// fetch from. A load that fails or finds nothing does not fail the creation; the list is then just
// empty.
bool CManageProductDefinitionControl::CreateIn(ui::Window* parent, int32_t id) {
    if (!Create(parent, id)) {
        return false;
    }
    if (frame_ != nullptr) {
        CreateToolBar(kStringProductDefinitionsToolBar, kToolBarProductDefinitions,
                      kBitmapReleaseToolBar, kBitmapReleaseToolBarHot, kBitmapReleaseToolBarDisabled,
                      0, 20);
        for (int32_t command : {kCommandAddRelease, kCommandEditRelease, kCommandCopyRelease,
                                kCommandDeleteRelease, kCommandToggleShowInactive}) {
            SetToolBarButtonText(command);
        }
    }
    if (!list_.CreateDefault(this, GetContentRect())) {
        return false;
    }
    list_.SetDlgCtrlID(kReleaseListId);
    // Redrawing is off while the rows are filled in and the columns sized, so that the steps in
    // between do not flicker.
    list_.SetRedraw(false);
    LoadReleases();
    list_.MoveWindow(GetContentRect());
    list_.AutoSizeColumns();
    list_.SetRedraw(true);
    Redraw();
    return true;
}

void CManageProductDefinitionControl::DeleteAllRecords() {
    // The editor shows one of these records: it lets go first.
    ClearShownRelease();
    list_.RemoveAllEntries();
    records_.clear();
}

// The record stays owned by records_, so the pointer is good only until the next load or the
// deletion of that release. Callers that go on after a reload keep the id and look it up again.
CClientDataProductRelease* CManageProductDefinitionControl::FindRelease(int64_t release_id) {
    const auto found = records_.find(release_id);
    return found != records_.end() ? found->second.get() : nullptr;
}

// Frees all records, so pointers from FindRelease are dead afterwards. A failed fetch skips
// RebuildList and leaves the list empty, as DeleteAllRecords has emptied it already. False can
// also mean that the fetch worked but gave no row.
bool CManageProductDefinitionControl::LoadReleases() {
    DeleteAllRecords();
    return FetchReleaseRecords(frame_, !show_inactive_, &records_) && RebuildList();
}

// Makes the rows anew from records_ without asking the server. True when at least one row was
// added: a record whose product the frame does not know stays in records_ without a row.
bool CManageProductDefinitionControl::RebuildList() {
    list_.Lock();
    list_.RemoveAllEntries();
    bool added = false;
    for (const auto& [id, record] : records_) {
        // AddRelease stands before the "||" so that it runs for every record; the other way round,
        // the loop would stop adding rows after the first success.
        added = list_.AddRelease(record.get()) || added;
    }
    list_.AutoSizeColumns();
    list_.BuildSortArray();
    list_.Unlock();
    if (list_.IsWindow()) {
        list_.UpdateScrollBarsAndLayout();
        list_.Invalidate();
    }
    Invalidate();
    return added;
}

CClientDataProductRelease* CManageProductDefinitionControl::FindFirstSelected() {
    const int64_t id = list_.GetSelectedReleaseId();
    return id != -1 ? FindRelease(id) : nullptr;
}

// An id without a record leaves the editor as it is; callers that want it empty call
// ClearShownRelease first.
void CManageProductDefinitionControl::ShowRelease(int64_t release_id) {
    const CClientDataProductRelease* record = FindRelease(release_id);
    if (panel_ != nullptr && record != nullptr) {
        panel_->ShowReleaseDefinition(record);
    }
}

void CManageProductDefinitionControl::ClearShownRelease() {
    if (panel_ != nullptr) {
        panel_->ClearReleaseDefinition();
    }
}

// The one rule for toolbar, popup menu and OnCommand, so that all three agree on what is allowed.
bool CManageProductDefinitionControl::IsCommandEnabled(int32_t command) {
    if (frame_ == nullptr) {
        return command == kCommandToggleShowInactive || command == ui::ID_HELP;
    }
    // Holds one element per selected row, null where no record is found, so its size is the number
    // of selected rows. Hence the null tests below.
    std::vector<const CClientDataProductRelease*> selected;
    for (int64_t id : SelectedObjectIds(list_)) {
        selected.push_back(FindRelease(id));
    }
    const bool one_active = selected.size() == 1 && selected[0] != nullptr && selected[0]->Active;
    switch (command) {
    case kCommandAddRelease: {
        // Only the existence of a first element matters, so each iteration is ended at once,
        // before the next test.
        const bool products = frame_->GetFirstProduct() != nullptr;
        frame_->EndProductIteration();
        const bool types = frame_->GetFirstItemType() != nullptr;
        frame_->EndItemTypeIteration();
        const bool priorities = frame_->GetFirstItemPriority() != nullptr;
        frame_->EndItemPriorityIteration();
        // Only a product the user has full control of takes a release: with
        // none, Add could only end in the server's refusal.
        return products && types && priorities && frame_->HasFullRightsOnAnyProduct();
    }
    case kCommandEditRelease:
    case kCommandCopyRelease:
        return one_active;
    case kCommandDeleteRelease:
        return one_active && selected[0]->NumberItemReferences == 0;
    case kCommandActivateRelease:
    case kCommandInactivateRelease: {
        // Inactivating needs at least one active release in the selection, activating at least one
        // inactive one. With one of each selected, both commands are enabled.
        const bool want_active = command == kCommandInactivateRelease;
        return std::any_of(selected.begin(), selected.end(), [&](const auto* r) {
            return r != nullptr && (r->Active != 0) == want_active;
        });
    }
    default:
        return true;
    }
}

// Builds the record locally from what the dialog returned instead of loading the list again. The
// callers have checked frame_, which is used here without a test. The release counts as active and
// created now by the logged-in user, with no item references.
void CManageProductDefinitionControl::AddNewRelease(int64_t id, int64_t product_id,
                                                    const CBrixString& version,
                                                    const CBrixString& description) {
    auto record = std::make_unique<CClientDataProductRelease>();
    record->ID = id;
    record->ProductID = product_id;
    record->UserID = frame_->GetLoggedInUserId();
    record->Version = version;
    record->Description = description;
    record->RecordCreationTimestamp = GetCurrentFileTime();
    record->Active = 1;
    record->NumberItemReferences = 0;
    const CClientDataProductRelease* added = record.get();
    // The record must be in records_ before AddRelease runs, because the row's image is looked up
    // there. The plain pointer is taken before the move, which leaves the unique_ptr null.
    records_[id] = std::move(record);
    list_.AddRelease(added);
    list_.AutoSizeColumns();
    list_.BuildSortArray();
    list_.SelectRelease(id);
    ShowRelease(id);
    list_.UpdateScrollBarsAndLayout();
    list_.Invalidate();
    Invalidate();
}

void CManageProductDefinitionControl::OnAddRelease() {
    if (frame_ == nullptr) {
        return;
    }
    list_.DeselectAll();
    CAddProductReleaseDialog dialog(frame_);
    if (dialog.DoModal() != ui::IDOK) {
        return;
    }
    AddNewRelease(dialog.GetNewReleaseId(), dialog.GetProductId(), dialog.GetVersion(),
                  dialog.GetDescription());
    frame_->ReloadProductReleaseCache();
}

void CManageProductDefinitionControl::OnEditRelease() {
    CClientDataProductRelease* record = FindFirstSelected();
    if (frame_ == nullptr || record == nullptr) {
        return;
    }
    // Copied because LoadReleases below frees the record; after it only the id may be used.
    const int64_t id = record->ID;
    ShowRelease(id);
    CAddProductReleaseDialog dialog(frame_, record);
    // An edit that changes nothing ends as Cancel too, so it causes no reload.
    if (dialog.DoModal() != ui::IDOK) {
        return;
    }
    list_.SetRedraw(false);
    LoadReleases();
    // The release can be missing after the reload, for instance when the fetch failed. The editor
    // then stays empty and no row is selected.
    if (FindRelease(id) != nullptr) {
        ShowRelease(id);
        list_.SelectRelease(id);
    }
    list_.SetRedraw(true);
    Invalidate();
    frame_->ReloadProductReleaseCache();
}

void CManageProductDefinitionControl::OnCopyRelease() {
    const CClientDataProductRelease* source = FindFirstSelected();
    if (frame_ == nullptr || source == nullptr) {
        return;
    }
    list_.DeselectAll();
    CCopyProductReleaseDialog dialog(frame_, source);
    if (dialog.DoModal() != ui::IDOK) {
        return;
    }
    // The frame's release cache learns of the copy at its next reload.
    AddNewRelease(dialog.GetNewReleaseId(), dialog.GetProductId(), dialog.GetVersion(),
                  dialog.GetDescription());
}

void CManageProductDefinitionControl::DeleteSelectedRelease() {
    CClientDataProductRelease* record = FindFirstSelected();
    // The Delete key comes here without passing IsCommandEnabled, so the frame, the selection and
    // the item references are tested again.
    if (frame_ == nullptr || record == nullptr || record->NumberItemReferences != 0) {
        return;
    }
    const CClientDataProduct* product = frame_->FindProduct(record->ProductID);
    if (product == nullptr) {
        return;
    }
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter by habit deletes nothing.
    const uint32_t question = ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2;
    if (frame_->ShowMessageBox(this,
                               FormatMessageText(kStringDeleteReleaseQuestion, record->Version,
                                                 product->Name),
                               question) != ui::IDYES) {
        return;
    }
    // 0 means success here; after any other result the record and its row stay.
    if (frame_->GetClientInterface()->DeleteProductRelease(record->ProductID, record->ID) != 0) {
        frame_->ShowMessageBox(this, FormatMessageText(kStringDeleteReleaseFailed, record->Version),
                               ui::MB_ICONERROR);
        return;
    }
    records_.erase(record->ID);
    ClearShownRelease();
    RebuildList();
}

// Sends one request per selected release, and only the accepted ones change locally. If the second
// of three is refused, the first and third still change and the result is true. The list is not
// fetched again, so a release made inactive keeps its row, with image 2, until the next load.
bool CManageProductDefinitionControl::SetReleasesActive(bool active) {
    const std::vector<int64_t> ids = SelectedObjectIds(list_);
    if (frame_ == nullptr || ids.empty()) {
        return false;
    }
    frame_->SetCursorShape(ui::CursorShape::Wait);
    bool changed = false;
    for (int64_t id : ids) {
        CClientDataProductRelease* record = FindRelease(id);
        if (record != nullptr && frame_->GetClientInterface()->SetProductReleaseActive(id, active)) {
            record->Active = active ? 1 : 0;
            changed = true;
        }
    }
    for (int32_t row = 0; row < list_.GetDisplayCount(); ++row) {
        list_.UpdateEntryImage(static_cast<CManageProductDefDisplayEntry*>(list_.GetEntryAt(row)));
    }
    frame_->SetCursorShape(ui::CursorShape::Arrow);
    // Cleared first so that the editor opens the first selected release afresh with its new state.
    // If that id has no record, the editor stays empty.
    ClearShownRelease();
    ShowRelease(ids.front());
    list_.Invalidate();
    return changed;
}

// The flag has to change before LoadReleases, which passes it on to the fetch.
void CManageProductDefinitionControl::OnToggleShowInactive() {
    show_inactive_ = !show_inactive_;
    list_.SetRedraw(false);
    ClearShownRelease();
    LoadReleases();
    list_.SetRedraw(true);
    Invalidate();
}

void CManageProductDefinitionControl::OnReleaseSelectionChanged() {
    const int64_t id = list_.GetSelectedReleaseId();
    // With nothing selected, the editor keeps the release it showed last.
    if (id != -1) {
        ShowRelease(id);
    }
    if (ui::ToolBar* bar = GetToolBar()) {
        // Which commands are enabled depends on the selection, so the buttons are updated with
        // each change of it.
        bar->UpdateCommands();
    }
    Invalidate();
}

void CManageProductDefinitionControl::OnReleaseRightClicked() {
    ui::Menu menu;
    if (frame_ == nullptr || !menu.LoadMenu(kMenuPopups)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(kProductDefinitionsPopupPosition);
    for (int32_t command : {kCommandAddRelease, kCommandEditRelease, kCommandCopyRelease,
                            kCommandDeleteRelease, kCommandActivateRelease,
                            kCommandInactivateRelease}) {
        popup.EnableMenuItem(command, IsCommandEnabled(command));
    }
    const int32_t chosen = popup.Track(this, ui::GetCursorPos());
    // 0 means the menu was closed without a choice. The command is posted, not called, so it runs
    // after this handler has returned, and OnCommand then tests it once more.
    if (chosen != 0) {
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
    }
    Invalidate();
}

bool CManageProductDefinitionControl::OnCommand(int32_t id, int32_t code) {
    if (!IsCommandEnabled(id)) {
        // A disabled release command counts as handled, so it is not passed on. Without a frame,
        // other ids except help and the show-inactive toggle return false and do not reach the
        // base class.
        return id == kCommandAddRelease || id == kCommandEditRelease || id == kCommandCopyRelease ||
               id == kCommandDeleteRelease || id == kCommandActivateRelease ||
               id == kCommandInactivateRelease;
    }
    switch (id) {
    case kCommandAddRelease:
        OnAddRelease();
        return true;
    case kCommandEditRelease:
        OnEditRelease();
        return true;
    case kCommandCopyRelease:
        OnCopyRelease();
        return true;
    case kCommandDeleteRelease:
        DeleteSelectedRelease();
        return true;
    case kCommandActivateRelease:
        SetReleasesActive(true);
        return true;
    case kCommandInactivateRelease:
        SetReleasesActive(false);
        return true;
    case kCommandToggleShowInactive:
        OnToggleShowInactive();
        return true;
    case ui::ID_HELP:
        if (frame_ != nullptr) {
            frame_->ShowHelpTopic(kHelpProductDefinitions);
        }
        return true;
    default:
        return CClientNativeDisplayControl::OnCommand(id, code);
    }
}

bool CManageProductDefinitionControl::OnUpdateCommand(ui::CommandState& state) {
    switch (state.id) {
    case kCommandAddRelease:
    case kCommandEditRelease:
    case kCommandCopyRelease:
    case kCommandDeleteRelease:
    case kCommandActivateRelease:
    case kCommandInactivateRelease:
    case kCommandToggleShowInactive:
    case ui::ID_HELP:
        state.Enable(IsCommandEnabled(state.id));
        return true;
    default:
        return CClientNativeDisplayControl::OnUpdateCommand(state);
    }
}

void CManageProductDefinitionControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    RepositionControlBars();
    // A size message can arrive while the control is being created, before the list has its
    // window. The bars are placed first, and the list then takes the content rectangle.
    if (list_.IsWindow()) {
        list_.MoveWindow(GetContentRect());
    }
}

// Here panel_ may still be set, so the editor lets go of its record before the records are freed,
// which the destructor no longer does.
void CManageProductDefinitionControl::OnClose() {
    DeleteAllRecords();
    CClientNativeDisplayControl::OnClose();
}

// ---- The panel ----

CManageProductDefinitionPanel::CManageProductDefinitionPanel() { control_.SetPanel(this); }

bool CManageProductDefinitionPanel::Create(ui::Window* parent, int32_t id) {
    if (!CMainDisplayPanel::Create(parent, id)) {
        return false;
    }
    // CreateIn reads the frame for its toolbar and first load, so it is set beforehand. That load
    // also calls ClearReleaseDefinition before pane_.Create has run. The chain below stops at the
    // first step that fails.
    control_.SetMainFrame(GetMainFrame());
    pane_.SetMainFrame(GetMainFrame());
    pane_.SetOwnerPanel(this);
    return control_.CreateIn(this, kReleaseControlId) && pane_.Create(this) && CreateSplitter();
}

bool CManageProductDefinitionPanel::ShowReleaseDefinition(const CClientDataProductRelease* release) {
    return release != nullptr && pane_.ShowReleaseDefinition(release);
}

// Reads what StorePaneSize writes; both must keep to the same option, or the panel would not get
// its stored sizes back.
bool CManageProductDefinitionPanel::GetStoredPaneSize(CClientOptions& options, int32_t* right_width,
                                                      int32_t* height) {
    return options.GetProductDefinitionPaneSize(right_width, height);
}

bool CManageProductDefinitionPanel::StorePaneSize(CClientOptions& options, int32_t right_width,
                                                  int32_t height) {
    return options.SetProductDefinitionPaneSize(right_width, height);
}
