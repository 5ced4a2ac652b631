#pragma once

#include "foundation/text/brix_string.h"

class CBrixList;

// Splits text at every occurrence of separator (case-sensitive) into list,
// which is switched to text keys first (and so emptied). Every piece is
// added, an empty one between two separators or before a leading separator
// too; a trailing separator adds nothing. An empty separator leaves the text
// whole. An empty text adds nothing and leaves the list alone. True when the
// list holds any piece.
bool SplitText(const CBrixString& text, const CBrixString& separator, CBrixList& list);

// Makes target a copy of a list of record ids: its keys are removed, it gets
// 64-bit keys when source has them and 32-bit keys otherwise, and every key
// of source is added in order. Only lists of 32-bit or 64-bit keys are read;
// any other source adds nothing. True when both then hold as many entries.
bool CopyList(CBrixList& target, CBrixList& source);

// -1, 0 or 1 as a sorts before, equal to or after b, ignoring case and
// ordering embedded numbers by value: "Item 9" before "Item 10".
int CompareTextNatural(const CBrixString& a, const CBrixString& b);
