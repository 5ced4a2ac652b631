#pragma once

#include "foundation/text/brix_string.h"

// The rules the administrator's edit dialogs apply to typed names.

// The text without leading and trailing white space.
inline CBrixString TrimmedText(CBrixString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// A field holding one blank alone, which the dialogs empty.
inline bool IsLoneBlank(const CBrixString& text) {
    return text.GetLength() == 1 && text.GetFirstChar() == ' ';
}
