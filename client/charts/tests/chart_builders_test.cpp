// What the series builders, the extra lines and the title operations leave
// in the chart's content.

#include "client/charts/tests/chart_control_tables.h"
#include "platform/ui/dc.h"

namespace {

using ChartBuildersTest = ChartControlTest;

// Plain strings let a test compare the whole title list at once, blank titles included.
std::vector<std::string> TitleTexts(const std::vector<ChartTitle>& titles) {
    std::vector<std::string> texts;
    for (const ChartTitle& title : titles) texts.push_back(Text(title.text));
    return texts;
}

// With no rows each builder reports false and leaves no series behind, and the trend, average and
// ideal lines have nothing to build on.
TEST_F(ChartBuildersTest, AnEmptyDataManagerMakesEveryBuilderFalse) {
    CBaseChartControl chart;
    Bind(chart);
    EXPECT_FALSE(chart.BuildAreaSeries(false, false, false));
    EXPECT_FALSE(chart.BuildAreaSeries(true, false, true));
    EXPECT_FALSE(chart.BuildBarSeries(true));
    EXPECT_FALSE(chart.BuildPieSeries(false));
    EXPECT_FALSE(chart.AddTrendLine());
    EXPECT_FALSE(chart.AddAverageLine());
    EXPECT_FALSE(chart.AddIdealLine());
    EXPECT_TRUE(chart.GetContent().series.empty());
    // Axis titles are refused as well while no series has been built; the title test below shows
    // them accepted afterwards.
    EXPECT_FALSE(chart.SetAxisTitles(CBrixString("x"), CBrixString("y")));
}

// All cases use the same three rows, which hold a count, a value and a percentage each. The mode
// picks the column: row b gives 3, 1,234.50 or 33.33%. A zero keeps its point with value 0, but
// its label is a single space.
TEST_F(ChartBuildersTest, AreaLabelsLeaveZerosBlankInEachMode) {
    struct Case {
        bool value_mode;
        bool percent_mode;
        std::vector<std::string> labels;
        std::vector<double> values;
    };
    const Case cases[] = {
        {false, false, {" ", "3", "12"}, {0, 3, 12}},
        {true, false, {" ", "1,234.50", "0.25"}, {0, 1234.5, 0.25}},
        {false, true, {" ", "33.33%", "66.66%"}, {0, 33.33, 66.66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels[1]);
        CBaseChartControl chart;
        Bind(chart);
        AddSeriesRows(chart.GetDataManager(), "P1", 1,
                      {{"a", 0, 0.0, 0.0}, {"b", 3, 1234.5, 33.33}, {"c", 12, 0.25, 66.66}});
        ASSERT_TRUE(chart.BuildAreaSeries(c.value_mode, c.percent_mode, false));
        const ChartSeries& series = *chart.GetContent().series[0];
        EXPECT_EQ(series.style, ChartStyle::SplineArea);
        EXPECT_EQ(LabelTexts(series), c.labels);
        // The points must carry the chosen column's raw numbers, not only labels formatted from
        // it.
        std::vector<double> values;
        for (const ChartPoint& point : series.points) values.push_back(point.value);
        EXPECT_EQ(values, c.values);
    }
}

// The percentages come from the rows and aren't worked out from the counts: 3 of 6 items would be
// 50%, yet the label says 33.33%. The row with show_value 0 loses its share in percent mode but
// keeps its count in the other.
TEST_F(ChartBuildersTest, PieLabelsCountOrShareAndTheLargestSliceIsSpecial) {
    struct Case {
        bool percent_mode;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {false, {"Open 3 Items", "Closed 3 Items", "Deferred 0 Items"}},
        {true, {"Open 33.33%", "Closed 33.33%", "Deferred"}},
    };
    for (const Case& c : cases) {
        CBaseChartControl chart;
        Bind(chart);
        AddSeriesRows(chart.GetDataManager(), "Steps", 0,
                      {{"Open", 3, 0, 33.33}, {"Closed", 3, 0, 33.33},
                       {"Deferred", 0, 0, 0, /*show_value=*/0}});
        ASSERT_TRUE(chart.BuildPieSeries(c.percent_mode));
        const ChartSeries& series = *chart.GetContent().series[0];
        EXPECT_EQ(LabelTexts(series), c.labels);
        // The legend has the bare name in both modes, without count or share.
        EXPECT_EQ(Text(series.points[2].legend_text), "Deferred");
        // The first of two equal largest counts is pulled out.
        EXPECT_TRUE(series.points[0].special);
        EXPECT_FALSE(series.points[1].special);
    }
}

// A single series needs no diagram of its own and has its labels outside. From two on, each series
// gets one diagram, and the labels move inside. The blank titles are part of what is expected: two
// series have a pair of them at the end, three have only the leading one.
TEST_F(ChartBuildersTest, PiesOfSeveralSeriesGetDiagramsWithTitles) {
    struct Case {
        int series;
        std::vector<std::vector<std::string>> titles;
        int32_t position;
    };
    const Case cases[] = {
        {1, {}, kChartLabelOutside},
        {2, {{" ", "R1", "Target", " ", " "}, {" ", "R2", " ", " "}}, kChartLabelInside},
        {3, {{" ", "R1", "Target"}, {" ", "R2"}, {" ", "R3"}}, kChartLabelInside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        CBaseChartControl chart;
        Bind(chart);
        for (int i = 0; i < c.series; ++i) {
            CChartDataSeriesEntry* entry =
                AddSeriesRows(chart.GetDataManager(), "R" + std::to_string(i + 1), i,
                              {{"Completed", 1, 0, 50}, {"Not Completed", 1, 0, 50}});
            // Only the first series has a second label, so its diagram has one title more than
            // those of the others.
            if (i == 0) entry->second_label = "Target";
        }
        ASSERT_TRUE(chart.BuildPieSeries(true));
        const ChartContent& content = chart.GetContent();
        ASSERT_EQ(content.pie_diagrams.size(), c.titles.size());
        for (size_t d = 0; d < c.titles.size(); ++d) {
            EXPECT_EQ(TitleTexts(content.pie_diagrams[d].titles), c.titles[d]);
            EXPECT_EQ(content.pie_diagrams[d].titles[0].font_height, 16);
            // Each series names its diagram by index, in the order the series were added.
            EXPECT_EQ(content.series[d]->pie_diagram, static_cast<int32_t>(d));
        }
        for (const auto& series : content.series) {
            EXPECT_EQ(series->label.position, c.position);
        }
        EXPECT_FALSE(content.Has2DDiagram());
        // Every pie is drawn.
        ui::MemoryDC memory(800, 600);
        // This also covers the single series, which has no entry in pie_diagrams but must still
        // give one pie.
        EXPECT_EQ(chart.Render(memory, ui::Rect{0, 0, 800, 600}, false).pies.size(),
                  static_cast<size_t>(c.series));
    }
}

// Shows the three sources of a series colour: the entry's own, the empty colour when none is set,
// and the highlight for the series whose key matches. The last argument before the rows is that
// key, so 3 picks P3.
TEST_F(ChartBuildersTest, ColoursFollowTheEntriesAndTheHighlight) {
    CBaseChartControl chart;
    Bind(chart);
    CChartDataSeriesEntry* coloured = AddSeriesRows(chart.GetDataManager(), "P1", 1, {{"a", 1}});
    coloured->colour_set = 1;
    coloured->colour = ui::RGB(10, 20, 30);
    AddSeriesRows(chart.GetDataManager(), "P2", 2, {{"a", 2}});
    AddSeriesRows(chart.GetDataManager(), "P3", 3, {{"a", 3}});
    chart.SetHighlightKey(3);
    ASSERT_TRUE(chart.BuildAreaSeries(false, false, false));
    const auto& series = chart.GetContent().series;
    // Opaque alpha, then red, green and blue: 10, 20 and 30 are 0A, 14 and 1E in hexadecimal.
    EXPECT_EQ(series[0]->colour, 0xFF0A141Eu);
    EXPECT_EQ(series[1]->colour, kChartEmptyColour);
    EXPECT_EQ(series[2]->colour, kChartHighlightColour);
    // The highlight has to reach the points too, not just the series.
    EXPECT_EQ(series[2]->points[0].colour, kChartHighlightColour);
}

// Letters such as ö and Æ take two bytes in UTF-8, so text cut or copied by single bytes would
// come back broken in the legend rows.
TEST_F(ChartBuildersTest, LegendKeepsWholeLettersBeyondAscii) {
    CBaseChartControl chart;
    Bind(chart);
    AddSeriesRows(chart.GetDataManager(), "Größe", 1, {{"a", 1}, {"b", 2}});
    AddSeriesRows(chart.GetDataManager(), "Ærø", 2, {{"a", 1}, {"b", 2}});
    ASSERT_TRUE(chart.BuildAreaSeries(false, false, false));
    ui::MemoryDC memory(800, 600);
    const ChartLayout layout = chart.Render(memory, ui::Rect{0, 0, 800, 600}, false);
    ASSERT_EQ(layout.legend_rows.size(), 2u);
    EXPECT_EQ(Text(layout.legend_rows[0].text), "Größe");
    EXPECT_EQ(Text(layout.legend_rows[1].text), "Ærø");
    // Equal rows filling the legend box, as the click formula expects.
    EXPECT_EQ(layout.legend.Height(), 2 * layout.legend_rows[0].rect.Height());
}

TEST_F(ChartBuildersTest, TitlesAndAxisTitles) {
    CBaseChartControl chart;
    Bind(chart);
    EXPECT_EQ(Text(chart.GetChartTitle()), "");
    // A subtitle needs a title above it.
    EXPECT_FALSE(chart.SetSubtitle("Sprint 4"));
    // Starts again from an empty list, so that the count of two below covers just the title and
    // the subtitle set here.
    chart.GetContent().titles.clear();
    chart.SetChartTitle("Closed Items");
    EXPECT_TRUE(chart.SetSubtitle("Sprint 4"));
    // A reference to the live list, so the checks after each EnsureTitle call see its effect.
    const auto& titles = chart.GetContent().titles;
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(Text(chart.GetChartTitle()), "Closed Items");
    EXPECT_EQ(titles[1].font_height, 16);
    EXPECT_EQ(titles[1].font_weight, 400);
    // Index 1 already exists: the list keeps its length, but the subtitle's text is blanked.
    chart.EnsureTitle(1);
    EXPECT_EQ(Text(titles[1].text), "");
    // Index 2 is one past the end, so the list grows by one title.
    chart.EnsureTitle(2);
    EXPECT_EQ(titles.size(), 3u);

    // Axis titles need a built series, so one is made first.
    AddSeriesRows(chart.GetDataManager(), "P1", 1, {{"a", 1}});
    ASSERT_TRUE(chart.BuildAreaSeries(false, false, false));
    // Turned on by hand, so that the check below proves SetAxisTitles turns it off.
    chart.GetContent().diagram.side_margins = true;
    ASSERT_TRUE(chart.SetAxisTitles("Sprint", "Hours"));
    const ChartDiagram2D& diagram = chart.GetContent().diagram;
    EXPECT_FALSE(diagram.side_margins);
    EXPECT_EQ(Text(diagram.x_axis.title), "Sprint");
    EXPECT_EQ(Text(diagram.y_axis.title), "Hours");
    EXPECT_TRUE(diagram.y_axis.title_visible);
    // The label angle is checked only after this call, which is what sets the slant.
    EXPECT_TRUE(chart.ApplyAxisLabelStyle());
    EXPECT_EQ(diagram.x_axis.label_angle, 315);
}

}  // namespace
