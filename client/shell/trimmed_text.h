#pragma once

#include "foundation/text/brix_string.h"

namespace ui {
class Window;
}

// How the client's dialogs read a text field: leading and trailing blanks,
// TABs, CRs and LFs removed, the characters inside kept.
CBrixString TrimText(const CBrixString& text);

// What a field that showed stored gives back when read trimmed: stored
// itself when read is its trimmed form, so that a text the user left as it
// was is sent, and compared, as stored; otherwise read.
CBrixString KeepUntouchedText(const CBrixString& read, const CBrixString& stored);

// The window text of control, trimmed; empty for null.
CBrixString GetTrimmedText(const ui::Window* control);

// A field holding one blank alone is emptied, so that a text cannot start
// with it.
void EmptyLoneBlank(ui::Window* edit);
