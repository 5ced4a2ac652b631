#pragma once

#include <cstdint>

// The process-wide regional format that the date and number texts follow:
//   0 (the initial value) month before day, "," between thousands, "." before decimals;
//   1 day before month, "." between thousands, "," before decimals.
// The desktop client sets it from the server's global options after log-on;
// the server and the command-line client never change it.
constexpr int32_t kRegionalFormatMonthFirst = 0;
constexpr int32_t kRegionalFormatDayFirst = 1;

void SetRegionalFormat(int32_t format);
int32_t GetRegionalFormat();
