#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"

// What a chart shows: titles, series of points, a legend, and either one 2D
// diagram with its axes or pie diagrams with titles of their own. The chart
// engine fills it; the chart renderer draws it.
//
// Colours here are 32-bit 0xAARRGGBB values; 0 ("empty") leaves the palette
// colour. ChartColour turns a program COLORREF into one with alpha 255.

constexpr uint32_t kChartEmptyColour = 0;
constexpr uint32_t kChartHighlightColour = 0xFF00FFFF;  // cyan
constexpr uint32_t ChartColour(ui::COLORREF colour) {
    return 0xFF000000u | (ui::GetRValue(colour) << 16) | (ui::GetGValue(colour) << 8) |
           ui::GetBValue(colour);
}
constexpr ui::COLORREF ColourOfChart(uint32_t argb) {
    return ui::RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

enum class ChartStyle { Line, SplineArea, StackedArea, Bar, Pie };

// Label positions: above a bar, inside a pie slice, outside a pie slice.
constexpr int32_t kChartLabelAboveBar = 0;
constexpr int32_t kChartLabelInside = 1;
constexpr int32_t kChartLabelOutside = 3;

struct ChartTitle {
    CBrixString text;
    int32_t font_height = 21;
    int32_t font_weight = 700;
};
// The titles after the first: Tahoma 16, weight 400.
ChartTitle MakeDefaultFontTitle(const CBrixString& text);

struct ChartPoint {
    CBrixString argument;
    double value = 0.0;
    // Shown as it stands when set; else the value in the series' format.
    bool has_label_text = false;
    CBrixString label_text;
    uint32_t colour = kChartEmptyColour;
    bool special = false;  // a pie slice drawn pulled out
    CBrixString legend_text;
};

struct ChartLabel {
    bool visible = true;
    // "{V}" the value; "{V}%%" the value followed by a percent sign.
    CBrixString format;
    int32_t position = kChartLabelAboveBar;
    int32_t angle = 90;  // area labels: the direction from the point, degrees
};

struct ChartSeries {
    CBrixString name;
    ChartStyle style = ChartStyle::Line;
    std::vector<ChartPoint> points;
    ChartLabel label;
    bool shown_in_legend = true;
    uint32_t colour = kChartEmptyColour;  // the style's colour; empty: palette
    bool colour_each = false;             // every point its own palette colour
    int32_t transparency = 255;           // areas: the fill's alpha
    bool markers_visible = true;
    int32_t pie_diagram = -1;  // pies: the diagram of their own, -1 none

    bool IsArea() const {
        return style == ChartStyle::SplineArea || style == ChartStyle::StackedArea;
    }
};

struct ChartAxis {
    CBrixString title;
    bool title_visible = false;
    bool labels_antialiased = false;
    int32_t label_angle = 0;
};

struct ChartDiagram2D {
    ChartAxis x_axis;
    ChartAxis y_axis;
    bool side_margins = true;  // half a category's room at either end
    bool zoom_enabled = false;
    // With zoom on: the categories shown (first, count); count 0 all.
    int32_t first_shown = 0;
    int32_t shown_count = 0;
};

struct ChartPieDiagram {
    std::vector<ChartTitle> titles;
};

struct ChartContent {
    std::vector<ChartTitle> titles;
    std::vector<std::unique_ptr<ChartSeries>> series;
    // Set when a fetch came back with nothing: the chart draws empty axes
    // with this text, so that an empty result does not look like a failure.
    CBrixString empty_text;
    bool legend_visible = true;
    ChartDiagram2D diagram;
    std::vector<ChartPieDiagram> pie_diagrams;
    ui::COLORREF background = ui::RGB(255, 255, 255);

    // The 2D diagram exists while a series other than a pie does.
    bool Has2DDiagram() const;
    void Clear();
};
