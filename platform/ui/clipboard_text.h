#pragma once

#include "foundation/brix_string.h"

namespace ui {

// The desktop clipboard's plain text, whole, as the toolkit's fields copy
// and paste it. False when the clipboard cannot be had or holds no text.
bool PutClipboardText(const CBrixString& text);
bool GetClipboardText(CBrixString* text);

}  // namespace ui
