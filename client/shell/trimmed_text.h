#pragma once

#include "desktop/ui/field_text.h"
#include "foundation/text/brix_string.h"

namespace ui {
class Window;
}

// The window text of control, trimmed (TrimmedText); empty for null.
CBrixString GetTrimmedText(const ui::Window* control);

// A field holding one blank alone is emptied, so that a text cannot start
// with it.
void EmptyLoneBlank(ui::Window* edit);
