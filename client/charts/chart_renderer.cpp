/*
 * Paints a chart onto a device context and returns a ChartLayout that records where things went.
 * RenderChart cuts the space down step by step: titles off the top, the legend off the right, and
 * the rest goes to the empty-result text, the 2D diagram or the pies. For the 2D diagram Layout2D
 * has to run first, because it fills in the shown categories, the value range, the plot and the x
 * positions that the axes, series and labels then read from the layout. Series are known by their
 * position in the content's full list, which keeps palette colours the same in the legend and in
 * the drawing.
 */
#include "client/charts/chart_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/font.h"
#include "platform/ui/text.h"

namespace {

// Read through ChartPaletteColour, which starts again at the first colour when the entries run
// out.
constexpr ui::COLORREF kPalette[] = {
    ui::RGB(65, 105, 225), ui::RGB(230, 126, 34), ui::RGB(112, 173, 71),
    ui::RGB(142, 68, 173), ui::RGB(52, 172, 190), ui::RGB(192, 57, 43),
    ui::RGB(241, 196, 15), ui::RGB(127, 127, 127), ui::RGB(44, 62, 120),
    ui::RGB(160, 100, 50),
};
constexpr int32_t kMargin = 10;
constexpr int32_t kLegendMarker = 12;
constexpr ui::COLORREF kAxisColour = ui::RGB(110, 110, 110);
constexpr ui::COLORREF kGridColour = ui::RGB(225, 225, 225);
constexpr ui::COLORREF kTextColour = ui::RGB(40, 40, 40);
constexpr ui::COLORREF kLightTextColour = ui::RGB(255, 255, 255);
constexpr double kPi = 3.14159265358979323846;

ui::Font MakeFont(int32_t height, int32_t weight) {
    ui::Font font;
    font.Create(CBrixString("Tahoma"), height, weight);
    return font;
}

// The index has to be the series' position in the full list, hidden and pie series included.
// Counting only some of the series would give the legend and the drawing different colours.
ui::COLORREF SeriesColour(const ChartSeries& series, int32_t index) {
    return series.colour != kChartEmptyColour ? ColourOfChart(series.colour)
                                              : ChartPaletteColour(index);
}

// The point's own colour wins. Without one, pies and bars with colour_each take the palette by
// point position, so the third point gets the third palette colour; other points share the colour
// of their series.
ui::COLORREF PointColour(const ChartSeries& series, int32_t series_index, int32_t point_index) {
    const ChartPoint& point = series.points[point_index];
    if (point.colour != kChartEmptyColour) {
        return ColourOfChart(point.colour);
    }
    if (series.style == ChartStyle::Pie || (series.style == ChartStyle::Bar && series.colour_each)) {
        return ChartPaletteColour(point_index);
    }
    return SeriesColour(series, series_index);
}

// A label over a wedge in the colour that reads on it: light on a dark
// wedge, the chart's text colour on a light one.
ui::COLORREF LabelColourOn(ui::COLORREF fill) {
    // Weighted brightness from 0 to 255. RGB(65, 105, 225) gives 106 and so light text; RGB(241,
    // 196, 15) gives 188 and so dark text.
    const int32_t brightness =
        (299 * ui::GetRValue(fill) + 587 * ui::GetGValue(fill) + 114 * ui::GetBValue(fill)) / 1000;
    return brightness < 128 ? kLightTextColour : kTextColour;
}

// Spaces alone count as blank, so such a label is skipped like an empty one.
bool IsBlank(const CBrixString& text) {
    const QString q = ui::ToQString(text);
    return q.trimmed().isEmpty();
}

// Stacks titles from top within [left, right); returns the new top.
int32_t DrawTitles(ui::DC& dc, const std::vector<ChartTitle>& titles, int32_t left, int32_t right,
                   int32_t top, std::vector<ui::Rect>* rects) {
    for (const ChartTitle& title : titles) {
        if (title.text.IsEmpty()) {
            // An empty title still adds a rectangle of no size, so the rectangles stay in step
            // with the titles. It takes no height.
            rects->push_back(ui::Rect{left, top, left, top});
            continue;
        }
        dc.SelectFont(MakeFont(title.font_height, title.font_weight));
        const ui::Size size = dc.GetTextExtent(title.text);
        // A title wider than the space gives a negative offset and sticks out equally on both
        // sides.
        const int32_t x = left + (right - left - size.cx) / 2;
        dc.TextOut(x, top, title.text);
        rects->push_back(ui::Rect{x, top, x + size.cx, top + size.cy});
        top += size.cy + 2;
    }
    return top;
}

struct LegendEntry {
    CBrixString text;
    ui::COLORREF colour;
};

// A pie gives a row for each distinct point text, another series one row with its name. Hidden
// series are passed over, but s still counts them, as the colours depend on it.
std::vector<LegendEntry> LegendEntries(const ChartContent& content) {
    std::vector<LegendEntry> entries;
    for (size_t s = 0; s < content.series.size(); ++s) {
        const ChartSeries& series = *content.series[s];
        if (!series.shown_in_legend) {
            continue;
        }
        if (series.style != ChartStyle::Pie) {
            entries.push_back({series.name, SeriesColour(series, static_cast<int32_t>(s))});
            continue;
        }
        for (size_t p = 0; p < series.points.size(); ++p) {
            const ChartPoint& point = series.points[p];
            const CBrixString& text = point.legend_text.IsEmpty() ? point.argument
                                                                  : point.legend_text;
            // The first entry with a text sets the row's colour. Later points with the same text
            // add no row, even when they belong to another pie.
            const bool seen = std::any_of(entries.begin(), entries.end(),
                                          [&](const LegendEntry& e) { return e.text == text; });
            if (!seen) {
                entries.push_back(
                    {text, PointColour(series, static_cast<int32_t>(s), static_cast<int32_t>(p))});
            }
        }
    }
    return entries;
}

// The legend at the right of area, in rows of equal height; gives the
// width it takes.
int32_t DrawLegend(ui::DC& dc, const ChartContent& content, const ui::Rect& area,
                   ChartLayout* layout) {
    const std::vector<LegendEntry> entries = LegendEntries(content);
    if (!content.legend_visible || entries.empty()) {
        // Zero tells RenderChart to leave the area's width as it is.
        return 0;
    }
    dc.SelectFont(MakeFont(14, 400));
    int32_t widest = 0;
    for (const LegendEntry& entry : entries) {
        widest = std::max(widest, dc.GetTextExtent(entry.text).cx);
    }
    const int32_t row_height = std::max(dc.GetTextMetrics().height, kLegendMarker) + 6;
    // Margin, marker, gap, text and margin: a widest text of 60 gives 8 + 12 + 6 + 60 + 8 = 94.
    const int32_t width = 8 + kLegendMarker + 6 + widest + 8;
    const int32_t height = row_height * static_cast<int32_t>(entries.size());
    // Centred in the height while it fits; a taller legend starts at the top of the area and runs
    // past its bottom.
    const int32_t top = area.top + std::max(0, (area.Height() - height) / 2);
    const ui::Rect box{area.right - width, top, area.right, top + height};
    layout->legend = box;
    dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, kAxisColour});
    dc.SelectBrush(ui::Brush::Solid(ui::RGB(255, 255, 255)));
    // The frame is drawn one pixel outside the box, so the box kept in the layout is exactly the
    // rows together.
    dc.Rectangle(ui::Rect{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1});
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(kTextColour);
    for (size_t i = 0; i < entries.size(); ++i) {
        const ui::Rect row{box.left, top + static_cast<int32_t>(i) * row_height, box.right,
                           top + static_cast<int32_t>(i + 1) * row_height};
        const int32_t marker_top = row.top + (row_height - kLegendMarker) / 2;
        dc.FillSolidRect(ui::Rect{row.left + 8, marker_top, row.left + 8 + kLegendMarker,
                                  marker_top + kLegendMarker},
                         entries[i].colour);
        const int32_t text_top = row.top + (row_height - dc.GetTextMetrics().height) / 2;
        dc.TextOut(row.left + 8 + kLegendMarker + 6, text_top, entries[i].text);
        layout->legend_rows.push_back({row, entries[i].text, entries[i].colour});
    }
    return width;
}

// ---- Pies ----

void DrawPie(ui::DC& dc, const ChartSeries& series, int32_t series_index, const ui::Rect& area,
             ChartLayout* layout) {
    // Negative values count as zero. Values 3, 1 and -2 give a total of 4 and sweeps of 270, 90
    // and 0 degrees; with a total of zero, all sweeps are zero and no wedge is drawn.
    double total = 0.0;
    for (const ChartPoint& point : series.points) {
        total += std::max(point.value, 0.0);
    }
    dc.SelectFont(MakeFont(13, 400));
    const bool outside = series.label.position == kChartLabelOutside;
    int32_t label_width = 0;
    for (const ChartPoint& point : series.points) {
        label_width = std::max(label_width, dc.GetTextExtent(ChartLabelText(series, point)).cx);
    }
    const int32_t label_height = dc.GetTextMetrics().height;
    double room = std::min(area.Width(), area.Height()) / 2.0;
    if (outside && series.label.visible) {
        // Outside labels need their room on both sides of the pie, so the widest label counts for
        // the width and one line for the height. An area of 400 by 300 with a label of 60 by 16
        // leaves the smaller of 124 and 126.
        room = std::min(area.Width() / 2.0 - label_width - 16, area.Height() / 2.0 - label_height - 8);
    }
    ChartPieLayout pie;
    pie.centre = ui::PointF{area.left + area.Width() / 2.0, area.top + area.Height() / 2.0};
    // A special point's wedge moves out by a tenth of the radius, so dividing by 1.1 keeps it
    // within the room. A room of 124 gives a radius of about 108.7. The lower limit of 10 holds
    // even where the area is too small for it.
    pie.radius = std::max(room / 1.1 - 4, 10.0);
    double start = 0.0;
    for (size_t i = 0; i < series.points.size(); ++i) {
        const ChartPoint& point = series.points[i];
        ChartPieSlice slice;
        slice.start = start;
        slice.sweep = total > 0 ? std::max(point.value, 0.0) / total * 360.0 : 0.0;
        slice.centre = pie.centre;
        // Angles run clockwise from twelve o'clock, and y grows downwards; hence sine for x and
        // minus cosine for y. A wedge from 0 to 90 degrees has its middle at 45 and moves up and
        // to the right.
        const double middle = (start + slice.sweep / 2) * kPi / 180.0;
        if (point.special) {
            slice.centre.x += std::sin(middle) * pie.radius / 10.0;
            slice.centre.y -= std::cos(middle) * pie.radius / 10.0;
        }
        slice.colour = PointColour(series, series_index, static_cast<int32_t>(i));
        slice.label = ChartLabelText(series, point);
        start += slice.sweep;
        // Slices without a sweep are kept too, so the slices match the series' points by index.
        pie.slices.push_back(slice);
    }
    {
        // The inner block ends the smoothing before the labels are drawn.
        ui::ScopedAntialiasing smooth(dc);
        dc.SelectPen(ui::Pen{ui::PS_NULL, 1, 0});
        for (const ChartPieSlice& slice : pie.slices) {
            if (slice.sweep <= 0.0) {
                continue;
            }
            dc.SelectBrush(ui::Brush::Solid(slice.colour));
            dc.PieWedge(slice.centre, pie.radius, slice.start, slice.sweep);
        }
    }
    if (series.label.visible) {
        dc.SetBkMode(ui::TRANSPARENT);
        // Labels get a pass of their own after the wedges; otherwise a later wedge could paint
        // over an earlier label. Slices skipped here keep the default label rectangle and colour.
        for (ChartPieSlice& slice : pie.slices) {
            if (slice.sweep <= 0.0 || IsBlank(slice.label)) {
                continue;
            }
            slice.label_colour = outside ? kTextColour : LabelColourOn(slice.colour);
            dc.SetTextColor(slice.label_colour);
            const double middle = (slice.start + slice.sweep / 2) * kPi / 180.0;
            const ui::Size size = dc.GetTextExtent(slice.label);
            // Measured from the slice's own centre, so the label follows a wedge that has been
            // moved out. Outside labels stand just beyond the radius, inside ones at six tenths of
            // it.
            const double reach = outside ? pie.radius * 1.1 + 6 : pie.radius * 0.6;
            const double x = slice.centre.x + std::sin(middle) * reach;
            const double y = slice.centre.y - std::cos(middle) * reach;
            int32_t left = static_cast<int32_t>(x) - size.cx / 2;
            if (outside) {
                // On the right half the text starts at the end of its connecting line, on the left
                // half it ends there, so it grows away from the pie.
                left = std::sin(middle) >= 0 ? static_cast<int32_t>(x)
                                             : static_cast<int32_t>(x) - size.cx;
                dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, slice.colour});
                dc.MoveTo(static_cast<int32_t>(slice.centre.x + std::sin(middle) * pie.radius),
                          static_cast<int32_t>(slice.centre.y - std::cos(middle) * pie.radius));
                dc.LineTo(static_cast<int32_t>(x), static_cast<int32_t>(y));
            }
            const int32_t top = static_cast<int32_t>(y) - size.cy / 2;
            dc.TextOut(left, top, slice.label);
            slice.label_rect = ui::Rect{left, top, left + size.cx, top + size.cy};
        }
    }
    layout->pies.push_back(std::move(pie));
}

void DrawPies(ui::DC& dc, const ChartContent& content, const ui::Rect& area, ChartLayout* layout) {
    // Positions in the full series list, not a count of pies, because DrawPie passes them on for
    // the colours.
    std::vector<int32_t> pies;
    for (size_t s = 0; s < content.series.size(); ++s) {
        if (content.series[s]->style == ChartStyle::Pie) {
            pies.push_back(static_cast<int32_t>(s));
        }
    }
    if (pies.empty()) {
        return;
    }
    const int32_t cells = static_cast<int32_t>(pies.size());
    // The pies share the width in equal columns. Pixels left over by the division stay unused at
    // the right: 500 for three pies gives columns of 166 and leaves 2.
    const int32_t cell_width = area.Width() / cells;
    for (int32_t c = 0; c < cells; ++c) {
        const ChartSeries& series = *content.series[pies[c]];
        ui::Rect cell{area.left + c * cell_width, area.top, area.left + (c + 1) * cell_width,
                      area.bottom};
        // An index outside the list of pie diagrams means the pie has no titles of its own.
        if (series.pie_diagram >= 0 &&
            series.pie_diagram < static_cast<int32_t>(content.pie_diagrams.size())) {
            dc.SetBkMode(ui::TRANSPARENT);
            dc.SetTextColor(kTextColour);
            // The rectangles are added behind the chart's own titles in the layout. What the
            // titles take comes off the cell, and a cell with nothing left gets no pie and no
            // entry in the layout's pies.
            cell.top = DrawTitles(dc, content.pie_diagrams[series.pie_diagram].titles, cell.left,
                                  cell.right, cell.top, &layout->titles);
        }
        if (!cell.IsEmpty()) {
            DrawPie(dc, series, pies[c], cell, layout);
        }
    }
}

// ---- The 2D diagram ----

struct Plot {
    const ChartContent& content;
    ChartLayout* layout;
    int32_t first = 0;  // the first category shown
};

}  // namespace

// Categories stand in the order they first appear, series after series, without sorting. Jan and
// Mar in the first series and Feb and Mar in the second give Jan, Mar, Feb. Pies have no axis and
// add none.
std::vector<CBrixString> ChartCategories(const ChartContent& content) {
    std::vector<CBrixString> all;
    for (const auto& series : content.series) {
        if (series->style == ChartStyle::Pie) {
            continue;
        }
        for (const ChartPoint& point : series->points) {
            if (std::find(all.begin(), all.end(), point.argument) == all.end()) {
                all.push_back(point.argument);
            }
        }
    }
    return all;
}

namespace {

// The smallest step of 1, 2, 5 or 10 times a power of ten that covers the span in at most about
// five steps. A span of 23 gives a raw step of 4.6 and so 5; a span of 120 gives 24 and so 50. The
// span must be above zero for the logarithm, which FindValueRange sees to.
double NiceStep(double span) {
    const double raw = span / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * magnitude >= raw - 1e-12) {
            return factor * magnitude;
        }
    }
    return 10.0 * magnitude;
}

// The values' range over the shown categories, stacked areas summed.
void FindValueRange(const ChartContent& content, ChartLayout* layout) {
    // Both ends start at zero, so zero is always within the range and bars and areas have their
    // baseline on the axis.
    double low = 0.0;
    double high = 0.0;
    bool whole = true;
    std::vector<double> stacked(layout->categories.size(), 0.0);
    for (const auto& series : content.series) {
        if (series->style == ChartStyle::Pie) {
            continue;
        }
        for (const ChartPoint& point : series->points) {
            const int32_t c = layout->FindCategory(point.argument);
            // Points outside the shown categories don't count, so a zoomed diagram scales its axis
            // to what it shows.
            if (c < 0) {
                continue;
            }
            double value = point.value;
            if (series->style == ChartStyle::StackedArea) {
                // Sums grow in series order, the same way DrawSeries2D stacks them. Values 3 and 4
                // in one category are tested as 3 and 7.
                stacked[c] += point.value;
                value = stacked[c];
            }
            low = std::min(low, value);
            high = std::max(high, value);
            whole = whole && std::fabs(value - std::round(value)) < 1e-9;
        }
    }
    // With no values, or only zeros, the range becomes 0 to 1. NiceStep would otherwise take the
    // logarithm of zero.
    if (high - low < 1e-9) {
        high = low + 1.0;
    }
    double step = NiceStep(high - low);
    if (whole) {
        // Counts: no tick between two whole numbers.
        step = std::max(step, 1.0);
    }
    layout->value_step = step;
    // Both ends are set on whole ticks. Values from 0 to 12 give a step of 5 and an axis from 0 to
    // 20: 12 goes up to 15, then one tick is added. The small tolerances keep a value that is on a
    // tick but for rounding from adding another.
    layout->value_min = std::floor(low / step + 1e-9) * step;
    // A tick of room above the highest value, for its label under the
    // chart's title.
    layout->value_max = (std::ceil(high / step - 1e-9) + 1.0) * step;
}

// Whole values get no decimals and others two, so 12 reads "12" and 12.5 reads "12.50".
// ChartLabelText uses the same text for points.
CBrixString TickText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, std::fabs(value - std::round(value)) < 1e-9 ? "%.0f" : "%.2f",
                  value);
    return CBrixString(text);
}

// The category is an index into the shown categories, and Layout2D must already have filled their
// x positions.
ui::PointF PointAt(const ChartLayout& layout, int32_t category, double value) {
    return ui::PointF{layout.category_x[category], layout.ValueToY(value)};
}

// Catmull-Rom through the points as cubic pieces.
void AddSpline(ui::DrawPath& path, const std::vector<ui::PointF>& points) {
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // At the ends the end point stands in for the missing neighbour. The path must already be
        // at the first point, as only curves are added here. For (0,0), (6,0), (12,6) the first
        // piece has the control points (1,0) and (4,-1), so the curve meets the points but may
        // swing past them in between.
        const ui::PointF& p0 = points[i == 0 ? 0 : i - 1];
        const ui::PointF& p1 = points[i];
        const ui::PointF& p2 = points[i + 1];
        const ui::PointF& p3 = points[i + 2 < n ? i + 2 : n - 1];
        path.CubicTo(ui::PointF{p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6},
                     ui::PointF{p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6}, p2);
    }
}

// Two lists in step: entry k of one says in which category a point stands, entry k of the other
// which point it is.
struct SeriesPoints {
    std::vector<int32_t> categories;
    std::vector<int32_t> indexes;  // into the series' points
};

// Keeps the order of the series' points, which is the order lines and areas join them in. Points
// outside the shown categories are left out.
SeriesPoints ShownPoints(const ChartLayout& layout, const ChartSeries& series) {
    SeriesPoints shown;
    for (size_t i = 0; i < series.points.size(); ++i) {
        const int32_t c = layout.FindCategory(series.points[i].argument);
        if (c >= 0) {
            shown.categories.push_back(c);
            shown.indexes.push_back(static_cast<int32_t>(i));
        }
    }
    return shown;
}

// An area of one point has no width to fill (one week of data): it stands
// as a band a category wide around its point, within the plot.
ui::DrawPath OnePointArea(const ChartLayout& layout, double step, ui::PointF top, double below) {
    // The argument below is a y position on the device, not a value. In a plot from 100 to 500
    // with one category the step is 400 and the point stands at 300, so the band fills the full
    // width.
    const double left = std::max(top.x - step / 2, static_cast<double>(layout.plot.left));
    const double right = std::min(top.x + step / 2, static_cast<double>(layout.plot.right));
    ui::DrawPath area;
    area.MoveTo(ui::PointF{left, below});
    area.LineTo(ui::PointF{left, top.y});
    area.LineTo(ui::PointF{right, top.y});
    area.LineTo(ui::PointF{right, below});
    area.Close();
    return area;
}

// Centred on the given position. The caller has set the font, the colour and the background mode.
void DrawPointLabel(ui::DC& dc, const CBrixString& text, double x, double y) {
    if (IsBlank(text)) {
        return;
    }
    const ui::Size size = dc.GetTextExtent(text);
    dc.TextOut(static_cast<int32_t>(std::lround(x)) - size.cx / 2,
               static_cast<int32_t>(std::lround(y)) - size.cy / 2, text);
}

void DrawSeries2D(ui::DC& dc, const ChartContent& content, ChartLayout* layout) {
    const size_t categories = layout->categories.size();
    // The value each category is filled up to so far. A stacked series starts from here and raises
    // it, so the order of the series is the order of the stack.
    std::vector<double> stack_base(categories, 0.0);
    int32_t bar_series = 0;
    // Counted beforehand, since the width of the first bar already depends on how many bar series
    // share a category.
    for (const auto& series : content.series) {
        bar_series += series->style == ChartStyle::Bar ? 1 : 0;
    }
    const double step = categories > 0 ? layout->plot.Width() / static_cast<double>(categories) : 0;
    int32_t bar_index = 0;
    for (size_t s = 0; s < content.series.size(); ++s) {
        const ChartSeries& series = *content.series[s];
        const int32_t index = static_cast<int32_t>(s);
        const SeriesPoints shown = ShownPoints(*layout, series);
        const ui::COLORREF colour = SeriesColour(series, index);
        if (series.style == ChartStyle::SplineArea && !shown.categories.empty()) {
            std::vector<ui::PointF> top;
            for (size_t k = 0; k < shown.categories.size(); ++k) {
                top.push_back(PointAt(*layout, shown.categories[k],
                                      series.points[shown.indexes[k]].value));
            }
            // The fill ends at the line of zero, even where the axis reaches below it.
            const double base = layout->ValueToY(std::max(layout->value_min, 0.0));
            ui::DrawPath area;
            if (top.size() == 1) {
                area = OnePointArea(*layout, step, top.front(), base);
            } else {
                // The outline rises from the baseline to the first point, follows the curve and
                // drops back at the last point. AddSpline needs the path to stand on the first
                // point.
                area.MoveTo(ui::PointF{top.front().x, base});
                area.LineTo(top.front());
                AddSpline(area, top);
                area.LineTo(ui::PointF{top.back().x, base});
                area.Close();
            }
            ui::ScopedAntialiasing smooth(dc);
            // Without the clamp a value such as 300 would wrap to 44 in the byte.
            dc.FillPath(area, colour, static_cast<uint8_t>(std::clamp(series.transparency, 0, 255)));
        } else if (series.style == ChartStyle::StackedArea && !shown.categories.empty()) {
            ui::DrawPath area;
            std::vector<ui::PointF> lower;
            for (size_t k = 0; k < shown.categories.size(); ++k) {
                const int32_t c = shown.categories[k];
                // With 3 already stacked, a value of 4 fills from 3 to 7 and leaves 7 for the next
                // series.
                const double below = stack_base[c];
                const double above = below + series.points[shown.indexes[k]].value;
                const ui::PointF p = PointAt(*layout, c, above);
                if (k == 0) {
                    area.MoveTo(p);
                } else {
                    area.LineTo(p);
                }
                lower.push_back(PointAt(*layout, c, below));
                stack_base[c] = above;
            }
            // The lower edge is walked backwards, so that the outline goes round the band instead
            // of crossing itself.
            for (auto it = lower.rbegin(); it != lower.rend(); ++it) {
                area.LineTo(*it);
            }
            area.Close();
            if (lower.size() == 1) {
                const int32_t c = shown.categories.front();
                // The loop has already added this series' value, so stack_base is now the top of
                // the band; the lower edge comes from the position saved before.
                area = OnePointArea(*layout, step, PointAt(*layout, c, stack_base[c]), lower.front().y);
            }
            ui::ScopedAntialiasing smooth(dc);
            dc.FillPath(area, colour, static_cast<uint8_t>(std::clamp(series.transparency, 0, 255)));
        } else if (series.style == ChartStyle::Bar) {
            // The bars of a category share seven tenths of its width side by side. With a step of
            // 100 and two bar series each bar is 35 wide, and around a centre of 200 the second
            // runs from 200 to 235.
            const double group = step * 0.7;
            const double width = group / std::max(bar_series, 1);
            for (size_t k = 0; k < shown.categories.size(); ++k) {
                const double x = layout->category_x[shown.categories[k]] - group / 2 + bar_index * width;
                const double value = series.points[shown.indexes[k]].value;
                const int32_t y0 = static_cast<int32_t>(std::lround(layout->ValueToY(0.0)));
                const int32_t y1 = static_cast<int32_t>(std::lround(layout->ValueToY(value)));
                // Ordered by minimum and maximum because a negative value puts its end below the
                // zero line. Both sides are rounded from the exact position, so neighbouring bars
                // meet on the same pixel.
                dc.FillSolidRect(ui::Rect{static_cast<int32_t>(std::lround(x)), std::min(y0, y1),
                                          static_cast<int32_t>(std::lround(x + width)),
                                          std::max(y0, y1)},
                                 PointColour(series, index, shown.indexes[k]));
            }
            // Moves on even when the series has no point in view, so each bar series keeps its
            // place within the category.
            ++bar_index;
        } else if (series.style == ChartStyle::Line && !shown.categories.empty()) {
            dc.SelectPen(ui::Pen{ui::PS_SOLID, 2, colour});
            for (size_t k = 0; k < shown.categories.size(); ++k) {
                const ui::PointF p =
                    PointAt(*layout, shown.categories[k], series.points[shown.indexes[k]].value);
                const int32_t x = static_cast<int32_t>(std::lround(p.x));
                const int32_t y = static_cast<int32_t>(std::lround(p.y));
                if (k == 0) {
                    dc.MoveTo(x, y);
                } else {
                    dc.LineTo(x, y);
                }
            }
            // Markers wait until the whole line is drawn, because they change the pen the line
            // needs and must lie over it. The box from -3 to +4 is seven pixels wide and centred
            // on the point.
            if (series.markers_visible) {
                dc.SelectPen(ui::Pen{ui::PS_NULL, 1, 0});
                dc.SelectBrush(ui::Brush::Solid(colour));
                for (size_t k = 0; k < shown.categories.size(); ++k) {
                    const ui::PointF p = PointAt(*layout, shown.categories[k],
                                                 series.points[shown.indexes[k]].value);
                    const int32_t x = static_cast<int32_t>(std::lround(p.x));
                    const int32_t y = static_cast<int32_t>(std::lround(p.y));
                    dc.Ellipse(ui::Rect{x - 3, y - 3, x + 4, y + 4});
                }
            }
        }
    }
}

// Labels go over every series.
void DrawLabels2D(ui::DC& dc, const ChartContent& content, ChartLayout* layout) {
    dc.SelectFont(MakeFont(13, 400));
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(kTextColour);
    std::vector<double> stack_base(layout->categories.size(), 0.0);
    for (const auto& series : content.series) {
        if (series->style == ChartStyle::Pie) {
            continue;
        }
        const SeriesPoints shown = ShownPoints(*layout, *series);
        for (size_t k = 0; k < shown.categories.size(); ++k) {
            const int32_t c = shown.categories[k];
            const ChartPoint& point = series->points[shown.indexes[k]];
            double value = point.value;
            if (series->style == ChartStyle::StackedArea) {
                // Added before the visibility test: a series without labels still lifts the ones
                // stacked on it.
                stack_base[c] += point.value;
                value = stack_base[c];
            }
            if (!series->label.visible) {
                continue;
            }
            const ui::PointF at = PointAt(*layout, c, value);
            const int32_t height = dc.GetTextMetrics().height;
            if (series->IsArea()) {
                // An area's label stands 20 pixels from its point in the direction of the angle,
                // counted anticlockwise from the right; 90 puts it straight above.
                const double angle = series->label.angle * kPi / 180.0;
                DrawPointLabel(dc, ChartLabelText(*series, point), at.x + std::cos(angle) * 20,
                               at.y - std::sin(angle) * 20);
            } else {
                // The text's lower edge ends 4 pixels above the point, as DrawPointLabel centres
                // on the position given.
                DrawPointLabel(dc, ChartLabelText(*series, point), at.x, at.y - height / 2.0 - 4);
            }
        }
    }
}

void DrawAxes(ui::DC& dc, const ChartDiagram2D& diagram, ChartLayout* layout) {
    const ui::Rect& plot = layout->plot;
    const double step = layout->value_step;
    dc.SelectFont(MakeFont(13, 400));
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(kTextColour);
    // Half a step of slack keeps the last tick, which repeated adding could otherwise push just
    // past the maximum. Layout2D measures with the same loop, so the two must change together.
    for (double v = layout->value_min; v <= layout->value_max + step / 2; v += step) {
        const int32_t y = static_cast<int32_t>(std::lround(layout->ValueToY(v)));
        // The series are drawn later and so cover the grid lines.
        dc.FillSolidRect(ui::Rect{plot.left, y, plot.right, y + 1}, kGridColour);
        const CBrixString text = TickText(v);
        const ui::Size size = dc.GetTextExtent(text);
        dc.TextOut(plot.left - 6 - size.cx, y - size.cy / 2, text);
    }
    dc.FillSolidRect(ui::Rect{plot.left - 1, plot.top, plot.left, plot.bottom + 1}, kAxisColour);
    dc.FillSolidRect(ui::Rect{plot.left - 1, plot.bottom, plot.right, plot.bottom + 1}, kAxisColour);
    for (size_t c = 0; c < layout->categories.size(); ++c) {
        const int32_t x = static_cast<int32_t>(std::lround(layout->category_x[c]));
        dc.FillSolidRect(ui::Rect{x, plot.bottom, x + 1, plot.bottom + 4}, kAxisColour);
        const CBrixString& text = layout->categories[c];
        const ui::Size size = dc.GetTextExtent(text);
        if (diagram.x_axis.label_angle != 0) {
            ui::ScopedAntialiasing smooth(dc, diagram.x_axis.labels_antialiased);
            // Layout2D has kept room below the plot for the turned text.
            dc.TextOutRotated(x, plot.bottom + 6, ui::ToQString(text), diagram.x_axis.label_angle);
        } else {
            dc.TextOut(x - size.cx / 2, plot.bottom + 6, text);
        }
    }
}

// Picks the shown categories, scales the values, sets the plot and the x positions, and draws the
// axis titles. The value range comes before the plot, because the width of the tick texts decides
// where the plot begins.
ui::Rect Layout2D(ui::DC& dc, const ChartContent& content, const ui::Rect& area, int32_t first,
                  int32_t count, ChartLayout* layout) {
    const std::vector<CBrixString> all = ChartCategories(content);
    const int32_t total = static_cast<int32_t>(all.size());
    // A start past the end moves to the last category, and a positive count is cut to what
    // follows: of ten categories, a start of 8 and a count of 5 show two.
    first = std::clamp(first, 0, std::max(total - 1, 0));
    count = count <= 0 ? total : std::min(count, total - first);
    layout->categories.assign(all.begin() + first, all.begin() + first + count);
    FindValueRange(content, layout);
    // Room for the tick texts, the category texts and the axis titles.
    dc.SelectFont(MakeFont(13, 400));
    const int32_t text_height = dc.GetTextMetrics().height;
    int32_t tick_width = 0;
    const double step = layout->value_step;
    for (double v = layout->value_min; v <= layout->value_max + step / 2; v += step) {
        tick_width = std::max(tick_width, dc.GetTextExtent(TickText(v)).cx);
    }
    int32_t category_height = text_height;
    if (content.diagram.x_axis.label_angle != 0) {
        int32_t widest = 0;
        for (const CBrixString& text : layout->categories) {
            widest = std::max(widest, dc.GetTextExtent(text).cx);
        }
        // Height of the turned text's bounding box. At 45 degrees a text of 60 by 16 needs 53
        // pixels, and 2 are added.
        const double angle = content.diagram.x_axis.label_angle * kPi / 180.0;
        category_height = static_cast<int32_t>(std::fabs(std::sin(angle)) * widest +
                                               std::fabs(std::cos(angle)) * text_height) + 2;
    }
    // This font also stays selected for the axis titles drawn at the end; selecting another in
    // between would make them miss the room measured here.
    dc.SelectFont(MakeFont(14, 700));
    const int32_t title_height = dc.GetTextMetrics().height;
    const bool y_title = content.diagram.y_axis.title_visible && !content.diagram.y_axis.title.IsEmpty();
    const bool x_title = content.diagram.x_axis.title_visible && !content.diagram.x_axis.title.IsEmpty();
    ui::Rect plot = area;
    // The y title is turned upright, so its height is what it takes from the width.
    plot.left += (y_title ? title_height + 6 : 0) + tick_width + 8;
    plot.top += 8;
    plot.right -= 8;
    plot.bottom -= 8 + category_height + (x_title ? title_height + 4 : 0);
    // When the texts leave no room, the plot takes the whole area, at least one pixel each way,
    // and the texts may run over its edges.
    if (plot.IsEmpty()) {
        plot = ui::Rect{area.left, area.top, std::max(area.left + 1, area.right),
                        std::max(area.top + 1, area.bottom)};
    }
    layout->has_plot = true;
    layout->plot = plot;
    const size_t n = layout->categories.size();
    for (size_t c = 0; c < n; ++c) {
        double x;
        // With side margins each category stands in the middle of an equal slot; without them the
        // first and last stand on the plot's edges. In a plot 400 wide, four categories lie at 50,
        // 150, 250 and 350 from the left, or at 0, 133, 266 and 399.
        if (content.diagram.side_margins) {
            x = plot.left + (c + 0.5) * plot.Width() / static_cast<double>(n);
        } else if (n == 1) {
            x = plot.left + plot.Width() / 2.0;
        } else {
            x = plot.left + c * (plot.Width() - 1) / static_cast<double>(n - 1);
        }
        layout->category_x.push_back(x);
    }
    // The axis titles.
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(kTextColour);
    if (y_title) {
        const ui::Size size = dc.GetTextExtent(content.diagram.y_axis.title);
        ui::ScopedAntialiasing smooth(dc);
        // The text runs upwards from its starting point, so it starts half its length below the
        // middle of the plot.
        dc.TextOutRotated(area.left, plot.top + plot.Height() / 2 + size.cx / 2,
                          ui::ToQString(content.diagram.y_axis.title), 90.0);
    }
    if (x_title) {
        const ui::Size size = dc.GetTextExtent(content.diagram.x_axis.title);
        dc.TextOut(plot.left + (plot.Width() - size.cx) / 2, area.bottom - 4 - size.cy,
                   content.diagram.x_axis.title);
    }
    return plot;
}

// Axes over no category with the content's text in the middle of the plot,
// so that an empty result reads as one.
void DrawEmptyResult(ui::DC& dc, const ChartContent& content, const ui::Rect& area,
                     ChartLayout* layout) {
    // Without values the axis gets a step of 1 and runs from 0 to 2, which puts the line for 1
    // across the middle, where the text goes.
    Layout2D(dc, content, area, 0, 0, layout);
    DrawAxes(dc, content.diagram, layout);
    const ui::Rect& plot = layout->plot;
    dc.SelectFont(MakeFont(16, 400));
    // Over the grid line it would otherwise cross.
    dc.SetBkMode(ui::OPAQUE);
    dc.SetBkColor(content.background);
    dc.SetTextColor(kTextColour);
    const ui::Size size = dc.GetTextExtent(content.empty_text);
    dc.TextOut(plot.left + (plot.Width() - size.cx) / 2, plot.top + (plot.Height() - size.cy) / 2,
               content.empty_text);
    dc.SetBkMode(ui::TRANSPARENT);
}

}  // namespace

// The minimum lies on the plot's last row and the maximum on its first. In a plot from 10 to 111
// with values 0 to 20, the value 5 lies at 110 - 0.25 * 100 = 85. A range of no width counts as 1
// to avoid dividing by zero.
double ChartLayout::ValueToY(double value) const {
    const double span = value_max - value_min;
    return plot.bottom - 1 - (value - value_min) / (span > 0 ? span : 1.0) * (plot.Height() - 1);
}

// Searches the shown categories alone, so -1 also means that a category is outside the zoomed
// part; callers skip the point then.
int32_t ChartLayout::FindCategory(const CBrixString& argument) const {
    for (size_t c = 0; c < categories.size(); ++c) {
        if (categories[c] == argument) {
            return static_cast<int32_t>(c);
        }
    }
    return -1;
}

// Wraps in both directions over the ten colours: 12 gives entry 2, and -1 gives entry 9.
ui::COLORREF ChartPaletteColour(int32_t index) {
    constexpr int32_t kCount = static_cast<int32_t>(sizeof kPalette / sizeof kPalette[0]);
    return kPalette[((index % kCount) + kCount) % kCount];
}

CBrixString ChartLabelText(const ChartSeries& series, const ChartPoint& point) {
    // A text set on the point wins even when it is empty, which leaves that point without a label.
    if (point.has_label_text) {
        return point.label_text;
    }
    CBrixString text = TickText(point.value);
    // Compared as it stands, with both percent signs, and it adds a single one: 42 becomes "42%".
    // With another format the plain value is shown.
    if (series.label.format == CBrixString("{V}%%")) {
        text.AppendAnsi("%");
    }
    return text;
}

ChartLayout RenderChart(ui::DC& dc, const ChartContent& content, const ui::Rect& bounds,
                        bool show_all_categories) {
    ChartLayout layout;
    dc.FillSolidRect(bounds, content.background);
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(kTextColour);
    ui::Rect area{bounds.left + kMargin, bounds.top + kMargin, bounds.right - kMargin,
                  bounds.bottom - kMargin};
    area.top = DrawTitles(dc, content.titles, area.left, area.right, area.top, &layout.titles) + 4;
    const int32_t legend_width = DrawLegend(dc, content, area, &layout);
    if (legend_width > 0) {
        area.right -= legend_width + kMargin;
    }
    // The layout returned here holds the titles and the legend, but no plot and no pies.
    if (area.IsEmpty()) {
        return layout;
    }
    // Applies when there is no series at all; series without points still take one of the other
    // branches.
    if (content.series.empty() && !content.empty_text.IsEmpty()) {
        DrawEmptyResult(dc, content, area, &layout);
    } else if (content.Has2DDiagram()) {
        const ChartDiagram2D& diagram = content.diagram;
        const bool zoomed = diagram.zoom_enabled && !show_all_categories;
        // A start and count of 0 show every category, which is how show_all_categories overrides
        // the zoom.
        Layout2D(dc, content, area, zoomed ? diagram.first_shown : 0,
                 zoomed ? diagram.shown_count : 0, &layout);
        // The order is the layering: grid and axes at the bottom, then the series, then the
        // labels.
        DrawAxes(dc, diagram, &layout);
        DrawSeries2D(dc, content, &layout);
        DrawLabels2D(dc, content, &layout);
    } else {
        DrawPies(dc, content, area, &layout);
    }
    return layout;
}
