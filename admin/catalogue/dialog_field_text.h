#pragma once

#include "foundation/text/brix_string.h"

// How the administrator's dialogs read their text fields: without leading
// and trailing white space, and a field holding one lone blank is emptied.

inline CBrixString TrimmedFieldText(CBrixString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

inline bool IsLoneBlank(const CBrixString& text) {
    return text.GetLength() == 1 && text.GetFirstChar() == ' ';
}
