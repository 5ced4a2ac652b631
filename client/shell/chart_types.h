#pragma once

#include <cstdint>

// The chart types of the chart panel: each has an index (the panel's
// chart type) and the task panel command that shows it; the type's name
// is the command's string.
constexpr int32_t kChartTypeCount = 20;

// The command of the chart type; 0 for an index out of range.
int32_t GetChartTypeCommand(int32_t index);
// The chart type a command shows; -1 for a command that is not a chart.
int32_t GetChartTypeIndex(int32_t command);
