/*
 * Lets the user pick a chart kind from a drop-down list and keeps the pick as a number for the
 * caller to read after OK. One table of name and kind pairs both fills the list and turns the
 * chosen text back into its kind, so the two directions cannot drift apart.
 */
#include "client/charts/add_dashboard_chart_dialog.h"

#include <iterator>

#include "client/resources/dashboard_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/resources.h"

namespace {

// The list in its order, with the kind each name makes. The sprint kinds
// are listed in another order than their indexes.
struct KindName {
    int32_t string_id;
    int32_t kind;
};
// Row order is the order on screen and is no substitute for the kind: row 17, counted from 0, is
// the sprint burndown with kind 19, and rows 18 and 19 hold kinds 17 and 18.
constexpr KindName kKindNames[] = {
    {kStringChartNewItems, 0},
    {kStringChartItemsInEntryStep, 1},
    {kStringChartClosedItems, 2},
    {kStringChartResolvedItems, 3},
    {kStringChartItemsInSpecifiedStep, 4},
    {kStringChartModifiedItems, 5},
    {kStringChartNewResolvedComparison, 6},
    {kStringChartNewClosedComparison, 7},
    {kStringChartResolvedClosedComparison, 8},
    {kStringChartItemsByStep, 9},
    {kStringChartCompleteByDate, 10},
    {kStringChartCompleteOverall, 11},
    {kStringChartMyActivity, 12},
    {kStringChartItemTransitions, 13},
    {kStringChartItemsModifiedByUser, 14},
    {kStringChartActivityInSystem, 15},
    {kStringChartPastDueItems, 16},
    {kStringChartSprintBurndown, 19},
    {kStringChartSprintCompletion, 17},
    {kStringChartSprintVelocity, 18},
};

}  // namespace

CAddDashboardSummaryChartDialog::CAddDashboardSummaryChartDialog(CMainFrame* frame)
    : CClientNonResizableDialog(kDialogAddDashboardChart, frame), frame_(frame) {
    SetFrame(frame);
}

// Compares with the resource strings that filled the list, and the first equal one wins. The 0
// returned for an unknown text is also the kind of the first row, so callers cannot tell the two
// apart.
int32_t CAddDashboardSummaryChartDialog::KindOfName(const CBrixString& text) {
    for (const KindName& entry : kKindNames) {
        if (ui::Resources::String(entry.string_id) == text) {
            return entry.kind;
        }
    }
    return 0;
}

bool CAddDashboardSummaryChartDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    // The cast gives null when the control is absent or of another type; the list is then left
    // unfilled and the base class's result is still returned.
    if (auto* list = dynamic_cast<ui::ComboBox*>(GetDlgItem(kAddDashboardChartType))) {
        for (const KindName& entry : kKindNames) {
            list->AddString(ui::Resources::String(entry.string_id));
        }
        // With the first row preselected, pressing OK at once yields kind 0.
        list->SetCurSel(0);
    }
    return result;
}

void CAddDashboardSummaryChartDialog::OnOK() {
    auto* list = dynamic_cast<ui::ComboBox*>(GetDlgItem(kAddDashboardChartType));
    const int32_t chosen = list != nullptr ? list->GetCurSel() : -1;
    // Goes through the text because the list index differs from the kind for the sprint rows. A
    // missing list or no selection gives 0.
    chart_kind_ = chosen >= 0 ? KindOfName(list->GetLBText(chosen)) : 0;
    EndDialog(ui::IDOK);
}

void CAddDashboardSummaryChartDialog::OnHelp() {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(kHelpTopicAddDashboardChart);
    }
}
