/*
 * Drives twenty chart kinds from one table. CChartKindControl takes its row of kKinds by index,
 * and the row's values choose the case in every step. ConfigureFilter sets the header's rows and
 * captions, PrepareFetch adjusts the data manager's filter, and FetchAndBuild clears the old
 * series, sets the titles, has the manager prepare the data, then draws and styles it. The steps
 * share data_manager_ and host_, and since host_ can be null, HasMainFrame is asked before it is
 * used. A new kind needs a table row and a matching case in CreateChartKind.
 */
#include "client/charts/chart_kinds.h"

#include <string>

#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_planning_records.h"

namespace {

using R = ChartFilterRow;
using P = ChartPreFetch;
using E = ChartDataEntry;
using B = ChartBuilder;
using A = ChartAfterDrawing;
using T = ChartTitleRule;
using S = ChartStepText;

// Every row of the header (not the further flags).
const std::vector<ChartFilterRow> kEveryRow = {
    kFilterCreatedByRow,   kFilterAssignedToRow,      kFilterResolvedByRow,
    kFilterStepRow,        kFilterDisplayIntervalRow, kFilterShowTrendLineRow,
    kFilterProductRow,     kFilterProductReleaseRow,  kFilterTargetReleaseRow,
    kFilterItemNumberRow,  kFilterItemCategoryRow,    kFilterItemTypeRow,
    kFilterItemPriorityRow, kFilterCreatedDateRow,    kFilterModifiedDateRow,
    kFilterSprintRow,
};

// Shared by My Activity and Item Transition History. Created By is the key row of the User group,
// so turning it off takes the whole group away. Items Modified by User has its own list because it
// keeps that row and drops Assigned To and Resolved By instead. It has to stand above kKinds,
// whose initialiser reads it.
const std::vector<ChartFilterRow> kActivityRowsOff = {
    kFilterCreatedByRow,   kFilterProductReleaseRow, kFilterTargetReleaseRow,
    kFilterItemNumberRow,  kFilterItemCategoryRow,   kFilterItemPriorityRow,
    kFilterModifiedDateRow, kFilterStepRow,
};

// clang-format off
const ChartKindDef kKinds[kChartKindCount] = {
    {"New Items", {}, {}, nullptr, nullptr, P::None, false, E::NewItems, B::Area,
     nullptr, "Number of New Items", A::AreaStyle, true,
     T::StepAndProducts, "New Items %s for %s", "New Items for %s", "New Items", S::RowTextFirst},
    {"Items in Entry Step", {R::kFilterStepRow}, {}, nullptr, nullptr, P::EntrySplits, false,
     E::NewItems, B::Area, nullptr, "Number of Items in Entry Step", A::AreaStyle, true,
     T::SingleProduct, "Items in Entry Step for %s", "Items in Entry Step", nullptr, S::None},
    {"Closed Items", {R::kFilterStepRow}, {}, nullptr, nullptr, P::TerminalSplits, false,
     E::ModifiedTimes, B::Area, nullptr, "Number of Closed Items", A::AreaStyle, true,
     T::SingleProduct, "Closed Items for %s", "Closed Items", nullptr, S::None},
    {"Resolved Items", {R::kFilterStepRow}, {}, nullptr, nullptr, P::ResolveSplits, false,
     E::ModifiedTimes, B::Area, nullptr, "Number of Resolved Items", A::AreaStyle, true,
     T::SingleProduct, "Resolved Items for %s", "Resolved Items", nullptr, S::None},
    {"Items in Specified Step", {}, {R::kFilterSingleStep, R::kFilterStepRequired}, nullptr,
     nullptr, P::None, true, E::ModifiedTimes, B::Area, nullptr, "Number of %s Items",
     A::AreaStyle, true, T::StepInProducts, "Items in %s Step for %s", "Items in %s Step",
     nullptr, S::NegatedRowOrStepName},
    {"Modified Items", {}, {}, nullptr, nullptr, P::None, false, E::ModifiedItems, B::Area,
     nullptr, "Number of Modified Items", A::AreaStyle, true, T::StepAndProducts,
     "Modified Items %s for %s", "Modified Items for %s", "Modified Items", S::RowTextFirst},
    {"New to Resolved Comparison", {R::kFilterStepRow, R::kFilterShowTrendLineRow}, {}, nullptr,
     nullptr, P::EntryThenResolve, false, E::Comparison, B::Area, nullptr,
     "Number of New/Resolved Items", A::AreaStyle, true, T::SingleProduct,
     "New/Resolved Item Comparison for %s", "New/Resolved Item Comparison", nullptr, S::None},
    {"New to Closed Comparison", {R::kFilterStepRow, R::kFilterShowTrendLineRow}, {}, nullptr,
     nullptr, P::EntryThenTerminal, false, E::Comparison, B::Area, nullptr,
     "Number of New/Closed Items", A::AreaStyle, true, T::SingleProduct,
     "New/Closed Item Comparison for %s", "New/Closed Item Comparison", nullptr, S::None},
    {"Resolved to Closed Comparison", {R::kFilterStepRow, R::kFilterShowTrendLineRow}, {},
     nullptr, nullptr, P::TerminalThenResolve, false, E::Comparison, B::Area, nullptr,
     "Number of Resolved/Closed Items", A::AreaStyle, true, T::SingleProduct,
     "Resolved/Closed Item Comparison for %s", "Resolved/Closed Item Comparison", nullptr,
     S::None},
    {"Items by Step",
     {R::kFilterStepRow, R::kFilterDisplayIntervalRow, R::kFilterShowTrendLineRow}, {}, nullptr,
     nullptr, P::None, false, E::ItemStep, B::Pie, nullptr, nullptr, A::PieLabelFirst, true,
     T::SingleProduct, "Total Items by Step for %s", "Total Items by Step", nullptr, S::None},
    {"Percentage Complete by Date", {R::kFilterStepRow, R::kFilterProductReleaseRow},
     {R::kFilterProductRequired, R::kFilterTargetReleaseRequired}, nullptr, nullptr, P::None,
     true, E::RoadmapByDate, B::AreaPercent, nullptr, "Percentage Complete", A::AreaStyle, true,
     T::ProductAndRelease, "Roadmap Percentage Complete for %s %s",
     "Roadmap Percentage Complete", nullptr, S::None},
    {"Overall Percentage Complete",
     {R::kFilterStepRow, R::kFilterDisplayIntervalRow, R::kFilterShowTrendLineRow,
      R::kFilterProductReleaseRow},
     {R::kFilterProductRequired, R::kFilterTargetReleaseRequired}, nullptr, nullptr, P::None,
     true, E::RoadmapOverall, B::PiePercent, nullptr, nullptr, A::None, false,
     T::ProductAndRelease, "Roadmap Overall Completion for %s %s", "Roadmap Overall Completion",
     nullptr, S::None},
    {"My Activity", kActivityRowsOff, {}, "Date:", nullptr, P::LoggedInUser, false,
     E::ActivityByUser, B::Area, nullptr, "Number of Items Modified", A::AreaStyle, true,
     T::SingleProduct, "My Activity for %s", "My Activity", nullptr, S::None},
    {"Item Transition History", kActivityRowsOff, {}, "Date:", nullptr, P::None, false,
     E::Transitions, B::Area, nullptr, "Number of Item Workflow Transitions", A::AreaStyle, true,
     T::SingleProduct, "Item Workflow Transitions for %s", "Item Workflow Transitions", nullptr,
     S::None},
    {"Items Modified by User",
     {R::kFilterAssignedToRow, R::kFilterResolvedByRow, R::kFilterProductReleaseRow,
      R::kFilterTargetReleaseRow, R::kFilterItemNumberRow, R::kFilterItemCategoryRow,
      R::kFilterItemPriorityRow, R::kFilterModifiedDateRow, R::kFilterStepRow},
     {R::kFilterCreatedByRequired}, "Date:", "User:", P::LoggedInUserWhenNone, false,
     E::ActivityByUser, B::Area, nullptr, "Number of Items Modified", A::AreaStyle, true,
     T::FilterUser, "Items Modified by %s for %s", "Items Modified by %s", nullptr, S::None},
    {"Activity In System", kEveryRow, {R::kFilterCreatedDateRow}, "Date:", nullptr, P::None,
     false, E::ActivityByStep, B::PiePercent, nullptr, nullptr, A::PieLabelFirst, true, T::Fixed,
     "Total System Activity by Workflow Step", nullptr, nullptr, S::None},
    {"Past Due Items",
     {R::kFilterStepRow, R::kFilterDisplayIntervalRow, R::kFilterShowTrendLineRow,
      R::kFilterProductReleaseRow},
     {}, nullptr, nullptr, P::None, true, E::PastDue, B::PiePercent, nullptr, nullptr,
     A::PieLabelFirst, true, T::PastDue, "Past Due Items for %s %s", "Past Due Items for %s",
     "Past Due Items", S::None},
    {"Sprint Completion", kEveryRow, {R::kFilterSprintRow, R::kFilterSprintRequired}, nullptr,
     nullptr, P::None, true, E::SprintCompletion, B::PiePercent, nullptr, nullptr, A::None, false,
     T::SprintSubtitle, "Sprint Completion Status", nullptr, nullptr, S::None},
    {"Sprint Velocity", kEveryRow,
     {R::kFilterProductRow, R::kFilterTargetReleaseRow, R::kFilterProductRequired}, nullptr,
     nullptr, P::None, true, E::SprintVelocity, B::Bar, "Sprint", "Total Completed Hours",
     A::Velocity, false, T::SingleProductOnly, "Sprint Velocity for %s", nullptr, nullptr,
     S::None},
    {"Sprint Burndown", kEveryRow,
     {R::kFilterSprintRow, R::kFilterDisplayIntervalRow, R::kFilterSprintRequired,
      R::kFilterDailyDefault},
     nullptr, nullptr, P::None, true, E::SprintBurndown, B::AreaValueStacked, nullptr,
     "Total Estimated Hours", A::Burndown, true, T::FilterSprint, "Sprint Burndown for %s",
     nullptr, nullptr, S::None},
};
// clang-format on

// The format with each "%s" replaced by the next text.
CBrixString FillIn(const char* format, std::initializer_list<CBrixString> texts) {
    // Only the pattern is searched, so a "%s" or a lone percent sign inside a product name is
    // copied as it is. "New Items %s for %s" with "Open" and "Alpha" gives "New Items Open for
    // Alpha". The format must not be null, so a title rule may use only those title fields that
    // its kinds fill.
    CBrixString out;
    const std::string pattern(format);
    size_t from = 0;
    auto next = texts.begin();
    for (size_t at = pattern.find("%s"); at != std::string::npos; at = pattern.find("%s", from)) {
        out += CBrixString(pattern.substr(from, at - from).c_str());
        // A placeholder with no text left is dropped and leaves nothing in its place; surplus
        // texts are ignored.
        if (next != texts.end()) {
            out += *next++;
        }
        // Continues after the two characters of "%s".
        from = at + 2;
    }
    // Adds what follows the last placeholder. For a pattern without one this is the whole text,
    // which lets fixed axis titles pass through unchanged.
    out += CBrixString(pattern.substr(from).c_str());
    return out;
}

}  // namespace

// The pointer leads into the static table: it stays valid for the whole run and must not be
// deleted. An index outside the table gives null.
const ChartKindDef* FindChartKind(int32_t index) {
    return index >= 0 && index < kChartKindCount ? &kKinds[index] : nullptr;
}

// The index is not checked here, unlike in FindChartKind, so it has to lie between 0 and
// kChartKindCount - 1. The legend is settled once, as it depends on the kind alone.
CChartKindControl::CChartKindControl(int32_t index) : index_(index), kind_(&kKinds[index]) {
    SetLegendVisible(kind_->legend);
}

bool CChartKindControl::ConfigureFilter() {
    // Off before on is essential: the sprint kinds list every row as off and then name the few
    // they want. Sprint Completion ends with just the Sprint row and its required flag. In the
    // other order those rows would be switched off again.
    for (ChartFilterRow row : kind_->rows_off) {
        SetFilterRowEnabled(row, 0);
    }
    for (ChartFilterRow row : kind_->rows_on) {
        SetFilterRowEnabled(row, 1);
    }
    // Without a caption in the table the setter is not called, and the header keeps its default
    // text.
    if (kind_->first_caption != nullptr) {
        SetFilterFirstCaption(CBrixString(kind_->first_caption));
    }
    if (kind_->second_caption != nullptr) {
        SetFilterSecondCaption(CBrixString(kind_->second_caption));
    }
    return true;
}

// Adjusts the manager's filter as the kind needs before the data is fetched. False means that the
// kind asks for no adjustment; the other cases return true, even when a split did not succeed or
// there was no user to fill in.
bool CChartKindControl::PrepareFetch() {
    CChartFilterRows* filter = GetChartFilter();
    CClientDataItemFilter& items = data_manager_.GetFilter();
    switch (kind_->pre_fetch) {
    case P::None:
        return false;
    case P::EntrySplits:
        data_manager_.SplitByEntrySteps(filter);
        break;
    case P::TerminalSplits:
        data_manager_.SplitByTerminalSteps(filter);
        break;
    case P::ResolveSplits:
        data_manager_.SplitByResolveSteps(filter);
        break;
    case P::EntryThenResolve:
        // The second split runs only when the first one succeeded, so a comparison is not left
        // with its second half alone. The two cases below follow the same rule.
        if (data_manager_.SplitByEntrySteps(filter)) {
            data_manager_.SplitByResolveSteps(filter);
        }
        break;
    case P::EntryThenTerminal:
        if (data_manager_.SplitByEntrySteps(filter)) {
            data_manager_.SplitByTerminalSteps(filter);
        }
        break;
    case P::TerminalThenResolve:
        if (data_manager_.SplitByTerminalSteps(filter)) {
            data_manager_.SplitByResolveSteps(filter);
        }
        break;
    case P::LoggedInUser:
        // My Activity overwrites whatever user the filter holds, since its Created By row is off
        // and nobody can choose one there.
        if (HasMainFrame()) {
            items.CreationUserID = host_->GetLoggedInUserId();
        }
        break;
    case P::LoggedInUserWhenNone:
        // Here the row is on, so a chosen user stays and only -1 is replaced by the logged-in
        // user.
        if (HasMainFrame() && items.CreationUserID == -1) {
            items.CreationUserID = host_->GetLoggedInUserId();
        }
        break;
    }
    return true;
}

CBrixString CChartKindControl::ProductsText() {
    if (CClientDataProduct* product = GetFilterProduct()) {
        return product->Name;
    }
    // Reached when there is no single product record. A count of 0 or 1 reads "All Products", 2 or
    // more "Selected Products".
    return CBrixString(GetFilterProductCount() < 2 ? "All Products" : "Selected Products");
}

// The step part of titles and of the value axis. It is empty when the kind wants none, when there
// is no frame, header or workflow step, or when the filter has no step id; callers choose a title
// without a step in that case.
CBrixString CChartKindControl::GetStepText() {
    if (kind_->step_text == S::None || !HasMainFrame() || !host_->HasWorkflowSteps()) {
        return CBrixString();
    }
    const int64_t first_step = data_manager_.GetFilter().GetStepID();
    CChartFilterRows* filter = GetChartFilter();
    if (first_step == -1 || filter == nullptr) {
        return CBrixString();
    }
    auto step_name = [&] {
        CClientDataWorkflowStep* step = host_->FindWorkflowStep(first_step);
        return step != nullptr ? step->Name : CBrixString();
    };
    // The header is asked, not the manager's filter: ApplyToDataManager clears NegateStep and
    // stores the steps that are left over. The first stored id may then be a step the user did not
    // pick, which is why the negated texts use the row's own wording.
    const bool negated = filter->IsStepRowNegated();
    if (kind_->step_text == S::NegatedRowOrStepName) {
        // A single step that is not negated is shown by its record's name; a step missing from the
        // cache gives an empty text.
        if (!negated) {
            return step_name();
        }
        CBrixString text("(Not) ");
        text += filter->GetStepRowText();
        return text;
    }
    CBrixString text = negated ? CBrixString("(Not) ") : CBrixString();
    text += filter->GetStepRowText();
    // The step's name stands in only when the row reads empty and is not negated, because "(Not) "
    // alone already makes the text non-empty.
    return text.IsEmpty() ? step_name() : text;
}

void CChartKindControl::SetTitles() {
    // Without a frame no names can be looked up, so the present titles stay.
    if (!HasMainFrame()) {
        return;
    }
    CClientDataProduct* product = GetFilterProduct();
    switch (kind_->title_rule) {
    case T::SingleProduct:
        // The title without a name serves both for no product and for several, as neither yields a
        // single record.
        SetChartTitle(product != nullptr ? FillIn(kind_->title_a, {product->Name})
                                         : CBrixString(kind_->title_b));
        break;
    case T::StepAndProducts: {
        const CBrixString step = GetStepText();
        const CBrixString products = ProductsText();
        // ProductsText falls back to a fixed phrase, so this is true only for a product whose name
        // is empty.
        if (products.IsEmpty()) {
            SetChartTitle(CBrixString(kind_->title_c));
        } else if (step.IsEmpty()) {
            // With no step the shorter pattern is used; filling the longer one with an empty text
            // would leave a double space, as in "New Items  for Alpha".
            SetChartTitle(FillIn(kind_->title_b, {products}));
        } else {
            SetChartTitle(FillIn(kind_->title_a, {step, products}));
        }
        break;
    }
    case T::StepInProducts: {
        const CBrixString step = GetStepText();
        const CBrixString products = ProductsText();
        SetChartTitle(products.IsEmpty() ? FillIn(kind_->title_b, {step})
                                         : FillIn(kind_->title_a, {step, products}));
        break;
    }
    case T::ProductAndRelease:
    case T::PastDue: {
        CClientDataProductRelease* release = GetFilterRelease();
        // The longest title needs both records. With a product but no release, Past Due Items
        // still names the product, while the roadmap kinds fall back to their plain title because
        // their title_b has no placeholder.
        if (product != nullptr && release != nullptr) {
            SetChartTitle(FillIn(kind_->title_a, {product->Name, release->Version}));
        } else if (product != nullptr && kind_->title_rule == T::PastDue) {
            SetChartTitle(FillIn(kind_->title_b, {product->Name}));
        } else {
            SetChartTitle(CBrixString(kind_->title_rule == T::PastDue ? kind_->title_c
                                                                       : kind_->title_b));
        }
        break;
    }
    case T::FilterUser:
        // With no user record the title is left alone, since both patterns need a name. The
        // single-product and sprint rules below do the same when their record is missing.
        if (CClientDataUser* user = GetFilterUser()) {
            SetChartTitle(product != nullptr ? FillIn(kind_->title_a, {user->FullName, product->Name})
                                             : FillIn(kind_->title_b, {user->FullName}));
        }
        break;
    case T::Fixed:
        SetChartTitle(CBrixString(kind_->title_a));
        break;
    case T::SprintSubtitle:
        SetChartTitle(CBrixString(kind_->title_a));
        // The title itself is fixed; the sprint's name goes into the subtitle, and only when there
        // is a sprint.
        if (CClientDataSprintDefinition* sprint = GetFilterSprint()) {
            SetSubtitle(sprint->Name);
        }
        break;
    case T::SingleProductOnly:
        if (product != nullptr) {
            SetChartTitle(FillIn(kind_->title_a, {product->Name}));
        }
        break;
    case T::FilterSprint:
        if (CClientDataSprintDefinition* sprint = GetFilterSprint()) {
            SetChartTitle(FillIn(kind_->title_a, {sprint->Name}));
        }
        break;
    }
}

// Picks the manager method that fills the series map for this kind. The interval goes only to the
// charts laid out over time by that interval, and the filter header only to those that read more
// from it than the manager's filter holds.
bool CChartKindControl::RunDataEntry() {
    const int32_t interval = GetDisplayInterval();
    CChartFilterRows* filter = GetChartFilter();
    CChartDataManager& data = data_manager_;
    switch (kind_->entry) {
    case E::NewItems:
        // This case and the next share one histogram method and differ in its flag. Closed,
        // Resolved and Items in Specified Step all use the second; what tells them apart is the
        // pre-fetch split or the chosen step.
        return data.PrepareHistogramChart(interval, true);
    case E::ModifiedTimes:
        return data.PrepareHistogramChart(interval, false);
    case E::ModifiedItems:
        return data.PrepareModifiedItemsChart(interval);
    case E::Comparison:
        return data.PrepareComparisonChart(interval);
    case E::ItemStep:
        return data.PrepareItemStepChart();
    case E::RoadmapByDate:
        return data.PrepareRoadmapByDateChart(filter, interval);
    case E::RoadmapOverall:
        return data.PrepareRoadmapOverallChart(filter);
    case E::ActivityByUser:
        return data.PrepareActivityByUserChart(interval);
    case E::Transitions:
        return data.PrepareTransitionsChart(interval);
    case E::ActivityByStep:
        return data.PrepareActivityByStepChart();
    case E::PastDue:
        return data.PreparePastDueChart(filter);
    case E::SprintCompletion:
        return data.PrepareSprintCompletionChart(filter);
    case E::SprintVelocity:
        return data.PrepareSprintVelocityChart(filter);
    case E::SprintBurndown:
        return data.PrepareSprintBurndownChart(filter);
    }
    return false;
}

// The kinds share three series builders, and the table's value settles their flags. A value
// outside the switch draws nothing and returns false.
bool CChartKindControl::RunBuilder() {
    switch (kind_->builder) {
    case B::Area:
        return BuildAreaSeries(false, false, false);
    case B::AreaPercent:
        return BuildAreaSeries(false, true, false);
    case B::AreaValueStacked:
        return BuildAreaSeries(true, false, true);
    case B::Bar:
        return BuildBarSeries(false);
    case B::Pie:
        return BuildPieSeries(false);
    case B::PiePercent:
        return BuildPieSeries(true);
    }
    return false;
}

bool CChartKindControl::FetchAndBuild() {
    // Leaves before ClearSeries, so a chart that cannot get its data keeps the series it already
    // has.
    if (kind_->needs_host && host_ == nullptr) {
        return false;
    }
    ClearSeries();
    // Titles are set before the data is prepared, so a chart without matching items still says
    // what it was asked to show.
    SetTitles();
    // Read once so that the two cursor changes stay paired: a chart that has no window gets
    // neither.
    const bool shown = IsWindow();
    if (shown) {
        SetCursorShape(ui::CursorShape::Wait);
    }
    // The result is not used; whether there is something to draw is judged by the series map
    // below.
    RunDataEntry();
    if (shown) {
        SetCursorShape(ui::CursorShape::Arrow);
    }
    // An empty map puts the message in place of a chart and skips the builder, axis titles and
    // styling, which would have no series to work on.
    if (data_manager_.GetSeriesMap().GetCount() == 0) {
        content_.empty_text = CBrixString(kNoMatchingItemsText);
        return false;
    }
    const bool drawn = RunBuilder();
    // Pies have no value title and so get no axis titles. The filling matters for Items in
    // Specified Step, where "Number of %s Items" with the step "Open" becomes "Number of Open
    // Items"; the other value titles have no placeholder.
    if (kind_->y_title != nullptr) {
        const CBrixString x(kind_->x_title != nullptr ? kind_->x_title : "");
        SetAxisTitles(x, FillIn(kind_->y_title, {GetStepText()}));
    }
    // Styling and added lines come after the builder because they apply to the series it has just
    // made.
    switch (kind_->after) {
    case A::None:
        break;
    case A::AreaStyle:
        ApplyAreaStyle45();
        EnableZoomAndScroll();
        ApplyAxisLabelStyle();
        // The trend line is the one addition the user controls; the average and ideal lines
        // further down belong to their kinds and are added without asking.
        if (GetTrendLine()) {
            AddTrendLine();
        }
        break;
    case A::PieLabelFirst:
        SetPieLabelPositionFirst();
        break;
    case A::Velocity:
        ShowLineLabels();
        EnableZoomAndScroll();
        ApplyAxisLabelStyle();
        AddAverageLine();
        break;
    case A::Burndown:
        ApplyAreaStyle90();
        EnableZoomAndScroll();
        ApplyAxisLabelStyle();
        AddIdealLine();
        break;
    }
    Invalidate();
    // Reports the builder's result, not the styling's: the axis titles and style are applied even
    // when the builder returned false.
    return drawn;
}

// The case numbers follow the order of kKinds: 12 is My Activity in both. Putting a kind in the
// middle of one list without the other would pair a class with the wrong definition. The caller
// owns the new control, and an index outside the list gives null, as in FindChartKind.
std::unique_ptr<CBaseChartControl> CreateChartKind(int32_t index) {
    switch (index) {
    case 0: return std::make_unique<CNewItemsChartControl>();
    case 1: return std::make_unique<CItemsInEntryStateChartControl>();
    case 2: return std::make_unique<CClosedItemsChartControl>();
    case 3: return std::make_unique<CResolvedItemsChartControl>();
    case 4: return std::make_unique<CItemsInSpecifiedStepChartControl>();
    case 5: return std::make_unique<CModifiedItemsChartControl>();
    case 6: return std::make_unique<CNewResolvedComparisonChartControl>();
    case 7: return std::make_unique<CNewClosedComparisonChartControl>();
    case 8: return std::make_unique<CResolvedClosedComparisonChartControl>();
    case 9: return std::make_unique<CItemStepChartControl>();
    case 10: return std::make_unique<CRoadmapCompletionByDateChartControl>();
    case 11: return std::make_unique<CRoadmapCompletionOverallChartControl>();
    case 12: return std::make_unique<CMyActivityChartControl>();
    case 13: return std::make_unique<CItemTransitionsChartControl>();
    case 14: return std::make_unique<CItemsModifiedByUserChartControl>();
    case 15: return std::make_unique<CActivityByStepChartControl>();
    case 16: return std::make_unique<CPastDueItemsChartControl>();
    case 17: return std::make_unique<CSprintCompletionChartControl>();
    case 18: return std::make_unique<CSprintVelocityChartControl>();
    case 19: return std::make_unique<CSprintBurndownChartControl>();
    default: return nullptr;
    }
}
