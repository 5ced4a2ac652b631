#pragma once

#include <cstddef>
#include <vector>

#include "platform/ui/geometry.h"

// The most charts a dashboard holds.
constexpr size_t kMaxDashboardCharts = 4;

// Where the dashboard's charts go in the area, in list order: one fills it;
// two take the left and right halves; of three the first two share the
// upper half and the third takes the lower; four make a 2 x 2 grid. A chart
// beyond the fourth gets an empty rectangle.
std::vector<ui::Rect> LayOutDashboardCharts(const ui::Rect& area, size_t count);
