#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// A string-table text with its "%s" places filled from first, second,
// third and fourth.
CBrixString FormatMessageText(int32_t string_id, const CBrixString& first,
                              const CBrixString& second = CBrixString(),
                              const CBrixString& third = CBrixString(),
                              const CBrixString& fourth = CBrixString());
