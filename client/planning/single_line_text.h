#pragma once

#include "foundation/text/brix_string.h"

// A text for a description column: leading and trailing blanks, TABs, CRs
// and LFs removed, and every CR, LF and TAB left inside deleted. Blanks
// inside stay ("a  b" keeps both), unlike the item grid's folding.
CBrixString MakeSingleLineText(const CBrixString& text);

// The same, then every run of spaces inside folded to one space: the texts
// written in the product definition diagram's boxes.
CBrixString MakeSingleSpacedLineText(const CBrixString& text);
