/*
 * Runs a panel that shows one chart under a filter header, and keeps the chart, the message boxes
 * and the commands in step. Update Chart resets the data manager, writes the filter into it and
 * lets the control fetch; the result decides between the chart and a box in its place. Three flags
 * carry the state: whether the filter changed, whether an update has run and whether the chart is
 * shown. The enabling of both commands is worked out from them. The remaining methods hand the
 * control's look-ups on to the main frame, with a neutral answer when there is no frame.
 */
#include "client/charts/base_chart.h"

#include "client/charts/chart_data_manager.h"
#include "client/resources/chart_panel_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

CBaseChart::CBaseChart() = default;

// The chart control goes first: its window is a child of this one.
CBaseChart::~CBaseChart() { chart_control_.reset(); }

bool CBaseChart::Create(ui::Window* parent, int32_t id) {
    const bool created = CMainDisplayPanel::Create(parent, id);
    // The order of the tests matters: a chart control is made only once the window and a frame
    // exist. Returning created means that a panel left without a chart still counts as made.
    if (!created || GetMainFrame() == nullptr || !CreateChartControl()) {
        return created;
    }
    CreateToolBar(kStringChartToolBar, kToolBarChart, kBitmapChartToolBar, kBitmapChartToolBarHot,
                  kBitmapChartToolBarDisabled, 0, 20);
    SetToolBarButtonText(kCommandUpdateChart);
    SetToolBarButtonText(kCommandPublishChart);
    LayoutInParent();
    chart_control_->CreateWindow(this, kChartControlId);
    filter_header_.Create(this, kFilterHeaderId);
    CreateMessageDisplays();
    // LayoutChart does nothing until the chart control has a window, so sizes that arrived earlier
    // had no effect on the header and the chart. This call places them for the first time.
    LayoutChart();
    // Marks the filter as changed so that the first update can be enabled before the user has
    // touched any row.
    SetFilterChanged(true);
    // Needs the message boxes created above; as no update has run yet, it brings up the
    // not-applied box.
    ShowChart(false);
    return true;
}

void CBaseChart::CreateMessageDisplays() {
    no_results_.Create(this);
    not_applied_.Create(this);
}

// ---- The chart ----

bool CBaseChart::CreateChartControl() {
    return AdoptChartControl(std::make_unique<CBaseChartControl>());
}

// Takes ownership of the control. The old one is destroyed before the null test, so passing null
// leaves the panel without a chart. No window is made here; Create does that afterwards.
bool CBaseChart::AdoptChartControl(std::unique_ptr<CBaseChartControl> control) {
    DestroyChartControl();
    if (control == nullptr) {
        return false;
    }
    chart_control_ = std::move(control);
    // The owner is set before ConfigureFilter because the control reaches the filter rows through
    // its host.
    chart_control_->SetOwnerChart(this);
    chart_control_->ConfigureFilter();
    return true;
}

bool CBaseChart::DestroyChartControl() {
    if (chart_control_ == nullptr) {
        return false;
    }
    chart_control_.reset();
    return true;
}

// The result is false for a missing control, a filter that selects nothing and a fetch that builds
// nothing alike; OnUpdateChart answers the last two with the no-results box.
bool CBaseChart::RefreshChart() {
    if (chart_control_ == nullptr) {
        return false;
    }
    // The reset has to come before the filter is applied, since the new choices are written into
    // this same data manager.
    chart_control_->GetDataManager().Reset();
    // A filter that selects nothing (a negated list whose complement is
    // empty) asks the server nothing.
    if (!ApplyFilterToData()) {
        return false;
    }
    // Runs only after the filter is in place, so the fetch is prepared with the current choices.
    chart_control_->PrepareFetch();
    return chart_control_->FetchAndBuild();
}

bool CBaseChart::ApplyFilterToData() {
    return chart_control_ != nullptr &&
           filter_header_.ApplyToDataManager(chart_control_->GetDataManager());
}

ui::Rect CBaseChart::GetChartArea() {
    ui::Rect area = GetContentRect();
    if (filter_header_.IsWindow()) {
        ui::Rect header = filter_header_.GetWindowRect();
        // The header's rectangle is in screen coordinates while the content rectangle is in this
        // window's own. If the content spans 30 to 600 and the header ends at 110 after
        // conversion, the chart gets 110 to 600. Without a header window the chart gets the whole
        // content.
        ScreenToClient(header);
        area.top = header.bottom;
    }
    return area;
}

CChartDataManager* CBaseChart::GetDataManager(CBaseChartControl* control) {
    if (control == nullptr) {
        control = chart_control_.get();
    }
    return control != nullptr ? &control->GetDataManager() : nullptr;
}

bool CBaseChart::LayoutChart() {
    if (!IsWindow() || chart_control_ == nullptr || !chart_control_->IsWindow()) {
        return false;
    }
    // The header is laid out first because GetChartArea measures its bottom edge; in the other
    // order the chart would be placed by the header's old size.
    filter_header_.LayoutInArea(GetContentRect());
    chart_control_->MoveWindow(GetChartArea(), true);
    Invalidate();
    RepositionControlBars();
    return true;
}

bool CBaseChart::CanUpdateChart() {
    return IsFilterChanged() && filter_header_.AreRequirementsMet();
}

// Needs an unchanged filter where CanUpdateChart needs a changed one, so these two versions never
// allow both commands at once.
bool CBaseChart::CanPublish() { return IsChartShown() && !IsFilterChanged(); }

void CBaseChart::ShowChart(bool show) {
    // Leaves early with chart_shown_ untouched, so without a chart window a call changes neither
    // the boxes nor the state.
    if (chart_control_ == nullptr || !chart_control_->IsWindow()) {
        return;
    }
    chart_control_->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
    // Both boxes are hidden first, so at most one of them is visible afterwards.
    no_results_.SetVisible(false);
    not_applied_.SetVisible(false);
    PlaceMessageDisplays();
    // IsApplied picks the box, so applied_ has to be up to date before this method is called. The
    // cast gives both branches the common base type that the conditional expression needs.
    if (!show) {
        (IsApplied() ? static_cast<CClientAreaMessagingDisplay&>(no_results_) : not_applied_)
            .SetVisible(true);
    }
    SetCursorShape(ui::CursorShape::Arrow);
    chart_shown_ = show ? 1 : 0;
}

// ---- Commands ----

void CBaseChart::OnUpdateChart() {
    if (GetMainFrame() == nullptr || chart_control_ == nullptr) {
        return;
    }
    const bool found = RefreshChart();
    // Cleared even when nothing was found: the same filter cannot be run again from the tool bar
    // until something in the header changes.
    SetFilterChanged(false);
    // Set before ShowChart, which would otherwise explain an empty first result with the
    // not-applied box.
    applied_ = 1;
    ShowChart(found);
    // Comes last because the button states are computed from the flags set above.
    UpdateToolBarState();
}

void CBaseChart::OnPublishToPdf() {
    if (GetMainFrame() == nullptr || chart_control_ == nullptr) {
        return;
    }
    PublishToPdf(chart_control_.get());
    UpdateToolBarState();
}

bool CBaseChart::OnCommand(int32_t id, int32_t code) {
    switch (id) {
    case kCommandUpdateChart:
        OnUpdateChart();
        return true;
    case kCommandPublishChart:
        OnPublishToPdf();
        return true;
    default:
        return CMainDisplayPanel::OnCommand(id, code);
    }
}

bool CBaseChart::OnUpdateCommand(ui::CommandState& state) {
    switch (state.id) {
    case kCommandUpdateChart:
        // Asks the virtual methods, so a subclass that overrides the conditions changes the tool
        // bar and the context menu together.
        state.Enable(CanUpdateChart());
        return true;
    case kCommandPublishChart:
        state.Enable(CanPublish());
        return true;
    default:
        return CMainDisplayPanel::OnUpdateCommand(state);
    }
}

// ---- Handlers ----

void CBaseChart::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CMainDisplayPanel::OnSize(type, cx, cy);
    // The boxes follow the chart's area, which is valid only once the header has been laid out, so
    // they are moved only after a successful layout.
    if (LayoutChart()) {
        PlaceMessageDisplays();
    }
}

void CBaseChart::PlaceMessageDisplays() {
    const ui::Rect area = GetChartArea();
    for (CClientAreaMessagingDisplay* display :
         {static_cast<CClientAreaMessagingDisplay*>(&no_results_),
          static_cast<CClientAreaMessagingDisplay*>(&not_applied_)}) {
        // The rectangle is handed over even when a box has no window yet; only the fitting has to
        // wait for the window.
        display->SetPositionRect(area.left, area.top, area.right, area.bottom);
        if (display->IsWindow()) {
            display->FitToParent();
        }
    }
}

int32_t CBaseChart::GetPopupPosition() const { return kChartPopupPosition; }

void CBaseChart::OnContextMenu(ui::Window*, ui::Point point) {
    CMainFrame* frame = GetMainFrame();
    ui::Menu menu;
    if (frame == nullptr || !menu.LoadMenu(kMenuPopups)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(GetPopupPosition());
    // The menu takes each command's state from OnUpdateCommand as it opens.
    const int32_t chosen = frame->TrackPopupMenu(popup, point.x, point.y, this);
    // Zero means that the menu was closed without a choice.
    if (chosen != 0) {
        // Posted, not called directly, so the command runs through OnCommand after this handler
        // has returned.
        PostMessage(ui::WM_COMMAND, static_cast<uint64_t>(chosen), 0);
    }
}

// Points arrive in screen coordinates and are passed on unconverted, which lets the right-click
// case hand its point to OnContextMenu as it is. The hook for the right button runs before the
// menu opens.
void CBaseChart::OnChartMouse(ChartMouseEvent event, uint32_t flags, ui::Point screen_point) {
    switch (event) {
    case ChartMouseEvent::LeftDown:
        OnChildLButtonDown(flags, screen_point.x, screen_point.y);
        break;
    case ChartMouseEvent::LeftUp:
        OnChildLButtonUp(flags, screen_point.x, screen_point.y);
        break;
    case ChartMouseEvent::LeftDoubleClick:
        OnChildLButtonDblClk(flags, screen_point.x, screen_point.y);
        break;
    case ChartMouseEvent::Move:
        OnChildMouseMove(flags, screen_point.x, screen_point.y);
        break;
    case ChartMouseEvent::RightDown:
        OnChildRButtonDown(flags, screen_point.x, screen_point.y);
        OnContextMenu(this, screen_point);
        break;
    }
}

// ---- The frame's caches ----

bool CBaseChart::HasMainFrame() { return GetMainFrame() != nullptr && GetMainFrame()->IsLoggedIn(); }

CClientInterface* CBaseChart::GetClientInterface() {
    return GetMainFrame() != nullptr ? GetMainFrame()->GetClientInterface() : nullptr;
}

// Gives -1 when there is no frame to ask.
int64_t CBaseChart::GetLoggedInUserId() {
    return GetMainFrame() != nullptr ? GetMainFrame()->GetLoggedInUserId() : -1;
}

CClientDataProduct* CBaseChart::FindProduct(int64_t id) {
    return GetMainFrame() != nullptr ? GetMainFrame()->FindProduct(id) : nullptr;
}

CClientDataProduct* CBaseChart::GetFirstProduct() {
    return GetMainFrame() != nullptr ? GetMainFrame()->GetFirstProduct() : nullptr;
}

// Takes no position because the frame keeps it: start with GetFirstProduct, and close the walk
// with EndProductIteration.
CClientDataProduct* CBaseChart::GetNextProduct() {
    return GetMainFrame() != nullptr ? GetMainFrame()->GetNextProduct() : nullptr;
}

void CBaseChart::EndProductIteration() {
    if (GetMainFrame() != nullptr) {
        GetMainFrame()->EndProductIteration();
    }
}

CClientDataProductRelease* CBaseChart::FindProductRelease(int64_t id) {
    return GetMainFrame() != nullptr ? GetMainFrame()->FindProductRelease(id) : nullptr;
}

CClientDataWorkflowStep* CBaseChart::FindWorkflowStep(int64_t id) {
    return GetMainFrame() != nullptr ? GetMainFrame()->FindWorkflowStep(id) : nullptr;
}

CClientDataSprintDefinition* CBaseChart::FindSprint(int64_t id) {
    return GetMainFrame() != nullptr ? GetMainFrame()->FindSprint(id) : nullptr;
}

CClientDataUser* CBaseChart::FindUser(int64_t id) {
    return GetMainFrame() != nullptr ? GetMainFrame()->FindUser(id) : nullptr;
}

bool CBaseChart::HasWorkflowSteps() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    const bool any = frame->GetFirstWorkflowStep() != nullptr;
    // The iteration is ended even when there was no first step, and the answer is taken beforehand
    // so that the step pointer is not used after the end.
    frame->EndWorkflowStepIteration();
    return any;
}

// The argument is ignored because this host has a single header for its single chart.
CChartFilterRows* CBaseChart::GetChartFilter(CBaseChartControl*) { return &filter_header_; }

// Does not set the changed flag, which the header holds. The old chart stays on screen, but the
// tool bar update now grays Publish.
void CBaseChart::OnChartFilterChanged() {
    Invalidate();
    UpdateToolBarState();
}
