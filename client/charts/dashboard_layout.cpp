/*
 * Cuts an area at its midpoint and hands out one rectangle per chart. All pieces share the same
 * two cut lines, so neighbours meet at an edge.
 */
#include "client/charts/dashboard_layout.h"

std::vector<ui::Rect> LayOutDashboardCharts(const ui::Rect& area, size_t count) {
    // The division drops the odd unit: from 10 to 21 the cut falls at 15, so the right half is one
    // wider than the left.
    const int32_t mid_x = area.left + (area.right - area.left) / 2;
    const int32_t mid_y = area.top + (area.bottom - area.top) / 2;
    const ui::Rect left{area.left, area.top, mid_x, area.bottom};
    const ui::Rect right{mid_x, area.top, area.right, area.bottom};
    const ui::Rect upper_left{area.left, area.top, mid_x, mid_y};
    const ui::Rect upper_right{mid_x, area.top, area.right, mid_y};
    const ui::Rect lower{area.left, mid_y, area.right, area.bottom};
    const ui::Rect lower_left{area.left, mid_y, mid_x, area.bottom};
    const ui::Rect lower_right{mid_x, mid_y, area.right, area.bottom};

    std::vector<ui::Rect> places;
    switch (count) {
        case 0:
            break;
        case 1:
            places = {area};
            break;
        case 2:
            places = {left, right};
            break;
        case 3:
            places = {upper_left, upper_right, lower};
            break;
        default:
            places = {upper_left, upper_right, lower_left, lower_right};
            // LayoutChart reads places[i] for each entry, so the result needs count elements.
            places.resize(count);
            break;
    }
    return places;
}
