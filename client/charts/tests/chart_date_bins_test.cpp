// Date bins, the extra lines and the date histograms, in Berlin time.

#include <optional>

#include "client/charts/tests/chart_tables.h"
#include "foundation/time/date_text.h"

namespace {

class ChartDateBinsTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The zone has to be set before the next line, because Local turns the wall-clock date
        // into a time by the zone in force.
        zone_.emplace("Europe/Berlin");
        SetNow(Local(2026, 3, 10, 12));
        manager.SetHost(&host);
    }
    void TearDown() override {
        zone_.reset();
        GuiTest::TearDown();
    }

    // A series of key 0 whose bins 0..n-1 hold the counts.
    CChartDataSeriesEntry* CountSeries(int64_t key, const std::vector<int32_t>& counts) {
        // The key must be new to the manager, since AddSeries returns null for one that is present
        // and the loop below uses the series unchecked. Tests that call this repeatedly with the
        // same keys clear the manager in between.
        CChartDataSeriesEntry* series = manager.AddSeries(key);
        for (size_t i = 0; i < counts.size(); ++i) {
            // Each bin's label is its index as text, which is why the line tests expect labels
            // such as "0" and "1".
            manager.FindOrAddBin(series, std::to_string(i).c_str(), static_cast<int64_t>(i))
                ->count = counts[i];
        }
        return series;
    }

    // A date series asked for over a range, and the starts of its bins.
    struct SeriesCase {
        const char* name;
        int64_t from;
        int64_t to;
        int32_t interval;
        // Local date and time of each bin's start, in order. An empty list means a series that
        // exists but has no bins, not a refused one.
        std::vector<std::string> starts;
    };
    // Each case's series, one key after another from 0.
    void ExpectBinStarts(const std::vector<SeriesCase>& cases) {
        int64_t key = 0;
        for (const SeriesCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case needs a key of its own: with a key already present, AddDateSeries would
            // hand back the earlier series and the case would check the wrong bins. For the same
            // reason a second call in one test needs a ClearAll first.
            CChartDataSeriesEntry* series = manager.AddDateSeries("s", key++, c.from, c.to, c.interval);
            ASSERT_NE(series, nullptr);
            EXPECT_EQ(BinStarts(series), c.starts);
        }
    }

    // Optional so that TearDown can end the zone before the base fixture is torn down, rather than
    // when the members are destroyed.
    std::optional<TimeZoneScope> zone_;
    TableHost host;
    // Declared after the host it points to, so it is destroyed first.
    CChartDataManager manager;
};

TEST_F(ChartDateBinsTest, DateSeriesGetABinPerIntervalAndAClosingBin) {
    // Every range below is over by now.
    SetNow(Local(2030, 1, 1));
    // A start is moved back to the beginning of its period: 10:00 becomes midnight, 15 January
    // becomes the 1st, and Wednesday 18 March becomes Monday the 16th. In the week case the clocks
    // go forward on Sunday 29 March, so the week from the 23rd has 167 hours; stepping by a fixed
    // 168 hours would put the next start at 01:00 on the 30th instead of midnight.
    ExpectBinStarts({
        {"day, 10:00 to 09:00 two days later", Local(2026, 1, 5, 10), Local(2026, 1, 7, 9),
         kChartDay, {"2026-01-05 00:00", "2026-01-06 00:00", "2026-01-07 00:00"}},
        {"day, one whole day", Local(2026, 1, 5), Local(2026, 1, 5, 23, 59, 59, 999), kChartDay,
         {"2026-01-05 00:00"}},
        {"month, 15 January to 20 March", Local(2026, 1, 15), Local(2026, 3, 20), kChartMonth,
         {"2026-01-01 00:00", "2026-02-01 00:00", "2026-03-01 00:00", "2026-04-01 00:00"}},
        {"month, 15 November to 20 February", Local(2025, 11, 15), Local(2026, 2, 20),
         kChartMonth,
         {"2025-11-01 00:00", "2025-12-01 00:00", "2026-01-01 00:00", "2026-02-01 00:00"}},
        {"year, within one year", Local(2026, 3, 1), Local(2026, 9, 1), kChartYear,
         {"2026-01-01 00:00", "2027-01-01 00:00"}},
        {"year, to on 1 January", Local(2026, 1, 1, 9), Local(2026, 1, 1, 17), kChartYear,
         {"2026-01-01 00:00"}},
        {"week, across the March clock change", Local(2026, 3, 18, 10), Local(2026, 4, 8, 10),
         kChartWeek,
         {"2026-03-16 00:00", "2026-03-23 00:00", "2026-03-30 00:00", "2026-04-06 00:00"}},
    });
    // Labels are the local dates of the starts.
    CChartDataSeriesEntry* first = manager.FindSeries(0);
    // Bin keys count from 0, so key 2 is the third bin of the first case, the one starting on 7
    // January.
    EXPECT_EQ(Text(first->FindBin(2)->label), Text(FormatDateText(Local(2026, 1, 7), false, false)));
}

// Today is Tuesday 10 March 2026: a period that begins after it is left out,
// whether it is counted or the closing one; today's own period stays.
TEST_F(ChartDateBinsTest, PeriodsAfterTodayAreLeftOut) {
    // The clock is the fixture's here. The month range is the same as in the test above but ends
    // at March, as 1 April is still to come; the year range likewise loses 2027. The week range to
    // 25 March stops at the week of the 9th, without those of the 16th and 23rd. When the whole
    // range lies ahead, the series is still created, with no bins.
    ExpectBinStarts({
        {"day, to the end of today", Local(2026, 3, 8, 10), Local(2026, 3, 10, 23, 59, 59, 999),
         kChartDay, {"2026-03-08 00:00", "2026-03-09 00:00", "2026-03-10 00:00"}},
        {"week, items of today only", Local(2026, 3, 10), Local(2026, 3, 10, 23, 59, 59, 999),
         kChartWeek, {"2026-03-09 00:00"}},
        {"week, to a date after today", Local(2026, 2, 25), Local(2026, 3, 25), kChartWeek,
         {"2026-02-23 00:00", "2026-03-02 00:00", "2026-03-09 00:00"}},
        {"month, 15 January to 20 March", Local(2026, 1, 15), Local(2026, 3, 20), kChartMonth,
         {"2026-01-01 00:00", "2026-02-01 00:00", "2026-03-01 00:00"}},
        {"year, within this year", Local(2026, 3, 1), Local(2026, 9, 1), kChartYear,
         {"2026-01-01 00:00"}},
        {"day, all of it to come", Local(2026, 3, 11), Local(2026, 3, 13), kChartDay, {}},
    });
}

TEST_F(ChartDateBinsTest, SeriesKeysAndDatesFindTheirPlace) {
    CChartDataSeriesEntry* series =
        manager.AddDateSeries("Days", 4, Local(2026, 1, 5, 10), Local(2026, 1, 7, 9), kChartDay);
    // Bins for 5, 6 and 7 January, with the keys 0, 1 and 2 that the date cases below refer to.
    ASSERT_EQ(series->GetBinCount(), 3);
    // A key already present: the series as it was, no new bins; -1 is refused.
    EXPECT_EQ(manager.AddDateSeries("Other", 4, Local(2025, 1, 1), Local(2026, 1, 1), kChartMonth),
              series);
    EXPECT_EQ(series->GetBinCount(), 3);
    EXPECT_EQ(Text(series->label), "Days");
    // AddSeries treats a present key differently from AddDateSeries: it returns null, not the
    // existing series. A caller that wants the old one has to use FindSeries.
    EXPECT_EQ(manager.AddSeries(4), nullptr);
    EXPECT_EQ(manager.AddDateSeries("x", -1, Local(2026, 1, 5), Local(2026, 1, 6), kChartDay),
              nullptr);

    struct Case {
        int64_t date;
        int64_t bin;  // -1: none
    };
    // A bin includes its own start and runs to the start of the next, so 23:59 on 6 January is
    // still in bin 1. Dates before the first start have no bin. The last bin has no upper end, so
    // a date a year later still lands in it.
    const Case cases[] = {
        {Local(2026, 1, 4, 23, 59), -1},
        {Local(2026, 1, 5), 0},
        {Local(2026, 1, 6, 23, 59), 1},
        {Local(2026, 1, 7), 2},
        {Local(2027, 1, 1), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(FormatFileTimeIso(c.date, true, false)));
        CChartDataHistogramEntry* bin = CChartDataManager::FindBinForDate(series, c.date);
        // Minus one can stand for no bin because the keys of a date series start at 0.
        EXPECT_EQ(bin != nullptr ? bin->key : -1, c.bin);
    }
}

TEST_F(ChartDateBinsTest, TrendLineAveragesTheFirstAndLastThirdsOfEverySeries) {
    struct Case {
        const char* name;
        std::vector<std::vector<int32_t>> series;
        std::vector<double> line;
    };
    // For six bins the outer thirds are two bins each and average 3 and 8. The line passes 3 at
    // bin 1 and 8 at bin 5, so it rises 5 / 4 = 1.25 a bin and starts at 1.75. With two series the
    // bins at one position are averaged together: 1 and 3 give 2 at the start, 1 and 9 give 5 at
    // the end, and the rise of 3 is spread over three bins.
    const Case cases[] = {
        {"six bins", {{2, 4, 3, 5, 7, 9}}, {1.75, 3, 4.25, 5.5, 6.75, 8}},
        {"two bins", {{4, 10}}, {4, 7}},
        {"two series together", {{1, 1, 1}, {3, 3, 9}}, {2, 3, 4}},
        {"one bin: no line", {{5}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The series keys start from 0 again in each case, so those of the previous case have to
        // go first.
        manager.ClearAll();
        for (size_t s = 0; s < c.series.size(); ++s) {
            CountSeries(static_cast<int64_t>(s), c.series[s]);
        }
        manager.BuildTrendLine(false);
        std::vector<double> line;
        for (const Bin& bin : BinsOf(manager.GetLineSeries())) {
            line.push_back(bin.line);
        }
        // Comparing doubles exactly works here because the expected values are whole numbers and
        // quarters, which binary floating point holds without error.
        EXPECT_EQ(line, c.line);
    }
}

TEST_F(ChartDateBinsTest, IdealAndConstantLines) {
    CChartDataSeriesEntry* series = CountSeries(0, {0, 0, 0, 0, 0});
    // The line begins at the full 40 in the first bin and must reach 0 in the last, so five bins
    // make four steps of 40 / 4 = 10. Counts of the series play no part; it supplies the bins and
    // their labels.
    manager.BuildIdealLine(series, 40);
    EXPECT_EQ(BinsOf(manager.GetLineSeries()),
              (std::vector<Bin>{{"0", 0, 0, 0, 40}, {"1", 0, 0, 0, 30}, {"2", 0, 0, 0, 20},
                                {"3", 0, 0, 0, 10}, {"4", 0, 0, 0, 0}}));
    // There is one line series at a time: this call replaces the ideal line and takes its bins
    // from the names given, not from a series.
    manager.BuildConstantLine({"Sprint 1", "Sprint 2"}, 7.5);
    EXPECT_EQ(BinsOf(manager.GetLineSeries()),
              (std::vector<Bin>{{"Sprint 1", 0, 0, 0, 7.5}, {"Sprint 2", 0, 0, 0, 7.5}}));
    // Without names there is nothing to draw, and the earlier line is removed rather than left
    // standing.
    manager.BuildConstantLine({}, 1);
    EXPECT_EQ(manager.GetLineSeries(), nullptr);
}

TEST_F(ChartDateBinsTest, PercentagesAreCutToTwoDecimals) {
    struct Case {
        double count;
        double total;
        double percentage;
    };
    // Two of three tells cutting from rounding: 66.666... becomes 66.66, where rounding would give
    // 66.67. Zero of zero must give 0 and not the result of a division by zero.
    const Case cases[] = {{1, 3, 33.33}, {2, 3, 66.66}, {3, 4, 75}, {1, 1, 100}, {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ChartPercentage(c.count, c.total), c.percentage)
            << c.count << " of " << c.total;
    }
}

TEST_F(ChartDateBinsTest, HistogramsGroupByProductOrReleaseKeepingEveryLetter) {
    host.AddProduct(1, "Zeta");
    host.AddProduct(2, "Alpha");
    // The name has letters outside ASCII, which would be lost if the label passed through a narrow
    // text on its way into the series.
    host.AddRelease(10, 1, u"Größe 1");
    const int64_t day = Local(2026, 1, 5, 10);
    const int64_t next = Local(2026, 1, 6, 10);
    AddItems(manager, {{.id = 1, .product = 1, .created = day, .release = 10},
                       {.id = 2, .product = 1, .created = next, .release = 10},
                       {.id = 3, .product = 2, .created = next},
                       {.id = 4, .product = 9, .created = next},  // product not cached
                       {.id = 5, .product = 1, .created = next, .release = 11}});
    manager.BuildHistogram(kChartDay, true);
    // One series per product, sorted by name; the uncached product is left out.
    EXPECT_EQ(SeriesLabels(manager), (std::vector<std::string>{"Alpha", "Zeta"}));
    // A product's series has the product's id as its key. Zeta has item 1 on the 5th and items 2
    // and 5 on the 6th; the uncached release of item 5 does not matter while grouping is by
    // product. For the line checked below, Alpha's 0 and 1 join Zeta's 1 and 2: the averages are
    // 0.5 and 1.5, and a rise of 1 over two bins gives 0.5 and then 1.
    EXPECT_EQ(BinsOf(manager.FindSeries(1)),
              (std::vector<Bin>{{Text(FormatDateText(Local(2026, 1, 5), false, false)), 1},
                                {Text(FormatDateText(Local(2026, 1, 6), false, false)), 2}}));
    // The trend runs over both products' bins together.
    EXPECT_EQ(BinsOf(manager.GetLineSeries()),
              (std::vector<Bin>{{Text(FormatDateText(Local(2026, 1, 5), false, false)), 0, 0, 0, 0.5},
                                {Text(FormatDateText(Local(2026, 1, 6), false, false)), 0, 0, 0, 1}}));

    // One product and release ids only: per product release, an item of an
    // uncached release left out.
    manager.ClearAll();
    AddItems(manager, {{.id = 1, .product = 1, .created = day, .release = 10},
                       {.id = 2, .product = 1, .created = next, .release = 10},
                       {.id = 5, .product = 1, .created = next, .release = 11}});
    // The filter ids are set after ClearAll and before the build, which chooses its grouping from
    // them.
    manager.AddFilterProductID(1);
    manager.AddReleaseID(10);
    manager.BuildHistogram(kChartDay, true);
    EXPECT_EQ(SeriesLabels(manager), (std::vector<std::string>{"Product Release Größe 1"}));
    std::vector<int32_t> counts;
    // Grouped by release, a series has the release's id as its key, here 10. Item 5 is now missing
    // from the second day, so that day counts 1 where the product grouping counted 2.
    for (const Bin& bin : BinsOf(manager.FindSeries(10))) {
        counts.push_back(bin.count);
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 1}));
}

TEST_F(ChartDateBinsTest, HistoryChartsOfOneInstantGetTheWholeDay) {
    host.AddProduct(1, "P1");
    const int64_t at = Local(2026, 2, 3, 14, 30);
    // A week bin begins on the Monday, and a closing bin follows that day.
    const std::pair<int32_t, std::vector<int32_t>> cases[] = {{kChartDay, {2}},
                                                              {kChartWeek, {2, 0}}};
    // Both entries have the same time, so the range they span has no length of its own. 3 February
    // 2026 is a Tuesday: the day chart has one bin for it, and the week chart has bins from Monday
    // the 2nd and Monday the 9th, the second of them empty.
    for (const auto& [interval, expected] : cases) {
        SCOPED_TRACE(interval);
        manager.ClearAll();
        AddHistory(manager, {{.at = at, .item = 1}, {.at = at, .item = 2}});
        manager.BuildTransitions(interval);
        ASSERT_NE(manager.FindSeries(1), nullptr);
        std::vector<int32_t> counts;
        for (const Bin& bin : BinsOf(manager.FindSeries(1))) {
            counts.push_back(bin.count);
        }
        EXPECT_EQ(counts, expected);
    }
}

TEST_F(ChartDateBinsTest, ActivityByUserHasBothSeriesEvenWithOneListEmpty) {
    const int64_t monday = Local(2026, 3, 2, 9);
    const int64_t tuesday = Local(2026, 3, 3, 9);
    AddEdits(manager, {{.at = monday}, {.at = tuesday}, {.at = tuesday}});
    // There are edits but no transitions; the empty list still has to yield a series with the same
    // days as the other, so that the two can be drawn on one axis.
    manager.BuildActivityByUser(kChartDay);
    // The range runs from the edits to now (10 March): nine days.
    EXPECT_EQ(SeriesLabels(manager), (std::vector<std::string>{"Edited Items", "Item Transitions"}));
    // Key 1 is the edits and key 0 the transitions, while the labels above come sorted by name, so
    // the two orders differ.
    std::vector<int32_t> edits, transitions;
    for (const Bin& bin : BinsOf(manager.FindSeries(1))) edits.push_back(bin.count);
    for (const Bin& bin : BinsOf(manager.FindSeries(0))) transitions.push_back(bin.count);
    EXPECT_EQ(edits, (std::vector<int32_t>{1, 2, 0, 0, 0, 0, 0, 0, 0}));
    // The parentheses matter: they make nine zeros, whereas braces would make a list of the two
    // numbers 9 and 0.
    EXPECT_EQ(transitions, (std::vector<int32_t>(9, 0)));
}

TEST_F(ChartDateBinsTest, ComparisonsCountItemsByTheRoleOfTheirStepSplit) {
    host.AddProduct(1, "P1");
    manager.AddFilterProductID(1);
    TableFilter filter;
    filter.SetRows({{.product = 1, .item_type = 1, .workflow = 5, .entry = 50, .terminal = 59}});
    // The splits record which steps of workflow 5 are entry and terminal steps. They must be in
    // place before BuildComparison, which sorts the items by them.
    ASSERT_TRUE(manager.SplitByEntrySteps(&filter));
    ASSERT_TRUE(manager.SplitByTerminalSteps(&filter));
    const int64_t day = Local(2026, 1, 5, 10);
    AddItems(manager, {{.id = 1, .workflow = 5, .step = 50, .created = day},
                       {.id = 2, .workflow = 5, .step = 59, .created = day},
                       {.id = 3, .workflow = 5, .step = 59, .created = day},
                       {.id = 4, .workflow = 6, .step = 59, .created = day}});  // no split
    // Item 1 is on the entry step and counts as new, items 2 and 3 are on the terminal step and
    // count as closed. Item 4 is on step 59 too, but in workflow 6, so the step id alone is not
    // enough to count it.
    manager.BuildComparison(kChartDay, true);
    EXPECT_EQ(SeriesLabels(manager), (std::vector<std::string>{"Closed Items", "New Items"}));
    // The role serves as the key of the series, and bin 0 is the items' common day.
    EXPECT_EQ(manager.FindSeries(kChartTerminalStep)->FindBin(0)->count, 2);
    EXPECT_EQ(manager.FindSeries(kChartEntryStep)->FindBin(0)->count, 1);
}

}  // namespace
