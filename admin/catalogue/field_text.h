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

// The text OK sends for a field of an edit dialog: the record's own while
// the field still shows what it showed at opening (a look is no change, and
// a trailing blank of a description stays), else the typed text without
// leading and trailing white space.
inline CBrixString SentFieldText(const CBrixString& typed, const CBrixString& shown,
                                 const CBrixString& loaded) {
    return typed == shown ? loaded : TrimmedText(typed);
}
