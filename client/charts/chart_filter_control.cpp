/*
 * Builds the rows of a chart's filter, fills their lists from the frame's caches and keeps
 * dependent rows in step as choices change. A table of groups drives nearly every loop, with
 * ControlOf and ToggleOf turning its row numbers into member controls and flags_ deciding which
 * rows show. The flags must be set before Create, because creation reads them for single-choice
 * selectors and for which fields join a group. Later changes end in OnFilterChanged, which sets
 * the changed flag, updates the negate toggles and then calls the host; a product change first
 * passes through OnProductsChanged, which trims the releases.
 */
#include "client/charts/chart_filter_control.h"

#include "client/charts/chart_filter_table.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace {

// The position is the value: FillLists adds these in order, so list index 0 is Day and 3 is Year,
// as GetDisplayInterval numbers them. Reordering them would change what a chosen index means.
constexpr const char* kIntervalNames[] = {"Day", "Week", "Month", "Year"};
constexpr int32_t kInitialWidth = 26;
constexpr int32_t kInitialHeight = 20;
constexpr int32_t kListHeight = 21;
constexpr uint32_t kListStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_VSCROLL | ui::WS_TABSTOP |
                                ui::CBS_DROPDOWNLIST;

// The further flags, which never add a row.
constexpr ChartFilterRow kFurtherFlags[] = {
    kFilterCreatedByRequired, kFilterSingleStep,    kFilterProductRequired,
    kFilterTargetReleaseRequired, kFilterSprintRequired, kFilterStepRequired,
    kFilterDailyDefault,
};

// A selector made the way the header's rows start: the frame, the
// single-choice option, the window, 26 x 20 at (0,0).
void CreateSelector(CFilterSelectorControl& selector, ui::Window* parent, CMainFrame* frame,
                    int32_t id, bool option) {
    // The frame and the option are set before the window exists; the initial size needs a window,
    // so it is skipped when Create fails.
    selector.SetFrame(frame);
    selector.SetDialogOption(option);
    if (selector.Create(parent, id)) selector.SetInitialSize();
}

}  // namespace

// Starts from the default rows, so a chart kind need only change the flags that differ. The four
// combo boxes get no owner, because their selection changes arrive through OnCommand.
CChartFilterControl::CChartFilterControl() {
    ResetRows();
    created_range_.SetOwner(this);
    modified_range_.SetOwner(this);
    product_.SetOwner(this);
    release_.SetOwner(this);
    target_release_.SetOwner(this);
    step_.SetOwner(this);
    created_by_.SetOwner(this);
    assigned_to_.SetOwner(this);
    resolved_by_.SetOwner(this);
    sprint_.SetOwner(this);
    trend_line_.SetOwner(this);
    for (CChartFilterNegateControl* toggle :
         {&negate_item_type_, &negate_priority_, &negate_category_, &negate_product_,
          &negate_release_, &negate_target_release_, &negate_step_, &negate_created_by_,
          &negate_assigned_to_, &negate_resolved_by_}) {
        // A toggle gets this object twice: as the owner, whose OnNegateToggled does the work, and
        // as the host, which supplies the window and the painted picture. The host's own change
        // callback is empty, so the owner link is the one that matters.
        toggle->SetOwner(this);
        toggle->SetHost(this);
    }
}

CChartFilterControl::~CChartFilterControl() = default;

CMainFrame* CChartFilterControl::GetMainFrame() const {
    return host_ != nullptr ? host_->GetChartMainFrame() : nullptr;
}

// ---- Rows and flags ----

void CChartFilterControl::ResetRows() {
    // The fill also turns on Sprint and the further flags, so they must be cleared after it, not
    // before.
    flags_.fill(1);
    flags_[kFilterSprintRow] = 0;
    for (ChartFilterRow flag : kFurtherFlags) {
        flags_[flag] = 0;
    }
    first_caption_ = CBrixString();
    second_caption_ = CBrixString();
}

void CChartFilterControl::SetRowFlag(ChartFilterRow row, uint8_t on) {
    // An out-of-range row is ignored, which keeps the array write in bounds. Any nonzero value is
    // stored as 1.
    if (row >= 0 && row < kFilterRowCount) {
        flags_[row] = on != 0 ? 1 : 0;
    }
}

// Null for the further flags, which have no control. CreateRowControls uses the result without a
// null test, so a row added to the group table needs a case here too.
ui::Window* CChartFilterControl::ControlOf(ChartFilterRow row) {
    switch (row) {
    case kFilterItemNumberRow: return &item_number_;
    case kFilterCreatedDateRow: return &created_range_;
    case kFilterModifiedDateRow: return &modified_range_;
    case kFilterItemTypeRow: return &item_type_;
    case kFilterItemPriorityRow: return &priority_;
    case kFilterItemCategoryRow: return &category_;
    case kFilterProductRow: return &product_;
    case kFilterProductReleaseRow: return &release_;
    case kFilterTargetReleaseRow: return &target_release_;
    case kFilterCreatedByRow: return &created_by_;
    case kFilterAssignedToRow: return &assigned_to_;
    case kFilterResolvedByRow: return &resolved_by_;
    case kFilterSprintRow: return &sprint_;
    case kFilterStepRow: return &step_;
    case kFilterDisplayIntervalRow: return &interval_;
    case kFilterShowTrendLineRow: return &trend_line_;
    default: return nullptr;
    }
}

// Null for rows that cannot be negated: item number, both dates, sprint, display interval and
// trend line. Callers test for it.
CChartFilterNegateControl* CChartFilterControl::ToggleOf(ChartFilterRow row) {
    switch (row) {
    case kFilterItemTypeRow: return &negate_item_type_;
    case kFilterItemPriorityRow: return &negate_priority_;
    case kFilterItemCategoryRow: return &negate_category_;
    case kFilterProductRow: return &negate_product_;
    case kFilterProductReleaseRow: return &negate_release_;
    case kFilterTargetReleaseRow: return &negate_target_release_;
    case kFilterStepRow: return &negate_step_;
    case kFilterCreatedByRow: return &negate_created_by_;
    case kFilterAssignedToRow: return &negate_assigned_to_;
    case kFilterResolvedByRow: return &negate_resolved_by_;
    default: return nullptr;
    }
}

// Matches the id of the row's field, not the toggle's own id; an unknown id also gives null.
CChartFilterNegateControl* CChartFilterControl::FindToggleOf(int32_t control_id) {
    for (const ChartFilterGroupDef& group : kChartFilterGroups) {
        for (int32_t i = 0; i < group.row_count; ++i) {
            if (group.rows[i].control_id == control_id) return ToggleOf(group.rows[i].row);
        }
    }
    return nullptr;
}

bool CChartFilterControl::IsGroupShown(const ChartFilterGroupDef& group) const {
    // kFilterRowCount as the key row means the group has none, and one enabled row is then enough
    // to show it. With a key row, that row alone decides, whatever the other rows say.
    if (group.key_row != kFilterRowCount) {
        return flags_[group.key_row] != 0;
    }
    for (int32_t i = 0; i < group.row_count; ++i) {
        if (flags_[group.rows[i].row] != 0) return true;
    }
    return false;
}

bool CChartFilterControl::IsRowShown(ChartFilterRow row) const {
    for (const ChartFilterGroupDef& group : kChartFilterGroups) {
        for (int32_t i = 0; i < group.row_count; ++i) {
            // Both conditions count: a row whose flag is 1 stays hidden while its group's key row
            // is 0.
            if (group.rows[i].row == row) return IsGroupShown(group) && flags_[row] != 0;
        }
    }
    return false;
}

// ---- Creation ----

bool CChartFilterControl::Create(CChartFilterHost* host, int32_t id) {
    // Stored before the checks because GetMainFrame reads it during creation; it stays bound even
    // when Create returns false.
    host_ = host;
    if (host_ == nullptr || host_->GetHostWindow() == nullptr) {
        return false;
    }
    if (!CreatePanel(host_->GetHostWindow(), id)) {
        return false;
    }
    // The groups must exist before the row controls, since CreateRowControls looks each one up to
    // attach its fields.
    AddGroups();
    SetLeftTooltip(ui::Resources::String(kStringScrollGroupsLeft));
    SetHeaderText(ui::Resources::String(kStringScrollGroupsRight));
    SetHoverTooltips(true);
    CreateRowControls();
    // The workflow information comes from the server: the header is not
    // redrawn meanwhile, and the window it lies in shows the wait cursor.
    EnableRedraw(false);
    ui::Window* top = GetTopLevel();
    if (top != nullptr) {
        top->SetCursorShape(ui::CursorShape::Wait);
    }
    // The result is not tested, so a failed load leaves the header without workflow information
    // but does not fail Create.
    LoadWorkflowInfo();
    FillLists();
    if (top != nullptr) {
        top->SetCursorShape(ui::CursorShape::Arrow);
    }
    // Runs after FillLists because it selects entries by index, and before redrawing resumes so
    // that the first picture shows the defaults.
    ResetSelections();
    EnableRedraw(true);
    return true;
}

bool CChartFilterControl::CreateRowControls() {
    CMainFrame* frame = GetMainFrame();
    created_range_.SetMainFrame(frame);
    modified_range_.SetMainFrame(frame);
    created_range_.Create(this, kControlCreatedRange);
    modified_range_.Create(this, kControlModifiedRange);
    CreateSelector(product_, this, frame, kControlProduct, flags_[kFilterProductRequired] != 0);
    CreateSelector(release_, this, frame, kControlProductRelease, false);
    CreateSelector(target_release_, this, frame, kControlTargetRelease,
                   flags_[kFilterTargetReleaseRequired] != 0);
    CreateSelector(step_, this, frame, kControlStep, flags_[kFilterSingleStep] != 0);
    CreateSelector(created_by_, this, frame, kControlCreatedBy, false);
    CreateSelector(assigned_to_, this, frame, kControlAssignedTo, false);
    CreateSelector(resolved_by_, this, frame, kControlResolvedBy, false);
    CreateSelector(sprint_, this, frame, kControlSprint, false);
    // Set before the window is made. An entry such as 12, 15-20 uses only these characters.
    item_number_.SetAcceptedText(CBrixString("0123456789,- "));
    item_number_.Create(this, kControlItemNumber);
    item_number_.UseFontOf(this);
    const ui::Rect list{0, 0, kInitialWidth, kListHeight};
    item_type_.CreateControl(this, kControlItemType, kListStyle, list, CBrixString());
    priority_.CreateControl(this, kControlItemPriority, kListStyle, list, CBrixString());
    category_.CreateControl(this, kControlItemCategory, kListStyle, list, CBrixString());
    interval_.CreateControl(this, kControlDisplayInterval, kListStyle, list, CBrixString());
    trend_line_.Create(this, kControlShowTrendLine, 0, false);
    trend_line_.SetText(ui::Resources::String(kStringShowTrendLine));
    // Until the first layout places them.
    for (ui::Window* control : std::initializer_list<ui::Window*>{
             &created_range_, &modified_range_, &item_number_, &trend_line_}) {
        if (control->IsWindow()) control->MoveWindow(0, 0, kInitialWidth, kInitialHeight, false);
    }
    for (const ChartFilterGroupDef& group : kChartFilterGroups) {
        for (int32_t i = 0; i < group.row_count; ++i) {
            ui::Window* control = ControlOf(group.rows[i].row);
            // The table's rows must all have a control here. A panel without a font leaves each
            // control its own.
            if (control->IsWindow() && !GetFont().IsNull()) control->SetFont(GetFont());
            if (CChartFilterNegateControl* toggle = ToggleOf(group.rows[i].row)) {
                // Toggles are made even for rows that are switched off. They start hidden, and
                // UpdateNegateToggles brings out those whose row is shown and has a choice.
                toggle->Create(this, group.rows[i].toggle_id);
                toggle->InitHidden();
            }
        }
        // The rows that show scroll and hide with their group.
        CViewHeaderPanelGroup* panel_group = FindGroup(group.title_id);
        // Without a panel group there is nothing to attach to; the group's controls have been
        // created all the same.
        if (panel_group == nullptr) continue;
        for (int32_t i = 0; i < group.row_count; ++i) {
            // Reads the flag at creation time, so turning a row on later does not add its field to
            // the group.
            if (flags_[group.rows[i].row] != 0) panel_group->AddControl(ControlOf(group.rows[i].row));
        }
    }
    // Tab walks the header as it reads: group by group, each field and then
    // its toggle.
    std::vector<ui::Window*> order;
    // Rows that are switched off are included, so the order does not depend on the flags.
    for (const ChartFilterGroupDef& group : kChartFilterGroups) {
        for (int32_t i = 0; i < group.row_count; ++i) {
            order.push_back(ControlOf(group.rows[i].row));
            CChartFilterNegateControl* toggle = ToggleOf(group.rows[i].row);
            if (toggle != nullptr) order.push_back(toggle);
        }
    }
    ui::Window::SetTabOrder(order);
    return true;
}

bool CChartFilterControl::FillLists() {
    CMainFrame* frame = GetMainFrame();
    // Without a frame nothing is filled, not even the interval names, which need no cache.
    if (frame == nullptr) {
        return false;
    }
    // A blank entry first, then the cache in its order, each entry with its
    // record's id; nothing at all when the cache is empty.
    auto fill = [](CClientComboBox& list, auto first, auto next, auto end) {
        list.ResetContent();
        auto* record = first();
        if (record == nullptr) {
            // The iteration is ended on this path too, so each first call is matched by one end
            // call.
            end();
            return;
        }
        // The -1 marks the blank entry as no choice; RowHasChoice compares against it.
        list.SetItemData(list.AddString(CBrixString(" ")), -1);
        for (; record != nullptr; record = next()) {
            // AddString returns the new entry's index, which ties the id to that same entry.
            list.SetItemData(list.AddString(record->Name), record->ID);
        }
        end();
    };
    fill(item_type_, [&] { return frame->GetFirstItemType(); },
         [&] { return frame->GetNextItemType(); }, [&] { frame->EndItemTypeIteration(); });
    fill(priority_, [&] { return frame->GetFirstItemPriority(); },
         [&] { return frame->GetNextItemPriority(); }, [&] { frame->EndItemPriorityIteration(); });
    fill(category_, [&] { return frame->GetFirstItemCategory(); },
         [&] { return frame->GetNextItemCategory(); }, [&] { frame->EndItemCategoryIteration(); });
    interval_.ResetContent();
    for (const char* name : kIntervalNames) {
        interval_.AddString(CBrixString(name));
    }
    return true;
}

// Sets the defaults without calling OnFilterChanged itself, so the reset does not directly mark
// the filter changed or notify the host.
void CChartFilterControl::ResetSelections() {
    created_range_.ResetToNow();
    modified_range_.ResetToNow();
    for (CClientComboBox* list : {&item_type_, &priority_, &category_}) {
        // Entry 0 is the blank one; a list left empty by an empty cache has nothing to select.
        if (list->IsWindow() && list->GetCount() > 0) list->SetCurSel(0);
    }
    for (CSetFilterControl* selector : std::initializer_list<CSetFilterControl*>{
             &step_, &product_, &release_, &target_release_}) {
        selector->ClearSelection();
        selector->UpdateText();
        selector->Redraw();
    }
    if (interval_.IsWindow()) {
        // Index 0 is Day and 1 is Week, so the default is weekly unless the chart kind asks for
        // daily.
        interval_.SetCurSel(flags_[kFilterDailyDefault] != 0 ? 0 : 1);
    }
    trend_line_.SetCheck(false);
    // Must follow the clearing of the products: with none chosen, the release rows are emptied
    // and, where shown, disabled.
    OnProductsChanged();
    item_number_.SetText(CBrixString());
    CMainFrame* frame = GetMainFrame();
    const bool own_user = flags_[kFilterCreatedByRequired] != 0 && frame != nullptr;
    // When a creator is required, the logged-in user is preselected so the requirement starts out
    // met; otherwise, or without a frame, -1 means nobody.
    created_by_.SetSelectedUser(own_user ? frame->GetLoggedInUserId() : -1);
    assigned_to_.SetSelectedUser(-1);
    resolved_by_.SetSelectedUser(-1);
    sprint_.SetSelectedSprint(-1);
    for (const ChartFilterGroupDef& group : kChartFilterGroups) {
        for (int32_t i = 0; i < group.row_count; ++i) {
            if (CChartFilterNegateControl* toggle = ToggleOf(group.rows[i].row)) toggle->Deactivate();
        }
    }
    // Comes last because it reads the final choices: a preselected creator gets its toggle back
    // here, after the loop has deactivated them all.
    UpdateNegateToggles();
}

// ---- Changes ----

bool CChartFilterControl::ReleaseRowsUsable() const {
    // One product that is not negated gives true; none, two, or one negated gives false.
    return product_.GetSelectedIds().size() == 1 && !negate_product_.IsNotEqual();
}

void CChartFilterControl::ApplyReleaseState() {
    const bool usable = ReleaseRowsUsable();
    for (CChartFilterProductReleaseFilterControl* selector : {&release_, &target_release_}) {
        const ChartFilterRow row =
            selector == &release_ ? kFilterProductReleaseRow : kFilterTargetReleaseRow;
        // Skips a selector that has no window or whose row is hidden.
        if (selector->IsWindow() && IsRowShown(row)) selector->EnableWindow(usable);
    }
}

void CChartFilterControl::OnProductsChanged() {
    // Releases are picked for one product: those of the product still chosen
    // stay, the rest go.
    std::vector<int64_t> scope;
    // With product 7 alone the scope is {7} and its releases stay; with 7 and 9 the scope is empty
    // and every release goes.
    if (ReleaseRowsUsable()) scope.push_back(product_.GetSelectedIds().front());
    for (CChartFilterProductReleaseFilterControl* selector : {&release_, &target_release_}) {
        selector->KeepReleasesOf(scope);
    }
    ApplyReleaseState();
    // Trimming may have emptied a release row, whose toggle must then go as well.
    UpdateNegateToggles();
    if (IsWindow()) Invalidate();
}

void CChartFilterControl::OnNegateToggled(CChartFilterNegateControl* toggle) {
    // Negated products leave no single product to pick releases of.
    if (toggle == &negate_product_ &&
        (toggle->IsNotEqual() || product_.GetSelectedIds().size() == 1)) {
        // Reached when the products become negated, or when negation is lifted with exactly one
        // chosen. Lifting it with none or several is skipped, as the release rows were unusable
        // before and remain so.
        OnProductsChanged();
    }
    OnFilterChanged();
}

void CChartFilterControl::OnProductSelectionChanged() {
    // The releases are trimmed first, so the host never hears of the change while releases of a
    // dropped product are still selected.
    OnProductsChanged();
    OnFilterChanged();
}

void CChartFilterControl::OnFilterChanged() {
    // Set before the host is called, because the host refreshes its tool bar from this flag.
    filter_changed_ = 1;
    UpdateNegateToggles();
    if (host_ != nullptr) host_->OnChartFilterChanged();
}

bool CChartFilterControl::RowHasChoice(ChartFilterRow row) {
    switch (row) {
    case kFilterItemTypeRow: return SelectedId(item_type_) != -1;
    case kFilterItemPriorityRow: return SelectedId(priority_) != -1;
    case kFilterItemCategoryRow: return SelectedId(category_) != -1;
    // A required product row never counts as a choice, so its toggle stays off and the product
    // cannot be negated.
    case kFilterProductRow: return HasProducts() && flags_[kFilterProductRequired] == 0;
    case kFilterProductReleaseRow: return !release_.GetSelectedIds().empty();
    case kFilterTargetReleaseRow: return HasTargetReleases();
    case kFilterStepRow: return HasSteps();
    case kFilterCreatedByRow: return HasCreatedByUser();
    case kFilterAssignedToRow: return assigned_to_.GetSelectedUser() != -1;
    case kFilterResolvedByRow: return resolved_by_.GetSelectedUser() != -1;
    default: return false;
    }
}

void CChartFilterControl::UpdateNegateToggles() {
    bool changed = false;
    for (const ChartFilterGroupDef& group : kChartFilterGroups) {
        for (int32_t i = 0; i < group.row_count; ++i) {
            const ChartFilterRow row = group.rows[i].row;
            CChartFilterNegateControl* toggle = ToggleOf(row);
            if (toggle == nullptr || !toggle->IsWindow()) continue;
            // A choice in a hidden row does not count, so its toggle is deactivated too.
            const bool active = IsRowShown(row) && RowHasChoice(row);
            // Enabled goes with active; visibility also follows the header's.
            if (active && !toggle->IsWindowEnabled()) {
                // Acts only on the change from disabled to enabled, so a toggle already in use
                // keeps the state the user gave it.
                toggle->Activate();
                changed = true;
            } else if (!active && (toggle->IsWindowEnabled() || toggle->IsNotEqual())) {
                // The second test also catches a toggle that is disabled but still set to not
                // equal, which would otherwise go on negating an empty row.
                toggle->Deactivate();
                changed = true;
            }
        }
    }
    // One repaint covers all toggles, and none is asked for when nothing changed.
    if (changed && IsWindow()) Invalidate();
}

// ---- Window ----

void CChartFilterControl::OnPaint(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    // An empty client area would need an empty buffer; the last picture is kept instead.
    if (client.Width() < 1 || client.Height() < 1) return;
    ui::MemoryDC buffer(client.Width(), client.Height(), ui::GetSysColor(ui::COLOR_BTNFACE));
    // Panel first, labels over it, both off screen, so the window receives one finished picture
    // without flicker.
    RenderPanel(buffer);
    OnDrawLabels(buffer);
    // A deep copy, because the buffer ends with this call while the toggles still take their
    // background from painted_ later.
    painted_ = buffer.Image().copy();
    dc.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0);
}

bool CChartFilterControl::OnCommand(int32_t id, int32_t code) {
    const bool list = id == kControlItemType || id == kControlItemPriority ||
                      id == kControlItemCategory || id == kControlDisplayInterval;
    // Only a changed selection counts; other notifications, such as the list dropping down, go to
    // the base panel.
    if (list && code == ui::CBN_SELCHANGE) {
        OnFilterChanged();
        return true;
    }
    return CClientViewHeaderPanel::OnCommand(id, code);
}

int64_t CChartFilterControl::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    // Edits in a field arrive as this message rather than as a command, and are treated like any
    // other change of a row.
    if (message == ui::kMsgEditFieldChanged) {
        OnFilterChanged();
        return 0;
    }
    return CClientViewHeaderPanel::OnMessage(message, w, l);
}
