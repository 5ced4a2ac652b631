// Charts drawn offscreen into a memory context at 800 x 600, their pixels
// sampled at points the renderer's layout gives.

#include <cmath>

#include "client/charts/chart_kinds.h"
#include "client/charts/chart_renderer.h"
#include "client/charts/tests/chart_control_tables.h"
#include "platform/ui/dc.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// colour at alpha over white, as the fills mix it.
ui::COLORREF OverWhite(ui::COLORREF colour, int alpha) {
    // Adding 127 before the integer division rounds to the nearest value instead of always down. A
    // channel of 134 at alpha 100 gives (13400 + 39525 + 127) / 255 = 208.
    auto mix = [&](int c) { return (c * alpha + 255 * (255 - alpha) + 127) / 255; };
    return ui::RGB(mix(ui::GetRValue(colour)), mix(ui::GetGValue(colour)), mix(ui::GetBValue(colour)));
}

bool Near(ui::COLORREF a, ui::COLORREF b, int tolerance = 2) {
    // The tolerance holds for each channel by itself, not for the sum of the differences.
    return std::abs(ui::GetRValue(a) - ui::GetRValue(b)) <= tolerance &&
           std::abs(ui::GetGValue(a) - ui::GetGValue(b)) <= tolerance &&
           std::abs(ui::GetBValue(a) - ui::GetBValue(b)) <= tolerance;
}

// The point at degrees clockwise from twelve o'clock, distance from centre.
ui::Point Polar(ui::PointF centre, double degrees, double distance) {
    const double a = degrees * kPi / 180.0;
    // Window y grows downwards, so the cosine is subtracted: 0 degrees lies above the centre and
    // 90 degrees to its right.
    return ui::Point{static_cast<int32_t>(std::lround(centre.x + std::sin(a) * distance)),
                     static_cast<int32_t>(std::lround(centre.y - std::cos(a) * distance))};
}

class ChartDrawingTest : public ChartControlTest {
protected:
    // Paints the chart; the picture is kept for a failure.
    ChartLayout Paint(CBaseChartControl& chart, const std::string& name) {
        // Starts a new picture for each painting, so At and LineAt read the latest one; a test has
        // to take its samples before it paints again.
        memory.Create(800, 600);
        ChartLayout layout = chart.Render(memory, ui::Rect{0, 0, 800, 600}, false);
        KeepImage(memory.Image(), name);
        return layout;
    }
    ui::COLORREF At(ui::Point p) { return PixelAt(memory.Image(), p.x, p.y); }
    ui::COLORREF At(double x, double y) {
        return PixelAt(memory.Image(), static_cast<int>(std::lround(x)),
                       static_cast<int>(std::lround(y)));
    }
    // Whether the colour is within one pixel above or below (x, y).
    bool LineAt(double x, double y, ui::COLORREF colour) {
        for (int dy = -1; dy <= 1; ++dy) {
            // The colour must match exactly; the one pixel of play is in the position alone, for a
            // line whose height was rounded differently from the sample's.
            if (At(x, y + dy) == colour) return true;
        }
        return false;
    }

    ui::MemoryDC memory;
};

TEST_F(ChartDrawingTest, PastDuePieFillsFromTwelveAndTheClickedLegendRowTurnsCyan) {
    CPastDueItemsChartControl chart;
    Bind(chart);
    // One item past its due date, three not yet due.
    auto build = [&] {
        // The same steps run for the first picture and again on each Update Chart, so the old
        // series have to be cleared before the records are added and the bins rebuilt.
        chart.ClearSeries();
        AddItems(chart.GetDataManager(), {{.id = 1, .due = Local(2026, 3, 1)},
                                          {.id = 2, .due = Local(2026, 4, 1)},
                                          {.id = 3, .due = Local(2026, 4, 2)},
                                          {.id = 4, .due = Local(2026, 4, 3)}});
        chart.GetDataManager().BuildPastDue(&host.filter);
        chart.BuildPieSeries(true);
        chart.SetPieLabelPositionFirst();
    };
    // Stands in for the host window's reaction: a click on a legend row calls UpdateChart on the
    // host, which runs this and so rebuilds the slices.
    host.on_update = build;
    build();
    Show(chart);

    ChartLayout layout = Paint(chart, "past_due");
    ASSERT_EQ(layout.pies.size(), 1u);
    const ChartPieLayout& pie = layout.pies[0];
    ASSERT_EQ(pie.slices.size(), 2u);
    // Slices follow the bins' label order, so the larger one comes first. Three of four items are
    // 75 percent, which is 270 of 360 degrees from twelve o'clock.
    EXPECT_EQ(Text(pie.slices[0].label), "Not Past Due 75.00%");
    EXPECT_EQ(Text(pie.slices[1].label), "Past Due 25.00%");
    EXPECT_DOUBLE_EQ(pie.slices[0].start, 0.0);
    EXPECT_DOUBLE_EQ(pie.slices[0].sweep, 270.0);
    // Twelve to nine o'clock clockwise is green, the last quarter red.
    for (double angle : {10.0, 90.0, 180.0, 260.0}) {
        // Sampled around the slice's own centre, because this slice is moved away from the pie's.
        // At 0.6 of the radius the points keep clear of both the tip and the rim.
        EXPECT_EQ(At(Polar(pie.slices[0].centre, angle, pie.radius * 0.6)), ui::RGB(0, 128, 0))
            << angle;
    }
    for (double angle : {280.0, 315.0, 350.0}) {
        EXPECT_EQ(At(Polar(pie.centre, angle, pie.radius * 0.6)), ui::RGB(128, 0, 0)) << angle;
    }
    // The larger slice is pulled out a tenth of the radius toward its middle.
    const ui::PointF out = pie.slices[0].centre;
    EXPECT_NEAR(std::hypot(out.x - pie.centre.x, out.y - pie.centre.y), pie.radius / 10, 0.01);
    // 135 degrees is the middle of the 270-degree sweep. A point at 1.05 of the radius from the
    // pie's centre lies outside an unmoved circle, so green there shows the slice was really drawn
    // in its moved place.
    EXPECT_EQ(At(Polar(pie.centre, 135.0, pie.radius * 1.05)), ui::RGB(0, 128, 0));
    EXPECT_EQ(pie.slices[1].centre.x, pie.centre.x);

    ASSERT_EQ(layout.legend_rows.size(), 2u);
    EXPECT_EQ(Text(layout.legend_rows[1].text), "Past Due");

    // A click beside the legend rebuilds nothing but reaches the host.
    const ui::Point beside{layout.legend.left - 20, layout.legend_rows[1].rect.top + 5};
    Click(&chart, beside);
    EXPECT_EQ(host.updates, 0);
    // The press and the release.
    ASSERT_EQ(host.mouse.size(), 2u);
    EXPECT_EQ(host.mouse[0].event, ChartMouseEvent::LeftDown);
    EXPECT_EQ(host.mouse[1].event, ChartMouseEvent::LeftUp);
    // The control gets the click in its own client coordinates but passes it to the host in screen
    // coordinates, so the expected point has to be converted first.
    ui::Point screen = beside;
    chart.ClientToScreen(screen);
    EXPECT_EQ(host.mouse[0].at.x, screen.x);
    EXPECT_EQ(host.mouse[0].at.y, screen.y);
    layout = Paint(chart, "past_due_beside");
    // The slice is still dark red, so a click outside the rows left no highlight behind.
    EXPECT_EQ(At(Polar(layout.pies[0].centre, 315.0, layout.pies[0].radius * 0.6)),
              ui::RGB(128, 0, 0));

    // A click on the "Past Due" row runs Update Chart with that slice cyan.
    const ui::Rect row = layout.legend_rows[1].rect;
    Click(&chart, ui::Point{row.left + 30, row.top + row.Height() / 2});
    EXPECT_EQ(host.updates, 1);
    // The clicked key is used up by the rebuild it triggers. After that it is back to -1, for no
    // highlight, so a later rebuild would not colour the slice again.
    EXPECT_EQ(chart.GetHighlightKey(), -1);
    layout = Paint(chart, "past_due_highlighted");
    EXPECT_EQ(At(Polar(layout.pies[0].centre, 315.0, layout.pies[0].radius * 0.6)),
              ui::RGB(0, 255, 255));
    EXPECT_EQ(At(Polar(layout.pies[0].slices[0].centre, 180.0, layout.pies[0].radius * 0.6)),
              ui::RGB(0, 128, 0));
}

// Sprint Completion's wedges are dark green and dark red as well as light
// green: each label takes the colour that reads on its own wedge.
TEST_F(ChartDrawingTest, SprintCompletionLabelsReadOnTheirWedges) {
    CSprintCompletionChartControl chart;
    Bind(chart);
    host.caches.AddSprint(5, 1, CBrixString("S"), Local(2026, 3, 2), Local(2026, 3, 20));
    // Gives each role a step of its own: 10 is entry, 11 terminal, 13 resolve and 14 in progress.
    // The items below use three of these, two of them on the terminal step, to get wedges of
    // different colours.
    host.filter.workflow.SetRows({{.product = 1, .item_type = 1, .workflow = 1, .entry = 10,
                                   .terminal = 11, .resolve = 13, .in_progress = 14}});
    auto build = [&] {
        chart.ClearSeries();
        AddItems(chart.GetDataManager(), {{.id = 1, .step = 11}, {.id = 2, .step = 11},
                                          {.id = 3, .step = 13}, {.id = 4, .step = 10}});
        // The sprint has to be chosen before BuildSprintCompletion runs, and it is set inside the
        // lambda so that each rebuild has it.
        chart.GetDataManager().GetFilter().SprintDefID = 5;
        chart.GetDataManager().BuildSprintCompletion(&host.filter.workflow);
        chart.BuildPieSeries(true);
    };
    host.on_update = build;
    build();
    Show(chart);
    const ChartLayout layout = Paint(chart, "sprint_completion");
    // The brightness people see in a colour, 0 to 255.
    const auto brightness = [](ui::COLORREF c) {
        // Weighted brightness in integers: the weights add up to 1000, so white gives 255 and
        // black 0. Green weighs most, which is why a full green counts as light while a dark green
        // does not.
        return (299 * ui::GetRValue(c) + 587 * ui::GetGValue(c) + 114 * ui::GetBValue(c)) / 1000;
    };
    int32_t labels = 0;
    for (const ChartPieLayout& pie : layout.pies) {
        for (const ChartPieSlice& slice : pie.slices) {
            // A slice whose label was not placed has an empty rectangle and no pixels to examine.
            if (slice.label_rect.Width() <= 0) continue;
            SCOPED_TRACE(Text(slice.label));
            ++labels;
            const bool dark = brightness(slice.colour) < 128;
            // The letters: the label's pixels that are not the wedge, on
            // the whole far lighter than a dark wedge, darker than a light one.
            int32_t letters = 0, sum = 0;
            for (int32_t y = slice.label_rect.top; y < slice.label_rect.bottom; ++y) {
                for (int32_t x = slice.label_rect.left; x < slice.label_rect.right; ++x) {
                    const ui::COLORREF pixel = At(ui::Point{x, y});
                    // Leaves out the wedge itself and pixels close to its colour, so that the mean
                    // below is taken from the letters and not diluted by their background.
                    if (Near(pixel, slice.colour, 24)) continue;
                    ++letters;
                    sum += brightness(pixel);
                }
            }
            // Guards the division below and makes sure a label was really drawn; a handful of
            // stray pixels is not enough to judge its colour by.
            ASSERT_GT(letters, 20);
            const int32_t mean = sum / letters;
            if (dark) {
                EXPECT_GT(mean, brightness(slice.colour) + 80) << mean;
            } else {
                EXPECT_LT(mean, brightness(slice.colour) - 40) << mean;
            }
        }
    }
    // Keeps the loop from passing without having checked anything, should no label be placed.
    EXPECT_GE(labels, 4);
}

TEST_F(ChartDrawingTest, AreaPresetsSpreadLabelAnglesAndFillAtTheirTransparency) {
    struct Case {
        bool style45;
        int transparency;
        std::vector<int32_t> angles;
    };
    // Three series share the full turn, so their label angles lie 360 / 3 = 120 degrees apart,
    // starting from the preset's own angle: 45, 165, 285 or 90, 210, 330.
    for (const Case& c : {Case{true, 80, {45, 165, 285}}, Case{false, 100, {90, 210, 330}}}) {
        SCOPED_TRACE(c.transparency);
        CBaseChartControl chart;
        Bind(chart);
        // The first series stands well above the other two.
        const std::vector<std::string> days = {"Mon", "Tue", "Wed", "Thu"};
        // At height 5 there is only this series, as the others end at 1. The sample taken there is
        // therefore one fill over white and not a mix of several.
        AddSeriesRows(chart.GetDataManager(), "A", 1, {{"Mon", 9}, {"Tue", 9}, {"Wed", 9}, {"Thu", 9}});
        AddSeriesRows(chart.GetDataManager(), "B", 2, {{"Mon", 1}, {"Tue", 1}, {"Wed", 1}, {"Thu", 1}});
        AddSeriesRows(chart.GetDataManager(), "C", 3, {{"Mon", 1}, {"Tue", 1}, {"Wed", 1}, {"Thu", 1}});
        ASSERT_TRUE(chart.BuildAreaSeries(false, false, false));
        EXPECT_TRUE(c.style45 ? chart.ApplyAreaStyle45() : chart.ApplyAreaStyle90());
        std::vector<int32_t> angles;
        for (const auto& series : chart.GetContent().series) {
            EXPECT_EQ(series->transparency, c.transparency);
            EXPECT_TRUE(series->label.visible);
            angles.push_back(series->label.angle);
        }
        EXPECT_EQ(angles, c.angles);

        const ChartLayout layout = Paint(chart, "areas");
        ASSERT_EQ(layout.categories.size(), 4u);
        // The fill is see-through, so the expected pixel is the first palette colour mixed with
        // the white background at the preset's transparency.
        EXPECT_EQ(At(layout.category_x[1], layout.ValueToY(5)),
                  OverWhite(ChartPaletteColour(0), c.transparency))
            << std::hex << At(layout.category_x[1], layout.ValueToY(5));
        EXPECT_TRUE(Near(At(layout.category_x[2], layout.ValueToY(5)),
                         OverWhite(ChartPaletteColour(0), c.transparency)));
    }
}

// One week of data is one category: its area is a band across it, not a
// line of no width under the value's number.
TEST_F(ChartDrawingTest, AnAreaOfOneCategoryFillsItsWidth) {
    CBaseChartControl chart;
    Bind(chart);
    AddSeriesRows(chart.GetDataManager(), "A", 1, {{"W1", 6}});
    ASSERT_TRUE(chart.BuildAreaSeries(false, false, false));
    chart.ApplyAreaStyle45();
    const ChartLayout layout = Paint(chart, "one_category");
    ASSERT_EQ(layout.categories.size(), 1u);
    const ui::COLORREF fill = OverWhite(ChartPaletteColour(0), 80);
    const double y = layout.ValueToY(3);
    // Samples at a tenth, the middle and nine tenths of the plot's width, at half the value's
    // height. A shape drawn from the single category point alone would miss the two outer ones.
    for (const double x : {layout.plot.left + layout.plot.Width() * 0.1, layout.category_x[0],
                           layout.plot.left + layout.plot.Width() * 0.9}) {
        EXPECT_TRUE(Near(At(x, y), fill)) << x << " " << std::hex << At(x, y);
    }
    EXPECT_FALSE(Near(At(layout.category_x[0], layout.ValueToY(7)), fill)) << "nothing above the value";
}

TEST_F(ChartDrawingTest, TrendLineRunsThroughTheAveragesOfTheOuterThirds) {
    CBaseChartControl chart;
    Bind(chart);
    // The outer thirds average 3 and 8, and the line through them rises 1.25 a week, from 1.75 at
    // W1 to 8 at W6.
    AddSeriesRows(chart.GetDataManager(), "P1", 1,
                  {{"W1", 2}, {"W2", 4}, {"W3", 3}, {"W4", 5}, {"W5", 7}, {"W6", 9}});
    // AddTrendLine below turns the data manager's line into a series of the chart, so the line has
    // to be built there beforehand.
    chart.GetDataManager().BuildTrendLine(false);
    ASSERT_TRUE(chart.BuildAreaSeries(false, false, false));
    chart.ApplyAreaStyle45();
    ASSERT_TRUE(chart.AddTrendLine());
    // The line is added behind the areas, so it is the last series.
    const ChartSeries& trend = *chart.GetContent().series.back();
    EXPECT_EQ(Text(trend.name), "Trend Line");
    // The texts exist even though the labels are hidden; making them visible is a separate
    // setting, checked on the next line.
    EXPECT_EQ(LabelTexts(trend).front(), "1.75");
    EXPECT_FALSE(trend.label.visible);

    const ChartLayout layout = Paint(chart, "trend");
    const ui::COLORREF magenta = ui::RGB(255, 0, 255);
    EXPECT_TRUE(LineAt(layout.category_x.front(), layout.ValueToY(1.75), magenta));
    EXPECT_TRUE(LineAt(layout.category_x.back(), layout.ValueToY(8), magenta));
    // The first third's average of 3 belongs to W2, not W1. Magenta here would mean the line had
    // been started at the average itself.
    EXPECT_FALSE(LineAt(layout.category_x.front(), layout.ValueToY(3), magenta));
}

TEST_F(ChartDrawingTest, VelocityBarsTakePaletteColoursUnderTheAverageLine) {
    CSprintVelocityChartControl chart;
    Bind(chart);
    CChartDataManager& data = chart.GetDataManager();
    AddSeriesRows(data, "Velocity", 0, {{"Sprint 1", 7}, {"Sprint 2", 22}, {"Sprint 3", 0}});
    // The height of the line is handed in, not worked out from the bars, whose mean would be about
    // 9.67.
    data.BuildConstantLine({CBrixString("Sprint 1"), CBrixString("Sprint 2"), CBrixString("Sprint 3")},
                           10.0);
    ASSERT_TRUE(chart.BuildBarSeries(false));
    chart.ShowLineLabels();
    chart.EnableZoomAndScroll();
    chart.ApplyAxisLabelStyle();
    ASSERT_TRUE(chart.AddAverageLine());

    const auto& series = chart.GetContent().series;
    ASSERT_EQ(series.size(), 2u);
    // The sprint with a count of 0 gets a blank label instead of a "0" sitting on the axis.
    EXPECT_EQ(LabelTexts(*series[0]), (std::vector<std::string>{"7", "22", " "}));
    EXPECT_EQ(Text(series[1]->name), "Average");
    EXPECT_TRUE(series[1]->label.visible);
    // The line's labels are written with two decimals, the bars' counts without any.
    EXPECT_EQ(LabelTexts(*series[1]), (std::vector<std::string>{"10.00", "10.00", "10.00"}));

    const ChartLayout layout = Paint(chart, "velocity");
    // The samples lie inside the bars, 3.5 of 7 and 16 of 22, and both keep away from the average
    // line at 10, whose colour would otherwise be read in place of the bar's.
    const ui::COLORREF first = At(layout.category_x[0], layout.ValueToY(3.5));
    const ui::COLORREF second = At(layout.category_x[1], layout.ValueToY(16));
    // The bars belong to one series but take the palette colours by point, so neighbouring sprints
    // differ.
    EXPECT_EQ(first, ChartPaletteColour(0));
    EXPECT_EQ(second, ChartPaletteColour(1));
    EXPECT_NE(first, second);
    // A count of 0 draws no bar, and the background shows where the first sprint has its bar.
    EXPECT_EQ(At(layout.category_x[2], layout.ValueToY(3.5)), ui::RGB(255, 255, 255));
    // The line runs across the whole chart, over the empty sprint as well as above the first bar,
    // which ends at 7.
    EXPECT_TRUE(LineAt(layout.category_x[2], layout.ValueToY(10), ui::RGB(0, 150, 0)));
    EXPECT_TRUE(LineAt(layout.category_x[0], layout.ValueToY(10), ui::RGB(0, 150, 0)));
}

TEST_F(ChartDrawingTest, BurndownBandsStackUnderTheIdealLine) {
    CSprintBurndownChartControl chart;
    Bind(chart);
    CChartDataManager& data = chart.GetDataManager();
    struct Band {
        const char* label;
        ui::COLORREF colour;
        std::vector<double> hours;
    };
    // The hours of each day add up to 8: 6 + 2 + 0, then 4 + 2 + 2, then 2 + 2 + 4. The top of the
    // stack therefore stays level while the shares move from one band to the next.
    const Band bands[] = {{"Not Completed", ui::RGB(134, 96, 43), {6, 4, 2}},
                          {"In Progress", ui::RGB(64, 114, 52), {2, 2, 2}},
                          {"Completed", ui::RGB(0, 120, 0), {0, 2, 4}}};
    CChartDataSeriesEntry* not_completed = nullptr;
    int64_t key = 0;
    for (const Band& band : bands) {
        CChartDataSeriesEntry* series = AddSeriesRows(
            data, band.label, key++,
            {{"1 Mar", 0, band.hours[0]}, {"2 Mar", 0, band.hours[1]}, {"3 Mar", 0, band.hours[2]}});
        // A bin's own colour is set together with its colour_set flag; the bands are later
        // expected in these colours and not in those of the palette.
        series->ForEachBin([&](CChartDataHistogramEntry& bin) {
            bin.colour = band.colour;
            bin.colour_set = 1;
        });
        if (not_completed == nullptr) not_completed = series;
    }
    // The ideal line takes its days from the first band's bins and falls from 8 to 0 over them: 8,
    // 4, 0.
    data.BuildIdealLine(not_completed, 8.0);
    ASSERT_TRUE(chart.BuildAreaSeries(true, false, true));
    chart.ApplyAreaStyle90();
    ASSERT_TRUE(chart.AddIdealLine());
    // The label gives the band's own hours, not its height in the stack.
    EXPECT_EQ(LabelTexts(*chart.GetContent().series[0]),
              (std::vector<std::string>{"6.00", "4.00", "2.00"}));

    const ChartLayout layout = Paint(chart, "burndown");
    // The samples below lie in the middle of the bands: 3 is within 0 to 4, 5 within 4 to 6, and 7
    // within 6 to 8.
    const double x = layout.category_x[1];
    // At the middle day the bands end at 4, 6 and 8 hours.
    EXPECT_TRUE(Near(At(x, layout.ValueToY(3)), OverWhite(bands[0].colour, 100)));
    EXPECT_TRUE(Near(At(x, layout.ValueToY(5)), OverWhite(bands[1].colour, 100)));
    EXPECT_TRUE(Near(At(x, layout.ValueToY(7)), OverWhite(bands[2].colour, 100)));
    // Halfway between the first two days the ideal line is at 6, midway from 8 to 4. The lowest
    // band ends at 5 there and the next at 7, so the sample is clear of the band edges; at the
    // second day itself the line would lie right on one.
    const double middle = (layout.category_x[0] + layout.category_x[1]) / 2;
    EXPECT_TRUE(LineAt(middle, layout.ValueToY(6), ui::RGB(150, 0, 0)));
}

TEST_F(ChartDrawingTest, ZoomNarrowsTheCategoriesAndImagesShowThemAll) {
    CBaseChartControl chart;
    Bind(chart);
    AddSeriesRows(chart.GetDataManager(), "P1", 1,
                  {{"W1", 2}, {"W2", 4}, {"W3", 3}, {"W4", 5}, {"W5", 7}, {"W6", 9}});
    ASSERT_TRUE(chart.BuildAreaSeries(false, false, false));
    Show(chart);
    // Until zooming is enabled the wheel is refused, and the return value tells the caller that
    // the control did not use it.
    EXPECT_FALSE(chart.OnMouseWheel(0, 120, ui::Point{400, 300}));
    ASSERT_TRUE(chart.EnableZoomAndScroll());
    // One notch of the wheel is 120, so this is two notches in, which narrows six categories to
    // four.
    EXPECT_TRUE(chart.OnMouseWheel(0, 240, ui::Point{400, 300}));
    EXPECT_EQ(chart.GetLayout().categories.size(), 4u);
    memory.Create(800, 600);
    // With the last argument true the picture ignores the zoom and has all six categories,
    // although the window is still showing four.
    EXPECT_EQ(chart.Render(memory, ui::Rect{0, 0, 800, 600}, true).categories.size(), 6u);
    // Five notches out are more than were zoomed in; the view stops at the full six categories.
    EXPECT_TRUE(chart.OnMouseWheel(0, -120 * 5, ui::Point{400, 300}));
    EXPECT_EQ(chart.GetLayout().categories.size(), 6u);
}

}  // namespace

namespace {

TEST_F(ChartDrawingTest, ASelectedChartIsFramedInTheSelectionColour) {
    CBaseChartControl chart;
    Bind(chart);
    AddSeriesRows(chart.GetDataManager(), "P1", 1, {{"W1", 2}, {"W2", 5}});
    ASSERT_TRUE(chart.BuildAreaSeries(false, false, false));
    Show(chart, 400, 300);
    QImage plain = Grab(&chart);
    // This pixel will be part of the frame, so it has to be seen white beforehand for the later
    // comparison to mean anything.
    EXPECT_EQ(PixelAt(plain, 1, 150), ui::RGB(255, 255, 255));
    chart.SetSelected(true);
    chart.Invalidate();
    // Lets the repaint asked for by Invalidate run before the window is grabbed.
    ProcessEvents(20);
    QImage framed = Grab(&chart);
    KeepImage(framed, "selected");
    // The window is 400 x 300. The points take in both columns of the left edge, the inner column
    // of the right edge, the inner row of the top and the outermost row of the bottom.
    for (const ui::Point p : {ui::Point{0, 150}, ui::Point{1, 150}, ui::Point{398, 150},
                              ui::Point{200, 1}, ui::Point{200, 299}}) {
        EXPECT_EQ(PixelAt(framed, p.x, p.y), ui::RGB(255, 0, 0)) << p.x << "," << p.y;
    }
    // The third column is background again, so the frame is exactly two pixels wide on this side.
    EXPECT_EQ(PixelAt(framed, 2, 150), ui::RGB(255, 255, 255));
}

// The value axis: a tick of room above the highest bar for its label, and
// whole-number ticks when every value is a count.
TEST_F(ChartDrawingTest, TheValueAxisLeavesATickAboveTheTopAndCountsByWholeNumbers) {
    struct Case {
        const char* name;
        std::vector<double> values;
        double highest_tick_at_least;  // the top value plus one step
        bool whole_steps;
    };
    // With the top at 10 and a tick every 2, the axis has to go on to 12; ending at 10 would leave
    // the bar's label no room. One and two items need steps of 1, as halves of an item make no
    // sense, while the hours need a step below 1.
    const Case cases[] = {
        {"top on a tick", {10, 4, 6}, 12, true},
        {"top between ticks", {9, 3}, 10, true},
        {"one item", {1, 0}, 2, true},
        {"two items", {2, 1}, 3, true},
        {"hours", {0.5, 1.25}, 1.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The content is put together by hand and given to RenderChart directly, so the axis is
        // tested without a control, a data manager or a host.
        ChartContent content;
        auto series = std::make_unique<ChartSeries>();
        series->style = ChartStyle::Bar;
        double top = 0.0;
        for (size_t i = 0; i < c.values.size(); ++i) {
            ChartPoint point;
            point.argument = CBrixString(std::to_string(i).c_str());
            point.value = c.values[i];
            series->points.push_back(point);
            top = std::max(top, c.values[i]);
        }
        content.series.push_back(std::move(series));
        memory.Create(800, 600);
        const ChartLayout layout = RenderChart(memory, content, ui::Rect{0, 0, 800, 600});
        KeepImage(memory.Image(), "value_axis");
        EXPECT_GE(layout.value_max, c.highest_tick_at_least);
        // The room above the top must be at least one full step; the small allowance covers
        // floating-point error in the two differences.
        EXPECT_GE(layout.value_max - top, layout.value_step - 1e-9) << "no room above the top";
        // A step counts as whole if it is an integer within rounding error and at least 1. The
        // second condition is needed because a step close to 0 would also pass the first.
        const bool whole = std::fabs(layout.value_step - std::round(layout.value_step)) < 1e-9 &&
                           layout.value_step >= 1.0;
        EXPECT_EQ(whole, c.whole_steps) << layout.value_step;
    }
}

}  // namespace
