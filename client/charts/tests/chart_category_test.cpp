// The category charts: items by step, activity by step and past-due items.

#include "client/charts/tests/chart_tables.h"

namespace {

using ChartCategoryTest = ChartTableTest;

// Returns the keys in the order ForEachBin visits the bins. Keys are the means of telling two bins
// with equal labels apart, which a comparison of labels and counts cannot do.
std::vector<int64_t> BinKeys(CChartDataSeriesEntry* series) {
    std::vector<int64_t> keys;
    series->ForEachBin([&](CChartDataHistogramEntry& bin) { keys.push_back(bin.key); });
    return keys;
}

TEST_F(ChartCategoryTest, ItemsByStepCountCachedStepsAndKeepSameNamedStepsApart) {
    host.AddStep(10, "Open");
    host.AddStep(20, "Open");  // another workflow's step of the same name
    host.AddStep(11, "Closed");
    AddItems(manager, {{.id = 1, .step = 10},
                       {.id = 2, .step = 20},
                       {.id = 3, .step = 10},
                       {.id = 4, .step = 11},
                       {.id = 5, .step = 99}});  // not cached
    manager.BuildStepEntries();
    CChartDataSeriesEntry* series = manager.FindSeries(0);
    ASSERT_NE(series, nullptr);
    // Bins come out by label, not in the order the steps were added. Items 1 and 3 are on step 10,
    // item 2 on step 20 and item 4 on step 11; item 5 gets no bin because its step 99 cannot be
    // looked up.
    EXPECT_EQ(BinsOf(series), (std::vector<Bin>{{"Closed", 1}, {"Open", 2}, {"Open", 1}}));
    EXPECT_EQ(BinKeys(series), (std::vector<int64_t>{11, 10, 20}));
}

TEST_F(ChartCategoryTest, ActivityInSystemSharesTransitionsByTargetStep) {
    host.AddStep(10, "Open");
    host.AddStep(11, "Closed");
    AddHistory(manager, {{.at = 1, .target_step = 10},
                         {.at = 2, .target_step = 10},
                         {.at = 3, .target_step = 11},
                         {.at = 4, .target_step = 99},  // not cached: not counted
                         {.at = 5, .target_step = 10}});
    manager.BuildActivityByStep();
    // The uncached target is missing from the total as well as from the bins: four transitions are
    // counted, so one is 25 percent and three are 75.
    EXPECT_EQ(BinsOf(manager.FindSeries(0)),
              (std::vector<Bin>{{"Closed", 1, 0, 25}, {"Open", 3, 0, 75}}));
}

TEST_F(ChartCategoryTest, PastDueLeavesOutInactiveTerminalAndDeferredItems) {
    // Product 1 with item type 1 is the one pair that has workflow information, with 11 as its
    // terminal step and 12 as its defer step.
    chart_filter.SetRows({{.product = 1, .item_type = 1, .workflow = 1, .terminal = 11,
                           .defer = 12}});
    const int64_t now = Local(2026, 3, 10, 12);
    const int64_t yesterday = Local(2026, 3, 9, 12);
    AddItems(manager,
             {{.id = 1, .step = 10, .due = yesterday, .active = 0},  // inactive
              {.id = 2, .step = 11, .due = yesterday},               // terminal step
              {.id = 3, .step = 12, .due = yesterday},               // defer step
              {.id = 4, .step = 10, .due = now},                     // due exactly now
              {.id = 5, .step = 10, .due = yesterday},
              {.id = 6, .step = 10, .due = Local(2026, 3, 11)},
              {.id = 7, .item_type = 2, .step = 11, .due = yesterday},  // no workflow info
              {.id = 8, .step = 10, .due = yesterday}});
    manager.BuildPastDue(&chart_filter);
    CChartDataSeriesEntry* series = manager.FindSeries(0);
    ASSERT_NE(series, nullptr);
    // Items 5, 7 and 8 are past due; items 4 and 6 are not, since a due date equal to now has not
    // passed yet. Item 7 counts although its step is 11, because its item type has no row that
    // makes 11 terminal. That is 3 and 2 of 5.
    EXPECT_EQ(BinsOf(series),
              (std::vector<Bin>{{"Not Past Due", 2, 0, 40}, {"Past Due", 3, 0, 60}}));
    // Key 0 is the past-due bin and key 1 the other, the reverse of their label order, so the
    // colours are looked up by key.
    EXPECT_EQ(series->FindBin(0)->colour, ui::RGB(128, 0, 0));
    EXPECT_EQ(series->FindBin(1)->colour, ui::RGB(0, 128, 0));
    EXPECT_EQ(series->FindBin(0)->colour_set, 1);
    EXPECT_EQ(series->FindBin(1)->colour_set, 1);

    // Only past-due items: the single bin at 100.
    manager.ClearAll();
    AddItems(manager, {{.id = 1, .step = 10, .due = yesterday}});
    manager.BuildPastDue(&chart_filter);
    EXPECT_EQ(BinsOf(manager.FindSeries(0)), (std::vector<Bin>{{"Past Due", 1, 0, 100}}));
}

TEST_F(ChartCategoryTest, NothingIsBuiltWithoutRecordsOrMainFrame) {
    host.AddStep(10, "Open");
    manager.BuildStepEntries();
    manager.BuildActivityByStep();
    manager.BuildPastDue(&chart_filter);
    // The step is cached but the manager holds no records, so the three builders add no series at
    // all, not even an empty one.
    EXPECT_EQ(manager.GetSeriesMap().GetCount(), 0);
    // From here records are present and the main frame is what is lacking, so each of the two
    // conditions is tested by itself.
    host.main_frame = false;
    AddItems(manager, {{.id = 1, .step = 10}});
    manager.BuildStepEntries();
    EXPECT_EQ(manager.GetSeriesMap().GetCount(), 0);
    EXPECT_FALSE(manager.PrepareItemStepChart());
    EXPECT_FALSE(manager.PrepareActivityByStepChart());
}

}  // namespace
