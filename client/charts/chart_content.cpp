/*
 * Builds the later titles, tells whether axes are needed and empties a content object for
 * refilling.
 */
#include "client/charts/chart_content.h"

ChartTitle MakeDefaultFontTitle(const CBrixString& text) {
    ChartTitle title;
    title.text = text;
    title.font_height = 16;
    title.font_weight = 400;
    return title;
}

bool ChartContent::Has2DDiagram() const {
    for (const auto& one : series) {
        if (one->style != ChartStyle::Pie) {
            return true;
        }
    }
    return false;
}

// Titles, legend, diagram and background settings keep their values.
void ChartContent::Clear() {
    series.clear();
    empty_text = CBrixString();
    pie_diagrams.clear();
}
