#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// A string-table text with its "%s" places filled, in order, by first and
// second.
CBrixString FormatShellText(int32_t string_id, CBrixString first, CBrixString second = CBrixString());
