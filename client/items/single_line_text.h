#pragma once

#include "foundation/text/brix_string.h"

// A text as one line of a list cell: tabs, line breaks and blanks trimmed at
// both ends, every tab and line break inside removed, runs of blanks made
// one blank. "\t a\r\n  b  \t" gives "a b".
CBrixString MakeSingleLineText(const CBrixString& text);
