// What the chart filter header's rows say: the item filter and the data
// manager's lists, a dashboard definition loaded back, the readers and the
// workflow information.

#include <algorithm>

#include "client/charts/chart_data_manager.h"
#include "client/charts/chart_filter_control.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_filter.h"

namespace {

// Moves the header's state between its controls and the filter records. Outward, FillRecordFields
// copies the single fields and AddRowIds hands over the four id lists: steps, products, releases
// and target releases. Both ToItemFilter forms keep negation as flags, while ApplyToDataManager
// turns those lists into positive ones. Inward, LoadFromChartDef sets the same controls from a
// stored definition. The id -1 stands for nothing selected throughout, and records are looked up
// in the main frame, so the conversions return false without one.
bool Contains(const std::vector<int64_t>& ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The ids of a cache walk that pass a test.
template <class First, class Next, class End, class Keep>
std::vector<int64_t> CachedIds(First first, Next next, End end, Keep keep) {
    // The ids are gathered first and handed on by the caller later, so no add callback runs inside
    // an open cache walk. The loop has no early exit, which means end() closes every walk that
    // first() opened, an empty one included.
    std::vector<int64_t> ids;
    for (auto* record = first(); record != nullptr; record = next()) {
        if (keep(*record)) ids.push_back(record->ID);
    }
    end();
    return ids;
}

}  // namespace

// ---- Readers ----

int32_t CChartFilterControl::GetDisplayInterval() {
    // No window and no selection both read as 0, the same value as Day.
    if (!interval_.IsWindow() || interval_.GetCurSel() < 0) {
        return 0;
    }
    CBrixString text = interval_.GetLBText(interval_.GetCurSel());
    text.MakeAnsi();
    const char* names[] = {"Day", "Week", "Month"};
    // The entry is recognised by its text, not its position: "Week" in any letter case gives 1,
    // and a text that is none of the three gives 3. LoadFromChartDef selects by position instead,
    // so the two agree only while the list's entries stand in this order.
    for (int32_t i = 0; i < 3; ++i) {
        if (text.CompareNoCase(CBrixString(names[i])) == 0) return i;
    }
    return 3;
}

bool CChartFilterControl::GetTrendLine() { return trend_line_.IsWindow() && trend_line_.GetCheck(); }

// Returns the id stored with the selected entry, or -1 when the list has no window or no
// selection. Callers compare with -1 before they search a cache.
int64_t CChartFilterControl::SelectedId(CClientComboBox& list) const {
    if (!list.IsWindow() || list.GetCurSel() < 0) {
        return -1;
    }
    return list.GetItemData(list.GetCurSel());
}

// Null covers three cases alike: no main frame, nothing selected, and an id the frame has no
// record for. The priority and category readers below work the same way.
CClientDataItemType* CChartFilterControl::GetSelectedItemType() {
    CMainFrame* frame = GetMainFrame();
    const int64_t id = SelectedId(item_type_);
    return frame != nullptr && id != -1 ? frame->FindItemType(id) : nullptr;
}

CClientDataItemPriority* CChartFilterControl::GetSelectedPriority() {
    CMainFrame* frame = GetMainFrame();
    const int64_t id = SelectedId(priority_);
    return frame != nullptr && id != -1 ? frame->FindItemPriority(id) : nullptr;
}

CClientDataItemCategory* CChartFilterControl::GetSelectedCategory() {
    CMainFrame* frame = GetMainFrame();
    const int64_t id = SelectedId(category_);
    return frame != nullptr && id != -1 ? frame->FindItemCategory(id) : nullptr;
}

// On false the caller's text is left as it was, so the result has to be checked before the name is
// used. The same holds for the two name readers that follow.
bool CChartFilterControl::GetSelectedItemTypeName(CBrixString& name) {
    const CClientDataItemType* record = GetSelectedItemType();
    if (record != nullptr) name = record->Name;
    return record != nullptr;
}

bool CChartFilterControl::GetSelectedPriorityName(CBrixString& name) {
    const CClientDataItemPriority* record = GetSelectedPriority();
    if (record != nullptr) name = record->Name;
    return record != nullptr;
}

bool CChartFilterControl::GetSelectedCategoryName(CBrixString& name) {
    const CClientDataItemCategory* record = GetSelectedCategory();
    if (record != nullptr) name = record->Name;
    return record != nullptr;
}

// A requirement whose flag is 0 counts as met without its row being asked. With only
// kFilterSprintRequired on, for example, the answer is simply HasSprint().
bool CChartFilterControl::AreRequirementsMet() const {
    return (flags_[kFilterProductRequired] == 0 || HasProducts()) &&
           (flags_[kFilterTargetReleaseRequired] == 0 || HasTargetReleases()) &&
           (flags_[kFilterCreatedByRequired] == 0 || HasCreatedByUser()) &&
           (flags_[kFilterSprintRequired] == 0 || HasSprint()) &&
           (flags_[kFilterStepRequired] == 0 || HasSteps());
}

// ---- The item filter ----

void CChartFilterControl::FillRecordFields(CClientDataItemFilter& filter) {
    // Starting from Reset means a field that is not set below, such as the item number while its
    // control has no window, holds no value from an earlier filling.
    filter.Reset();
    filter.CreationStartTime = created_range_.GetStart();
    filter.CreationEndTime = created_range_.GetEnd();
    filter.CreationRangeType = created_range_.GetKind();
    // The start and end times are copied even when no range is set; this flag tells the reader of
    // the filter whether they count.
    filter.CreationTimeActive = created_range_.IsRangeSet() ? 1 : 0;
    filter.ModifiedStartTime = modified_range_.GetStart();
    filter.ModifiedEndTime = modified_range_.GetEnd();
    filter.ModifiedRangeType = modified_range_.GetKind();
    filter.ModifiedTimeActive = modified_range_.IsRangeSet() ? 1 : 0;
    filter.ItemTypeID = SelectedId(item_type_);
    filter.ItemPriorityID = SelectedId(priority_);
    filter.ItemCategoryID = SelectedId(category_);
    filter.CreationUserID = created_by_.GetSelectedUser();
    filter.AssignedUserID = assigned_to_.GetSelectedUser();
    filter.ResolutionUserID = resolved_by_.GetSelectedUser();
    filter.SprintDefID = sprint_.GetSelectedSprint();
    if (item_number_.IsWindow()) filter.ItemNumber = item_number_.GetText();
    // The flags are copied as the toggles stand, whether or not the row has a selection. For the
    // four list rows ApplyToDataManager clears them again.
    filter.NegateItemType = negate_item_type_.IsNotEqual() ? 1 : 0;
    filter.NegateItemPriority = negate_priority_.IsNotEqual() ? 1 : 0;
    filter.NegateItemCategory = negate_category_.IsNotEqual() ? 1 : 0;
    filter.NegateProduct = negate_product_.IsNotEqual() ? 1 : 0;
    filter.NegateProductRelease = negate_release_.IsNotEqual() ? 1 : 0;
    filter.NegateTargetProductRelease = negate_target_release_.IsNotEqual() ? 1 : 0;
    filter.NegateStep = negate_step_.IsNotEqual() ? 1 : 0;
    filter.NegateCreationUser = negate_created_by_.IsNotEqual() ? 1 : 0;
    filter.NegateAssignedUser = negate_assigned_to_.IsNotEqual() ? 1 : 0;
    filter.NegateResolutionUser = negate_resolved_by_.IsNotEqual() ? 1 : 0;
}

// Gives the single fields and the negate flags only. The step, product and release lists need the
// data manager's add methods and go through the other form.
bool CChartFilterControl::ToItemFilter(CClientDataItemFilter& filter) {
    if (GetMainFrame() == nullptr) {
        return false;
    }
    FillRecordFields(filter);
    return true;
}

template <class Add>
bool CChartFilterControl::AddRowIds(ChartFilterRow row, Add add, bool resolve_negation) {
    // Passes a list row's ids to add. With resolve_negation and a toggle on not equal, it passes
    // the cached ids that were not chosen: of 1, 2 and 3 with 2 chosen, add gets 1 and 3. The
    // result is false only when that leaves no id. The frame is used unchecked here, so callers
    // test GetMainFrame first.
    CMainFrame* frame = GetMainFrame();
    // The target release selector is the default, so any row other than the three tested below is
    // treated as the target release row.
    CSetFilterControl* selector = &target_release_;
    if (row == kFilterStepRow) {
        selector = &step_;
    } else if (row == kFilterProductRow) {
        selector = &product_;
    } else if (row == kFilterProductReleaseRow) {
        selector = &release_;
    }
    const std::vector<int64_t> chosen = selector->GetSelectedIds();
    // An empty selection is no restriction, even with the toggle on not equal, so nothing is added
    // and the result is true. The order of the tests matters: the toggle is touched only when
    // negation is to be resolved.
    if (!resolve_negation || chosen.empty() || !ToggleOf(row)->IsNotEqual()) {
        for (int64_t id : chosen) add(id);
        return true;
    }
    auto not_chosen = [&](const auto& record) { return !Contains(chosen, record.ID); };
    std::vector<int64_t> complement;
    if (row == kFilterStepRow) {
        complement = CachedIds([&] { return frame->GetFirstWorkflowStep(); },
                               [&] { return frame->GetNextWorkflowStep(); },
                               [&] { frame->EndWorkflowStepIteration(); }, not_chosen);
    } else if (row == kFilterProductRow) {
        complement = CachedIds([&] { return frame->GetFirstProduct(); },
                               [&] { return frame->GetNextProduct(); },
                               [&] { frame->EndProductIteration(); }, not_chosen);
    } else {
        // Only the two release rows get here, which is what the cast relies on. The releases left
        // over are confined to the single product in scope, so that excluding one release does not
        // bring in those of other products.
        const std::vector<int64_t>& scope =
            static_cast<CProductReleaseFilterControl*>(selector)->GetProductScope();
        const int64_t product = scope.size() == 1 ? scope.front() : -1;
        complement = CachedIds(
            [&] { return frame->GetFirstProductRelease(); },
            [&] { return frame->GetNextProductRelease(); },
            [&] { frame->EndProductReleaseIteration(); },
            [&](const CClientDataProductRelease& release) {
                return release.ProductID == product && not_chosen(release);
            });
    }
    for (int64_t id : complement) add(id);
    // Everything cached is excluded: nothing can match.
    return !complement.empty();
}

// Hands the lists over as chosen and leaves the negate flags set, so the manager's filter says the
// same as the header. Filling comes first because it resets the manager's filter.
bool CChartFilterControl::ToItemFilter(CChartDataManager& manager) {
    if (GetMainFrame() == nullptr) {
        return false;
    }
    FillRecordFields(manager.GetFilter());
    AddRowIds(kFilterStepRow, [&](int64_t id) { manager.AddFilterStepID(id); }, false);
    AddRowIds(kFilterProductRow, [&](int64_t id) { manager.AddFilterProductID(id); }, false);
    AddRowIds(kFilterProductReleaseRow, [&](int64_t id) { manager.AddReleaseID(id); }, false);
    AddRowIds(kFilterTargetReleaseRow, [&](int64_t id) { manager.AddTargetReleaseID(id); }, false);
    return true;
}

bool CChartFilterControl::ApplyToDataManager(CChartDataManager& manager) {
    if (GetMainFrame() == nullptr) {
        return false;
    }
    CClientDataItemFilter& filter = manager.GetFilter();
    FillRecordFields(filter);
    // The server gets positive lists: each negated list becomes the cached
    // ids it leaves, and its flag goes.
    bool selects = true;
    // The &= does not short-circuit: the remaining lists are still added after one has returned
    // false, and the final result is false if any list was negated down to nothing.
    selects &= AddRowIds(kFilterStepRow, [&](int64_t id) { manager.AddFilterStepID(id); }, true);
    selects &= AddRowIds(kFilterProductRow, [&](int64_t id) { manager.AddFilterProductID(id); }, true);
    selects &= AddRowIds(kFilterProductReleaseRow, [&](int64_t id) { manager.AddReleaseID(id); }, true);
    selects &= AddRowIds(kFilterTargetReleaseRow, [&](int64_t id) { manager.AddTargetReleaseID(id); }, true);
    // This has to follow FillRecordFields, which sets the flags from the toggles. A flag left on
    // would negate a list that is already inverted. The type, priority, category and user flags
    // stay, as those fields still hold the chosen id.
    filter.NegateStep = 0;
    filter.NegateProduct = 0;
    filter.NegateProductRelease = 0;
    filter.NegateTargetProductRelease = 0;
    return selects;
}

// ---- Loading a definition ----

void CChartFilterControl::SelectNamed(CClientComboBox& list, const CBrixString* name) {
    // Entry 0 is the blank one. It is selected first and stays selected when there is no name or
    // the name is not found, so an earlier choice does not survive.
    if (!list.IsWindow() || list.GetCount() == 0) return;
    list.SetCurSel(0);
    if (name == nullptr) return;
    // The blank entry is never the one meant.
    const int32_t found = list.FindStringExact(0, *name);
    if (found > 0) list.SetCurSel(found);
}

bool CChartFilterControl::LoadFromChartDef(CClientDataDashboardChartDef& definition) {
    CMainFrame* frame = GetMainFrame();
    if (!IsWindow() || frame == nullptr) {
        return false;
    }
    // The date ranges are resolved on a copy, which leaves the definition as it was stored. Only
    // the dates and range kinds are read from the copy; everything else comes from the definition.
    CClientDataItemFilter resolved;
    resolved = definition;
    resolved.ResolveDateRanges();
    // Both ranges are reset before the active ones are set, so a range that the definition leaves
    // inactive does not keep the dates of the one loaded before.
    created_range_.ResetToNow();
    modified_range_.ResetToNow();
    if (definition.CreationTimeActive != 0) {
        created_range_.SetRange(resolved.CreationStartTime, resolved.CreationEndTime);
        created_range_.SetKind(resolved.CreationRangeType);
        created_range_.SetRangeSet(true);
    }
    if (definition.ModifiedTimeActive != 0) {
        modified_range_.SetRange(resolved.ModifiedStartTime, resolved.ModifiedEndTime);
        modified_range_.SetKind(resolved.ModifiedRangeType);
        modified_range_.SetRangeSet(true);
    }
    // The definition holds ids but the lists are searched by name, hence the way through the
    // records. An id that is no longer cached gives null and selects the blank entry.
    const CClientDataItemType* type = frame->FindItemType(definition.ItemTypeID);
    const CClientDataItemPriority* priority = frame->FindItemPriority(definition.ItemPriorityID);
    const CClientDataItemCategory* category = frame->FindItemCategory(definition.ItemCategoryID);
    SelectNamed(item_type_, type != nullptr ? &type->Name : nullptr);
    SelectNamed(priority_, priority != nullptr ? &priority->Name : nullptr);
    SelectNamed(category_, category != nullptr ? &category->Name : nullptr);
    // A stored interval outside the list leaves the present selection alone.
    if (interval_.IsWindow() && definition.DisplayInterval >= 0 &&
        definition.DisplayInterval < interval_.GetCount()) {
        interval_.SetCurSel(definition.DisplayInterval);
    }
    trend_line_.SetCheck(definition.TrendLine != 0);

    // AddSelectedId adds to what is there, so all four selectors are emptied first; otherwise the
    // previous definition's ids would mix with the new ones.
    for (CSetFilterControl* selector : std::initializer_list<CSetFilterControl*>{
             &step_, &product_, &release_, &target_release_}) {
        selector->ClearSelection();
    }
    const auto ids = &CChartDataManager::ListIds;
    for (int64_t id : ids(definition.StepIDs)) step_.AddSelectedId(id);
    for (int64_t id : ids(definition.ProductIDs)) product_.AddSelectedId(id);
    // The release selectors work within a product scope, so the change of products is dealt with
    // before any release id goes in.
    OnProductsChanged();
    for (int64_t id : ids(definition.ChartReleaseIDs)) release_.AddSelectedId(id);
    for (int64_t id : ids(definition.ChartTargetReleaseIDs)) target_release_.AddSelectedId(id);
    for (CSetFilterControl* selector : std::initializer_list<CSetFilterControl*>{
             &step_, &product_, &release_, &target_release_}) {
        selector->UpdateText();
        selector->Redraw();
    }

    item_number_.SetText(definition.ItemNumber);
    int64_t created_by = definition.CreationUserID;
    // Where a user is required, a definition without one falls back to the logged-in user.
    // Elsewhere -1 is kept and means no user.
    if (created_by == -1 && flags_[kFilterCreatedByRequired] != 0) {
        created_by = frame->GetLoggedInUserId();
    }
    created_by_.SetSelectedUser(created_by);
    assigned_to_.SetSelectedUser(definition.AssignedUserID);
    resolved_by_.SetSelectedUser(definition.ResolutionUserID);
    sprint_.SetSelectedSprint(definition.SprintDefID);

    negate_item_type_.SetNotEqual(definition.NegateItemType != 0);
    negate_priority_.SetNotEqual(definition.NegateItemPriority != 0);
    negate_category_.SetNotEqual(definition.NegateItemCategory != 0);
    negate_product_.SetNotEqual(definition.NegateProduct != 0);
    negate_release_.SetNotEqual(definition.NegateProductRelease != 0);
    negate_target_release_.SetNotEqual(definition.NegateTargetProductRelease != 0);
    negate_step_.SetNotEqual(definition.NegateStep != 0);
    negate_created_by_.SetNotEqual(definition.NegateCreationUser != 0);
    negate_assigned_to_.SetNotEqual(definition.NegateAssignedUser != 0);
    negate_resolved_by_.SetNotEqual(definition.NegateResolutionUser != 0);
    // These follow the selections and toggles set above, because they bring the release rows and
    // toggles in line with them. LayoutRows ends with the same three calls.
    ApplyReleaseState();
    UpdateNegateToggles();
    Invalidate();
    return true;
}

// ---- Workflow information ----

bool CChartFilterControl::LoadWorkflowInfo() { return workflow_info_.LoadWorkflowInfo(GetMainFrame()); }

// Answers from workflow_info_, which LoadWorkflowInfo has to have filled beforehand; the lookup by
// item type below depends on it too.
CManageItemsWorkflowInfoEntry* CChartFilterControl::FindWorkflowInfo(int64_t product_id) {
    return workflow_info_.FindProductEntry(product_id);
}

const CManageItemsWorkflowInfoItemEntry* CChartFilterControl::FindItemTypeWorkflowInfo(
    int64_t product_id, int64_t item_type_id) {
    return workflow_info_.FindItemTypeEntry(product_id, item_type_id);
}
