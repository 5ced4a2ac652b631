// The Add Dashboard Chart dialog and where the dashboard places its charts.

#include <QTimer>

#include <string>
#include <vector>

#include "client/charts/add_dashboard_chart_dialog.h"
#include "client/charts/dashboard_layout.h"
#include "client/resources/dashboard_resource_ids.h"
#include "client/resources/dashboard_resources.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/text.h"

namespace {

// Checks the dialog that picks a kind of chart and the function that divides the dashboard's area
// among its charts. The dialog tests go through Run, which queues a callback and then blocks in
// the modal loop; the callback acts on the list and has to end the dialog, or Run would not
// return. The result and the kind are read from the dialog after that, so the dialog object
// outlives its window. The layout test needs no window and compares rectangles from a table.
class AddDashboardChartDialogTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        RegisterDashboardResources();
    }

    // Runs the dialog; act picks a list row (or none) and ends it.
    int32_t Run(CAddDashboardSummaryChartDialog& dialog,
                const std::function<void(CAddDashboardSummaryChartDialog&, ui::ComboBox&)>& act) {
        // Queued before DoModal, which blocks: the timer fires from the dialog's own event loop.
        // The captures by reference stay valid because Run waits in DoModal meanwhile.
        QTimer::singleShot(0, [&] {
            WaitForActive(&dialog);
            auto* list = dynamic_cast<ui::ComboBox*>(dialog.GetDlgItem(kAddDashboardChartType));
            ASSERT_NE(list, nullptr);
            act(dialog, *list);
        });
        return dialog.DoModal();
    }
};

TEST_F(AddDashboardChartDialogTest, ListsTheTwentyKindsAndMapsTheChoiceToItsKind) {
    const std::vector<std::string> names = {
        "New Items", "Items in Entry Step", "Closed Items", "Resolved Items",
        "Items in Specified Step", "Modified Items", "New to Resolved Comparison",
        "New to Closed Comparison", "Resolved to Closed Comparison", "Items by Step",
        "Percentage Complete by Date", "Overall Percentage Complete", "My Activity",
        "Item Transition History", "Items Modified by User", "Activity In System",
        "Past Due Items", "Sprint Burndown", "Sprint Completion", "Sprint Velocity"};
    CAddDashboardSummaryChartDialog dialog(nullptr);
    const int32_t result = Run(dialog, [&](auto& d, ui::ComboBox& list) {
        const ui::Rect window = d.GetWindowRect();
        EXPECT_EQ(window.Width(), 369);
        EXPECT_EQ(window.Height(), 101);
        EXPECT_EQ(ui::ToQString(d.GetWindowText()).toStdString(), "Add Dashboard Chart");
        std::vector<std::string> listed;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            listed.push_back(ui::ToQString(list.GetLBText(i)).toStdString());
        }
        EXPECT_EQ(listed, names);
        EXPECT_EQ(list.GetCurSel(), 0);
        // Row 17 is "Sprint Burndown", whose kind is 19, so the check below fails if the dialog
        // returns the row instead of the kind.
        list.SetCurSel(17);
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dialog.GetChartKind(), 19);

    // Every row's kind: list order but for the three sprint kinds.
    std::vector<int32_t> kinds;
    for (const std::string& name : names) {
        kinds.push_back(CAddDashboardSummaryChartDialog::KindOfName(CBrixString(name.c_str())));
    }
    // The last three rows, 17, 18 and 19, give the kinds 19, 17 and 18.
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                           16, 19, 17, 18}));
    // A name outside the list gives 0, the same value as "New Items".
    EXPECT_EQ(CAddDashboardSummaryChartDialog::KindOfName(CBrixString("Pie Chart")), 0);
}

TEST_F(AddDashboardChartDialogTest, TheCloseBoxAndCancelChooseNothing) {
    for (const bool close_box : {true, false}) {
        CAddDashboardSummaryChartDialog dialog(nullptr);
        const int32_t result = Run(dialog, [&](auto& d, ui::ComboBox& list) {
            // Row 4 would give kind 4 if the choice were taken; the 0 expected below shows that it
            // was dropped. As 0 is also a real kind, only the result tells a cancelled dialog from
            // a chosen "New Items".
            list.SetCurSel(4);
            if (close_box) {
                d.PostMessage(ui::WM_CLOSE);
            } else {
                d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
            }
        });
        EXPECT_EQ(result, ui::IDCANCEL) << close_box;
        EXPECT_EQ(dialog.GetChartKind(), 0) << close_box;
    }
}

// A number of charts and the rectangles expected for it, each as left, top, right, bottom.
struct LayoutCase {
    size_t count;
    std::vector<ui::Rect> places;
};

// An odd-sized area below a tool bar, so that the halves round down.
TEST(DashboardLayout, OneToFourChartsShareTheAreaInListOrder) {
    // The area is 801 wide and 601 high. The split lies at x = 0 + 801 / 2 = 400 and y = 30 + 601
    // / 2 = 330, so the right column and the lower row get the spare pixel.
    const ui::Rect area{0, 30, 801, 631};
    const std::vector<LayoutCase> cases = {
        {0, {}},
        {1, {{0, 30, 801, 631}}},
        {2, {{0, 30, 400, 631}, {400, 30, 801, 631}}},
        {3, {{0, 30, 400, 330}, {400, 30, 801, 330}, {0, 330, 801, 631}}},
        {4, {{0, 30, 400, 330}, {400, 30, 801, 330}, {0, 330, 400, 631}, {400, 330, 801, 631}}},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(LayOutDashboardCharts(area, c.count), c.places) << c.count;
    }
}

}  // namespace
