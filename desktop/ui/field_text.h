#pragma once

#include "foundation/text/brix_string.h"

namespace ui {
class Window;
}

// How both programs' edit dialogs read a text field they filled from a
// record. The field is untouched while it holds what the dialog put in it,
// in the control's own form (a multi-line field may give back its line
// breaks otherwise than stored): OK then sends the record's own text, so
// that a look changes nothing. Anything typed, down to a deleted blank at
// the end, is the user's text, sent without leading and trailing white
// space.

// The text without leading and trailing blanks, TABs, CRs and LFs.
CBrixString TrimmedText(CBrixString text);

// A field holding one blank alone, which the dialogs empty.
bool IsLoneBlank(const CBrixString& text);

// The text OK sends for a field: loaded while typed is still shown (what the
// field held once loaded was put in it), else typed trimmed.
CBrixString SentFieldText(const CBrixString& typed, const CBrixString& shown,
                          const CBrixString& loaded);

// What a dialog put in a text field and what the field then held.
struct ShownFieldText {
    CBrixString loaded;
    CBrixString shown;
};

// Puts loaded in the field (none: nothing is shown) and notes what it holds.
ShownFieldText ShowFieldText(ui::Window* field, const CBrixString& loaded);

// SentFieldText of the field's text now; empty without a field.
CBrixString SentFieldText(const ui::Window* field, const ShownFieldText& origin);
