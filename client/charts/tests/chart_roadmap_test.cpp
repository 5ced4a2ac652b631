// The roadmap completion charts against canned replies to the definition
// tree (167) and chart item (183) queries.

#include "client/charts/tests/chart_tables.h"
#include "client_protocol/client_item_layouts.h"
#include "foundation/time/date_text.h"

namespace {

// Each test hands Serve its canned tree and items and then calls the manager directly, with no
// chart control or window involved.
class ChartRoadmapTest : public ChartServerTest {
protected:
    // Each product has its own workflow: steps 11 and 12 are terminal and deferred for product 1,
    // 21 and 22 for product 2. The filter starts with product 1 and release 30.
    void SetUp() override {
        ChartServerTest::SetUp();
        host.AddProduct(1, "Kern");
        host.AddProduct(2, "Zubehör");
        host.AddRelease(30, 1, u"2.0 Größe");
        chart_filter.SetRows(
            {{.product = 1, .item_type = 1, .workflow = 1, .terminal = 11, .defer = 12},
             {.product = 2, .item_type = 1, .workflow = 2, .terminal = 21, .defer = 22}});
        manager.AddFilterProductID(1);
        manager.AddTargetReleaseID(30);
    }

    // Answers 167 with the tree and 183 by the target release it names.
    void Serve(const std::vector<int64_t>& tree, const std::vector<ItemRow>& release_items,
               const std::vector<ItemRow>& subcomponent_items) {
        // The lists are captured by copy because the handler runs after Serve has returned, when
        // the caller's temporary lists are gone.
        server.SetHandler([=](const ScriptedRequest& request) {
            if (request.type == 167) return TreeReply(tree);
            if (request.type != 183) return ScriptedReply{6, {}};
            // The filter is decoded from the request's own bytes, so the reply depends on what the
            // manager really sent. Release 30 gets the release's items, any other release the
            // subcomponents'.
            CClientDataItemFilter filter;
            ReadBody(request.body.data(), request.body.data() + request.body.size(),
                     kChartQueryRequest, filter);
            return ItemsReply(filter.GetTargetReleaseID() == 30 ? release_items
                                                                : subcomponent_items);
        });
    }
};

TEST_F(ChartRoadmapTest, OverallCompletionOfTheReleaseAlone) {
    Serve({}, {{.id = 1, .step = 11, .target = 30},
               {.id = 2, .step = 10, .target = 30},
               {.id = 3, .step = 10, .target = 30},
               {.id = 4, .step = 12, .target = 30},   // deferred
               {.id = 5, .step = 11, .target = 31}},  // another release
          {});
    EXPECT_TRUE(manager.PrepareRoadmapOverallChart(&chart_filter));
    EXPECT_EQ(SeriesLabels(manager), (std::vector<std::string>{"Kern Release 2.0 Größe"}));
    CChartDataSeriesEntry* series = manager.FindSeries(0);
    EXPECT_EQ(Text(series->second_label), "Completion Status");
    // Items 4 and 5 drop out, leaving one completed of three. The shares are cut off after two
    // decimals, not rounded, so two thirds is 66.66 and the bins add up to 99.99.
    EXPECT_EQ(BinsOf(series),
              (std::vector<Bin>{{"Completed", 0, 0, 33.33}, {"Not Completed", 0, 0, 66.66}}));
    EXPECT_EQ(series->FindBin(0)->colour, ui::RGB(0, 128, 0));
    EXPECT_EQ(series->FindBin(1)->colour, ui::RGB(128, 0, 0));
}

TEST_F(ChartRoadmapTest, AllDeferredShowsNoMatchingItemsWithoutAValue) {
    Serve({}, {{.id = 1, .step = 12, .target = 30}, {.id = 2, .step = 12, .target = 30}}, {});
    EXPECT_TRUE(manager.PrepareRoadmapOverallChart(&chart_filter));
    CChartDataSeriesEntry* series = manager.FindSeries(0);
    EXPECT_EQ(BinsOf(series), (std::vector<Bin>{{"No Matching Items", 0, 0, 100}}));
    // The bin's 100 only fills the pie and is no real share, so its value is not shown.
    EXPECT_EQ(series->FindBin(0)->show_value, 0);
    EXPECT_EQ(series->FindBin(0)->colour_set, 1);
}

TEST_F(ChartRoadmapTest, SubcomponentsAreQueriedOnceAndAddUpOverall) {
    // The tree lists the release itself and one subcomponent release.
    Serve({30, 40},
          {{.id = 1, .step = 11, .target = 30},
           {.id = 2, .step = 10, .target = 30},
           {.id = 3, .step = 10, .target = 30}},
          {{.id = 7, .product = 2, .step = 21, .target = 40},
           {.id = 8, .product = 2, .step = 22, .target = 40}});  // deferred counts here
    EXPECT_TRUE(manager.PrepareRoadmapOverallChart(&chart_filter));
    // The tree names release 30 again, yet there are just two item queries: it is left out of the
    // subcomponents, or its items would count twice.
    EXPECT_EQ(SentTypes(), (std::vector<int32_t>{167, 183, 183}));
    // The subcomponent query goes out first and names no product, since subcomponents may belong
    // to other products; the release's own query names product 1.
    EXPECT_EQ(SentChartQueries(), (std::vector<SentQuery>{{-1, -1, 40, -1, -1, {}},
                                                          {1, -1, 30, -1, -1, {}}}));
    EXPECT_EQ(SeriesLabels(manager),
              (std::vector<std::string>{"Kern Release 2.0 Größe", "Subcomponent Completion Status",
                                        "Overall Completion Status"}));
    // Item 8 is deferred but counts as not completed here, giving one of two.
    EXPECT_EQ(BinsOf(manager.FindSeries(1)),
              (std::vector<Bin>{{"Completed", 0, 0, 50}, {"Not Completed", 0, 0, 50}}));
    // Built from the counts and not from the two percentages: 1 + 1 completed out of 3 + 2 items
    // is 40.
    EXPECT_EQ(BinsOf(manager.FindSeries(2)),
              (std::vector<Bin>{{"Completed", 0, 0, 40}, {"Not Completed", 0, 0, 60}}));
}

// The release has only a deferred item and the subcomponent none, so all three totals are zero and
// no share can be worked out.
TEST_F(ChartRoadmapTest, OverallWithNothingCountedAnywhereSaysSoInEverySeries) {
    Serve({40}, {{.id = 1, .step = 12, .target = 30}}, {});
    EXPECT_TRUE(manager.PrepareRoadmapOverallChart(&chart_filter));
    for (int64_t key : {0, 1, 2}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(BinsOf(manager.FindSeries(key)),
                  (std::vector<Bin>{{"No Matching Items", 0, 0, 100}}));
    }
}

TEST_F(ChartRoadmapTest, CompletionByDateCarriesTheShareThroughEmptyBins) {
    Serve({}, {{.id = 1, .step = 12, .modified = Local(2026, 1, 4, 10), .target = 30},
               {.id = 2, .step = 11, .modified = Local(2026, 1, 5, 10), .target = 30},
               {.id = 3, .step = 10, .modified = Local(2026, 1, 7, 10), .target = 30},
               {.id = 4, .step = 11, .modified = Local(2026, 1, 8, 10), .target = 30}},
          {});
    EXPECT_TRUE(manager.PrepareRoadmapByDateChart(&chart_filter, kChartDay));
    EXPECT_EQ(SentChartQueries(), (std::vector<SentQuery>{{1, -1, 30, -1, -1, {}}}));
    // Only the completed series stays; its bins carry the share so far.
    EXPECT_EQ(SeriesLabels(manager), (std::vector<std::string>{"Target Release 2.0 Größe"}));
    std::vector<double> shares;
    for (const Bin& bin : BinsOf(manager.FindSeries(0))) shares.push_back(bin.percentage);
    // One bin a day from January 4 to 8. The deferred item opens the first bin without counting,
    // item 2 makes it 1 of 1, the empty January 6 repeats that, item 3 makes it 1 of 2 and item 4
    // makes it 2 of 3.
    EXPECT_EQ(shares, (std::vector<double>{0, 100, 100, 50, 66.66}));
    std::vector<double> trend;
    for (const Bin& bin : BinsOf(manager.GetLineSeries())) trend.push_back(bin.line);
    // Fatal, because the loop runs over the trend's own size and would pass without checking
    // anything if the trend were empty.
    ASSERT_EQ(trend.size(), 5u);
    for (size_t i = 0; i < trend.size(); ++i) {
        // The step is the last share divided by the number of bins, 66.66 / 5 = 13.332. The line
        // starts at 0 and ends at 53.328, below the last share.
        EXPECT_NEAR(trend[i], 13.332 * static_cast<double>(i), 1e-9) << i;
    }
}

TEST_F(ChartRoadmapTest, WithoutATargetReleaseNothingIsBuilt) {
    Serve({}, {{.id = 1, .step = 11, .target = 30}}, {});
    // Clears the release added in SetUp; the product is put back so that the release is the only
    // thing missing.
    manager.Reset();
    manager.AddFilterProductID(1);
    EXPECT_FALSE(manager.PrepareRoadmapOverallChart(&chart_filter));
    EXPECT_EQ(server.RequestCount(), 0u);
    // Calls the fetch and build steps directly, past the check in PrepareRoadmapOverallChart, to
    // show that the build adds no series without a release either.
    manager.FetchData(true);
    manager.BuildRoadmapOverall(&chart_filter);
    EXPECT_EQ(manager.GetSeriesMap().GetCount(), 0);
}

}  // namespace
