#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// The key of the account and group name indexes: the CRC-32 of the name in
// lower case as 8-bit text (UTF-8 for a UTF-16 name), taken as a signed
// 32-bit value; 0 for an empty name. Letter case therefore does not matter.
int64_t GetAccountNameKey(const CBrixString& name);
