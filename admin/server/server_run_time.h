#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// How long the server has run, from its start time to now, as the server
// properties show it: "03:00:05" under a day, "1 day  00:00:00" and
// "2 days  03:00:00" beyond (two spaces before the time). A start at or
// after now gives "00:00:00".
CBrixString FormatServerRunTime(int64_t start_time, int64_t now);
