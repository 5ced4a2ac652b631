#pragma once

#include <cstdint>
#include <vector>

#include "client/charts/chart_content.h"
#include "platform/ui/dc.h"
#include "platform/ui/geometry.h"

// Draws a chart's content through a device context and tells where every
// part went, so that clicks and tests can find them again.

struct ChartLegendRow {
    ui::Rect rect;
    CBrixString text;
    ui::COLORREF colour = 0;
};

// Angles are degrees clockwise from twelve o'clock.
struct ChartPieSlice {
    double start = 0.0;
    double sweep = 0.0;
    ui::PointF centre;  // moved out for the special slice
    ui::COLORREF colour = 0;
    CBrixString label;
    // Where the label was drawn (empty when it was not) and in what colour.
    ui::Rect label_rect;
    ui::COLORREF label_colour = 0;
};

struct ChartPieLayout {
    ui::PointF centre;
    double radius = 0.0;
    std::vector<ChartPieSlice> slices;
};

struct ChartLayout {
    std::vector<ui::Rect> titles;  // the chart's titles, then each pie diagram's
    ui::Rect legend;               // empty without a legend
    std::vector<ChartLegendRow> legend_rows;
    // The 2D diagram: its plot box, the categories shown and their x.
    bool has_plot = false;
    ui::Rect plot;
    std::vector<CBrixString> categories;
    std::vector<double> category_x;
    double value_min = 0.0;
    double value_max = 1.0;
    double value_step = 1.0;  // between two ticks of the value axis
    std::vector<ChartPieLayout> pies;

    double ValueToY(double value) const;
    // -1 when the category is not shown.
    int32_t FindCategory(const CBrixString& argument) const;
};

// The palette colour of an index (series for areas and lines, point for
// bars taking a colour each and for pie slices).
ui::COLORREF ChartPaletteColour(int32_t index);

// Every category of the 2D diagram, in the order they first appear.
std::vector<CBrixString> ChartCategories(const ChartContent& content);

// The text a point's label shows: its own text, else the value in the
// label's format.
CBrixString ChartLabelText(const ChartSeries& series, const ChartPoint& point);

// Paints the content into bounds (white background first). With
// show_all_categories a zoomed diagram shows every category (images).
ChartLayout RenderChart(ui::DC& dc, const ChartContent& content, const ui::Rect& bounds,
                        bool show_all_categories = false);
