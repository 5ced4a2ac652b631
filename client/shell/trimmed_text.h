#pragma once

#include "foundation/text/brix_string.h"

namespace ui {
class Window;
}

// How the client's dialogs read a text field: leading and trailing blanks,
// TABs, CRs and LFs removed, the characters inside kept.
CBrixString TrimText(const CBrixString& text);

// The window text of control, trimmed; empty for null.
CBrixString GetTrimmedText(const ui::Window* control);

// A field holding one blank alone is emptied, so that a text cannot start
// with it.
void EmptyLoneBlank(ui::Window* edit);
