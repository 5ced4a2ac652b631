#pragma once

#include <vector>

#include "fuzz/layout_case.h"

// Every administrator protocol body under hostile bytes, one case a layout, in the
// order the first byte of a fuzz input picks them by. Compiled once, for the
// fuzz program and the seed writer both.
const std::vector<CLayoutCase>& AdminLayoutCases();
