// The chart filter header: its groups and rows per chart kind, how rows
// follow one another, what reaches the server, and definitions loaded back.

#include "client/charts/tests/chart_filter_fixture.h"

namespace {

TEST_F(ChartFilterTest, CreatesItsRowsAndLoadsTheWorkflowInformation) {
    CChartFilterControl& filter = MakeHeader(0);
    EXPECT_EQ(filter.GetGroupCount(), 5);
    EXPECT_EQ(filter.GetWorkflowId(1, 1), 5);
    EXPECT_EQ(filter.GetDeferStepId(1, 1), 54);
    EXPECT_EQ(filter.GetDisplayInterval(), kChartWeek);
    EXPECT_EQ(filter.GetItemTypeList().GetCount(), 3);
}

}  // namespace
