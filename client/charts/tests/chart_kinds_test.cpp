// The twenty chart kinds as tables over a stand-in host and filter header:
// their filter rows, what they do before a fetch, their titles, and what
// they draw from canned replies of a scripted server.

#include <set>

#include "client/charts/chart_kinds.h"
#include "client/charts/tests/chart_control_tables.h"
#include "platform/ui/dc.h"

namespace {

using ChartKindsTest = ChartControlTest;

// Keeps the order in which the chart holds its series, so tests can compare whole lists and also
// check which series comes last.
std::vector<std::string> SeriesNames(CBaseChartControl& chart) {
    std::vector<std::string> names;
    for (const auto& series : chart.GetContent().series) names.push_back(Text(series->name));
    return names;
}

// Each case states only its differences from a fresh filter header. The test copies the fresh
// flags, applies the differences and compares the entire flag array, so a kind that touches a row
// not listed for it fails as well.
TEST_F(ChartKindsTest, EveryKindSetsItsFilterRowsAndFlags) {
    // These are the sixteen visible rows that some kinds switch off together. Flags such as
    // kFilterSingleStep or kFilterSprintRequired live in the same array but are not in this list,
    // so they keep their fresh value unless a case turns them on.
    const std::vector<ChartFilterRow> every = {
        kFilterCreatedByRow,    kFilterAssignedToRow,     kFilterResolvedByRow,
        kFilterStepRow,         kFilterDisplayIntervalRow, kFilterShowTrendLineRow,
        kFilterProductRow,      kFilterProductReleaseRow, kFilterTargetReleaseRow,
        kFilterItemNumberRow,   kFilterItemCategoryRow,   kFilterItemTypeRow,
        kFilterItemPriorityRow, kFilterCreatedDateRow,    kFilterModifiedDateRow,
        kFilterSprintRow};
    // Shared by kinds 12 and 13. Kind 14 needs its own list because it leaves the created-by row
    // alone and makes it required instead.
    const std::vector<ChartFilterRow> activity = {
        kFilterCreatedByRow,  kFilterProductReleaseRow, kFilterTargetReleaseRow,
        kFilterItemNumberRow, kFilterItemCategoryRow,   kFilterItemPriorityRow,
        kFilterModifiedDateRow, kFilterStepRow};
    // A row may stand in both lists. The on list is applied last and wins, which lets a case say
    // "all off except these".
    struct Case {
        std::vector<ChartFilterRow> off;
        std::vector<ChartFilterRow> on;
        std::string first_caption;
        std::string second_caption;
    };
    // The position in the array is the kind's index, so the order matters. A case left out at the
    // end would become an empty one, expecting no changes, rather than a compile error.
    const Case cases[kChartKindCount] = {
        /* 0 */ {{}, {}, "", ""},
        /* 1 */ {{kFilterStepRow}, {}, "", ""},
        /* 2 */ {{kFilterStepRow}, {}, "", ""},
        /* 3 */ {{kFilterStepRow}, {}, "", ""},
        /* 4 */ {{}, {kFilterSingleStep, kFilterStepRequired}, "", ""},
        /* 5 */ {{}, {}, "", ""},
        /* 6 */ {{kFilterStepRow, kFilterShowTrendLineRow}, {}, "", ""},
        /* 7 */ {{kFilterStepRow, kFilterShowTrendLineRow}, {}, "", ""},
        /* 8 */ {{kFilterStepRow, kFilterShowTrendLineRow}, {}, "", ""},
        /* 9 */ {{kFilterStepRow, kFilterDisplayIntervalRow, kFilterShowTrendLineRow}, {}, "", ""},
        /* 10 */ {{kFilterStepRow, kFilterProductReleaseRow},
                  {kFilterProductRequired, kFilterTargetReleaseRequired}, "", ""},
        /* 11 */ {{kFilterStepRow, kFilterDisplayIntervalRow, kFilterShowTrendLineRow,
                   kFilterProductReleaseRow},
                  {kFilterProductRequired, kFilterTargetReleaseRequired}, "", ""},
        /* 12 */ {activity, {}, "Date:", ""},
        /* 13 */ {activity, {}, "Date:", ""},
        /* 14 */ {{kFilterAssignedToRow, kFilterResolvedByRow, kFilterProductReleaseRow,
                   kFilterTargetReleaseRow, kFilterItemNumberRow, kFilterItemCategoryRow,
                   kFilterItemPriorityRow, kFilterModifiedDateRow, kFilterStepRow},
                  {kFilterCreatedByRequired}, "Date:", "User:"},
        /* 15 */ {every, {kFilterCreatedDateRow}, "Date:", ""},
        /* 16 */ {{kFilterStepRow, kFilterDisplayIntervalRow, kFilterShowTrendLineRow,
                   kFilterProductReleaseRow}, {}, "", ""},
        /* 17 */ {every, {kFilterSprintRow, kFilterSprintRequired}, "", ""},
        /* 18 */ {every, {kFilterProductRow, kFilterTargetReleaseRow, kFilterProductRequired},
                  "", ""},
        /* 19 */ {every, {kFilterSprintRow, kFilterDisplayIntervalRow, kFilterSprintRequired,
                          kFilterDailyDefault}, "", ""},
    };
    for (int32_t index = 0; index < kChartKindCount; ++index) {
        SCOPED_TRACE(index);
        // The host is shared by all passes of the loop. Without fresh flags and cleared captions,
        // what one kind set would still be there for the next and could hide a row it forgot.
        StandInFilterRows fresh;
        host.filter.flags = fresh.flags;
        host.filter.first_caption.clear();
        host.filter.second_caption.clear();
        std::unique_ptr<CBaseChartControl> chart = CreateChartKind(index);
        ASSERT_NE(chart, nullptr);
        Bind(*chart);
        EXPECT_TRUE(chart->ConfigureFilter());

        // For kind 17 the sprint row goes to 0 with the off list and back to 1 with the on list,
        // while the product row stays at 0.
        std::array<uint8_t, kFilterRowCount> expected = fresh.flags;
        for (ChartFilterRow row : cases[index].off) expected[row] = 0;
        for (ChartFilterRow row : cases[index].on) expected[row] = 1;
        for (int32_t row = 0; row < kFilterRowCount; ++row) {
            EXPECT_EQ(host.filter.flags[row], expected[row]) << "row " << row;
        }
        EXPECT_EQ(host.filter.first_caption, cases[index].first_caption);
        EXPECT_EQ(host.filter.second_caption, cases[index].second_caption);
    }
    // The valid indexes run from 0 to 19, so these are the nearest values outside on both sides.
    // Callers have to expect a null pointer for them.
    EXPECT_EQ(CreateChartKind(20), nullptr);
    EXPECT_EQ(CreateChartKind(-1), nullptr);
}

// The names checked here come from the kind table and stay fixed, unlike the chart titles, which
// are put together from the filter.
TEST_F(ChartKindsTest, NamesAndLegends) {
    const char* names[kChartKindCount] = {
        "New Items", "Items in Entry Step", "Closed Items", "Resolved Items",
        "Items in Specified Step", "Modified Items", "New to Resolved Comparison",
        "New to Closed Comparison", "Resolved to Closed Comparison", "Items by Step",
        "Percentage Complete by Date", "Overall Percentage Complete", "My Activity",
        "Item Transition History", "Items Modified by User", "Activity In System",
        "Past Due Items", "Sprint Completion", "Sprint Velocity", "Sprint Burndown"};
    const std::set<int32_t> no_legend = {11, 17, 18};
    for (int32_t index = 0; index < kChartKindCount; ++index) {
        SCOPED_TRACE(index);
        EXPECT_STREQ(FindChartKind(index)->name, names[index]);
        std::unique_ptr<CBaseChartControl> chart = CreateChartKind(index);
        // Legend visibility is read straight after creation, with no host bound and nothing
        // fetched, so it has to be set when the control is made.
        EXPECT_EQ(chart->GetContent().legend_visible, no_legend.count(index) == 0);
    }
}

// A split asks for the items of one workflow step role separately. The test sets up a single
// workflow, lets the kind prepare its fetch and reads back the roles in the order they were made.
TEST_F(ChartKindsTest, SplitsBeforeTheFetchFollowEachOther) {
    enum { kNone = -1 };
    struct Case {
        int32_t kind;
        int64_t entry;
        int64_t terminal;
        std::vector<int32_t> roles;  // of the splits made, in order
    };
    // Kinds 6 to 8 compare two steps, so they make two splits or none: with the entry step
    // missing, kind 6 does not fall back to splitting by the resolve step alone. Kinds 0 and 4
    // make no splits even though the workflow has all its steps.
    const Case cases[] = {
        {1, 21, 23, {kChartEntryStep}},
        {2, 21, 23, {kChartTerminalStep}},
        {3, 21, 23, {kChartResolveStep}},
        {6, 21, 23, {kChartEntryStep, kChartResolveStep}},
        {6, kNone, 23, {}},
        {7, 21, 23, {kChartEntryStep, kChartTerminalStep}},
        {7, kNone, 23, {}},
        {8, 21, 23, {kChartTerminalStep, kChartResolveStep}},
        {8, 21, kNone, {}},
        {0, 21, 23, {}},
        {4, 21, 23, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The resolve step is 22 in each case; only the entry and terminal steps are varied.
        host.filter.workflow.SetRows(
            {{.product = 1, .item_type = 1, .workflow = 5, .entry = c.entry,
              .terminal = c.terminal, .resolve = 22}});
        std::unique_ptr<CBaseChartControl> chart = CreateChartKind(c.kind);
        Bind(*chart);
        chart->GetDataManager().AddFilterProductID(1);
        // An empty role list does not by itself mean false. Kind 6 without an entry step makes no
        // split and still returns true, whereas kind 0 with a complete workflow returns false.
        EXPECT_EQ(chart->PrepareFetch(), !c.roles.empty() || c.entry == kNone || c.terminal == kNone);
        std::vector<int32_t> roles;
        CBrixOptimizedMap& splits = chart->GetDataManager().GetStepSplits();
        // The walk moves a cursor held by the map itself, so it is reset afterwards to leave the
        // map ready for its next user.
        for (void* v = splits.GetFirst(); v != nullptr; v = splits.GetNext()) {
            roles.push_back(static_cast<CChartDataWorkflowStepEntry*>(v)->role);
        }
        splits.ResetCursor();
        EXPECT_EQ(roles, c.roles);
    }
}

// The three kinds treat the logged-in user differently. Kind 12 puts 7 in place of whatever was
// chosen, kind 14 fills it in only when the filter has no user (-1) and keeps a chosen 3, and kind
// 13 leaves the field alone.
TEST_F(ChartKindsTest, ActivityKindsTakeTheLoggedInUser) {
    host.caches.user_id = 7;
    struct Case {
        int32_t kind;
        int64_t before;
        int64_t after;
    };
    for (const Case& c : {Case{12, -1, 7}, Case{12, 3, 7}, Case{14, -1, 7}, Case{14, 3, 3},
                          Case{13, -1, -1}}) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<CBaseChartControl> chart = CreateChartKind(c.kind);
        Bind(*chart);
        // Has to be set before PrepareFetch, since that call is what may replace it.
        chart->GetDataManager().GetFilter().CreationUserID = c.before;
        chart->PrepareFetch();
        EXPECT_EQ(chart->GetDataManager().GetFilter().CreationUserID, c.after);
    }
}

// SetTitles is called directly, with no fetch, so the titles depend on the filter's ids, the step
// row's text and the names in the host's caches.
TEST_F(ChartKindsTest, TitlesFromTheFilterChoices) {
    host.caches.AddRelease(30, 1, "2.0");
    host.caches.AddSprint(5, 1, "Sprint 5", Local(2026, 3, 2), Local(2026, 3, 13));
    struct Case {
        int32_t kind;
        std::vector<int64_t> products;
        std::vector<int64_t> steps;
        // What the filter header shows in its step row. It ends up in the title when the row is
        // negated; otherwise the name comes from the step cache by id.
        std::string step_row;
        bool negated;
        int64_t target_release;
        // Sprint 9 is not in the caches, so its case expects the main title without a subtitle.
        int64_t sprint;
        int64_t user;
        std::string title;
        std::string subtitle;
    };
    // For kinds 0, 4 and 5 one product is named, and none becomes "All Products"; kind 5 with two
    // products gives "Selected Products". Kind 1 with two products and kind 16 with none drop that
    // ending altogether. Kinds 14, 18 and 19 have an empty title while the user, product or sprint
    // they are named after is missing.
    const Case cases[] = {
        {5, {1}, {11}, "S1", false, -1, -1, -1, "Modified Items S1 for P1", ""},
        {5, {1, 2}, {}, "", false, -1, -1, -1, "Modified Items for Selected Products", ""},
        {0, {}, {}, "", false, -1, -1, -1, "New Items for All Products", ""},
        {0, {2}, {12}, "", false, -1, -1, -1, "New Items S2 for P2", ""},
        {0, {2}, {12}, "S1, S2", true, -1, -1, -1, "New Items (Not) S1, S2 for P2", ""},
        {4, {}, {12}, "S1", true, -1, -1, -1, "Items in (Not) S1 Step for All Products", ""},
        {4, {1}, {11}, "whatever the row says", false, -1, -1, -1, "Items in S1 Step for P1", ""},
        {1, {1}, {}, "", false, -1, -1, -1, "Items in Entry Step for P1", ""},
        {1, {1, 2}, {}, "", false, -1, -1, -1, "Items in Entry Step", ""},
        {9, {2}, {}, "", false, -1, -1, -1, "Total Items by Step for P2", ""},
        {10, {1}, {}, "", false, 30, -1, -1, "Roadmap Percentage Complete for P1 2.0", ""},
        {11, {1}, {}, "", false, -1, -1, -1, "Roadmap Overall Completion", ""},
        {16, {1}, {}, "", false, 30, -1, -1, "Past Due Items for P1 2.0", ""},
        {16, {1}, {}, "", false, -1, -1, -1, "Past Due Items for P1", ""},
        {16, {}, {}, "", false, -1, -1, -1, "Past Due Items", ""},
        {14, {1}, {}, "", false, -1, -1, 1, "Items Modified by Dana Scully for P1", ""},
        {14, {}, {}, "", false, -1, -1, 1, "Items Modified by Dana Scully", ""},
        {14, {1}, {}, "", false, -1, -1, -1, "", ""},
        {15, {1}, {}, "", false, -1, -1, -1, "Total System Activity by Workflow Step", ""},
        {17, {}, {}, "", false, -1, 5, -1, "Sprint Completion Status", "Sprint 5"},
        {17, {}, {}, "", false, -1, 9, -1, "Sprint Completion Status", ""},
        {18, {}, {}, "", false, -1, -1, -1, "", ""},
        {18, {1}, {}, "", false, -1, -1, -1, "Sprint Velocity for P1", ""},
        {19, {}, {}, "", false, -1, -1, -1, "", ""},
        {19, {}, {}, "", false, -1, 5, -1, "Sprint Burndown for Sprint 5", ""},
    };
    for (const Case& c : cases) {
        // An empty title would give no hint of the failing case, so the kind's number stands in
        // for it.
        SCOPED_TRACE(c.title.empty() ? std::to_string(c.kind) : c.title);
        host.filter.step_row_text = CBrixString(c.step_row.c_str());
        host.filter.step_row_negated = c.negated;
        std::unique_ptr<CBaseChartControl> chart = CreateChartKind(c.kind);
        Bind(*chart);
        CChartDataManager& data = chart->GetDataManager();
        for (int64_t id : c.products) data.AddFilterProductID(id);
        for (int64_t id : c.steps) data.AddFilterStepID(id);
        // Cases without a release pass -1 here too, and their titles show that this counts as no
        // release.
        data.AddTargetReleaseID(c.target_release);
        data.GetFilter().SprintDefID = c.sprint;
        data.GetFilter().CreationUserID = c.user;
        chart->SetTitles();
        EXPECT_EQ(Text(chart->GetChartTitle()), c.title);
        const auto& titles = chart->GetContent().titles;
        // The main title is the first entry. A case without a subtitle passes both when there is
        // no second entry and when its text is empty.
        EXPECT_EQ(titles.size() > 1 ? Text(titles[1].text) : "", c.subtitle);
    }
}

// Step 11 is in the filter, but the host reports no workflow steps, so the title goes without "S1"
// and is otherwise built as usual. With no main frame the title stays empty.
TEST_F(ChartKindsTest, NoMainFrameOrStepCacheLeavesTitlesAndStepTextOut) {
    CModifiedItemsChartControl chart;
    Bind(chart);
    chart.GetDataManager().AddFilterStepID(11);
    host.has_steps = false;
    chart.SetTitles();
    EXPECT_EQ(Text(chart.GetChartTitle()), "Modified Items for All Products");
    host.caches.main_frame = false;
    CActivityByStepChartControl activity;
    Bind(activity);
    activity.SetTitles();
    EXPECT_EQ(Text(activity.GetChartTitle()), "");
}

// ---- Fetching through a scripted server ----

class ChartKindServerTest : public ChartServerTest {
protected:
    void SetUp() override {
        ChartServerTest::SetUp();
        stand_in.caches.connection = &client;
        stand_in.caches.AddProduct(1, "P1");
        stand_in.caches.AddStep(11, "S1");
    }
    // The chart keeps pointing at the fixture's host, which it does not own. The tests hold the
    // chart in a local variable, so it is gone before the host is.
    std::unique_ptr<CBaseChartControl> Kind(int32_t index) {
        std::unique_ptr<CBaseChartControl> chart = CreateChartKind(index);
        chart->SetOwnerChart(&stand_in);
        return chart;
    }

    StandInChartHost stand_in;
};

TEST_F(ChartKindServerTest, NewToResolvedWithoutEntryStepsQueriesOnceUnsplitAndDrawsNothing) {
    // An entry step of -1 means the workflow has none, so kind 6 cannot split its query.
    stand_in.filter.workflow.SetRows(
        {{.product = 1, .item_type = 1, .workflow = 5, .entry = -1, .resolve = 22}});
    server.SetReply(183, ItemsReply({}));
    std::unique_ptr<CBaseChartControl> chart = Kind(6);
    chart->GetDataManager().AddFilterProductID(1);
    chart->PrepareFetch();
    // The fetch itself works; false here comes from a reply without items, which leaves nothing to
    // draw.
    EXPECT_FALSE(chart->FetchAndBuild());
    const std::vector<SentQuery> sent = SentChartQueries();
    // Fatal, because the next line reads the first query. Its empty step list shows that the query
    // went out without a split.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].steps.empty());
    EXPECT_TRUE(chart->GetContent().series.empty());
}

// A query that matches nothing draws the title over empty axes with "No
// Matching Items" in the plot, so that an empty result does not look like a
// failure; a chart cleared for a failure keeps no such text.
TEST_F(ChartKindServerTest, AnEmptyResultDrawsAxesAndSaysSo) {
    server.SetReply(183, ItemsReply({}));
    std::unique_ptr<CBaseChartControl> chart = Kind(0);
    chart->GetDataManager().AddFilterProductID(1);
    // False does not mean the chart is left blank: it can still be rendered, as the pixel checks
    // below show.
    EXPECT_FALSE(chart->FetchAndBuild());
    ui::MemoryDC memory;
    memory.Create(600, 400);
    const ChartLayout layout = chart->Render(memory, ui::Rect{0, 0, 600, 400}, false);
    KeepImage(memory.Image(), "empty_result");
    ASSERT_TRUE(layout.has_plot);
    const ui::Rect& plot = layout.plot;
    const ui::COLORREF axis = ui::RGB(110, 110, 110);
    // The axes lie just outside the plot rectangle: the vertical one a pixel left of its left
    // edge, the horizontal one on the row at its bottom, which the rectangle does not include.
    EXPECT_EQ(PixelAt(memory.Image(), plot.left - 1, plot.top + plot.Height() / 2), axis);
    EXPECT_EQ(PixelAt(memory.Image(), plot.left + plot.Width() / 2, plot.bottom), axis);
    int ink = 0;
    // Searches a band twenty rows high across the middle half of the plot. With a plot from 100 to
    // 300 that would be columns 150 to 249, well away from the axes.
    for (int y = plot.top + plot.Height() / 2 - 10; y < plot.top + plot.Height() / 2 + 10; ++y) {
        for (int x = plot.left + plot.Width() / 4; x < plot.right - plot.Width() / 4; ++x) {
            // Only pixels of exactly this colour count. Smoothed letter edges differ from it, so
            // the threshold below is kept low.
            ink += PixelAt(memory.Image(), x, y) == ui::RGB(40, 40, 40) ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 20) << "the text in the middle of the plot";
    EXPECT_EQ(Text(chart->GetContent().empty_text), "No Matching Items");

    chart->ClearSeries();
    EXPECT_TRUE(chart->GetContent().empty_text.IsEmpty());
}

TEST_F(ChartKindServerTest, AreaKindsDrawTheirSeriesAndTheTrendOnlyWhenTicked) {
    // Four items over three days, with March 4 left empty and two on March 5.
    server.SetReply(183, ItemsReply({{.id = 1, .created = Local(2026, 3, 2, 9), .modified = Local(2026, 3, 2, 9)},
                                     {.id = 2, .created = Local(2026, 3, 3, 9), .modified = Local(2026, 3, 3, 9)},
                                     {.id = 3, .created = Local(2026, 3, 5, 9), .modified = Local(2026, 3, 5, 9)},
                                     {.id = 4, .created = Local(2026, 3, 5, 10), .modified = Local(2026, 3, 5, 10)}}));
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        // Set before the chart is made and fetched. A new chart in each pass keeps a trend line
        // from an earlier one out of the comparison.
        stand_in.filter.trend_line = ticked;
        std::unique_ptr<CBaseChartControl> chart = Kind(0);
        chart->GetDataManager().AddFilterProductID(1);
        ASSERT_TRUE(chart->FetchAndBuild());
        // The order is part of the check: the product's series comes first and the trend line
        // after it.
        EXPECT_EQ(SeriesNames(*chart), ticked ? (std::vector<std::string>{"P1", "Trend Line"})
                                              : (std::vector<std::string>{"P1"}));
        const ChartContent& content = chart->GetContent();
        EXPECT_EQ(Text(content.diagram.y_axis.title), "Number of New Items");
        EXPECT_EQ(Text(content.diagram.x_axis.title), "");
        EXPECT_EQ(content.series[0]->transparency, 80);
        EXPECT_TRUE(content.diagram.zoom_enabled);
        EXPECT_EQ(content.diagram.x_axis.label_angle, 315);
        EXPECT_EQ(Text(chart->GetChartTitle()), "New Items for P1");
    }
}

// The step's name is looked up in the host's caches from the filter's step id, and appears both in
// the axis title and in the chart title.
TEST_F(ChartKindServerTest, ItemsInAStepNameTheStepOnTheValueAxis) {
    server.SetReply(183, ItemsReply({{.id = 1, .step = 11, .created = Local(2026, 3, 2, 9),
                                      .modified = Local(2026, 3, 4, 9)}}));
    std::unique_ptr<CBaseChartControl> chart = Kind(4);
    chart->GetDataManager().AddFilterStepID(11);
    ASSERT_TRUE(chart->FetchAndBuild());
    EXPECT_EQ(Text(chart->GetContent().diagram.y_axis.title), "Number of S1 Items");
    EXPECT_EQ(Text(chart->GetChartTitle()), "Items in S1 Step for All Products");

    // With no owner there are no caches and no connection, and FetchAndBuild has to return false
    // rather than reach through a null host.
    CItemsInSpecifiedStepChartControl unhosted;
    EXPECT_FALSE(unhosted.FetchAndBuild());
}

TEST_F(ChartKindServerTest, VelocityTitlesBothAxesAndDrawsTheAverage) {
    // Step 11 is the terminal step. The canned item sits in it and the canned history moves the
    // item into it, so its 6 hours count as completed.
    stand_in.filter.workflow.SetRows({{.product = 1, .item_type = 1, .workflow = 5, .terminal = 11}});
    // This chart draws on sprints, items and item history, so the replies are chosen by request
    // type. The history request is 266, but its reply carries 267.
    server.SetHandler([](const ScriptedRequest& request) {
        switch (request.type) {
            case 296:
                return SprintsReply({{.id = 1, .name = "Sprint 1", .start = Local(2026, 1, 5),
                                      .end = Local(2026, 1, 16)}});
            case 183:
                return ItemsReply({{.id = 1, .step = 11, .hours = 6}});
            case 266:
                return HistoryReply(267, {{.at = 1, .item = 1, .target_step = 11}});
            default:
                return ScriptedReply{6, {}};
        }
    });
    std::unique_ptr<CBaseChartControl> chart = Kind(18);
    chart->GetDataManager().AddFilterProductID(1);
    chart->GetDataManager().AddTargetReleaseID(30);
    ASSERT_TRUE(chart->FetchAndBuild());
    const ChartContent& content = chart->GetContent();
    EXPECT_EQ(Text(content.diagram.x_axis.title), "Sprint");
    EXPECT_EQ(Text(content.diagram.y_axis.title), "Total Completed Hours");
    // The average is added after the sprint bars, so it is looked for at the end of the list.
    EXPECT_EQ(SeriesNames(*chart).back(), "Average");
    EXPECT_EQ(content.series[0]->style, ChartStyle::Bar);
    EXPECT_FALSE(content.legend_visible);
    EXPECT_EQ(Text(chart->GetChartTitle()), "Sprint Velocity for P1");
}

}  // namespace
