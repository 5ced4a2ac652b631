// The chart panel's control follows its chart kind; a kind outside the
// twenty makes none and leaves none behind.

#include <gtest/gtest.h>

#include "client/charts/chart_kinds.h"
#include "client/charts/chart_panel.h"
#include "platform/ui/testing/gui_harness.h"

namespace {

class ChartPanelKindTest : public ui::testing::GuiTest {};

TEST_F(ChartPanelKindTest, TheControlIsTheKindsAndNoneOutsideTheTwenty) {
    CChartPanel panel;
    for (int32_t kind : {0, 19}) {
        panel.SetChartKind(kind);
        ASSERT_TRUE(panel.CreateChartControl());
        auto* control = dynamic_cast<CChartKindControl*>(panel.GetChartControl());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetKindIndex(), kind);
        // Bound to the panel: the kind set its rows in the panel's header.
        EXPECT_EQ(control->GetChartFilter(), &panel.GetFilterHeader());
    }
    EXPECT_TRUE(panel.GetFilterHeader().IsRowEnabled(kFilterDailyDefault)) << "Sprint Burndown";
    for (int32_t kind : {-1, 20}) {
        panel.SetChartKind(kind);
        EXPECT_FALSE(panel.CreateChartControl());
        EXPECT_EQ(panel.GetChartControl(), nullptr);
        EXPECT_EQ(GetChartHelpTopic(kind), 0);
    }
    EXPECT_FALSE(panel.DestroyChartControl());
}

}  // namespace
