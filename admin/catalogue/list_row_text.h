#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// The texts the administrator's lists show for a record's fields.

// A description on one line: carriage returns dropped, each line feed a
// blank.
CBrixString RowDescriptionText(const CBrixString& description);
// A count with the regional separator every three digits.
CBrixString RowCountText(int64_t count);
// A creation time as the local date alone, in the regional order.
CBrixString RowDateText(int64_t file_time);
