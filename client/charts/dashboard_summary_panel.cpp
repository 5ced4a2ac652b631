/*
 * Shows a user's charts as a row of entries, each owning its definition, filter header and chart
 * control. The order of entries_ is the order on screen and on the server: adding, deleting and
 * dragging change the vector, then SaveDashboard writes it and LayoutChart places the windows
 * again. Commands and mouse handlers share two pieces of state, the selected entry and edited_;
 * while edited_ is set, selecting, adding, deleting and dragging are off. SetMainFrame has to come
 * before Create, which otherwise stops before the tool bar and the charts.
 */
#include "client/charts/dashboard_summary_panel.h"

#include <algorithm>
#include <utility>

#include "client/charts/add_dashboard_chart_dialog.h"
#include "client/charts/chart_data_manager.h"
#include "client/charts/dashboard_chart_definition.h"
#include "client/charts/dashboard_layout.h"
#include "client/charts/dashboard_store.h"
#include "client/resources/chart_panel_resource_ids.h"
#include "client/resources/dashboard_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client_protocol/client_interface.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

constexpr int32_t kDashboardCommands[] = {
    kCommandAddDashboardChart,    kCommandEditDashboardChart,  kCommandDeleteDashboardChart,
    kCommandSaveDashboardChanges, kCommandCancelDashboardEdit, kCommandPublishChart,
};

// The frame's wait cursor while requests run.
class WaitCursor {
public:
    // The frame must be non-null and outlive this object. The destructor sets the arrow rather
    // than the former shape, so an inner WaitCursor would end the wait of an outer one.
    explicit WaitCursor(CMainFrame* frame) : frame_(frame) {
        frame_->SetCursorShape(ui::CursorShape::Wait);
    }
    ~WaitCursor() { frame_->SetCursorShape(ui::CursorShape::Arrow); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CMainFrame* frame_;
};

}  // namespace

CDashboardSummaryPanel::CDashboardSummaryPanel() = default;

// The entries' chart windows are children of this one: they go first.
CDashboardSummaryPanel::~CDashboardSummaryPanel() {
    // edited_ points into entries_ and must not outlast them.
    edited_ = nullptr;
    entries_.clear();
}

bool CDashboardSummaryPanel::Create(ui::Window* parent, int32_t id) {
    if (!CMainDisplayPanel::Create(parent, id)) {
        return false;
    }
    CMainFrame* frame = GetMainFrame();
    // Without a frame the panel still counts as created, but has neither tool bar nor charts.
    if (frame == nullptr) {
        return true;
    }
    CreateToolBar(kStringDashboardToolBar, kToolBarDashboard, kBitmapDashboardToolBar,
                  kBitmapDashboardToolBarHot, kBitmapDashboardToolBarDisabled, 0, 20);
    for (int32_t command : kDashboardCommands) {
        SetToolBarButtonText(command);
    }
    // The host's own header stays hidden: each chart shows its own.
    if (GetFilterHeader().Create(this)) {
        GetFilterHeader().ShowWindow(ui::SW_HIDE);
    }
    LayoutInParent();
    LoadDashboard();
    {
        WaitCursor wait(frame);
        for (const auto& entry : entries_) {
            // One chart that reports true is enough to set the flag; the others are still created.
            if (entry->CreateChart()) {
                has_data_ = 1;
            }
        }
    }
    // A panel the user opened is laid out even when its charts are empty; only one opened at start
    // gives way.
    if (has_data_ != 0 || shown_at_start_ == 0) {
        LayoutChart();
    } else {
        // Nothing to show at start: the items panel takes over.
        ui::PostMessage(frame, kMsgShowItemsPanel, 0, 0);
    }
    frame->UpdateStatusTexts();
    return true;
}

// ---- Entries ----

CDashboardSummaryPanelChartEntry* CDashboardSummaryPanel::GetEntry(size_t index) const {
    return index < entries_.size() ? entries_[index].get() : nullptr;
}

CDashboardSummaryPanelChartEntry* CDashboardSummaryPanel::FindSelectedEntry() const {
    for (const auto& entry : entries_) {
        if (entry->IsSelected()) {
            return entry.get();
        }
    }
    return nullptr;
}

CDashboardSummaryPanelChartEntry* CDashboardSummaryPanel::FindEntryAt(ui::Point screen_point) const {
    for (const auto& entry : entries_) {
        CBaseChartControl* control = entry->GetChartControl();
        // A hidden or destroyed chart window can't be hit, even if the point lies where it would
        // be.
        if (control != nullptr && control->IsWindow() && control->IsWindowVisible() &&
            control->GetWindowRect().Contains(screen_point)) {
            return entry.get();
        }
    }
    return nullptr;
}

CDashboardSummaryPanelChartEntry* CDashboardSummaryPanel::FindEntryOf(
    const CBaseChartControl* control) const {
    for (const auto& entry : entries_) {
        // An entry may have no control yet; without the null test a null argument would match the
        // first such entry.
        if (control != nullptr && entry->GetChartControl() == control) {
            return entry.get();
        }
    }
    return nullptr;
}

bool CDashboardSummaryPanel::LoadDashboard() {
    // Dropped before the entries it points into are deleted.
    edited_ = nullptr;
    entries_.clear();
    CMainFrame* frame = GetMainFrame();
    CClientInterface* client = GetClientInterface();
    if (frame == nullptr || client == nullptr || !client->IsConnected()) {
        return false;
    }
    const int64_t user_id = frame->GetLoggedInUserId();
    const int32_t count = client->GetDashboardChartCount(user_id);
    if (count < 0) {
        // Read as "no charts", it would save the default chart over the
        // stored ones: nothing is loaded and nothing is saved. A lost
        // connection is told by the frame, not as a read error.
        if (client->IsConnected()) {
            frame->ShowMessageById(kStringDashboardReadFailed, ui::MB_ICONERROR);
        }
        return false;
    }
    const int64_t dashboard_id = GetOrAddDashboardId(client);
    // AddDefinition gives null for dashboard id -1, so the default chart is made and saved only
    // when there is a dashboard to hold it.
    if (count == 0 && AddDefinition(dashboard_id, kChartKindMyActivity) != nullptr) {
        SaveDashboard();
    }
    // A default chart made just above is already in entries_; reading the list as well could show
    // it twice. Without a dashboard id there is nothing to read, and the panel stays empty.
    if (dashboard_id == -1 || !entries_.empty()) {
        return true;
    }
    CBrixList charts;
    client->GetDashboardCharts(user_id, charts);
    for (void* v = charts.BeginIteration(); v != nullptr; v = charts.NextInIteration()) {
        // The list hands out untyped pointers. Each is wrapped at once and moved into its entry,
        // which owns it from then on; RemoveAll below then empties the list of them.
        std::unique_ptr<CClientDataDashboardChartDef> definition(
            static_cast<CClientDataDashboardChartDef*>(v));
        entries_.push_back(
            std::make_unique<CDashboardSummaryPanelChartEntry>(this, std::move(definition)));
    }
    charts.EndIteration();
    charts.RemoveAll();
    return true;
}

CDashboardSummaryPanelChartEntry* CDashboardSummaryPanel::AddDefinition(int64_t dashboard_id,
                                                                        int32_t kind) {
    CMainFrame* frame = GetMainFrame();
    if (dashboard_id == -1 || frame == nullptr) {
        return nullptr;
    }
    entries_.push_back(std::make_unique<CDashboardSummaryPanelChartEntry>(
        this, NewDashboardChartDef(dashboard_id, kind, *frame, frame->GetLoggedInUserId())));
    return entries_.back().get();
}

bool CDashboardSummaryPanel::SaveDashboard() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    // Borrowed pointers in display order; the entries keep ownership, so entries_ must not change
    // until the save returns.
    std::vector<CClientDataDashboardChartDef*> definitions;
    for (const auto& entry : entries_) {
        if (entry->GetDefinition() != nullptr) {
            definitions.push_back(entry->GetDefinition());
        }
    }
    DashboardSaveResult result;
    {
        // The inner block ends the wait before a message box can open, so the user gets the arrow
        // to answer it.
        WaitCursor wait(frame);
        result = SaveDashboardCharts(GetClientInterface(), definitions);
    }
    // kNotSent also returns false, but without a message from here.
    if (result == DashboardSaveResult::kFailed) {
        frame->ShowMessageById(kStringDashboardSaveFailed, ui::MB_ICONERROR);
    }
    return result == DashboardSaveResult::kSaved;
}

// ---- Commands ----

bool CDashboardSummaryPanel::CanAddChart() const {
    return !IsEditing() && entries_.size() < kMaxDashboardCharts;
}

bool CDashboardSummaryPanel::CanEditChart() const {
    return !IsEditing() && FindSelectedEntry() != nullptr;
}

bool CDashboardSummaryPanel::CanSaveChanges() const {
    return edited_ != nullptr && edited_->IsFilterChanged();
}

bool CDashboardSummaryPanel::CanDeleteChart() const {
    // Deleting needs exactly one selected chart and at least one that remains. A dashboard stored
    // with no charts would be given the default chart at its next load.
    const auto selected = std::count_if(entries_.begin(), entries_.end(),
                                        [](const auto& entry) { return entry->IsSelected(); });
    return !IsEditing() && entries_.size() >= 2 && selected == 1;
}

bool CDashboardSummaryPanel::CanPublish() {
    CDashboardSummaryPanelChartEntry* entry = FindSelectedEntry();
    CBaseChartControl* control = entry != nullptr ? entry->GetChartControl() : nullptr;
    // There must be something drawn, and the header must hold no change that the drawn chart
    // doesn't show yet.
    return !IsEditing() && control != nullptr && !control->GetContent().series.empty() &&
           !entry->IsFilterChanged();
}

void CDashboardSummaryPanel::OnAddChart() {
    CMainFrame* frame = GetMainFrame();
    CClientInterface* client = GetClientInterface();
    if (frame == nullptr || client == nullptr || !client->IsConnected() || !CanAddChart()) {
        return;
    }
    // Asked before the dialog opens, so that the user doesn't choose a kind for a dashboard that
    // can't be found. No dashboard is created here, unlike in LoadDashboard.
    const int64_t dashboard_id = client->GetDashboardId(frame->GetLoggedInUserId());
    if (dashboard_id == -1) {
        return;
    }
    CAddDashboardSummaryChartDialog dialog(frame);
    if (dialog.DoModal() != ui::IDOK) {
        return;
    }
    CDashboardSummaryPanelChartEntry* entry = AddDefinition(dashboard_id, dialog.GetChartKind());
    if (entry == nullptr) {
        return;
    }
    // The result is not used: after a failed save the new chart stays in entries_ and goes out
    // with the next one.
    SaveDashboard();
    {
        WaitCursor wait(frame);
        if (entry->CreateChart()) {
            has_data_ = 1;
        }
    }
    LayoutChart();
    // OnEditChart takes the first selected entry, so an older selection has to go or another chart
    // could be opened for editing.
    ClearSelection();
    entry->SetSelected(true);
    OnEditChart();
}

void CDashboardSummaryPanel::OnEditChart() {
    CDashboardSummaryPanelChartEntry* entry = FindSelectedEntry();
    if (IsEditing() || entry == nullptr) {
        return;
    }
    // Set before LayoutChart, which leaves room for a filter header only when there is an edited
    // entry, and before UpdateToolBarState, whose answers depend on IsEditing.
    edited_ = entry;
    entry->LoadDefinition();
    if (CBaseChartControl* control = entry->GetChartControl()) {
        control->ConfigureFilter();
    }
    entry->ShowFilterHeader(true);
    LayoutChart();
    Invalidate();
    UpdateToolBarState();
}

void CDashboardSummaryPanel::OnSaveChanges() {
    CDashboardSummaryPanelChartEntry* entry = edited_;
    if (entry == nullptr) {
        return;
    }
    // Either test can end the edit without a save: no change was flagged, or one was flagged but
    // the header matches the definition again.
    if (!CanSaveChanges() || !entry->IsHeaderUnlikeDefinition()) {
        // The chart as stored: nothing to rewrite or fetch again.
        entry->ClearFilterChanged();
        EndEdit();
        return;
    }
    // SaveDashboard sends the definitions, not the headers, so the header has to be copied into
    // its definition first.
    entry->StoreFilterHeader();
    // A failed save doesn't stop the refresh below: the chart shows the new filter, and the
    // definition keeps it for the next save.
    SaveDashboard();
    if (CBaseChartControl* control = entry->GetChartControl()) {
        CMainFrame* frame = GetMainFrame();
        if (frame != nullptr) {
            WaitCursor wait(frame);
            // The header's filter must reach the data before the fetch. When this gives false no
            // request is made and the old series are removed, so that the chart doesn't go on
            // showing items of the former filter.
            if (entry->ApplyFilterHeader()) {
                control->PrepareFetch();
                control->FetchAndBuild();
            } else {
                // Everything negated: the filter selects no item.
                control->ClearSeries();
            }
        }
        control->Invalidate();
    }
    entry->ClearFilterChanged();
    EndEdit();
}

void CDashboardSummaryPanel::OnCancelEdit() {
    if (edited_ != nullptr) {
        EndEdit();
    }
}

void CDashboardSummaryPanel::EndEdit() {
    // The header is hidden while edited_ still names its entry. Clearing edited_ then lets
    // LayoutChart give the header's room back to the charts and lets the tool bar see that editing
    // is over.
    if (edited_ != nullptr) {
        edited_->ShowFilterHeader(false);
    }
    edited_ = nullptr;
    ClearSelection();
    LayoutChart();
    Invalidate();
    UpdateToolBarState();
}

void CDashboardSummaryPanel::OnDeleteChart() {
    CMainFrame* frame = GetMainFrame();
    CDashboardSummaryPanelChartEntry* entry = FindSelectedEntry();
    if (frame == nullptr || entry == nullptr || !CanDeleteChart()) {
        return;
    }
    CBaseChartControl* control = entry->GetChartControl();
    const CBrixString title = control != nullptr ? control->GetChartTitle() : CBrixString();
    const CBrixString question = FormatMessageText(kStringDeleteDashboardChartQuestion, title);
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter by habit keeps the chart.
    if (frame->ShowMessageBox(this, question, ui::MB_YESNO | ui::MB_ICONERROR | ui::MB_DEFBUTTON2) ==
        ui::IDYES) {
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const auto& e) { return e.get() == entry; });
        // This destroys the entry along with its definition, so neither entry nor control may be
        // used below.
        entries_.erase(found);
        // The chart leaves the server by being absent from this save, which removes whatever it
        // doesn't place.
        SaveDashboard();
        LayoutChart();
        ClearSelection();
    }
    Invalidate();
    UpdateToolBarState();
}

void CDashboardSummaryPanel::OnPublishChart() {
    CDashboardSummaryPanelChartEntry* entry = FindSelectedEntry();
    if (entry == nullptr || entry->GetDefinition() == nullptr ||
        entry->GetChartControl() == nullptr) {
        return;
    }
    // One panel holds charts of several kinds, so the host is told the selected chart's kind
    // before it publishes.
    SetChartKind(entry->GetDefinition()->ChartType);
    PublishToPdf(entry->GetChartControl());
    UpdateToolBarState();
}

bool CDashboardSummaryPanel::OnCommand(int32_t id, int32_t code) {
    switch (id) {
        case kCommandAddDashboardChart:
            OnAddChart();
            return true;
        case kCommandEditDashboardChart:
            OnEditChart();
            return true;
        case kCommandDeleteDashboardChart:
            OnDeleteChart();
            return true;
        case kCommandSaveDashboardChanges:
            OnSaveChanges();
            return true;
        case kCommandCancelDashboardEdit:
            OnCancelEdit();
            return true;
        case kCommandPublishChart:
            OnPublishChart();
            return true;
        case ui::ID_HELP:
            if (GetMainFrame() != nullptr) {
                GetMainFrame()->ShowHelpTopic(kHelpTopicDashboard);
            }
            return true;
        default:
            // Goes to CBaseChart, not to the command handler of a class further up, so that the
            // host's own commands keep working.
            return CBaseChart::OnCommand(id, code);
    }
}

bool CDashboardSummaryPanel::OnUpdateCommand(ui::CommandState& state) {
    switch (state.id) {
        case kCommandAddDashboardChart:
            state.Enable(CanAddChart());
            return true;
        case kCommandEditDashboardChart:
            state.Enable(CanEditChart());
            return true;
        case kCommandDeleteDashboardChart:
            state.Enable(CanDeleteChart());
            return true;
        case kCommandSaveDashboardChanges:
            state.Enable(CanSaveChanges());
            return true;
        case kCommandCancelDashboardEdit:
            state.Enable(IsEditing());
            return true;
        // Publishing has a case in OnCommand but none here, so its state comes from the base
        // class.
        default:
            return CBaseChart::OnUpdateCommand(state);
    }
}

int32_t CDashboardSummaryPanel::GetPopupPosition() const { return kDashboardPopupPosition; }

// ---- The chart host ----

bool CDashboardSummaryPanel::LayoutChart() {
    if (!IsWindow()) {
        return false;
    }
    ui::Rect area = GetContentRect();
    if (edited_ != nullptr) {
        // LayoutFilterHeader places the header and returns the height it took. With an area from 0
        // to 600 and a header of 60, the charts get 60 to 600, and a grid of four is cut at 330.
        area.top += edited_->LayoutFilterHeader(area);
    }
    const std::vector<ui::Rect> places = LayOutDashboardCharts(area, entries_.size());
    // Entries and places run in step. An entry without a window still uses up its place, so the
    // other charts don't move into it.
    for (size_t i = 0; i < entries_.size(); ++i) {
        CBaseChartControl* control = entries_[i]->GetChartControl();
        if (control != nullptr && control->IsWindow()) {
            control->MoveWindow(places[i], false);
            control->Invalidate();
        }
    }
    Invalidate();
    RepositionControlBars();
    return true;
}

CChartFilterRows* CDashboardSummaryPanel::GetChartFilter(CBaseChartControl* control) {
    CDashboardSummaryPanelChartEntry* entry = FindEntryOf(control);
    return entry != nullptr ? &entry->GetFilterHeader() : nullptr;
}

CChartDataManager* CDashboardSummaryPanel::GetDataManager(CBaseChartControl* control) {
    // A null control stands for the chart being edited, and gives null when none is.
    // GetChartFilter has no such fallback.
    CDashboardSummaryPanelChartEntry* entry = control != nullptr ? FindEntryOf(control) : edited_;
    return entry != nullptr ? entry->GetDataManager() : nullptr;
}

// ---- Selecting and reordering ----

void CDashboardSummaryPanel::ClearSelection() {
    for (const auto& entry : entries_) {
        entry->SetSelected(false);
        entry->SetDropTarget(false);
    }
}

void CDashboardSummaryPanel::OnChildLButtonDown(uint32_t, int32_t x, int32_t y) {
    if (IsEditing()) {
        return;
    }
    // Set even when the press hits no chart; OnChildMouseMove also asks for a selected entry
    // before it marks a target.
    mouse_pressed_ = 1;
    CDashboardSummaryPanelChartEntry* entry = FindEntryAt(ui::Point{x, y});
    if (entry == nullptr) {
        return;
    }
    // A click selects one chart and a second click on it deselects it. With A selected, a click on
    // B clears both and then sets B; another click on B skips the clearing and turns it off.
    if (!entry->IsSelected()) {
        ClearSelection();
    }
    entry->SetSelected(!entry->IsSelected());
    UpdateToolBarState();
}

void CDashboardSummaryPanel::OnChildMouseMove(uint32_t, int32_t x, int32_t y) {
    if (IsEditing() || mouse_pressed_ == 0 || FindSelectedEntry() == nullptr) {
        return;
    }
    CDashboardSummaryPanelChartEntry* under = FindEntryAt(ui::Point{x, y});
    for (const auto& entry : entries_) {
        // The dragged chart can't be its own target. Off every chart, under is null and no entry
        // matches it, so the old mark goes away.
        if (!entry->IsSelected()) {
            const bool target = entry.get() == under;
            // Only a change of state is passed on, so moving about within one chart does nothing
            // further.
            if (entry->IsDropTarget() != target) {
                entry->SetDropTarget(target);
            }
        }
    }
}

void CDashboardSummaryPanel::OnChildLButtonUp(uint32_t, int32_t, int32_t) {
    // Reset ahead of the editing test, so that a release during an edit still ends the press and
    // no drag goes on after it.
    mouse_pressed_ = 0;
    if (IsEditing()) {
        return;
    }
    CDashboardSummaryPanelChartEntry* selected = FindSelectedEntry();
    auto target = std::find_if(entries_.begin(), entries_.end(),
                               [](const auto& entry) { return entry->IsDropTarget(); });
    // A plain click ends here, since only a move with the button down marks a target; its
    // selection stays.
    if (selected == nullptr || target == entries_.end() || target->get() == selected ||
        entries_.size() < 2) {
        for (const auto& entry : entries_) {
            entry->SetDropTarget(false);
        }
        return;
    }
    auto source = std::find_if(entries_.begin(), entries_.end(),
                               [&](const auto& entry) { return entry.get() == selected; });
    // Both marks are cleared through the old positions, before the swap changes what target refers
    // to.
    selected->SetSelected(false);
    (*target)->SetDropTarget(false);
    // The two charts trade places and the rest stay put: dragging A onto C turns A, B, C, D into
    // C, B, A, D. Only the owning pointers move, so the entries keep their addresses.
    std::iter_swap(source, target);
    // The new vector order becomes the stored DisplayOrder.
    SaveDashboard();
    LayoutChart();
    UpdateToolBarState();
}

void CDashboardSummaryPanel::OnChildLButtonDblClk(uint32_t, int32_t x, int32_t y) {
    if (IsEditing()) {
        return;
    }
    CDashboardSummaryPanelChartEntry* entry = FindEntryAt(ui::Point{x, y});
    if (entry == nullptr) {
        return;
    }
    // The clicks before this may have toggled the chart on or off, so the selection is set
    // outright here rather than toggled again.
    ClearSelection();
    entry->SetSelected(true);
    OnEditChart();
}

std::unique_ptr<CTaskPanelContent> MakeDashboardSummaryPanel(CMainFrame* frame, int32_t,
                                                            int32_t flag) {
    auto panel = std::make_unique<CDashboardSummaryPanel>();
    // Create reads the frame and the start flag, so both are set before the panel is handed out;
    // the caller still has to call Create.
    panel->SetMainFrame(frame);
    panel->SetShownAtStart(flag != 0);
    return panel;
}
