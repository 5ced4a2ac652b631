#pragma once

#include "foundation/text/brix_string.h"

// Whether two texts hold exactly the same characters, whichever form (8-bit
// or UTF-16) each is held in. No conversion that changes a character takes
// part: a control character is not a blank, and bytes that are no UTF-8 equal
// no character. The engine judges "unchanged" and "equal" by this alone.
bool SameText(const CBrixString& a, const CBrixString& b);
