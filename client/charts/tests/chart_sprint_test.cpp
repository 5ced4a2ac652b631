// The sprint charts against canned replies to the chart item (183),
// workflow history (266, 270) and release sprint (296) queries.

#include "client/charts/tests/chart_tables.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_request_layouts.h"
#include "foundation/storage/coding.h"

namespace {

// The base fixture supplies a client logged on to the scripted server and a clock fixed at 10
// March 2026, 12:00. On top of it come one product and one workflow row, and the tests rely on its
// step numbers: 10 entry, 11 terminal, 12 defer, 13 resolve, 14 in progress.
class ChartSprintTest : public ChartServerTest {
protected:
    void SetUp() override {
        // A failed ASSERT in the base SetUp returns only from that function, so the lines below
        // still run. They touch just the host and the filter, and googletest then skips the test
        // body.
        ChartServerTest::SetUp();
        host.AddProduct(1, "P1");
        chart_filter.SetRows({{.product = 1, .item_type = 1, .workflow = 1, .entry = 10,
                               .terminal = 11, .resolve = 13, .in_progress = 14, .defer = 12}});
    }

    // The sprint a chart query names.
    static int64_t SprintOf(const ScriptedRequest& request) {
        CClientDataItemFilter filter;
        ReadBody(request.body.data(), request.body.data() + request.body.size(),
                 kChartQueryRequest, filter);
        return filter.SprintDefID;
    }
};

TEST_F(ChartSprintTest, CompletionSharesTheSprintProductsItems) {
    host.AddSprint(5, 1, "S", Local(2026, 3, 9, 12), Local(2026, 3, 11, 12));
    manager.GetFilter().SprintDefID = 5;
    // Items 5 and 6 must drop out before the shares are taken. That leaves four: two closed give
    // 50, one resolved gives 25 and one still at its entry step gives 25. Counting all six would
    // spoil every percentage.
    server.SetReply(183, ItemsReply({{.id = 1, .step = 11},
                                     {.id = 2, .step = 11},
                                     {.id = 3, .step = 13},
                                     {.id = 4, .step = 10},
                                     {.id = 5, .step = 12},                  // deferred
                                     {.id = 6, .product = 2, .step = 11}}));  // other product
    EXPECT_TRUE(manager.PrepareSprintCompletionChart(&chart_filter));
    EXPECT_EQ(SentChartQueries()[0].sprint, 5);
    EXPECT_EQ(SeriesLabels(manager),
              (std::vector<std::string>{"Item Completion Status", "Remaining Time in Sprint"}));
    CChartDataSeriesEntry* items = manager.FindSeries(0);
    EXPECT_EQ(BinsOf(items), (std::vector<Bin>{{"Closed", 0, 0, 50},
                                               {"Resolved", 0, 0, 25},
                                               {"Not Completed", 0, 0, 25}}));
    // Colours are gathered in bin order, so this also ties each colour to its label above: closed,
    // resolved, not completed.
    std::vector<ui::COLORREF> colours;
    items->ForEachBin([&](CChartDataHistogramEntry& bin) {
        EXPECT_EQ(bin.colour_set, 1);
        colours.push_back(bin.colour);
    });
    EXPECT_EQ(colours, (std::vector<ui::COLORREF>{ui::RGB(0, 128, 0), ui::RGB(0, 220, 0),
                                                  ui::RGB(128, 0, 0)}));

    // Only other products' items.
    manager.ClearAll();
    // With no item left to count there is no total to divide by, so the expected result is a
    // single filler bin of 100.
    server.SetReply(183, ItemsReply({{.id = 6, .product = 2, .step = 11}}));
    EXPECT_TRUE(manager.PrepareSprintCompletionChart(&chart_filter));
    EXPECT_EQ(BinsOf(manager.FindSeries(0)),
              (std::vector<Bin>{{"No Items In Sprint", 0, 0, 100}}));
    // The filler's 100 is no real share of items, so its show_value must be 0.
    EXPECT_EQ(manager.FindSeries(0)->FindBin(0)->show_value, 0);
}

TEST_F(ChartSprintTest, RemainingTimeStaysWithinZeroToAHundred) {
    // Start and end are points in time, expired and remaining are percentages. Where start and end
    // are equal or reversed there is no positive length to divide by, and the result depends on
    // whether the dates lie before or after now.
    struct Case {
        const char* name;
        int64_t start;
        int64_t end;
        double expired;
        double remaining;
    };
    // Now is 10 March, 12:00.
    const Case cases[] = {
        {"ended yesterday", Local(2026, 3, 1), Local(2026, 3, 9, 12), 100, 0},
        {"halfway", Local(2026, 3, 9, 12), Local(2026, 3, 11, 12), 50, 50},
        {"a third through", Local(2026, 3, 9, 12), Local(2026, 3, 12, 12), 33.33, 66.66},
        {"not yet started", Local(2026, 3, 11), Local(2026, 3, 20), 0, 100},
        {"no length, passed", Local(2026, 3, 9), Local(2026, 3, 9), 100, 0},
        {"no length, ahead", Local(2026, 3, 12), Local(2026, 3, 12), 0, 100},
        {"end before start, ahead", Local(2026, 3, 14), Local(2026, 3, 12), 0, 100},
    };
    // Each case gets a sprint id of its own, from 101 on, because the host keeps the sprints of
    // the earlier cases.
    int64_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round adds item 1 again, so the items and series of the round before have to go
        // first.
        manager.ClearAll();
        host.AddSprint(++id, 1, c.name, c.start, c.end);
        manager.GetFilter().SprintDefID = id;
        AddItems(manager, {{.id = 1, .step = 10}});
        // The builder is called directly on the records added above, so this test needs no canned
        // replies.
        manager.BuildSprintCompletion(&chart_filter);
        // The third case pins cutting to two decimals: 24 of 72 hours is 33.333 and the rest
        // 66.666, expected as 33.33 and 66.66. Rounding would give 66.67 and fail.
        EXPECT_EQ(BinsOf(manager.FindSeries(1)),
                  (std::vector<Bin>{{"Expired Time", 0, 0, c.expired},
                                    {"Remaining Time", 0, 0, c.remaining}}));
    }
}

TEST_F(ChartSprintTest, VelocityBarsAreWholeCompletedHoursWithTheirAverage) {
    manager.AddFilterProductID(1);
    manager.AddTargetReleaseID(30);
    // A handler is needed rather than one fixed reply per type, because the item query goes out
    // once for each sprint and must get different items each time.
    server.SetHandler([](const ScriptedRequest& request) {
        switch (request.type) {
            case 296:
                return SprintsReply({{.id = 1, .name = "Sprint 1", .start = Local(2026, 1, 5, 9),
                                      .end = Local(2026, 1, 16, 17)},
                                     {.id = 2, .name = "Sprint 2", .start = Local(2026, 1, 19),
                                      .end = Local(2026, 1, 30)},
                                     {.id = 3, .name = "Sprint 3", .start = Local(2026, 2, 2),
                                      .end = Local(2026, 2, 13)}});
            case 183:
                switch (SprintOf(request)) {
                    case 1:
                        return ItemsReply({{.id = 1, .step = 11, .hours = 7.5}});
                    case 2:
                        // Item 3 stands at the defer step although its history below ends at step
                        // 11. Were its 4 hours counted, Sprint 2 would show 26 and not 22.
                        return ItemsReply({{.id = 2, .step = 11, .hours = 22.5},
                                           {.id = 3, .step = 12, .hours = 4}});  // deferred
                    default:
                        return ItemsReply({{.id = 4, .step = 10, .hours = 3}});
                }
            // Every sprint gets the same list, so records of other sprints' items must be ignored.
            // Item 2 leaves step 11 and returns, so it counts as completed. Item 4 leaves it for
            // good, so Sprint 3 stays at 0.
            case 266:
                // Every item's transitions; the last one of each decides.
                return HistoryReply(267, {{.at = 1, .item = 1, .target_step = 11},
                                          {.at = 2, .item = 2, .target_step = 11},
                                          {.at = 3, .item = 2, .target_step = 10},
                                          {.at = 4, .item = 2, .target_step = 11},
                                          {.at = 5, .item = 3, .target_step = 11},
                                          {.at = 6, .item = 4, .target_step = 11},
                                          {.at = 7, .item = 4, .target_step = 10}});
            default:
                return ScriptedReply{6, {}};
        }
    });
    EXPECT_TRUE(manager.PrepareSprintVelocityChart(&chart_filter));

    ScriptedRequest sprints;
    ASSERT_TRUE(server.LastRequest(296, &sprints));
    // The request body opens with two 8-byte numbers, the product and then the target release set
    // on the manager above.
    EXPECT_EQ(DecodeInt64(sprints.body.data()), 1);
    EXPECT_EQ(DecodeInt64(sprints.body.data() + 8), 30);
    // The first sprint's history is asked for its whole days, its items and
    // the terminal step.
    std::vector<ScriptedRequest> histories;
    for (const ScriptedRequest& request : server.Requests()) {
        if (request.type == 266) histories.push_back(request);
    }
    // This has to be an ASSERT, since the first element is read below and an empty list would be
    // indexed out of range.
    ASSERT_EQ(histories.size(), 3u);
    int64_t from = 0, to = 0, product = 0;
    std::vector<int64_t> items, steps;
    ASSERT_GE(ReadBody(histories[0].body.data(), histories[0].body.data() + histories[0].body.size(),
                       kWorkflowHistoryRequest, from, to, product, items, steps),
              0);
    // Sprint 1 runs from 09:00 to 17:00, yet the range is widened to midnight and to the last
    // millisecond of 16 January. A step taken at 18:00 on the last day is therefore still asked
    // for.
    EXPECT_EQ(from, Local(2026, 1, 5));
    EXPECT_EQ(to, Local(2026, 1, 16, 23, 59, 59, 999));
    EXPECT_EQ(product, 1);
    EXPECT_EQ(items, (std::vector<int64_t>{1}));
    EXPECT_EQ(steps, (std::vector<int64_t>{11}));

    // Bars hold whole hours with the fraction cut off: 7.5 becomes 7 and 22.5 becomes 22.
    EXPECT_EQ(BinsOf(manager.FindSeries(0)),
              (std::vector<Bin>{{"Sprint 1", 7}, {"Sprint 2", 22}, {"Sprint 3", 0}}));
    // The average is taken from the uncut hours: (7.5 + 22.5 + 0) / 3 is 10, whereas the bars
    // would give 29 / 3, about 9.67. The empty sprint counts in the divisor.
    EXPECT_EQ(BinsOf(manager.GetLineSeries()),
              (std::vector<Bin>{{"Sprint 1", 0, 0, 0, 10},
                                {"Sprint 2", 0, 0, 0, 10},
                                {"Sprint 3", 0, 0, 0, 10}}));
}

TEST_F(ChartSprintTest, BurndownJudgesEachBinAtItsDateAndTheLastAtTheSprintsEnd) {
    host.AddSprint(5, 1, "S", Local(2026, 3, 2, 9), Local(2026, 3, 4, 17));
    manager.GetFilter().SprintDefID = 5;
    chart_filter.interval = kChartDay;
    server.SetHandler([](const ScriptedRequest& request) {
        switch (request.type) {
            case 183:
                return ItemsReply(
                    {{.id = 1, .step = 11, .created = Local(2026, 3, 1), .hours = 8},
                     // No workflow information for its type.
                     {.id = 2, .item_type = 9, .step = 10, .created = Local(2026, 3, 2, 12),
                      .hours = 4},
                     {.id = 3, .step = 12, .created = Local(2026, 3, 1), .hours = 2},  // deferred
                     {.id = 4, .step = 10, .created = Local(2026, 3, 1), .hours = 1}});
            case 270:
                // This query names one item, whose id is the first 8 bytes of the body.
                switch (DecodeInt64(request.body.data())) {
                    case 1:
                        return HistoryReply(271, {{.at = Local(2026, 3, 2, 10), .item = 1,
                                                   .target_step = 14},
                                                  {.at = Local(2026, 3, 4, 10), .item = 1,
                                                   .target_step = 11}});
                    case 4:
                        // One failed history must not fail the chart: the call below still has to
                        // return true.
                        return FailedReply(271);
                    default:
                        return HistoryReply(271, {});
                }
            default:
                return ScriptedReply{6, {}};
        }
    });
    EXPECT_TRUE(manager.PrepareSprintBurndownChart(&chart_filter));

    // One item query is followed by one history query for each item, including the deferred item
    // and the one without workflow information.
    EXPECT_EQ(SentTypes(), (std::vector<int32_t>{183, 270, 270, 270, 270}));
    EXPECT_EQ(SeriesLabels(manager),
              (std::vector<std::string>{"Not Completed", "In Progress", "Completed"}));
    auto values = [&](int64_t key) {
        std::vector<double> out;
        for (const Bin& bin : BinsOf(manager.FindSeries(key))) out.push_back(bin.value);
        return out;
    };
    // Item 2 counts from the first bin after its creation; item 4, whose
    // history did not come, is never completed; item 3 is deferred.
    EXPECT_EQ(values(0), (std::vector<double>{9, 5, 5}));
    // Item 1 enters step 14 on 2 March at 10:00, after the moment the first bin stands for, so its
    // 8 hours are in progress in the second bin alone.
    EXPECT_EQ(values(1), (std::vector<double>{0, 8, 0}));
    // Item 1 reaches step 11 on 4 March at 10:00. The last bin shows it as completed only because
    // it is judged at the sprint's end, 17:00, and not at the bin's own date.
    EXPECT_EQ(values(2), (std::vector<double>{0, 0, 8}));
    const std::pair<int64_t, ui::COLORREF> colours[] = {
        {0, ui::RGB(134, 96, 43)}, {1, ui::RGB(64, 114, 52)}, {2, ui::RGB(0, 120, 0)}};
    for (const auto& [key, colour] : colours) {
        manager.FindSeries(key)->ForEachBin([&](CChartDataHistogramEntry& bin) {
            EXPECT_EQ(bin.colour, colour);
            EXPECT_EQ(bin.colour_set, 1);
        });
    }
    // The ideal line falls from the hours not deferred (8 + 4 + 1) to 0.
    std::vector<double> ideal;
    for (const Bin& bin : BinsOf(manager.GetLineSeries())) ideal.push_back(bin.line);
    // Three bins make two equal steps of 13 / 2 = 6.5. The line starts at 13 although the first
    // bin's bars add up to 9, because item 2 counts here from the start.
    EXPECT_EQ(ideal, (std::vector<double>{13, 6.5, 0}));
}

}  // namespace
